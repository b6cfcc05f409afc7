// What every browser test shares: finding chromium and playwright-core (or skipping), seeding a device root,
// starting a program on a free loopback port, checks, and one headless chromium session whose outcome ends
// the process (0 passed, 1 failed, 77 skipped).
import {spawn} from 'node:child_process';
import {cpSync, existsSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {basename, join} from 'node:path';

export const SKIP = 77;

// Chromium and playwright-core (installed by npm ci in this folder); exits with SKIP when either is missing.
export async function browserOrSkip() {
  const chromiumPath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => existsSync(p));
  let chromium;
  try {
    ({chromium} = await import('playwright-core'));
  } catch {
    chromium = undefined;
  }
  if (!chromiumPath || !chromium) {
    console.log('chromium or playwright-core (npm ci in tests/e2e) is missing: skipping the browser tests');
    process.exit(SKIP);
  }
  return {chromium, chromiumPath};
}

// A device root as a new user gets it, under `parent`: the embedded tree, the application bundle and the
// folders git cannot carry, plus `extraDirs`.
export function seedRoot(sourceDir, parent, {prefix = 'root-', extraDirs = []} = {}) {
  const root = mkdtempSync(join(parent, prefix));
  cpSync(join(sourceDir, 'device'), root, {recursive: true});
  cpSync(join(sourceDir, 'app/bundle'), join(root, 'Applications/Togglepane.app'), {recursive: true});
  for (const dir of ['tmp', 'var/log', 'var/mobile/Documents', ...extraDirs]) {
    mkdirSync(join(root, dir), {recursive: true});
  }
  return root;
}

// Starts `binary args... --serve 127.0.0.1:0` and reads the address it prints. `url` rejects when nothing is
// printed within 15 s or the program ends first; `exited` resolves to {code, signal}.
export function startServing(binary, args = []) {
  const child = spawn(binary, [...args, '--serve', '127.0.0.1:0'], {stdio: ['ignore', 'pipe', 'pipe']});
  let output = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({code, signal})));
  const url = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no address printed: ${output}`)), 15000);
    child.stdout.on('data', (data) => {
      output += data;
      const found = output.match(/https?:\/\/\S+/);
      if (found) {
        clearTimeout(timer);
        resolve(found[0]);
      }
    });
    child.stderr.on('data', (data) => { output += data; });
    exited.then(({code}) => reject(new Error(`${basename(binary)} ended (${code}) before serving: ${output}`)));
  });
  return {child, url, exited, output: () => output};
}

export function check(condition, what) {
  if (!condition) throw new Error(`failed: ${what}`);
  console.log(`ok - ${what}`);
}

// Waits up to `ms` for `promise`; null when it has not settled by then.
export function within(promise, ms = 10000) {
  return Promise.race([promise, new Promise((r) => setTimeout(() => r(null), ms))]);
}

// Runs `steps({page, pageErrors, context})` in headless chromium with a fresh profile under `outDir`; a throw
// (a failed check) fails the test and prints the program's output. Afterwards the browser is closed, the
// program ended if it still runs, the profile and `leftovers` removed, and the process exits. Unless a test
// asks for `motion`, the browser asks for reduced motion, so what a test measures is never caught mid-slide.
export async function runInBrowser({browser, outDir, program, leftovers = [], motion = false}, steps) {
  const profile = mkdtempSync(join(outDir, 'chromium-profile-'));
  let context;
  let failed = false;
  try {
    context = await browser.chromium.launchPersistentContext(profile, {
      executablePath: browser.chromiumPath,
      headless: true,
      viewport: {width: 420, height: 760},
      reducedMotion: motion ? 'no-preference' : 'reduce',
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
    const page = context.pages()[0] || await context.newPage();
    page.setDefaultTimeout(10000);
    const pageErrors = [];
    page.on('pageerror', (err) => pageErrors.push(String(err)));
    await steps({page, pageErrors, context});
  } catch (err) {
    failed = true;
    console.error(err.stack || String(err));
    console.error(program.output());
  } finally {
    await context?.close().catch(() => {});
    if (program.child.exitCode === null) program.child.kill('SIGTERM');
    for (const path of [profile, ...leftovers]) rmSync(path, {recursive: true, force: true});
  }
  console.log(failed ? 'FAILED' : 'PASSED');
  process.exit(failed ? 1 : 0);
}

// The arguments an application browser test takes (the program, the source tree, the output folder), with
// the output folder made. Exits 2 with the usage when the program is missing.
export function programArguments(script) {
  const [binary, sourceDir, outDir = process.cwd(), ...rest] = process.argv.slice(2);
  if (!binary || !existsSync(binary)) {
    console.error(`usage: node ${script} TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR (no program at "${binary}")`);
    process.exit(2);
  }
  mkdirSync(outDir, {recursive: true});
  return {binary, sourceDir, outDir, rest};
}

// The application's window on `page`: the screen, the navigation title, the back button, a row by its exact
// text (or by `row`, when given), `menuRow(text)`, which finds a home-menu row (the table is scrolled to
// either end: rows below the fold are asked for only once they come into view; each scroll waits up to 5 s
// for its rows), and `open(text, screenTitle)`, which taps that row on the home menu and waits for the
// screen's title.
export function appWindow(page, {row} = {}) {
  const title = page.locator('.nav-title');
  row ??= (text) => page.locator('.row', {has: page.locator('.row-text', {hasText: new RegExp(`^${text}$`)})});
  const menuRow = async (text) => {
    for (const end of ['top', 'bottom']) {
      if (await row(text).count() > 0) break;
      await page.locator('.v-table').first().evaluate((t, e) => { t.scrollTop = e === 'top' ? 0 : t.scrollHeight; }, end);
      await row(text).first().waitFor({timeout: 5000}).catch(() => {});
    }
    return row(text).first();
  };
  const open = async (text, screenTitle) => {
    await title.filter({hasText: 'Togglepane'}).waitFor();
    await (await menuRow(text)).click();
    await title.filter({hasText: screenTitle}).waitFor();
  };
  return {screen: page.locator('#screen'), title, back: page.locator('.bar-button.back'), row, menuRow, open};
}
