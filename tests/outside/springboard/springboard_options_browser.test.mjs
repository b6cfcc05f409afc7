// What the window's options look like on the home screen's page: a call puts the in-call bar under the
// status bar and, with "Allow Launch In Call", the window still opens below it; toggles with a hold action
// carry the hold indicator, and a long press does the hold action instead of a tap. A screenshot of the
// screen with the call bar and the indicators goes to OUTPUT_DIR.
//
//   node springboard_options_browser.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {browserOrSkip, check, runInBrowser, seedRoot, startServing} from '../../e2e/harness.mjs';

const [springboard, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
if (!springboard || !existsSync(springboard)) {
  console.error('usage: node springboard_options_browser.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir, {prefix: 'springboard-options-root-', extraDirs: ['var/run']});
const prefs = join(root, 'var/mobile/Library/Preferences/com.marlowe.togglepane.plist');
writeFileSync(prefs, readFileSync(prefs, 'utf8').replace(/<\/dict>\s*<\/plist>\s*$/,
    '\t<key>AllowInCall</key>\n\t<string>1</string>\n</dict>\n</plist>\n'));
const home = startServing(springboard, ['--root', root]);

await runInBrowser({browser, outDir, program: home, leftovers: [root]}, async ({page, pageErrors}) => {
  await page.goto(await home.url);
  await page.locator('#statusbar .centre').waitFor();
  check(!(await page.locator('#callbar').isVisible()), 'no in-call bar without a call');

  await page.locator('#call').click();
  await page.locator('#callbar.shown').waitFor();
  check((await page.locator('#callbar').textContent()) === 'Touch to return to call', 'a call shows its bar');
  check((await page.locator('#call').textContent()) === 'End call', 'the button ends the call it began');

  await page.locator('#open-window').click();
  const wifi = page.locator('#window [data-id="toggle:Wi-Fi"]');
  await wifi.waitFor();
  // The window slides down as it opens: measure where it comes to rest.
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
  const bar = await page.locator('#callbar').boundingBox();
  const frame = await page.locator('#window .frame').boundingBox();
  check(frame.y >= bar.y + bar.height - 1, 'the window hangs below the in-call bar');
  check(await wifi.evaluate((e) => e.classList.contains('hold')), 'Wi-Fi shows the hold indicator');
  check(!(await page.locator('#window [data-id="toggle:SSH"]').evaluate((e) => e.classList.contains('hold'))),
        'SSH, which has no hold action, shows none');
  const mark = await wifi.evaluate((e) => getComputedStyle(e, '::after').content);
  check(mark !== 'none' && mark !== 'normal', 'the indicator is drawn');
  await page.locator('#screen').screenshot({path: join(outDir, 'springboard-call-and-hold.png')});

  // A long press: the hold action (Settings' Wi-Fi page), not a tap on the toggle.
  const box = await wifi.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.locator('#toast.shown').waitFor();
  await page.mouse.up();
  check((await page.locator('#toast').textContent()) === 'Settings \u203a Wi-Fi opens only on a device',
        'a hold opens the toggle\'s page of Settings');
  check(!existsSync(join(root, 'var/log/commands.log')) ||
        !readFileSync(join(root, 'var/log/commands.log'), 'utf8').includes('ifconfig'),
        'the hold did not switch Wi-Fi');

  await page.locator('#call').click();
  await page.waitForFunction(() => !document.getElementById('callbar').classList.contains('shown'));
  check(pageErrors.length === 0, `no page errors (${pageErrors.join('; ')})`);
});
