// The theme gallery as a theme author opens it: from the home screen's page to "/gallery", every installed
// theme's window beside its verdict, the bundled Paper with what it lacks, the pictures inside the page
// itself. A screenshot of the gallery goes to OUTPUT_DIR.
//
//   node springboard_gallery_browser.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {existsSync, mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {browserOrSkip, check, runInBrowser, seedRoot, startServing} from '../../e2e/harness.mjs';

const [springboard, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
if (!springboard || !existsSync(springboard)) {
  console.error('usage: node springboard_gallery_browser.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir, {prefix: 'springboard-gallery-root-', extraDirs: ['var/run']});
const home = startServing(springboard, ['--root', root]);

await runInBrowser({browser, outDir, program: home, leftovers: [root]}, async ({page, pageErrors}) => {
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(await home.url);
  await page.locator('#statusbar .centre').waitFor();
  await page.locator('#controls').screenshot({path: join(outDir, 'springboard-controls.png')});
  await page.locator('#gallery').click();
  await page.waitForURL(/\/gallery$/);
  await page.locator('section.theme').first().waitFor();

  const themes = await page.locator('section.theme').evaluateAll((all) => all.map((s) => s.dataset.theme));
  check(JSON.stringify(themes) === JSON.stringify(['Default', 'Midnight', 'Paper']),
        `every installed theme is shown (${themes})`);
  const paper = page.locator('section[data-theme="Paper"]');
  check((await paper.getAttribute('class')).includes('incomplete'), 'Paper stands as incomplete');
  check((await paper.locator('.verdict').textContent()) ===
        'theme Paper is incomplete: the application refuses it', 'Paper carries the check\'s verdict');
  const lacks = await paper.locator('li.missing').allTextContents();
  check(JSON.stringify(lacks) === JSON.stringify(['missing: Close.png', 'missing: Power.png']),
        `Paper names the images it lacks (${lacks})`);
  check((await page.locator('section[data-theme="Default"] .verdict').textContent()) ===
        'theme Default is complete', 'Default is complete');

  // Every window's picture has loaded, at the size the window is drawn.
  const pictures = await page.locator('section.theme img').evaluateAll((all) =>
    all.map((img) => ({done: img.complete, w: img.naturalWidth, h: img.naturalHeight})));
  check(pictures.length === 3 && pictures.every((p) => p.done && p.w === 320 && p.h > 100),
        `every window's picture shows (${JSON.stringify(pictures)})`);
  const origin = new URL(await home.url).origin;
  check(requests.every((url) => url.startsWith(origin) || url.startsWith('data:')),
        'the gallery loads nothing from elsewhere');

  // Side by side where the screen is wide enough, as an author at a desk sees it.
  await page.setViewportSize({width: 1200, height: 900});
  const tops = await page.locator('section.theme img').evaluateAll((all) =>
    all.map((img) => img.getBoundingClientRect().top));
  check(tops.every((top) => top === tops[0]), `the windows stand side by side, level (${tops})`);
  await page.screenshot({path: join(outDir, 'springboard-gallery.png'), fullPage: true});
  await page.locator('a', {hasText: 'Home screen'}).click();
  await page.locator('#statusbar .centre').waitFor();
  check(pageErrors.length === 0, `no page errors (${pageErrors.join('; ')})`);
});
