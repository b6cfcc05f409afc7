// The pages on a phone-sized viewport (375 x 667) and from the keyboard alone: the application's phone frame
// and the home screen's fit the viewport, Home button included; Tab walks the home menu past the rows the
// lazy table holds (down to "System Options" and back up); in the toggle window a toggle's name takes a tap,
// and airplane mode clears the status bar's radios. Screenshots of both pages at 375 x 667 and of the window
// after Airplane go to OUTPUT_DIR.
//
//   node small_screen.test.mjs TOGGLEPANE SPRINGBOARD SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {existsSync, mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {answered, appWindow, browserOrSkip, check, runInBrowser, seedRoot, settled, startServing} from './harness.mjs';

const [togglepane, springboard, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
for (const program of [togglepane, springboard]) {
  if (!program || !existsSync(program)) {
    console.error(`usage: node small_screen.test.mjs TOGGLEPANE SPRINGBOARD SOURCE_DIR OUTPUT_DIR (no "${program}")`);
    process.exit(2);
  }
}
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir, {prefix: 'small-screen-root-', extraDirs: ['var/run']});
const app = startServing(togglepane, ['--root', root]);
const home = startServing(springboard, ['--root', root]);
process.on('exit', () => home.child.kill('SIGTERM'));

// Whether the whole of `selector` (its box, as drawn) lies inside the viewport.
const inside = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
}, selector);

await runInBrowser({browser, outDir, program: app, leftovers: [root]}, async ({page, pageErrors}) => {
  await page.setViewportSize({width: 375, height: 667});

  // ---- the application's page --------------------------------------------------------------------
  await page.goto(await app.url);
  const {title} = appWindow(page);
  await title.filter({hasText: /^Togglepane$/}).waitFor();
  await settled(page);
  await page.screenshot({path: join(outDir, 'small-viewport-application.png')});
  check(await inside(page, '#phone') && await inside(page, '#home'),
        'at 375 x 667 the application\'s phone frame, Home button included, fits the viewport');

  // Tab from the top of the home menu down to a row below the fold, then Shift+Tab back to the top.
  const tabTo = async (text, key) => {
    for (let i = 0; i < 80; i++) {
      await page.keyboard.press(key);
      // Past the rows the table holds, the focus moves once the rows that scrolled into view are drawn.
      await answered(page);
      if (await page.evaluate((t) => document.activeElement?.getAttribute('aria-label') === t, text)) return true;
    }
    return false;
  };
  await page.locator('#navbar .nav-title').focus();
  check(await tabTo('System Options', 'Tab'), 'Tab reaches "System Options", below the rows the table first held');
  check(await page.evaluate(() => {
    const a = document.activeElement, t = a.closest('.v-table');
    const r = a.getBoundingClientRect(), v = t.getBoundingClientRect();
    return r.top >= v.top - 1 && r.bottom <= v.bottom + 1;
  }), 'the focused row is scrolled into view');
  check(await tabTo('Show Icon', 'Shift+Tab'), 'Shift+Tab walks back up to "Show Icon" at the top');

  // The About page's picture is asked for where it is, never at the page's own origin.
  const refused = [];
  page.on('response', (r) => { if (r.status() >= 400) refused.push(`${r.status()} ${new URL(r.url()).pathname}`); });
  await page.locator('.bar-button', {hasText: 'About'}).click();
  await page.frameLocator('iframe').locator('img').waitFor();
  await page.waitForFunction(() => document.querySelector('iframe')?.contentDocument?.querySelector('img')?.complete);
  check(refused.length === 0, `the About page loads without a refused request ${refused.join(', ')}`);
  await page.locator('.bar-button.back').click();

  // ---- the home screen -------------------------------------------------------------------------------
  await page.goto(await home.url);
  await page.locator('#statusbar .carrier').waitFor();
  await settled(page);
  await page.screenshot({path: join(outDir, 'small-viewport-home-screen.png')});
  check(await inside(page, '#phone') && await inside(page, '#home'),
        'at 375 x 667 the home screen\'s phone frame, Home button included, fits the viewport');

  await page.locator('#open-window').click();
  const airplaneName = page.locator('#window [data-id="name:Airplane"]');
  await airplaneName.waitFor();
  await airplaneName.click();
  await page.locator('#window [data-id="toggle:Airplane"][data-on="on"]').waitFor();
  check(true, 'a tap on the name beneath the Airplane toggle turns it on');
  await page.locator('#statusbar .airplane').waitFor();
  check(await page.locator('#statusbar .left .carrier, #statusbar .left .bars, #statusbar .left .num, #statusbar .left .wifi').count() === 0,
        'in airplane mode the status bar shows no carrier, signal or Wi-Fi');
  await settled(page, '#screen');
  await page.locator('#screen').screenshot({path: join(outDir, 'window-after-airplane.png')});
  check(pageErrors.length === 0, `no script errors on the pages ${pageErrors.join('; ')}`);
});
