// How long a tap takes to show, in headless chromium: from the click on a toggle in the home screen's window
// to its changed picture drawn (the new image loaded), and from the click on a row of the application's home
// menu to the new screen's title (and back). Prints p50 and p99 of each over TAPS taps.
//
//   node tap_latency.mjs SPRINGBOARD TOGGLEPANE TOGGLEPANED SOURCE_DIR [TAPS]
//
// Exits 77 when chromium or playwright-core (npm ci in tests/e2e) is missing.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {browserOrSkip, seedRoot, startServing} from '../../tests/e2e/harness.mjs';

const [springboard, togglepane, togglepaned, sourceDir, tapsText = '300'] = process.argv.slice(2);
const taps = Number(tapsText);
const budgetMs = 50;
let failed = false;
const browser = await browserOrSkip();
const work = mkdtempSync(join(tmpdir(), 'tap-latency-'));
const root = seedRoot(sourceDir, work, {extraDirs: ['usr/bin', 'var/run']});

const daemon = spawn(togglepaned, ['--root', root], {stdio: 'ignore'});
const home = startServing(springboard, ['--root', root]);
const app = startServing(togglepane, ['--root', root]);
const context = await browser.chromium.launchPersistentContext(join(work, 'profile'), {
  executablePath: browser.chromiumPath, headless: true, viewport: {width: 420, height: 760}, reducedMotion: 'reduce',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});

// How many of the stand-in commands' lines (each written as the command starts) name en0.
function commandLines() {
  const log = join(root, 'var/log/commands.log');
  return existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter((l) => l.includes('ifconfig en0')).length : 0;
}
// Waits (polling, 5 s at most) until `count` en0 commands have started and the interface reads `state`.
async function daemonDone(count, state) {
  const file = join(root, 'var/run/ifconfig/en0');
  for (let waited = 0; waited < 5000; waited += 2) {
    if (commandLines() >= count && existsSync(file) && readFileSync(file, 'utf8').split(/\s/)[0] === state) return;
    await new Promise((r) => setTimeout(r, 2));
  }
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}
// "<what> p99  X ms  vs budget  50.00 ms  ratio X/50  (target <= 1.0)", as bench/run reads figures, and the
// median beside it.
function report(what, times) {
  const lost = times.filter((t) => t < 0).length;
  const sorted = times.filter((t) => t >= 0).sort((a, b) => a - b);
  const p99 = percentile(sorted, 99);
  console.log(`${(what + ' p99').padEnd(38)} ${p99.toFixed(2).padStart(7)} ms  vs ${'budget'.padEnd(22)} ` +
              `${budgetMs.toFixed(2).padStart(6)} ms  ratio ${(p99 / budgetMs).toFixed(2).padStart(5)}  (target <= 1.0)`);
  console.log(`  p50 ${percentile(sorted, 50).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms over ${sorted.length} taps` +
              (lost ? `; ${lost} never shown` : ''));
  if (lost) failed = true;
}

// In the page: clicks `selector` and answers the milliseconds until `changed()` holds and the next frame is
// drawn (-1 after 3 s).
function clickUntil([selector, watched, changedSource]) {
  const changed = new Function(`return (${changedSource})`)();
  return new Promise((resolve) => {
    const start = performance.now();
    const give = (t) => { observer.disconnect(); clearTimeout(timer); resolve(t); };
    const check = () => {
      const result = changed();
      if (result === true) requestAnimationFrame(() => give(performance.now() - start));
      else if (result instanceof HTMLImageElement) {
        observer.disconnect();
        result.decode().catch(() => {}).then(() => requestAnimationFrame(() => give(performance.now() - start)));
      }
    };
    const observer = new MutationObserver(check);
    const timer = setTimeout(() => give(-1), 3000);
    observer.observe(document.querySelector(watched), {subtree: true, childList: true, attributes: true, characterData: true});
    document.querySelector(selector).click();
  });
}

try {
  const page = context.pages()[0] || await context.newPage();
  // ---- the home screen's window ----------------------------------------------------------------------
  await page.goto(await home.url);
  await page.locator('#open-window').click();
  for (const toggle of ['Bluetooth', 'Wi-Fi']) {
    const selector = `#window [data-id="toggle:${toggle}"]`;
    await page.locator(selector).waitFor();
    const times = [];
    const logged = commandLines();
    for (let i = 0; i < taps; i++) {
      // The picture shown before the tap; the answer is the new picture, loaded.
      const before = await page.locator(`${selector} img`).getAttribute('src');
      const changed = `() => { const img = document.querySelector('${selector} img');
        return img && img.getAttribute('src') !== ${JSON.stringify(before)} ? img : false; }`;
      times.push(await page.evaluate(clickUntil, [selector, '#window', changed]));
      // The daemon switches Wi-Fi with three commands (up, down, up or the reverse) and the picture follows
      // each: the first change is the answer, but the next tap waits for the last command's state, or the
      // home screen would read the interface mid-way and send the same direction again. The picture shown
      // now may already be the middle command's: the last state is the one opposite to the picture before.
      if (toggle === 'Wi-Fi') {
        const wasOn = before.endsWith('/on.png');
        await daemonDone(logged + 3 * (i + 1), wasOn ? 'down' : 'up');
        await page.waitForFunction(([sel, name]) => document.querySelector(sel)?.getAttribute('src').endsWith(name),
                                   [`${selector} img`, wasOn ? '/off.png' : '/on.png']);
      }
    }
    report(`tap ${toggle} to its picture`, times);
  }
  // ---- the application's screens ---------------------------------------------------------------------
  await page.goto(await app.url);
  const title = (text) => `() => document.querySelector('.nav-title')?.textContent === ${JSON.stringify(text)}`;
  await page.locator('.nav-title', {hasText: 'Togglepane'}).waitFor();
  const forward = [], backward = [];
  for (let i = 0; i < taps; i++) {
    const row = await page.locator('.row', {has: page.locator('.row-text', {hasText: /^Set Window Toggles$/})})
        .first().evaluate((e) => { e.dataset.bench = 'row'; return true; });
    if (!row) break;
    forward.push(await page.evaluate(clickUntil, ['[data-bench="row"]', '#screen', title('Set Toggles')]));
    backward.push(await page.evaluate(clickUntil, ['.bar-button.back', '#screen', title('Togglepane')]));
  }
  report('tap a menu row to its screen', forward);
  report('tap Back to the menu', backward);
} finally {
  await context.close().catch(() => {});
  for (const program of [home.child, app.child, daemon]) program.kill('SIGTERM');
  rmSync(work, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
