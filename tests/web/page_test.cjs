// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page in a real browser, headless, driven as a user would drive it:
// served on the loopback, it must show its first frame, take the worked
// example typed into its fields, and after "Ampiezza" and "Fase " show the
// very plot the Linux program shows, pixel for pixel, and the component
// values the core designs. The console must stay free of errors. In the
// chromium and firefox runs, the page must also stay alive during a long
// click: a script on the page keeps running while the plot is still drawn.
//
//   node page_test.cjs --page DIR --run RUN --plot-checker E2E_CHECKER
//        --label-checker E2E_CHECKER_JS --artifacts DIR
//
// RUN is one of: chromium, chromium-italian (an Italian browser: the values
// show with a decimal comma), chromium-ratio-2 (a device pixel ratio of 2),
// chromium-touch (taps instead of clicks), firefox (Firefox ESR through
// WebDriver BiDi; headless unless BANDPASS_FIREFOX_HEADLESS is 0, for a
// Firefox in a virtual X server, which has WebGL where a headless one has
// none). The plot is checked by the Linux build's e2e_checker, the
// labels by the browser build's own, run under node, so that the expected
// captions are drawn by the same Qt and face the page uses.
//
// Exit status 0 when everything holds, 77 (skipped) when the browser is not
// installed, 1 on a failure, with screenshots left in the artifacts folder.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i + 1 < argv.length; i += 2) {
    if (!argv[i].startsWith('--')) throw new Error(`unexpected argument ${argv[i]}`);
    options[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of ['page', 'run', 'plot-checker', 'label-checker', 'artifacts']) {
    if (!options[name]) throw new Error(`--${name} is missing`);
  }
  return options;
}

const runs = {
  chromium: { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, longClick: true },
  'chromium-italian': { browser: 'chromium', ratio: 1, language: 'it-IT', touch: false },
  'chromium-ratio-2': { browser: 'chromium', ratio: 2, language: 'en-US', touch: false },
  'chromium-touch': { browser: 'chromium', ratio: 1, language: 'en-US', touch: true },
  firefox: { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, longClick: true },
};
const executables = { chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };

// The worked example, as the fields and the list take it.
const workedExample = '1000/2000/50/5000/1/Butterworth';
const fields = [
  ['1000', [11400, 1440, 975, 375]], // Text1, f1
  ['2000', [13080, 1440, 975, 375]], // Text5, f2
  ['50', [13080, 2040, 975, 375]], // Text2, R
  ['5000', [10920, 4440, 975, 375]], // Text3, Fmax
  ['1', [12840, 4440, 975, 375]], // Text4, step
];
const ampiezza = [13200, 5520, 1575, 615]; // Command1
const fase = [13200, 6720, 1575, 615]; // Command2
const reset = [13320, 8040, 1575, 615]; // Command3
// A long click: 1e8 points, seconds of work even for a fast machine.
const longSweep = { fMax: '10000', step: '0.0001' };
// During it, the page's own scripts must never wait this long for a turn.
const longestPause = 1000;
const labelPlaces = [
  [11880, 2640],
  [11880, 3435],
  [11880, 3045],
  [11880, 3840],
];
const captions = ['L 1 (HY)', 'C 1(F)', 'L2 (Hy)', 'C2(F)'];

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

// A plain static server, as any web host is: no special headers.
function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const run = runs[options.run];
  check(run, `no run named ${options.run}`);
  const executable = executables[run.browser];
  if (!fs.existsSync(executable)) {
    console.log(`SKIP: ${executable} is not installed (scripts/web.sh installs it)`);
    return 77;
  }
  const pageRoot = path.resolve(options.page);
  check(fs.existsSync(path.join(pageRoot, 'index.html')), `no page in ${pageRoot}`);
  fs.rmSync(options.artifacts, { recursive: true, force: true });
  fs.mkdirSync(options.artifacts, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-browser-'));
  const server = await serve(pageRoot);
  const address = `http://127.0.0.1:${server.address().port}/`;
  let browser;
  try {
    browser = await launch(run, executable, profile);
    return await drive(browser, run, address, options);
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function launch(run, executable, profile) {
  if (run.browser === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: executable,
      headless: process.env.BANDPASS_FIREFOX_HEADLESS !== '0',
      userDataDir: profile,
      // Headless, Firefox offers WebGL, which Qt draws the page with, only
      // when told to use it on a software renderer.
      extraPrefsFirefox: {
        'intl.accept_languages': run.language,
        'webgl.force-enabled': true,
        'webgl.disabled': false,
      },
    });
  }
  return puppeteer.launch({
    browser: 'chrome',
    executablePath: executable,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      `--lang=${run.language}`,
      `--accept-lang=${run.language}`,
    ],
  });
}

async function drive(browser, run, address, options) {
  const page = await browser.newPage();
  const consoleErrors = [];
  const consoleLog = [];
  page.on('console', (message) => {
    consoleLog.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  await page.setViewport({ width: 1280, height: 1024, deviceScaleFactor: run.ratio, hasTouch: run.touch });
  if (run.browser === 'chromium') {
    await page.evaluateOnNewDocument((language) => {
      Object.defineProperty(navigator, 'language', { get: () => language });
      Object.defineProperty(navigator, 'languages', { get: () => [language] });
    }, run.language);
  }

  const started = Date.now();
  await page.goto(address, { waitUntil: 'load' });
  try {
    await page.waitForFunction(() => document.getElementById('qtcanvas').style.display === 'block', {
      timeout: 30000,
    });
  } catch (error) {
    const status = await page.evaluate(() => document.getElementById('status').textContent).catch(() => '?');
    throw new Failure(`the page did not start (${error.message}); it says "${status}"; its console:\n  ${consoleLog.join('\n  ')}`);
  }
  // The first frame: the canvas shown and the window painted on it. Its
  // time is printed, for the record; speed is judged by the benchmarks, not
  // here.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const firstFrameMs = Date.now() - started;
  console.log(`first frame after ${firstFrameMs} ms`);

  const separator = run.language.startsWith('it') ? ',' : '.';
  const checker = new Checker(options, run.ratio, page, separator);
  await checker.expect('shown', 'grid', captions.flatMap((text, i) => label(i, text)));

  for (const [text, place] of fields) await type(page, run, checker.centre(place), text);
  const fmaxEcho = ['--label', '8880', '6720', '0', '5000'];
  await press(page, run, checker.centre(ampiezza));
  await checker.expect('amplitude', `grid,amplitude:${workedExample}`, [
    '--design-labels',
    workedExample,
    ...fmaxEcho,
  ]);
  await press(page, run, checker.centre(fase));
  await checker.expect('phase', `grid,amplitude:${workedExample},phase:${workedExample}`, [
    '--design-labels',
    workedExample,
    ...fmaxEcho,
  ]);

  if (run.longClick) await longClick(page, run, checker);

  check(consoleErrors.length === 0, `the console shows errors:\n  ${consoleErrors.join('\n  ')}`);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// "Ampiezza" on a long sweep. While the plot is still being drawn, a timer
// on the page keeps firing; afterwards "Reset", held until the sweep ends,
// leaves the bare grid.
async function longClick(page, run, checker) {
  await press(page, run, checker.centre(reset));
  await type(page, run, checker.centre(fields[3][1]), longSweep.fMax);
  await type(page, run, checker.centre(fields[4][1]), longSweep.step);
  // Label16 echoes Fmax at each click of "Ampiezza" or "Fase ".
  const echo = (fMax) => ['--design-labels', workedExample, '--label', '8880', '6720', '0', fMax];
  await checker.expect('long-click-ready', 'grid', echo('5000'));

  await press(page, run, checker.centre(ampiezza));
  const asked = Date.now();
  const pauses = await page.evaluate(
    (window) =>
      new Promise((resolve) => {
        const start = performance.now();
        let last = start;
        let longest = 0;
        let turns = 0;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          turns += 1;
          if (now - start < window) setTimeout(tick, 10);
          else resolve({ longest, turns });
        };
        setTimeout(tick, 10);
      }),
    2000,
  );
  const answered = Date.now() - asked;
  const during = await checker.shoot('long-click-during');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const later = await checker.shoot('long-click-later');
  console.log(
    `long click: the page's timer ran ${pauses.turns} times in 2 s, its longest pause ` +
      `${Math.round(pauses.longest)} ms; the script's answer came after ${answered} ms`,
  );
  check(!during.equals(later), 'the long sweep ended before the page was asked: it proves nothing');
  check(
    pauses.longest < longestPause && answered < 2000 + longestPause,
    `during a long click the page stopped answering (longest pause ${Math.round(pauses.longest)} ms, ` +
      `answer after ${answered} ms)`,
  );

  await press(page, run, checker.centre(reset));
  await checker.expect('long-click-reset', 'grid', echo(longSweep.fMax), 120000);
}

async function type(page, run, place, text) {
  await press(page, run, place);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.type(text, { delay: 10 });
}

function label(index, text) {
  return ['--label', String(labelPlaces[index][0]), String(labelPlaces[index][1]), '8.25', text];
}

async function press(page, run, [x, y]) {
  if (run.touch) {
    await page.touchscreen.tap(x, y);
  } else {
    await page.mouse.click(x, y);
  }
}

// Screenshots of the page, checked by the two checkers until they pass.
class Checker {
  constructor(options, ratio, page, separator) {
    this.options = options;
    this.ratio = ratio;
    this.page = page;
    this.separator = separator;
  }

  run(command, args) {
    const program = command === 'labels' ? process.execPath : this.options['plot-checker'];
    const prefix = command === 'labels' ? [this.options['label-checker']] : [];
    return childProcess.spawnSync(program, [...prefix, ...args], {
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' },
      encoding: 'utf8',
      timeout: 60000,
    });
  }

  // The centre of a control placed in twips, in the page's CSS pixels.
  centre(place) {
    const result = this.run('plot', ['centre', ...place.map(String)]);
    check(result.status === 0, `e2e_checker centre ${place}: ${result.stderr}`);
    const [x, y] = result.stdout.trim().split(' ').map(Number);
    return [x, y];
  }

  // A screenshot, kept in the artifacts folder; its PNG bytes.
  async shoot(name) {
    const shot = path.join(this.options.artifacts, `${name}.png`);
    await this.page.screenshot({ path: shot });
    return fs.readFileSync(shot);
  }

  async expect(name, history, labelArguments, patience = 20000) {
    const shot = path.join(this.options.artifacts, `${name}.png`);
    const common = ['check', shot, '0', '0', '--ratio', String(this.ratio)];
    const deadline = Date.now() + patience;
    let report = '';
    for (;;) {
      await this.page.screenshot({ path: shot });
      const plot = this.run('plot', [...common, '--plot', history]);
      const labels = this.run('labels', [...common, '--separator', this.separator, ...labelArguments]);
      if (plot.status === 0 && labels.status === 0) {
        console.log(`ok: ${name}`);
        return;
      }
      report = `${plot.stderr}${labels.stderr}${labels.error || ''}`;
      if (Date.now() > deadline) break;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    throw new Failure(`the page did not show "${name}" (screenshot ${shot}):\n${report}`);
  }
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
    process.exit(1);
  },
);
