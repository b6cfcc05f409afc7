// A start blocked by an ad-blocking hosts file, in the browser: the "Permissions Error" alert shows, and
// answering it ends the application, which the page says instead of waiting for an answer that never comes.
//
//   node blocked_start_browser.test.mjs TOGGLEPANE_BINARY SOURCE_DIR OUTPUT_DIR
//
// Exits 77 (skipped) when chromium or playwright-core is missing, 0 when every step passed.
import {appendFileSync, mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {browserOrSkip, check, runInBrowser, seedRoot, startServing, within} from '../e2e/harness.mjs';

const [binary, sourceDir, outDir = process.cwd()] = process.argv.slice(2);
const browser = await browserOrSkip();
mkdirSync(outDir, {recursive: true});

const root = seedRoot(sourceDir, outDir);
const hosts = join(root, 'etc/hosts');
appendFileSync(hosts, '127.0.0.1 r.admob.com\n');
const before = readFileSync(hosts, 'utf8');
const app = startServing(binary, ['--root', root]);
await runInBrowser({browser, outDir, program: app, leftovers: [root]}, async ({page, pageErrors}) => {
  await page.goto(await app.url);
  const alert = page.locator('.alert');
  await alert.filter({hasText: 'Permissions Error'}).waitFor();
  check(await page.locator('.row').count() === 0, 'no home menu behind the alert');
  await page.screenshot({path: join(outDir, 'blocked-start.png')});

  await alert.locator('.alert-button', {hasText: 'NO'}).click();
  await page.locator('.ended').waitFor();
  check(await page.locator('.ended').textContent() === 'Togglepane has ended.', 'the page names the application');
  check(await page.title() === 'Togglepane', 'the tab carries the application\'s name');
  check((await within(app.exited))?.code === 0, 'answering the alert ends the application with status 0');
  check(readFileSync(hosts, 'utf8') === before, '"NO" leaves the hosts file as it was');
  check(pageErrors.length === 0, `no script errors on the page ${pageErrors.join('; ')}`);
});
