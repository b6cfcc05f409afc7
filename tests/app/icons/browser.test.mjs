// The icon screens' loading overlay in the browser, with headless chromium on a fresh copy of the embedded
// device root: opening each screen shows "Loading items. Please wait." while the list loads (a screenshot is
// taken then), and the screen's rows, each with its icon, once it is gone.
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
  await page.goto(await app.url);
  const {screen, title, back, menuRow} = appWindow(page);
  const hud = page.locator('.hud', {hasText: 'Loading items.'});
  await title.filter({hasText: 'Togglepane'}).waitFor();

  for (const [text, screenTitle, name] of [['Hide Icons', 'Off Hides', 'hide-icons'],
    ['Dock Applications', 'Dock Apps', 'dock-apps'], ['App Folders', 'Folders', 'app-folders']]) {
    // The home menu's table holds only the rows near what shows: scroll to its top or foot to bring a row.
    await (await menuRow(text)).click();
    // The main thread pauses a second before it loads: the overlay is drawn for that time.
    await hud.waitFor({timeout: 3000});
    check((await hud.textContent()).includes('Please wait.'), `${text}: the overlay shows while the list loads`);
    await screen.screenshot({path: join(outDir, `${name}-loading.png`)});
    await hud.waitFor({state: 'detached', timeout: 10000});
    await title.filter({hasText: screenTitle}).waitFor();
    const alert = page.locator('.alert', {hasText: 'Adding apps to the dock'});
    if (await alert.count()) await alert.locator('.alert-button', {hasText: 'OK'}).click();
    const icon = page.locator('.row .row-subviews img').first();
    await icon.waitFor();
    check(await icon.evaluate((img) => /\.(app|webclip)\//.test(decodeURIComponent(img.src))),
          `${text}: the rows show their icons once loaded`);
    await screen.screenshot({path: join(outDir, `${name}-loaded.png`)});
    await back.click();
    await title.filter({hasText: 'Togglepane'}).waitFor();
  }
  check(pageErrors.length === 0, `no script errors on the page ${pageErrors.join('; ')}`);
});
