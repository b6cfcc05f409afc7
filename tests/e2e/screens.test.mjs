// Every screen reachable from the home menu, in headless chromium, as a user sees it: a screenshot of each,
// the navigation bar's title clear of its buttons and no text cut off without an ellipsis; then a walk with
// the keyboard alone, the editing mode of the toggle list, and a run that asks for reduced motion.
//
//   node screens.test.mjs TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {existsSync, mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {answered, appWindow, browserOrSkip, check, runInBrowser, seedRoot, settled, startServing} from './harness.mjs';
import {layoutProblems} from './layout_checks.mjs';

const [binary, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
if (!binary || !existsSync(binary)) {
  console.error(`usage: node screens.test.mjs TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR (no program at "${binary}")`);
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir, {extraDirs: ['var/run']});
const springboard = join(root, 'var/mobile/Library/Preferences/com.apple.springboard.plist');
const app = startServing(binary, ['--root', root]);
await runInBrowser({browser, outDir, program: app, leftovers: [root], motion: true}, async ({page, pageErrors}) => {
  await page.goto(await app.url);
  const {screen, title, back, row, menuRow} = appWindow(page);
  const alert = page.locator('.alert');
  const menuTable = page.locator('.v-table').first();
  const atTitle = (text) => title.filter({hasText: new RegExp(`^${text}$`)}).waitFor();
  const settle = () => settled(page, '#screen');

  // Each screen: a screenshot, then the layout checks (collected, so one fault does not hide the others).
  const faults = [];
  const look = async (name) => {
    await screen.screenshot({path: join(outDir, `${name}.png`)});
    for (const p of await page.evaluate(layoutProblems)) faults.push(`${name}: ${p}`);
  };
  const open = async (text, screenTitle) => {
    await atTitle('Togglepane');
    await (await menuRow(text)).click();
    await atTitle(screenTitle);
    await settle();
  };
  const home = async () => {
    while (await back.count() > 0 && !(await title.textContent() === 'Togglepane')) {
      await back.click();
      await answered(page);
    }
    await atTitle('Togglepane');
    await settle();  // the screen that left has slid out: a tap lands on the menu, not on it
  };
  const answer = async (button) => {
    await alert.locator('.alert-button', {hasText: button}).click();
    await alert.waitFor({state: 'detached'});
  };

  await atTitle('Togglepane');
  await settle();
  await look('home-menu');
  await menuTable.evaluate((t) => { t.scrollTop = t.scrollHeight; });
  await answered(page);
  await settle();
  await look('home-menu-bottom');
  await menuTable.evaluate((t) => { t.scrollTop = 0; });

  for (const [button, name] of [['About', 'about'], ['Help', 'help']]) {
    await page.locator('.bar-button', {hasText: button}).click();
    await atTitle(button);
    await settle();
    await look(name);
    await back.click();
  }

  const plainScreens = [
    ['Togglepane Options', 'TGP Options', 'tgp-options'],
    ['Changes', 'Changes', 'changes'],
    ['Set Window Toggles', 'Set Toggles', 'window-toggles'],
    ['Notification Theme', 'Themes', 'notification-themes'],
    ['Notification Options', 'Notification Options', 'notification-options'],
    ['Using Window Toggles', 'Notification Options', 'using-window-toggles'],
    ['Hide Icons', 'Off Hides', 'hide-icons'],
    ['Mobile Substrate Addons', 'MobileSubstrate', 'substrate'],
    ['App Folders', 'Folders', 'app-folders'],
  ];
  for (const [text, screenTitle, name] of plainScreens) {
    await open(text, screenTitle);
    await look(name);
    if (name === 'substrate') {
      const warning = page.locator('.v-textarea').first();
      check(await warning.evaluate((w) => getComputedStyle(w).fontSize) === '12px',
            'the add-on warning is drawn at the size the snapshot gives (12)');
      check(await warning.evaluate((w) => w.scrollHeight <= w.clientHeight + 1 || w.classList.contains('more-below')),
            'the add-on warning shows whole, or shows that there is more');
    }
    await home();
  }

  await open('Dropdown Window Theme', 'Themes');
  await look('themes');
  await row('Default').locator('.acc-detail').click();
  await atTitle('Default');
  await settle();
  await look('theme-preview');
  await home();

  // The dock screen warns once before it opens.
  await (await menuRow('Dock Applications')).click();
  await alert.waitFor();
  await settle();
  await look('dock-warning');
  await answer('OK');
  await atTitle('Dock Apps');
  await settle();
  await look('dock-apps');
  await home();

  await open('System Options', 'SYS Options');
  await look('sys-options');
  await page.locator('.v-button', {hasText: 'Fix User Dir Permissions'}).click();
  await alert.waitFor();
  await settle();
  await look('fix-alert');
  const message = alert.locator('.alert-message');
  check(await message.evaluate((m) => m.scrollHeight > m.clientHeight && getComputedStyle(m).overflowY === 'auto') &&
        await message.evaluate((m) => m.classList.contains('more-below')),
        'a message longer than the alert scrolls and shows that there is more');
  await message.evaluate((m) => { m.scrollTop = m.scrollHeight; });
  await page.waitForFunction(() => !document.querySelector('.alert-message').classList.contains('more-below'));
  await look('fix-alert-scrolled');
  await answer('Cancel');
  await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
  await alert.filter({hasText: 'Enter carrier name.'}).waitFor();
  await settle();
  await look('carrier-alert');
  await answer('Cancel');
  await home();

  // Activator's settings open only when its library is in the root.
  await (await menuRow('Activation Methods')).click();
  await answered(page);  // the tap's answer shows the screen it opened, if any
  if (await title.textContent() !== 'Togglepane') {
    await settle();
    await look('activation-methods');
    await home();
  }

  check(faults.length === 0, `every screen's bar and labels are laid out cleanly${faults.map((f) => `\n  ${f}`).join('')}`);

  // A long title with long buttons, at several bar widths: the back control gives way first, then both
  // truncate, and nothing overlaps.
  for (const width of [240, 320, 480]) {
    const titles = [['Notification Options', 'MobileSubstrate Addons', 'Save'], ['Set Toggles', 'Togglepane', ''],
      ['A Very Long Screen Title For Testing', 'Another Very Long Back Title', 'Move Rows']];
    for (const [screenTitle, backTitle, rightTitle] of titles) {
      const backText = await page.evaluate(({width, screenTitle, backTitle, rightTitle}) => {
        drawNav({frame: [0, 20, width, 44], title: screenTitle, back: {id: 'back', title: backTitle},
          left: null, right: rightTitle ? {id: 'x', title: rightTitle, style: 'bordered'} : null});
        return document.querySelector('#navbar .bar-button.back').textContent;
      }, {width, screenTitle, backTitle, rightTitle});
      const result = {problems: await page.evaluate(layoutProblems), backText};
      check(result.problems.length === 0,
            `"${screenTitle}" with back "${backTitle}" (drawn "${result.backText}") in a bar ${width} wide: ` +
            (result.problems.join('; ') || 'clear'));
    }
  }
  await page.evaluate(() => { document.getElementById('navbar').dataset.key = ''; });

  // Keyboard only: Tab to a menu row, Enter opens it, Tab to a switch, Space flips it, back with Enter.
  await page.reload();
  await atTitle('Togglepane');
  const tabTo = async (probe, what, key = 'Tab') => {
    for (let i = 0; i < 60; i++) {
      await page.keyboard.press(key);
      if (await page.evaluate(probe)) return;
    }
    throw new Error(`failed: ${key} never reached ${what}`);
  };
  await tabTo(() => document.activeElement?.textContent === 'Togglepane Options', 'the "Togglepane Options" row');
  check(await page.evaluate(() => {
    const s = getComputedStyle(document.activeElement);
    return s.outlineStyle !== 'none' || s.boxShadow !== 'none';
  }), 'the focused row shows a focus ring');
  await page.keyboard.press('Enter');
  await atTitle('TGP Options');
  await tabTo(() => document.activeElement?.getAttribute('role') === 'switch', 'a switch');
  await look('keyboard-focus-switch');
  const switchName = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  const wasOn = await page.evaluate(() => document.activeElement.getAttribute('aria-checked'));
  check(!!switchName, `the switch has a name (${switchName})`);
  await page.keyboard.press('Space');
  await page.waitForFunction((was) => document.activeElement?.getAttribute('aria-checked') !== was, wasOn);
  await tabTo(() => document.activeElement?.classList.contains('back'), 'the back control', 'Shift+Tab');
  await page.keyboard.press('Enter');
  await atTitle('Togglepane');
  await open('Togglepane Options', 'TGP Options');
  const flipped = page.locator(`.switch[aria-label="${switchName}"]`);
  check(await flipped.getAttribute('aria-checked') !== wasOn, `the keyboard flipped "${switchName}" and it stayed`);
  check(await page.locator('#navbar').getAttribute('role') === 'navigation' &&
        await back.getAttribute('aria-label') !== null, 'the bar is a named navigation region');
  await home();

  // A text alert from the keyboard: Enter answers with its default button, Escape with its cancel button.
  await open('System Options', 'SYS Options');
  await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
  await alert.filter({hasText: 'Enter carrier name.'}).waitFor();
  check(await alert.getAttribute('role') === 'alertdialog', 'the alert is an alert dialog');
  await page.keyboard.type('Keyed');
  await page.keyboard.press('Enter');
  await alert.waitFor({state: 'detached'});
  check(readFileSync(springboard, 'utf8').includes('Keyed'), 'Enter answers the text alert with "Set Carrier"');
  await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
  await alert.filter({hasText: 'Enter carrier name.'}).waitFor();
  await page.keyboard.type('Escaped');
  await page.keyboard.press('Escape');
  await alert.waitFor({state: 'detached'});
  check(!readFileSync(springboard, 'utf8').includes('Escaped'), 'Escape answers with "Cancel"');
  await home();

  // Editing: the switches hide, a dragged row moves the others aside, the list scrolls near its edge, and a
  // drop below the last row lands in the last slot.
  await open('Set Window Toggles', 'Set Toggles');
  check(await page.locator('.row .switch:visible').count() > 0, 'the toggle rows show switches');
  await page.locator('.bar-button', {hasText: 'Move Rows'}).click();
  await page.locator('.bar-button', {hasText: 'Save'}).waitFor();
  check(await page.locator('.row .switch:visible').count() === 0, 'editing hides the switches');
  await look('window-toggles-editing');
  const table = page.locator('.v-table').first();
  const tableBox = await table.boundingBox();
  const grip = await row('Wi-Fi').locator('.reorder').boundingBox();
  const bluetoothTop = (await row('Bluetooth').boundingBox()).y;
  await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
  await page.mouse.down();
  await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2 + 70, {steps: 5});
  await settle();  // the rows moving aside end
  check((await row('Bluetooth').boundingBox()).y < bluetoothTop - 20, 'the dragged row moves the next one aside');
  await page.mouse.move(grip.x + grip.width / 2, tableBox.y + tableBox.height - 4, {steps: 8});
  await page.waitForFunction(() => document.querySelector('.v-table').scrollTop > 20, null, {timeout: 10000});
  check(true, 'the list scrolls while the drag nears its edge');
  await page.waitForFunction(() => {
    const t = document.querySelector('.v-table');
    return t.scrollTop + t.clientHeight >= t.scrollHeight - 2;
  }, null, {timeout: 15000});
  await look('window-toggles-dragging');
  await page.mouse.up();
  await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll('.row')].sort((a, b) => parseFloat(a.style.top) - parseFloat(b.style.top));
    return rows.at(-1)?.textContent.includes('Wi-Fi') && !rows.at(-1).style.transform;
  }, null, {timeout: 10000});
  check(true, 'a drop below the last row lands in the last slot');
  await page.locator('.bar-button', {hasText: 'Save'}).click();
  await page.locator('.bar-button', {hasText: 'Move Rows'}).waitFor();
  await home();

  // Motion: a push slides and an alert grows in; with reduced motion asked for, nothing moves. Every
  // animation or transition the page starts is counted, however fast the machine runs it.
  const motionDuring = async (action) => {
    await page.evaluate(() => {
      window.motionSeen = 0;
      if (window.motionCounted) return;
      window.motionCounted = true;
      const animate = Element.prototype.animate;
      Element.prototype.animate = function (...args) { window.motionSeen++; return animate.apply(this, args); };
      for (const type of ['transitionstart', 'animationstart']) {
        document.addEventListener(type, (ev) => { if (!ev.target.classList?.contains('spinner')) window.motionSeen++; }, true);
      }
    });
    await action();
    await settle();  // what the action started has run, and the frames after it have reported their motion
    return page.evaluate(() => window.motionSeen);
  };
  const push = async () => {
    await (await menuRow('Togglepane Options')).click();
    await atTitle('TGP Options');
  };
  const pop = async () => {
    await back.click();
    await atTitle('Togglepane');
  };
  const carrierAlert = async () => {
    await page.locator('.v-button', {hasText: 'Custom Carrier'}).click();
    await alert.waitFor();
  };
  for (const reduce of [false, true]) {
    await page.emulateMedia({reducedMotion: reduce ? 'reduce' : 'no-preference'});
    const counts = [await motionDuring(push), await motionDuring(pop)];
    await open('System Options', 'SYS Options');
    counts.push(await motionDuring(carrierAlert));
    await answer('Cancel');
    await home();
    if (reduce) check(counts.every((n) => n === 0), `with reduced motion nothing moves (push, pop, alert: ${counts})`);
    else check(counts.every((n) => n > 0), `a push and a pop slide, an alert grows in (${counts} animations)`);
  }
  check(pageErrors.length === 0, `no script errors on the page ${pageErrors.join('; ')}`);
});
