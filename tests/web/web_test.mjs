// Plays the web build in headless Chromium: the autoplay bot's three days must pay what the
// native build pays with the same seed, and after a reload the page must still have the save.
// Usage: node web_test.mjs PAGE_DIR NATIVE_BINARY [--screenshot PNG]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../../tools/web/serve.mjs';

const [pageDir, nativeBinary] = process.argv.slice(2);
const shotIndex = process.argv.indexOf('--screenshot');
const screenshot = shotIndex > 0 ? process.argv[shotIndex + 1] : null;
if (!pageDir || !nativeBinary) {
  console.error('usage: node web_test.mjs PAGE_DIR NATIVE_BINARY [--screenshot PNG]');
  process.exit(2);
}
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const seed = 7;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// The lines the bot prints, in the native build and in the page alike.
function payouts(lines) {
  return lines.filter((l) => /^Level \d+: payout /.test(l));
}
function summary(lines) {
  const line = lines.find((l) => l.startsWith('{"result"'));
  return line ? JSON.parse(line) : null;
}

function nativeRun(dataDir, levels) {
  const out = execFileSync(nativeBinary, ['--headless', '--autoplay', String(levels), '--seed', String(seed),
    '--data-dir', dataDir], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return out.split('\n');
}

const work = mkdtempSync(join(tmpdir(), 'mintline-web-'));
const server = await serve(pageDir, { host: '127.0.0.1', port: 0 });
const base = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--mute-audio'];
// Chromium's sandbox cannot start as root; anyone else keeps it.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: browserPath, args, userDataDir: join(work, 'profile'),
  protocolTimeout: 600000 });

async function play(page, query, timeoutMs) {
  const lines = [];
  const onConsole = (m) => lines.push(m.text());
  page.on('console', onConsole);
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const started = Date.now();
  await page.goto(base + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.mintline && window.mintline.state === 'exited', { timeout: timeoutMs,
    polling: 500 }).catch(() => {});
  const state = await page.evaluate(() => ({ ...window.mintline }));
  // The save is in memory until the storage sync that follows it is done.
  await page.waitForFunction(() => window.Module && Module.storagePersisted && Module.storagePersisted(),
    { timeout: 20000, polling: 100 }).catch(() => {});
  page.off('console', onConsole);
  return { lines, state, seconds: (Date.now() - started) / 1000 };
}

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });

  const expected = nativeRun(join(work, 'native'), 3);
  const first = await play(page, `?autoplay=3&seed=${seed}`, 10 * 60 * 1000);
  const errors = first.lines.filter((l) => l.startsWith('pageerror'));
  // A run that never ended says where it stood.
  if (first.state.state !== 'exited') console.log('web: last page lines:\n  ' + first.lines.slice(-12).join('\n  '));
  check('the page plays three days and exits cleanly', first.state.exitCode === 0,
    `state ${first.state.state}, exit ${first.state.exitCode}, ${first.seconds.toFixed(1)} s${errors.length ? ', ' + errors[0] : ''}`);
  check('payouts match the native build', JSON.stringify(payouts(first.lines)) === JSON.stringify(payouts(expected)),
    `page ${JSON.stringify(payouts(first.lines))} native ${JSON.stringify(payouts(expected))}`);
  const pageSummary = summary(first.lines), nativeSummary = summary(expected);
  // Start-up waits a little on the wall clock (the splash, the configuration), so the frame count
  // before the first day may differ; every day itself must be played the same.
  // How many cut pieces physics lands in the box is a chaotic count: wasm's and the native
  // compiler's rounding differ in the last bit, so it is shown, not compared.
  const days = (sum) => JSON.stringify((sum.levels || []).map(({ pieces_in_box, ...rest }) => rest));
  check('every day in the summary matches the native build',
    !!pageSummary && pageSummary.result === nativeSummary.result && days(pageSummary) === days(nativeSummary),
    pageSummary ? `frames ${pageSummary.frames} vs ${nativeSummary.frames} natively; ` +
      (pageSummary.levels || []).map((l, i) => JSON.stringify(l) === JSON.stringify(nativeSummary.levels[i]) ? '' :
        `day ${l.level}: page ${JSON.stringify(l)} native ${JSON.stringify(nativeSummary.levels[i])}`).join(' ')
      : 'no summary line in the console');

  // A reload starts from the saved record: day 4 follows, as it does natively with the same folder.
  const expectedNext = nativeRun(join(work, 'native'), 1);
  const second = await play(page, `?autoplay=1&seed=${seed}`, 5 * 60 * 1000);
  check('after a reload the save is kept and the next day follows',
    JSON.stringify(payouts(second.lines)) === JSON.stringify(payouts(expectedNext)),
    `page ${JSON.stringify(payouts(second.lines))} native ${JSON.stringify(payouts(expectedNext))}`);

  // Figures for the notes: what a phone downloads, and how soon it sees the game.
  const gz = (f) => gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length;
  const raw = (f) => statSync(join(pageDir, f)).size;
  const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
  console.log(`web: wasm ${mb(raw('mintline.wasm'))} (${mb(gz('mintline.wasm'))} gzip), data ${mb(raw('mintline.data'))} ` +
    `(${mb(gz('mintline.data'))} gzip), js ${mb(gz('mintline.js'))} gzip`);
  const fresh = await browser.newPage();
  const freshLines = [];
  fresh.on('console', (m) => freshLines.push(m.text()));
  await fresh.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await fresh.goto(base, { waitUntil: 'load' });
  await fresh.waitForFunction(() => window.mintline && window.mintline.firstFrameMs !== null, { timeout: 120000 });
  const firstFrame = await fresh.evaluate(() => window.mintline.firstFrameMs);
  console.log(`web: first game frame ${firstFrame} ms after navigation (headless Chromium, SwiftShader)`);
  // The menu after the splash and the loading bar.
  await fresh.waitForFunction(() => false, { timeout: 9000 }).catch(() => {});
  if (screenshot) {
    await fresh.screenshot({ path: screenshot });
    console.log(`web: screenshot ${screenshot}`);
  }
  // A real touch, through the browser's touch events and SDL's, on the start button.
  const beforeTap = freshLines.length;
  await fresh.touchscreen.tap(195, 690);
  await fresh.waitForFunction(() => false, { timeout: 3000 }).catch(() => {});
  check('a tap on the menu starts the day',
    freshLines.slice(beforeTap).some((l) => l.includes('level_started')),
    freshLines.slice(beforeTap).filter((l) => l.includes('Level')).slice(0, 2).join(' | ') || 'nothing logged after the tap');
} catch (e) {
  check('the browser test ran', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
