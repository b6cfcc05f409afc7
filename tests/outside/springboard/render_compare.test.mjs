// The PNG renderer draws what the page draws: for every bundled theme, held upright and sideways, at 1x and
// 2x, with one, two and three rows and the window's options, `springboard --render` is compared pixel by pixel
// with headless chromium's picture of the same root's window and widget. Positions come from the scene the
// stand-in serves (its layout), never from numbers of this test. Glyph edges are anti-aliased by FreeType in
// one and by the browser in the other, so texts may differ a little at their edges; everything else must match.
//
//   node render_compare.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every picture matched.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {browserOrSkip, check, runInBrowser, seedRoot, settled, startServing} from '../../e2e/harness.mjs';
import {decodePng, encodePng} from '../../e2e/png.mjs';

const [springboard, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
if (!springboard || !existsSync(springboard)) {
  console.error(`usage: node render_compare.test.mjs SPRINGBOARD SOURCE_DIR OUTPUT_DIR (no program at "${springboard}")`);
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir, {prefix: 'render-root-', extraDirs: ['var/run']});
const themesDir = join(root, 'var/mobile/Library/Togglepane/Themes');
const themes = readdirSync(themesDir).filter((t) => !t.startsWith('.') && statSync(join(themesDir, t)).isDirectory()).sort();
// Every theme carries a double-size settings button, unlike its plain one (a fine check of two colours), so
// a picture at 2x shows whether it was taken.
for (const theme of themes) {
  const side = 60, data = Buffer.alloc(side * side * 4);
  for (let i = 0; i < side * side; i++) {
    const odd = ((i % side) >> 1) + (Math.floor(i / side) >> 1) & 1;
    data.set(odd ? [230, 40, 90, 255] : [30, 200, 120, 255], i * 4);
  }
  writeFileSync(join(themesDir, theme, 'Settings@2x.png'), encodePng({width: side, height: side, data}));
}
// A toggle no theme has pictures for takes a blank place; its long name is cut with an ellipsis.
mkdirSync(join(root, 'var/mobile/Library/Togglepane/Toggles/Blank Toggle Named At Length'));
const toggles = readdirSync(join(root, 'var/mobile/Library/Togglepane/Toggles')).filter((t) => !t.startsWith('.')).sort();

// One, two and three rows (sideways fewer fit, and the rest go to a second page), with the options a user
// of the window or the widget can set.
const cases = [
  {name: 'one-row', count: 3, rows: 1,
   keys: {ShowArrow: '1', NotificationShowTitle: '1', NotificationNoToggleLabels: '1'}},
  {name: 'two-rows', count: 6, rows: 2,
   keys: {CenterWindow: '1', MoreButtonRow: '1', InfoRow: '1', NotificationShowTitle: '1'}},
  {name: 'three-rows', count: 10, rows: 3, keys: {ShowArrow: '1', SeparateNotificationToggles: '1', InfoRow: '1'}},
  {name: 'pages', count: 12, rows: 2,
   keys: {ShowArrow: '1', MoreButtonRow: '1', MaxRows: '2', NotificationMoreButtonTitles: '0'}},
];

function plist(values) {
  const item = (v) => Array.isArray(v) ? `<array>${v.map((s) => `<string>${s}</string>`).join('')}</array>`
                                       : `<string>${v}</string>`;
  return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' +
         Object.entries(values).map(([k, v]) => `<key>${k}</key>${item(v)}\n`).join('') + '</dict>\n</plist>\n';
}

function configure(theme, c) {
  writeFileSync(join(root, 'var/mobile/Library/Preferences/com.marlowe.togglepane.plist'), plist({
    Theme: theme, NotificationTheme: theme, Toggles: toggles.slice(0, c.count),
    NotificationToggles: toggles.slice(0, Math.max(1, c.count - 2)), DockApps: ['com.apple.mobilesafari'],
    ...c.keys,
  }));
}

function render(what, scale, landscape, file) {
  const args = ['--root', root, '--render', what, '--scale', String(scale), '--out', file];
  if (landscape) args.push('--landscape');
  const run = spawnSync(springboard, args, {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`springboard ${args.join(' ')} ended ${run.status}: ${run.stderr}`);
  return {...decodePng(readFileSync(file)), rows: Number(run.stdout.match(/(\d+) row\(s\)/)?.[1])};
}

// Differences of premultiplied colour, the largest channel's; texts (labels and titled buttons, with the
// shadow's reach) are regions of their own.
function compare(rendered, shot, textBoxes, scale) {
  if (rendered.width !== shot.width || rendered.height !== shot.height)
    return {ok: false, why: `size ${rendered.width}x${rendered.height} against the page's ${shot.width}x${shot.height}`};
  const inText = new Uint8Array(rendered.width * rendered.height);
  for (const [x, y, w, h] of textBoxes)
    for (let py = Math.max(0, (y - 1) * scale); py < Math.min(rendered.height, (y + h + 2) * scale); py++)
      for (let px = Math.max(0, (x - 1) * scale); px < Math.min(rendered.width, (x + w + 1) * scale); px++)
        inText[py * rendered.width + px] = 1;
  const diff = Buffer.alloc(rendered.data.length);
  const counts = {shape: 0, shapeStrong: 0, text: 0, textStrong: 0, textPixels: 0, shapePixels: 0};
  for (let i = 0; i < rendered.width * rendered.height; i++) {
    let worst = 0;
    for (let c = 0; c < 4; c++) {
      const a = c === 3 ? rendered.data[i * 4 + 3] : rendered.data[i * 4 + c] * rendered.data[i * 4 + 3] / 255;
      const b = c === 3 ? shot.data[i * 4 + 3] : shot.data[i * 4 + c] * shot.data[i * 4 + 3] / 255;
      worst = Math.max(worst, Math.abs(a - b));
    }
    const text = inText[i] === 1;
    counts[text ? 'textPixels' : 'shapePixels']++;
    if (worst > 12) counts[text ? 'text' : 'shape']++;
    if (worst > 96) counts[text ? 'textStrong' : 'shapeStrong']++;
    diff.set(worst > 12 ? [255, text ? 200 : 0, 0, 255] : [0, 0, 0, 40], i * 4);
  }
  // Shapes (pictures, panels, borders, the arrow): a pixel may differ slightly, only rounded edges more.
  // Texts: glyph edges may differ, whole glyphs may not.
  const ok = counts.shape <= counts.shapePixels * 0.002 && counts.shapeStrong <= counts.shapePixels * 0.0005 &&
             counts.text <= counts.textPixels * 0.06 && counts.textStrong <= counts.textPixels * 0.005;
  return {ok, counts, diff: {width: rendered.width, height: rendered.height, data: diff}};
}

const home = startServing(springboard, ['--root', root]);
let boot = 1;

await runInBrowser({browser, outDir, program: home, leftovers: [root]}, async ({page, pageErrors, context}) => {
  const cdp = await context.newCDPSession(page);
  const scaleTo = (deviceScaleFactor) => cdp.send('Emulation.setDeviceMetricsOverride',
                                                  {width: 1100, height: 1100, deviceScaleFactor, mobile: false});
  await scaleTo(1);
  await cdp.send('Emulation.setDefaultBackgroundColorOverride', {color: {r: 0, g: 0, b: 0, a: 0}});
  await page.goto(await home.url);
  await page.waitForFunction(() => document.body.dataset.boot === '1');
  // Only the window and the widget are pictured: the phone around them, the dimming, the shadow and the
  // notification centre's backdrop go, and the screen's edge does not cut off what lies beyond it (sideways,
  // a window with its more button row is taller than the screen, which scrolls).
  await page.addStyleTag({content: `
    body, #stage, #phone, #screen, #centre { background: none !important; box-shadow: none !important; }
    #wallpaper, #pages, #dots, #dock, #statusbar, #controls, #home, #notice, #toast, #lock, .nc-head, .grabber {
      visibility: hidden !important; }
    #screen, #window.open { overflow: visible !important; }
    #window.open { background: none !important; } #window .frame > * { filter: none !important; }`});
  // The page's own buttons, pressed as a script would (they are hidden: below a tall window they would show).
  const press = (id) => page.evaluate((i) => document.getElementById(i).click(), id);
  let landscape = false;
  let compared = 0;

  // Where `selector` lies once settled, and the places of its texts.
  const placed = async (selector) => {
    await settled(page, selector);
    return page.evaluate((sel) => {
      const host = document.querySelector(sel);
      const box = host.getBoundingClientRect();
      const texts = [...host.children].filter((e) => e.classList.contains('label') || e.classList.contains('titled'))
          .map((e) => [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight]);
      return {box: {x: box.x, y: box.y, width: box.width, height: box.height}, texts,
              zoom: document.getElementById('phone').style.zoom};
    }, selector);
  };

  async function pictureOf(what, selector, scale, label, rows) {
    const {box, texts, zoom} = await placed(selector);

    check(zoom === '', `${label}: the phone is drawn at its own size`);
    const {data} = await cdp.send('Page.captureScreenshot',
                                  {format: 'png', clip: {...box, scale: 1}, fromSurface: true});
    const shot = decodePng(Buffer.from(data, 'base64'));
    writeFileSync(join(outDir, `${label}-page.png`), encodePng(shot));
    // The info row tells the free space: when it changed between the two pictures, a second render has it.
    let result;
    for (const attempt of [1, 2]) {
      const rendered = render(what, scale, landscape, join(outDir, `${label}-render.png`));
      if (rows) check(rendered.rows === rows, `${label}: ${rows} row(s) of toggles`);
      result = compare(rendered, shot, texts, scale);
      if (result.ok) break;
    }
    if (result.diff) writeFileSync(join(outDir, `${label}-diff.png`), encodePng(result.diff));
    check(result.ok, `${label}: the render matches the page (${result.why || JSON.stringify(result.counts)})`);
    compared++;
  }

  // Every picture at 1x first: a browser that holds a double-size picture keeps showing it at 1x too.
  for (const scale of [1, 2]) {
    await scaleTo(scale);
    for (const theme of themes) {
      for (const c of cases) {
        configure(theme, c);
        home.child.kill('SIGHUP');  // a respring: the home screen reads the new set-up
        boot++;
        await page.waitForFunction((b) => document.body.dataset.boot === String(b), boot);
        for (const sideways of [false, true]) {
          if (landscape !== sideways) {
            await press('rotate');
            await page.waitForFunction((l) => document.getElementById('phone').className === l,
                                       sideways ? 'landscape' : 'portrait');
            landscape = sideways;
          }
          const label = `${theme}-${c.name}-${landscape ? 'landscape' : 'portrait'}`;
          await press('open-window');
          await page.locator('#window .frame').waitFor();
          await pictureOf('window', '#window .frame', scale, `${label}-window-${scale}x`, landscape ? 0 : c.rows);
          await press('open-widget');
          await page.locator('#centre .widget').waitFor();
          await pictureOf('widget', '#centre .widget', scale, `${label}-widget-${scale}x`);
          await press('home');
          await page.locator('#centre .widget').waitFor({state: 'detached'});
        }
      }
    }
  }
  check(compared === themes.length * cases.length * 2 * 4, `every theme, case, orientation and scale compared (${compared})`);
  check(pageErrors.length === 0, `no script errors on the page (${pageErrors.join('; ')})`);
});
