// The loop a new user closes in the browser: configure the window in the application, press Home, and find
// it on the home screen stand-in; a toggle acts through togglepaned; a hidden icon leaves the home screen.
// Screenshots of the home screen, the window and the widget go to OUTPUT_DIR.
//
//   node springboard_browser.test.mjs SPRINGBOARD TOGGLEPANE TOGGLEPANED RESPRING HIDE_DYLIB SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {spawn} from 'node:child_process';
import {chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {answered, appWindow, browserOrSkip, check, runInBrowser, seedRoot, settled, startServing} from '../../e2e/harness.mjs';

const [springboard, togglepane, togglepaned, respring, hideLibrary, sourceDir, outDir = process.cwd()] =
    process.argv.slice(2);
const browser = await browserOrSkip();
for (const program of [springboard, togglepane, togglepaned, respring, hideLibrary]) {
  if (!program || !existsSync(program)) {
    console.error(`usage: node springboard_browser.test.mjs SPRINGBOARD TOGGLEPANE TOGGLEPANED RESPRING HIDE_DYLIB ` +
                  `SOURCE_DIR OUTPUT_DIR (missing "${program}")`);
    process.exit(2);
  }
}
mkdirSync(outDir, {recursive: true});

// A new user's root: the embedded tree with libhide and the respring tool installed (the commands the
// tools run are carried out in their processes, in the root), and no window toggles chosen yet.
const root = seedRoot(sourceDir, outDir, {prefix: 'springboard-root-', extraDirs: ['usr/bin', 'usr/lib', 'var/run']});
copyFileSync(respring, join(root, 'usr/bin/respring'));
chmodSync(join(root, 'usr/bin/respring'), 0o755);
copyFileSync(hideLibrary, join(root, 'usr/lib/hide.dylib'));
const prefs = join(root, 'var/mobile/Library/Preferences/com.marlowe.togglepane.plist');
writeFileSync(prefs, readFileSync(prefs, 'utf8').replace(/<key>Toggles<\/key>\s*<array>[\s\S]*?<\/array>/, ''));
const commandLog = () => existsSync(join(root, 'var/log/commands.log')) ? readFileSync(join(root, 'var/log/commands.log'), 'utf8') : '';

const daemon = spawn(togglepaned, ['--root', root], {stdio: 'ignore'});
process.on('exit', () => daemon.kill('SIGTERM'));
const home = startServing(springboard, ['--root', root, '--app', togglepane, '--open-app']);

await runInBrowser({browser, outDir, program: home, leftovers: [root]}, async ({page, pageErrors}) => {
  const shot = (name) => page.locator('#screen').screenshot({path: join(outDir, `${name}.png`)});
  const appUrl = await home.url;
  check(appUrl.includes('#home='), 'the application is started with the way home');

  // ---- in the application --------------------------------------------------------------------------
  await page.goto(appUrl);
  const win = appWindow(page);
  const {title, row, open} = win;
  const back = () => win.back.click();

  // Two toggles on, in the order the list shows them, then the upper one dragged below the lower one: the
  // saved order is then neither the list's nor the order they were switched on in.
  await open('Set Window Toggles', 'Set Toggles');
  await row('SSH').waitFor();
  const texts = async () => (await page.locator('.row .row-text').allTextContents());
  const listed = await texts();
  const [upper, lower] = ['SSH', 'Wi-Fi'].sort((a, b) => listed.indexOf(a) - listed.indexOf(b));
  for (const name of [upper, lower]) {
    await row(name).scrollIntoViewIfNeeded();
    await row(name).locator('.switch').click();
    await page.waitForFunction((n) => [...document.querySelectorAll('.row')].some(
        (r) => r.querySelector('.row-text')?.textContent === n && r.querySelector('.switch')?.getAttribute('aria-checked') === 'true'), name);
  }
  await page.locator('.bar-button', {hasText: 'Move Rows'}).click();
  await page.locator('.bar-button', {hasText: 'Save'}).waitFor();
  await row(upper).scrollIntoViewIfNeeded();
  const handle = await row(upper).locator('.reorder').boundingBox();
  const distance = (await row(lower).boundingBox()).y - (await row(upper).boundingBox()).y;
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + distance, {steps: 8});
  await page.mouse.up();
  await page.waitForFunction(([u, l]) => {
    const t = [...document.querySelectorAll('.row .row-text')].map((e) => e.textContent);
    return t.indexOf(l) >= 0 && t.indexOf(l) < t.indexOf(u);
  }, [upper, lower]).catch(async () => { throw new Error(`${upper} did not move below ${lower}: ${await texts()}`); });
  await page.locator('.bar-button', {hasText: 'Save'}).click();
  await page.locator('.bar-button', {hasText: 'Move Rows'}).waitFor();
  await back();

  // A second theme.
  await open('Dropdown Window Theme', 'Themes');
  await row('Midnight').click();
  await row('Midnight').locator('.row-image').waitFor();
  await back();

  // Two window options.
  await open('Togglepane Options', 'TGP Options');
  for (const option of ['*Max Of 2 Rows', '*Show Window Arrow']) {
    const sw = page.locator('.row', {hasText: option}).locator('.switch');
    await sw.scrollIntoViewIfNeeded();
    await sw.click();
    await page.waitForFunction((o) => [...document.querySelectorAll('.row')].some(
        (r) => r.textContent.includes(o) && r.querySelector('.switch')?.getAttribute('aria-checked') === 'true'), option);
  }
  await back();

  // Home: the application ends (and resprings); its page goes back to the home screen.
  await page.locator('#home').click();
  await page.waitForURL((u) => !u.href.includes(new URL(appUrl).port + '/'), {timeout: 15000});
  const icons = page.locator('#pages .icon');
  await icons.first().waitFor();
  check(true, 'Home leads to the home screen');
  check(commandLog().includes('killall SpringBoard'), 'leaving the application resprung the home screen');
  await page.waitForFunction(() => Number(document.body.dataset.boot) >= 2);
  await page.waitForFunction(() => [...document.querySelectorAll('#pages img, #dock img')].every((i) => i.complete));
  await shot('springboard-home');

  // The window: exactly those toggles, in that order, in that theme, with the arrow and at most two rows.
  await page.locator('#statusbar').click();
  const frame = page.locator('#window .frame');
  await frame.waitFor();
  check(await frame.getAttribute('data-theme') === 'Midnight', 'the window wears the chosen theme');
  const toggleIds = await page.locator('#window [data-id^="toggle:"]').evaluateAll((all) => all.map((e) => e.dataset.id));
  check(toggleIds.join() === `toggle:${lower},toggle:${upper}`, `exactly the two toggles in their order (${toggleIds})`);
  check(await page.locator('#window .arrow').count() === 1, 'the window shows its arrow');
  const background = await page.locator('#window [data-id="background"] img').getAttribute('src');
  check(background.includes('Midnight/BackgroundImage1Row.png'), 'one row of toggles on the one-row background');
  await page.waitForFunction(() => [...document.querySelectorAll('#window img')].every((i) => i.complete && i.naturalWidth > 0));
  await settled(page, '#window .frame');  // the slide-down ends
  await shot('springboard-window');

  // SSH acts through the daemon, and its picture follows the state the daemon leaves.
  const sshImage = page.locator('#window [data-id="toggle:SSH"] img');
  await page.waitForFunction(() => document.querySelector('#window [data-id="toggle:SSH"]')?.dataset.on === 'off');
  check((await sshImage.getAttribute('src')).endsWith('Midnight/SSH/off.png'), 'SSH shows off (no sshd loaded)');
  // Everything on the screen is marked before the tap: what the tap did not change keeps its element.
  await page.evaluate(() => { for (const e of document.querySelectorAll('#screen *')) e.drawnBefore = true; });
  await page.locator('#window [data-id="toggle:SSH"]').click();
  await page.waitForFunction(() => document.querySelector('#window [data-id="toggle:SSH"] img')?.src.endsWith('SSH/on.png'));
  check(commandLog().includes('launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist'),
        'tapping SSH ran the daemon\'s SSH command');
  const redrawn = await page.evaluate(() => [...document.querySelectorAll('#window [data-id], #pages [data-id], #dock [data-id]')]
    .filter((e) => !e.drawnBefore).map((e) => e.dataset.id || e.className));
  check(redrawn.join() === 'toggle:SSH', `the tap redrew the SSH toggle and nothing else (${redrawn})`);
  await shot('springboard-window-ssh-on');
  await page.locator('#window [data-id="button:close"]').click();
  await frame.waitFor({state: 'detached'});

  // The widget in the notification centre.
  await page.locator('#open-widget').click();
  await page.locator('#centre .widget').waitFor();
  await settled(page, '#centre');
  await shot('springboard-widget');
  await page.locator('#home').click();
  await page.locator('#centre .widget').waitFor({state: 'detached'});

  // Hiding an icon in the application: its icon starts it again, Home comes back without the icon.
  const pageWith = async (id) => {
    const dots = await page.locator('#dots .dot').count();
    for (let i = 0; i < dots; i++) {
      await page.locator('#dots .dot').nth(i).click();
      await answered(page);
      await page.waitForFunction((n) => document.querySelectorAll('#dots .dot')[n]?.classList.contains('current'), i);
      if (await page.locator(`#pages .icon[data-id="${id}"]`).count() > 0) return true;
    }
    return false;
  };
  check(await pageWith('com.smallsums.tipcalc'), 'Tip Calc is on the home screen');
  check(await pageWith('com.marlowe.togglepane'), 'so is the application');
  await page.locator('.icon[data-id="com.marlowe.togglepane"]').click();
  await title.filter({hasText: 'Togglepane'}).waitFor({timeout: 15000});
  await open('Hide Icons', 'Off Hides');
  const tip = row('Tip Calc');
  for (let i = 0; i < 20 && await tip.count() === 0; i++) {
    await page.locator('.v-table').first().evaluate((t) => { t.scrollTop += 300; });
    await answered(page);
  }
  await tip.scrollIntoViewIfNeeded();
  await tip.locator('.switch').click();
  await page.waitForFunction(() => [...document.querySelectorAll('.row')].some(
      (r) => r.textContent.includes('Tip Calc') && r.querySelector('.switch')?.getAttribute('aria-checked') === 'false'));
  await page.locator('#home').click();
  await page.locator('#pages .icon').first().waitFor({timeout: 15000});
  // Libhide tells the home screen to read its icons again: a page that still shows Tip Calc drops it then.
  if (await pageWith('com.smallsums.tipcalc')) {
    await page.locator('#pages .icon[data-id="com.smallsums.tipcalc"]').waitFor({state: 'detached', timeout: 15000});
  }
  check(!(await pageWith('com.smallsums.tipcalc')), 'the hidden icon is on no page');
  check(await pageWith('com.marlowe.togglepane'), 'the application\'s icon is still there');
  check(pageErrors.length === 0, `no page errors (${pageErrors.join('; ')})`);
});
