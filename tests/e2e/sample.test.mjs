// Drives the toolkit's sample program through the browser front end with headless chromium: the same
// screens the script driver tests, seen and touched the way a user does.
//
//   node sample.test.mjs UI_SAMPLE_BINARY OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {existsSync, mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {answered, browserOrSkip, check, runInBrowser, settled, startServing, within} from './harness.mjs';

const [binary, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
if (!binary || !existsSync(binary)) {
  console.error(`usage: node sample.test.mjs UI_SAMPLE_BINARY OUTPUT_DIR (no program at "${binary}")`);
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const sample = startServing(binary);
await runInBrowser({browser, outDir, program: sample}, async ({page, pageErrors}) => {
  const url = await sample.url;
  const origin = new URL(url).origin;
  page.on('console', (msg) => {
    if (msg.type() === 'error') pageErrors.push(msg.text());
    if (msg.type() !== 'error') console.log(`# page ${msg.type()}: ${msg.text()}`);
  });

  // Without the token the page is refused; with it, the token moves to a cookie and out of the address.
  const refused = await page.goto(origin + '/');
  check(refused.status() === 403, 'the page without the token is refused');
  await page.goto(url);
  check(!page.url().includes('token='), 'the token leaves the address bar');
  pageErrors.length = 0;  // the refused load above is logged as an error on purpose

  const screen = page.locator('#screen');
  const title = page.locator('.nav-title');
  const status = page.locator('.v-label', {hasText: /Ready|Wi-Fi|Hello|Detail|Order/});
  await title.filter({hasText: 'Sample'}).waitFor();
  await page.locator('.row', {hasText: 'Wi-Fi'}).waitFor();
  const gear = page.locator('.v-image img').first();
  await gear.waitFor();
  check(await gear.evaluate((img) => img.complete && img.naturalWidth === 30), 'images load from the device root');
  await screen.screenshot({path: join(outDir, 'sample-menu.png')});

  // Flip a switch: its action runs in the application and the status label says so.
  const wifi = page.locator('.row', {hasText: 'Wi-Fi'}).locator('.switch');
  check(await wifi.getAttribute('aria-checked') === 'true', 'Wi-Fi starts on');
  await wifi.click();
  await status.filter({hasText: 'Wi-Fi off'}).waitFor();
  check(await wifi.getAttribute('aria-checked') === 'false', 'the switch shows off after the flip');

  // The detail disclosure button is its own action, not a tap on the row.
  await page.locator('.row', {hasText: 'Checked'}).locator('.acc-detail').click();
  await status.filter({hasText: 'Detail of row 1:2'}).waitFor();
  check(await title.textContent() === 'Sample', 'the detail button reaches the delegate without pushing a screen');

  // Push a screen and pop it with the back control.
  await page.locator('.row', {hasText: 'Details'}).click();
  await title.filter({hasText: 'Details'}).waitFor();
  const back = page.locator('.bar-button.back');
  check((await back.textContent()) === 'Sample', 'the back control carries the previous title');
  await screen.screenshot({path: join(outDir, 'sample-details.png')});

  // An alert from a button, answered in the page.
  await page.locator('.v-button', {hasText: 'Show Alert'}).click();
  const alert = page.locator('.alert');
  await alert.filter({hasText: 'From the details page.'}).waitFor();
  await screen.screenshot({path: join(outDir, 'sample-alert.png')});
  await alert.locator('.alert-button', {hasText: 'OK'}).click();
  await alert.waitFor({state: 'detached'});
  check(true, 'the alert is answered and gone');
  await back.click();
  await title.filter({hasText: 'Sample'}).waitFor();
  check(await page.locator('.bar-button.back').count() === 0, 'popped back to the first screen');

  // An alert with a text field: what is typed reaches the application before the button.
  await page.locator('.row', {hasText: 'Ask Name'}).click();
  await alert.filter({hasText: 'Who are you?'}).waitFor();
  await alert.locator('input').fill('Ada');
  await screen.screenshot({path: join(outDir, 'sample-ask-name.png')});
  await alert.locator('.alert-button', {hasText: 'OK'}).click();
  await status.filter({hasText: 'Hello, Ada'}).waitFor();
  check(true, 'the text field and the alert answer reach the application');

  // A long table fills in the rows that scroll into view.
  await page.locator('.row', {hasText: 'Long List'}).click();
  await title.filter({hasText: 'Long List'}).waitFor();
  const table = page.locator('.v-table').first();
  const firstRows = await table.locator('.row').count();
  check(firstRows > 0 && firstRows < 40, `only about a screenful of rows at first (${firstRows})`);
  await table.evaluate((t) => { t.scrollTop = 44 * 60; });
  await table.locator('.row', {hasText: /^Item 6[0-9]$/}).first().waitFor();
  check(true, 'rows scrolled into view are asked for');
  await screen.screenshot({path: join(outDir, 'sample-long-list.png')});
  await page.locator('.bar-button.back').click();
  await title.filter({hasText: 'Sample'}).waitFor();

  // A web view shows the page the application loaded.
  await page.locator('.bar-button', {hasText: 'Info'}).click();
  await title.filter({hasText: 'Info'}).waitFor();
  const frame = page.frameLocator('.v-web iframe');
  await frame.locator('h1', {hasText: 'Sample'}).waitFor();
  check(true, 'the web view draws its content');
  await page.locator('.v-web iframe[data-hooked]').waitFor();
  // A click lands where the frame is drawn: wait until the screen has finished sliding in.
  await page.waitForFunction(() => document.getAnimations().length === 0);
  await screen.screenshot({path: join(outDir, 'sample-info.png')});
  // A link followed inside the web view goes to the application, which hands this one to the system.
  await frame.locator('a', {hasText: 'Outside'}).click();
  await page.locator('#notice a', {hasText: 'http://127.0.0.1:9/'}).waitFor();
  check(true, 'a link inside the web view reaches the application');
  await page.locator('.bar-button.back').click();
  await title.filter({hasText: 'Sample'}).waitFor();

  // Changes made by other threads and timers arrive without a reload: the overlay comes and goes.
  await page.locator('.row', {hasText: 'Busy'}).click();
  await page.locator('.hud', {hasText: 'Working.'}).waitFor();
  await screen.screenshot({path: join(outDir, 'sample-busy.png')});
  await page.locator('.hud').waitFor({state: 'detached'});
  check(true, 'the progress overlay shown by a thread and hidden by a timer is drawn live');

  // Editing mode: drag a row by its handle to a new place.
  await page.locator('.bar-button', {hasText: 'Edit'}).click();
  const red = page.locator('.row', {hasText: 'Red'});
  // The colour rows sit at the end of the list: the table holds them once it has scrolled to them.
  await page.locator('.v-table').first().evaluate((t) => { t.scrollTop = t.scrollHeight; });
  await red.locator('.reorder').waitFor();
  await red.scrollIntoViewIfNeeded();
  await answered(page);  // the rows the scroll brought into view are drawn where they stay
  await settled(page, '#screen');
  const handle = await red.locator('.reorder').boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + 100, {steps: 8});
  await page.mouse.up();
  await status.filter({hasText: 'Order: Green, Blue, Red'}).waitFor();
  await screen.screenshot({path: join(outDir, 'sample-editing.png')});
  await page.locator('.bar-button', {hasText: 'Done'}).click();
  await page.locator('.reorder').first().waitFor({state: 'detached'});
  check(true, 'a row dragged in editing mode moves');

  check(pageErrors.length === 0, `no script errors on the page ${pageErrors.join('; ')}`);

  // Home ends the application in order.
  await page.locator('#home').click();
  const end = await within(sample.exited);
  check(end && end.code === 0, `Home ends the program with status 0 (${JSON.stringify(end)})`);
  await page.locator('.ended').waitFor();
  await screen.screenshot({path: join(outDir, 'sample-ended.png')});
});
