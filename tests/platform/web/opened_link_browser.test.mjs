// An address the application hands to openURL is offered in the page as a link only when it is an http: or
// https: one; a javascript: or data: address (from an ad or a page) is shown as plain text.
//
//   node opened_link_browser.test.mjs UI_SAMPLE_BINARY OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {browserOrSkip, check, runInBrowser, startServing} from '../../e2e/harness.mjs';

const [binary, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
mkdirSync(outDir, {recursive: true});

const sample = startServing(binary);
await runInBrowser({browser, outDir, program: sample}, async ({page, pageErrors}) => {
  await page.goto(await sample.url);
  await page.locator('.bar-button', {hasText: 'Info'}).click();
  // Links are the page's to catch only once the frame has loaded: a click before that goes nowhere.
  await page.locator('.v-web iframe[data-hooked]').waitFor();
  // A click lands where the frame is drawn: wait until the screen has finished sliding in.
  await page.waitForFunction(() => document.getAnimations().length === 0);
  const frame = page.frameLocator('.v-web iframe');
  await frame.locator('h1', {hasText: 'Sample'}).waitFor();
  const notice = page.locator('#notice');

  for (const [name, address] of [['Script', 'javascript:void(0)'], ['Data', 'data:text/html,hello']]) {
    await frame.locator('a', {hasText: name}).click();
    await notice.filter({hasText: address}).waitFor();
    check(await notice.locator('a').count() === 0, `a ${address.split(':')[0]}: address is shown as text, not a link`);
  }
  await page.screenshot({path: join(outDir, 'opened-script-address.png')});

  await frame.locator('a', {hasText: 'Outside'}).click();
  const link = notice.locator('a', {hasText: 'http://127.0.0.1:9/'});
  await link.waitFor();
  check(await link.getAttribute('href') === 'http://127.0.0.1:9/', 'an http: address is a link to itself');
  await page.screenshot({path: join(outDir, 'opened-web-address.png')});
  check(pageErrors.length === 0, `no errors in the page (${pageErrors.join('; ')})`);
});
