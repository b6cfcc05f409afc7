// Walks the options, add-on and page screens in headless chromium, as a user would: on a throw-away device
// root laid out like a fresh copy of the embedded one, then checks the files the screens wrote.
//
//   node screens_browser.test.mjs TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR [MODEL]
//
// Exits 77 (skipped) when chromium or the browser modules are missing, 0 when every step passed.
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {appWindow, browserOrSkip, check, runInBrowser, seedRoot, settled, startServing, within} from '../../e2e/harness.mjs';

const [binary, source, outDir, model = 'iPhone'] = process.argv.slice(2);
const browser = await browserOrSkip();
mkdirSync(outDir, {recursive: true});

// A fresh device root (the commands the application runs are carried out in the process, in the root).
const root = seedRoot(source, outDir, {prefix: `root-${model}-`, extraDirs: ['var/run', 'usr/bin']});
writeFileSync(join(root, 'usr/bin/respring'), '#!/bin/sh\necho respring >> "$TOGGLEPANE_ROOT/var/log/commands.log"\n',
  {mode: 0o755});
const devicePlist = join(root, 'System/Library/CoreServices/Device.plist');
writeFileSync(devicePlist, readFileSync(devicePlist, 'utf8').replace(/<string>iPhone<\/string>/, `<string>${model}</string>`));
const addOns = join(root, 'Library/MobileSubstrate/DynamicLibraries');
const springboard = join(root, 'var/mobile/Library/Preferences/com.apple.springboard.plist');

// Polls until `probe` answers true (the page and the files follow an event after a round trip), then checks.
async function eventually(probe, what, ms = 10000) {
  const until = Date.now() + ms;
  let ok = await probe();
  while (!ok && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 100));
    ok = await probe();
  }
  check(ok, what);
}

const app = startServing(binary, ['--root', root]);
await runInBrowser({browser, outDir, program: app, leftovers: [root]}, async ({page, pageErrors: errors}) => {
  await page.goto(await app.url);
  const win = appWindow(page, {row: (text) => page.locator('.row', {hasText: text})});
  const {screen, title, back, row} = win;
  const shot = (name) => screen.screenshot({path: join(outDir, `${model}-${name}.png`)});
  const open = async (menuRow, screenTitle) => {
    await win.open(menuRow, screenTitle);
    await settled(page, '#screen');
  };
  await title.filter({hasText: 'Togglepane'}).waitFor();

  // Window options: three sections; four status-bar rows, six on an iPad.
  await open('Togglepane Options', 'TGP Options');
  for (const header of ['Statusbar Options', 'Togglepane Launch Options', 'Togglepane Window Options'])
    await page.locator('.v-table', {hasText: header}).first().waitFor();
  check(await row('Statusbar IP Addr').count() === (model === 'iPad' ? 1 : 0), `the IP address row only on an iPad (${model})`);
  await shot('tgp-options');
  const date = row('*Statusbar Date').locator('.switch');
  await date.click();
  await eventually(async () => await date.getAttribute('aria-checked') === 'true', 'a window option switches on');
  await back.click();

  // System options: the permission repair runs its commands in the root.
  await open('System Options', 'SYS Options');
  await shot('sys-options');
  await page.locator('.v-button', {hasText: 'Fix User Dir Permissions'}).click();
  const alert = page.locator('.alert');
  await alert.filter({hasText: 'Do not run this option'}).waitFor();
  await shot('fix-alert');
  await alert.locator('.alert-button', {hasText: 'Fix Me'}).click();
  await alert.waitFor({state: 'detached'});
  const commands = readFileSync(join(root, 'var/log/commands.log'), 'utf8').trim().split('\n');
  check(commands.length === 15 && commands.slice(0, 14).every((c) => c.startsWith('chown -R mobile:mobile /private/var/mobile/')) &&
    commands[14] === 'chmod 777 /var/mobile/Library/Togglepane',
    'the repair ran its fourteen chown commands and the chmod, each recorded in the root');

  // The carrier name: typed text is stored exactly and read back into the next dialog.
  const carrier = '  Tagsmith "Télé" & <Co>  ';
  await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
  await alert.filter({hasText: 'Enter carrier name.'}).waitFor();
  await alert.locator('input').fill(carrier);
  await shot('carrier-alert');
  await alert.locator('.alert-button', {hasText: 'Set Carrier'}).click();
  await alert.waitFor({state: 'detached'});
  await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
  await alert.filter({hasText: 'Enter carrier name.'}).waitFor();
  check(await alert.locator('input').inputValue() === carrier, 'the carrier text round-trips exactly');
  await alert.locator('.alert-button', {hasText: 'Cancel'}).click();
  await alert.waitFor({state: 'detached'});
  // The root's file is a binary property list: it stays one, with its other keys.
  const springboardBytes = readFileSync(springboard);
  check(springboardBytes.subarray(0, 6).toString() === 'bplist' && springboardBytes.includes('SBShowBatteryLevel'),
    'SpringBoard\'s other keys are kept, in the file\'s own form');
  await back.click();

  // Notification options: six rows with their icons.
  await open('Notification Options', 'Notification Options');
  check(await page.locator('.row').count() === 6, 'six notification options');
  const titles = row('Button Titles').locator('.switch');
  check(await titles.getAttribute('aria-checked') === 'true', '"Button Titles" shows on in a fresh root');
  await shot('notification-options');
  await back.click();

  // Add-ons: switching one off renames only its library.
  await open('Mobile Substrate Addons', 'MobileSubstrate');
  await shot('substrate');
  await row('QuickReply').locator('.switch').click();
  await eventually(async () => existsSync(join(addOns, 'QuickReply.disabled')) &&
    !existsSync(join(addOns, 'QuickReply.dylib')) && existsSync(join(addOns, 'QuickReply.plist')),
    'switching an add-on off renames only its library');
  await back.click();

  // The pages: the change log shows offline; Help and About from the bundle.
  await open('Changes', 'Changes');
  await page.frameLocator('.v-web iframe').locator('h1', {hasText: 'change log'}).waitFor();
  await shot('changes');
  await back.click();
  for (const [button, name] of [['Help', 'help'], ['About', 'about']]) {
    await page.locator('.bar-button', {hasText: button}).click();
    await title.filter({hasText: button}).waitFor();
    await page.frameLocator('.v-web iframe').locator('body').waitFor();
    await settled(page, '#screen');
    await shot(name);
    await back.click();
  }
  check(errors.length === 0, `no script errors on the page ${errors.join('; ')}`);

  await page.locator('#home').click();
  const end = await within(app.exited);
  check(end?.code === 0, 'Home ends the program with status 0');
  check(readFileSync(join(root, 'var/log/commands.log'), 'utf8').includes('respring'), 'the changes ask for a respring at exit');
});
