// The toggle list and the theme screens through the browser front end with headless chromium, on a fresh
// copy of the embedded device root: the same flows the script-driver tests check, seen and touched as a user
// does, with a screenshot of each screen.
//
//   node browser.test.mjs TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {join} from 'node:path';

import {appWindow, browserOrSkip, check, programArguments, runInBrowser, seedRoot, startServing} from '../../e2e/harness.mjs';

const browser = await browserOrSkip();
const {binary, sourceDir, outDir} = programArguments('browser.test.mjs');

const root = seedRoot(sourceDir, outDir);
const app = startServing(binary, ['--root', root]);
await runInBrowser({browser, outDir, program: app, leftovers: [root]}, async ({page, pageErrors}) => {
  const url = await app.url;
  await page.goto(url);

  const {screen, title, row} = appWindow(page);
  const rowTexts = () => page.locator('.row .row-text').allTextContents();
  const shot = (name) => screen.screenshot({path: join(outDir, `${name}.png`)});
  await title.filter({hasText: 'Togglepane'}).waitFor();

  // The window's toggle list: each row's icon is the theme's image at 15,8, 30 x 30.
  await row('Set Window Toggles').click();
  await title.filter({hasText: 'Set Toggles'}).waitFor();
  const wifiIcon = row('Wi-Fi').locator('.row-subviews img');
  await wifiIcon.waitFor();
  await page.waitForFunction((img) => img.complete, await wifiIcon.elementHandle());
  check(await wifiIcon.evaluate((img) => img.naturalWidth > 0 && img.src.includes('/Themes/Default/Wi-Fi/on.png')),
        'a row shows its toggle image from the window theme');
  const box = await wifiIcon.boundingBox(), rowBox = await row('Wi-Fi').boundingBox();
  check(Math.round(box.x - rowBox.x) === 15 && Math.round(box.y - rowBox.y) === 8 && Math.round(box.width) === 30,
        'the icon sits at 15,8 and is 30 points wide');
  check((await rowTexts()).slice(0, 3).join() === 'Wi-Fi,Bluetooth,Airplane', 'saved toggles come first in order');
  await shot('toggles-window');

  // Switching Vibrate on shows its "on" image.
  const vibrate = row('Vibrate');
  await vibrate.scrollIntoViewIfNeeded();
  await vibrate.locator('.switch').click();
  await page.waitForFunction(() => [...document.querySelectorAll('.row')].some(
      (r) => r.textContent.includes('Vibrate') && r.querySelector('.row-subviews img')?.src.includes('Vibrate/on.png')));
  check(true, 'switching a toggle on shows its on image');

  // Move mode: the back control hides, Bluetooth is dragged below Airplane, Save stores the order.
  await page.locator('.bar-button', {hasText: 'Move Rows'}).click();
  await page.locator('.bar-button', {hasText: 'Save'}).waitFor();
  check(await page.locator('.bar-button.back').count() === 0, 'no back control in move mode');
  const bluetooth = row('Bluetooth');
  await bluetooth.scrollIntoViewIfNeeded();
  const handle = await bluetooth.locator('.reorder').boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + 42, {steps: 6});
  await page.mouse.up();
  await page.waitForFunction(() => [...document.querySelectorAll('.row .row-text')].slice(0, 3)
      .map((e) => e.textContent).join() === 'Wi-Fi,Airplane,Bluetooth');
  await shot('toggles-moving');
  await page.locator('.bar-button', {hasText: 'Save'}).click();
  await page.locator('.bar-button', {hasText: 'Move Rows'}).waitFor();

  // Opening the list again shows the saved order: enabled toggles only, Vibrate at the end of them, the
  // toggle switched off by its marker (Location) among the others.
  await page.locator('.bar-button.back').click();
  await title.filter({hasText: 'Togglepane'}).waitFor();
  await row('Set Window Toggles').click();
  await title.filter({hasText: 'Set Toggles'}).waitFor();
  await row('Wi-Fi').waitFor();
  const order = (await rowTexts()).slice(0, 8).join();
  check(order === 'Wi-Fi,Airplane,Bluetooth,Brightness,SSH,Respring,3g,Vibrate', `the saved order (${order})`);
  await page.locator('.bar-button.back').click();
  await title.filter({hasText: 'Togglepane'}).waitFor();

  // Themes: the stored theme carries the mark; an incomplete one is refused with its missing files.
  await row('Dropdown Window Theme').click();
  await title.filter({hasText: 'Themes'}).waitFor();
  await row('Default').locator('.row-image').waitFor();
  check(await row('Midnight').locator('.row-image').count() === 0, 'only the stored theme has the mark');
  await shot('themes-list');
  await row('Paper').click();
  const alert = page.locator('.alert');
  await alert.filter({hasText: 'The theme: Paper cannot be set or previewed'}).waitFor();
  check((await alert.textContent()).includes('Close.png') && (await alert.textContent()).includes('Power.png'),
        'the alert names the missing images');
  await shot('themes-incomplete');
  await alert.locator('.alert-button', {hasText: 'OK'}).click();
  await alert.waitFor({state: 'detached'});
  check(await row('Default').locator('.row-image').count() === 1, 'nothing stored for an incomplete theme');

  await row('Midnight').click();
  await row('Midnight').locator('.row-image').waitFor();
  check(await row('Default').locator('.row-image').count() === 0, 'the mark moves to the chosen theme');

  // The preview of a complete theme: background, six buttons, eight toggle icons, four lines.
  await row('Midnight').locator('.acc-detail').click();
  await title.filter({hasText: 'Midnight'}).waitFor();
  const images = page.locator('#window .v-image img');
  await page.waitForFunction(() => {
    const all = [...document.querySelectorAll('#window .v-image img')];
    return all.length >= 15 && all.every((img) => img.complete && img.naturalWidth > 0);
  });
  check(await images.count() === 15, 'the preview draws the background, six buttons and eight toggles');
  check(await page.locator('.v-label', {hasText: "iPhone's Name: Lena's iPhone"}).count() === 1,
        'the device line names the model and the device');
  await shot('theme-preview-midnight');
  await page.locator('.bar-button.back').click();
  await row('Default').locator('.acc-detail').click();
  await title.filter({hasText: 'Default'}).waitFor();
  await page.waitForFunction(() => [...document.querySelectorAll('#window .v-image img')]
      .every((img) => img.complete && img.naturalWidth > 0));
  await shot('theme-preview-default');

  check(pageErrors.length === 0, `no script errors on the page ${pageErrors.join('; ')}`);
});
