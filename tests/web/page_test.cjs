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
// none); and the runs of the page's life around the window:
// chromium-phone (a phone's screen, taps and its soft keyboard),
// chromium-offline (the manifest, the service worker, the page offline, the
// licences), chromium-upgrade (a new build served over an old one),
// chromium-hosts (hosts that redirect to or from index.html, or send the
// build's files as immutable), chromium-install-race (a newer build
// deployed while a new service worker installs), chromium-two-copies (two
// builds in two folders of one site), chromium-quota (storage short of
// room), and the same four in Firefox, chromium-failures and
// firefox-failures (each way the page can fail to start or stop, and what
// it says then), chromium-laptop and firefox-laptop (browser windows
// shorter than the window). The plot is checked by the Linux build's e2e_checker, the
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
const zlib = require('node:zlib');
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
  'chromium-phone': { browser: 'chromium', ratio: 3, language: 'en-US', touch: true, drive: drivePhone },
  'chromium-offline': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveOffline },
  'chromium-upgrade': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveUpgrade },
  'chromium-hosts': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveHosts },
  'chromium-install-race': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveInstallRace },
  'chromium-two-copies': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveTwoCopies },
  'chromium-quota': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveQuota },
  'firefox-hosts': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveHosts },
  'firefox-install-race': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveInstallRace },
  'firefox-two-copies': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveTwoCopies },
  'firefox-quota': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveQuota },
  'chromium-failures': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveFailures },
  'chromium-laptop': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveLaptop },
  'firefox-laptop': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveLaptop },
  'firefox-failures': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveFailures },
  'chromium-mirror': { browser: 'chromium', ratio: 1, language: 'en-US', touch: false, drive: driveMirror },
  'firefox-mirror': { browser: 'firefox', ratio: 1, language: 'en-US', touch: false, drive: driveMirror },
};

// The phone: an iPhone's screen in CSS pixels and its ratio, with Chrome's
// Android user agent, which is what Chromium is on a phone (and what Qt 6.4
// gives its soft keyboard's input element for).
const phone = {
  width: 390,
  height: 844,
  ratio: 3,
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
  platform: 'Linux armv8l',
};
// Screens at least as wide as the window, where the page stays at one CSS
// pixel a logical pixel: a tablet (its user agent Chrome's on an Android
// tablet) and a desktop.
const unscaledScreens = [
  {
    name: 'tablet',
    viewport: { width: 1024, height: 768, isMobile: true },
    ratio: 2,
    touch: true,
    userAgent: phone.userAgent.replace('Pixel 8', 'Pixel Tablet').replace(' Mobile', ''),
  },
  { name: 'desktop', viewport: { width: 1280, height: 1024 }, ratio: 1, touch: false },
];
// The window's extent in logical pixels: Command3's right edge, Image1's
// bottom edge.
const windowExtent = { width: 993, height: 670 };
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
// A long click: 2·10^7 points, about two seconds of work in a browser here.
const longSweep = { fMax: '10000', step: '0.0005', design: '1000/2000/50/10000/0.0005/Butterworth' };
// During it, the page's own scripts must never wait this long for a turn.
const labelPlaces = [
  [11880, 2640],
  [11880, 3435],
  [11880, 3045],
  [11880, 3840],
];
const captions = ['L 1 (HY)', 'C 1(F)', 'L2 (Hy)', 'C2(F)'];

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// A plain static server, as any web host is: no special headers unless a
// test sets server.headers (sent with every answer). Its root can change
// (a new build deployed), a file name can be made missing, and it keeps the
// paths it was asked for.
function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    server.asked.push(url.pathname);
    for (const [name, value] of Object.entries(server.headers)) response.setHeader(name, value);
    const name = decodeURIComponent(url.pathname.endsWith('/') ? `${url.pathname}index.html` : url.pathname);
    const file = path.join(server.root, path.normalize(name));
    if (
      !file.startsWith(server.root + path.sep) ||
      server.missing.has(path.basename(file)) ||
      !fs.existsSync(file) ||
      !fs.statSync(file).isFile()
    ) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.root = root;
  server.missing = new Set();
  server.asked = [];
  server.headers = {};
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Ends the server and every connection it holds: the network is gone.
function unplug(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(() => resolve()));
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
    return await (run.drive || drive)(browser, run, address, options, server);
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server.listening) await unplug(server);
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

// A new tab whose console is watched: page.consoleErrors and
// page.consoleLog.
async function openPage(browser, run, viewport = { width: 1280, height: 1024 }) {
  const page = await browser.newPage();
  page.consoleErrors = [];
  page.consoleLog = [];
  page.on('console', (message) => {
    page.consoleLog.push(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') page.consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => page.consoleErrors.push(String(error)));
  await page.setViewport({ deviceScaleFactor: run.ratio, hasTouch: run.touch, ...viewport });
  if (run.browser === 'chromium') {
    await page.evaluateOnNewDocument((language) => {
      Object.defineProperty(navigator, 'language', { get: () => language });
      Object.defineProperty(navigator, 'languages', { get: () => [language] });
    }, run.language);
  }
  return page;
}

// Loads (or with address null, reloads) the page until its window shows
// and is painted; the time from navigation to that first frame, printed
// for the record (speed is judged by the benchmarks and docs/web.md).
async function start(page, address, what = 'first frame') {
  const started = Date.now();
  if (address) await page.goto(address, { waitUntil: 'load' });
  else await page.reload({ waitUntil: 'load' });
  try {
    await page.waitForFunction(() => document.getElementById('qtcanvas').style.display === 'block', {
      timeout: 30000,
    });
  } catch (error) {
    const status = await page.evaluate(() => document.getElementById('status').textContent).catch(() => '?');
    throw new Failure(
      `the page did not start (${error.message}); it says "${status}"; its console:\n  ${page.consoleLog.join('\n  ')}`,
    );
  }
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const ms = Date.now() - started;
  console.log(`${what} after ${ms} ms`);
  return ms;
}

function checkConsole(page) {
  check(page.consoleErrors.length === 0, `the console shows errors:\n  ${page.consoleErrors.join('\n  ')}`);
}

async function drive(browser, run, address, options) {
  const page = await openPage(browser, run);
  await start(page, address);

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

  checkConsole(page);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// "Ampiezza" on a long sweep: all the while the plot is drawn, a timer on
// the page keeps firing. The timer is watched from the click to the end of
// the drawing (the busy pointer over the window), however long the machine
// takes, and its turns are pushed onto the program's trace: they must come
// among the slices of drawing. Then "Reset" leaves the bare grid.
async function longClick(page, run, checker) {
  await press(page, run, checker.centre(reset));
  await type(page, run, checker.centre(fields[3][1]), longSweep.fMax);
  await type(page, run, checker.centre(fields[4][1]), longSweep.step);
  // Label16 echoes Fmax at each click of "Ampiezza" or "Fase ".
  const echo = (fMax) => ['--design-labels', workedExample, '--label', '8880', '6720', '0', fMax];
  await checker.expect('long-click-ready', 'grid', echo('5000'));

  // The program's trace of its slices (app/trace.h), the page's timer's
  // turns pushed between them.
  await page.evaluate(() => {
    window.bandpassTrace = [];
  });
  await press(page, run, checker.centre(ampiezza));
  const seen = await page.evaluate(
    (inside) =>
      new Promise((resolve) => {
        // The element under the pointer, in Qt 6.8's shadow roots too,
        // where it sets the window's pointer.
        let element = document.elementFromPoint(...inside);
        while (element && element.shadowRoot) {
          const inner = element.shadowRoot.elementFromPoint(...inside);
          if (!inner || inner === element) break;
          element = inner;
        }
        const busy = () => getComputedStyle(element).cursor === 'progress';
        let last = performance.now();
        let longest = 0;
        let turns = 0;
        let busyTurns = 0;
        const tick = () => {
          const now = performance.now();
          window.bandpassTrace.push('tick');
          turns += 1;
          const drawing = busy();
          if (drawing) {
            busyTurns += 1;
            longest = Math.max(longest, now - last);
          }
          last = now;
          const done = (why) => resolve({ why, longest, busyTurns });
          if (busyTurns > 0 && !drawing) return done('ended');
          // Limits on failure only: no busy pointer at all, or one that
          // never goes.
          if (busyTurns === 0 && turns > 2000) return done('never busy');
          if (busyTurns > 20000) return done('still busy');
          setTimeout(tick, 10);
        };
        setTimeout(tick, 10);
      }),
    checker.centre(ampiezza),
  );
  console.log(
    `long click: the page's timer ran ${seen.busyTurns} times while the plot was drawn, its longest pause ` +
      `${Math.round(seen.longest)} ms (${seen.why})`,
  );
  check(seen.why === 'ended', `the long click's busy pointer: ${seen.why}`);
  // One turn of the timer over a whole sweep of this length would say
  // that the page did not answer during it.
  check(seen.busyTurns >= 2, `the page's timer turned ${seen.busyTurns} times during the long click`);
  // The order, from the trace: between the sweep's first slice and the end
  // of the drawing, the page's timer turns again and again, among the
  // slices. A sweep that kept the page's thread to itself would show every
  // slice before the first turn, however fast the machine. How many slices
  // come between two turns depends on how the browser and Qt share out
  // their timers (Qt may draw several slices in one of the browser's
  // tasks), and the longest pause on the machine's speed: both are
  // printed, not checked (speed belongs to the benchmarks).
  const trace = await page.evaluate(() => window.bandpassTrace.splice(0));
  const first = trace.indexOf('slice-begin');
  const end = trace.indexOf('drawing-end', first);
  check(first >= 0 && end > first, `the trace shows no slice of the long click's drawing to its end: ${trace.slice(0, 20)}`);
  const last = trace.lastIndexOf('slice-begin', end);
  let slices = 0;
  let between = 0;
  let mostBetween = 0;
  let ticks = 0;
  trace.slice(first, end).forEach((line, i) => {
    if (line === 'slice-end') {
      slices += 1;
      between += 1;
      mostBetween = Math.max(mostBetween, between);
    } else if (line === 'tick' && first + i < last) {
      ticks += 1;
      between = 0;
    }
  });
  console.log(
    `long click: ${slices} slices, the page's timer turned ${ticks} times among them, at most ${mostBetween} slices apart`,
  );
  check(
    ticks >= 2,
    `the long click drew in ${slices} slices with ${ticks} turns of the page's timer among them (at least 2 wanted)`,
  );
  await checker.expect('long-click-done', `grid,amplitude:${longSweep.design}`, echo(longSweep.fMax));
  await press(page, run, checker.centre(reset));
  await checker.expect('long-click-reset', 'grid', echo(longSweep.fMax));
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
  // shot: the screenshot's options beyond its path (a phone's clips the
  // window out of its page, at one CSS pixel a logical pixel).
  constructor(options, ratio, page, separator, shot = {}) {
    this.options = options;
    this.ratio = ratio;
    this.page = page;
    this.separator = separator;
    this.shot = shot;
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
    await this.page.screenshot({ ...this.shot, path: shot });
    return fs.readFileSync(shot);
  }

  // history: what the plot must show, or a list of the histories it may
  // show, any one of which passes.
  async expect(name, history, labelArguments, patience = 20000) {
    const shot = path.join(this.options.artifacts, `${name}.png`);
    const common = ['check', shot, '0', '0', '--ratio', String(this.ratio)];
    const deadline = Date.now() + patience;
    const histories = Array.isArray(history) ? history : [history];
    let report = '';
    for (;;) {
      await this.page.screenshot({ ...this.shot, path: shot });
      let plot;
      for (const one of histories) {
        plot = this.run('plot', [...common, '--plot', one]);
        if (plot.status === 0) break;
      }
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

// The share of a PNG screenshot's pixels that are nearly black (each
// channel's sum under 192), or of those for which IS([r, g, b]) holds: a
// screenshot of 8-bit RGB or RGBA, as Chromium takes them, unfiltered here
// row by row.
function darkShare(png, is = ([r, g, b]) => r + g + b < 192) {
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      check(data[8] === 8 && (data[9] === 2 || data[9] === 6) && data[12] === 0, 'a screenshot of another PNG kind');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const packed = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  let dark = 0;
  for (let y = 0; y < height; ++y) {
    const filter = packed[y * (stride + 1)];
    const row = Buffer.from(packed.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (row[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) {
      if (is([row[x * channels], row[x * channels + 1], row[x * channels + 2]])) ++dark;
    }
    previous = row;
  }
  return dark / (width * height);
}

// The phone: the page scaled to fit the whole window across the screen,
// zoom left free; a tap on a field brings up the soft keyboard (its input
// element takes the focus) and what it types reaches the field; "Ampiezza"
// plots the design, and after a two-finger zoom "Fase " still works.
async function drivePhone(browser, run, address, options) {
  for (const screen of unscaledScreens) {
    const page = await openPage(browser, { ...run, ratio: screen.ratio, touch: screen.touch }, screen.viewport);
    if (screen.userAgent) await page.setUserAgent(screen.userAgent);
    await start(page, address, `first frame on the ${screen.name}`);
    const shown = await page.evaluate(() => {
      // Qt 6.4 draws into the page's canvas; later Qts draw each window
      // into a canvas of its own, in a shadow root inside the page's element.
      const screen = document.getElementById('qtcanvas');
      const window =
        screen.tagName === 'CANVAS'
          ? screen
          : screen.querySelector('#qt-shadow-container').shadowRoot.querySelector('canvas.qt-window-content');
      const box = window.getBoundingClientRect();
      return {
        fit: document.documentElement.classList.contains('fit'),
        scale: visualViewport.scale,
        pageWidth: document.documentElement.clientWidth,
        css: [box.width, box.height],
        drawn: [window.width, window.height],
      };
    });
    console.log(`${screen.name}: ${JSON.stringify(shown)}`);
    check(
      !shown.fit && shown.scale === 1 && shown.pageWidth === screen.viewport.width,
      `the ${screen.name}'s page is scaled: ${JSON.stringify(shown)}`,
    );
    check(
      shown.css[0] >= windowExtent.width && shown.css[1] >= windowExtent.height &&
        shown.drawn[0] === Math.floor(shown.css[0] * screen.ratio) &&
        shown.drawn[1] === Math.floor(shown.css[1] * screen.ratio),
      `on the ${screen.name} the window is not drawn at ${screen.ratio} device pixels a CSS pixel: ` +
        JSON.stringify(shown),
    );
    checkConsole(page);
    await page.close();
  }

  const page = await openPage(browser, run, { width: phone.width, height: phone.height, isMobile: true });
  const session = await page.createCDPSession();
  await session.send('Emulation.setUserAgentOverride', { userAgent: phone.userAgent, platform: phone.platform });
  await start(page, address, 'first frame on the phone');
  const view = async () =>
    page.evaluate(() => {
      const window = document.getElementById('qtcanvas').getBoundingClientRect();
      const v = visualViewport;
      return {
        window: { width: window.width, height: window.height },
        x: v.pageLeft,
        y: v.pageTop,
        width: v.width,
        height: v.height,
        scale: v.scale,
        viewport: document.getElementById('viewport').content,
      };
    });
  const fitted = await view();
  console.log(`phone: ${JSON.stringify(fitted)}`);
  check(!/user-scalable\s*=\s*(0|no)|maximum-scale/.test(fitted.viewport), `zooming is barred: ${fitted.viewport}`);
  check(
    fitted.window.width >= windowExtent.width && fitted.window.height >= windowExtent.height,
    `the window is smaller than its controls: ${JSON.stringify(fitted.window)}`,
  );
  check(
    fitted.x <= 0 && fitted.y <= 0 && fitted.x + fitted.width >= windowExtent.width &&
      fitted.y + fitted.height >= windowExtent.height,
    `the window is not all in view: ${JSON.stringify(fitted)}`,
  );
  check(
    Math.abs(fitted.width * fitted.scale - phone.width) < 1 && fitted.width <= 1100,
    `the page is not scaled to the phone's width: ${JSON.stringify(fitted)}`,
  );
  await page.screenshot({ path: path.join(options.artifacts, 'phone.png') });

  // A tap at a point of the page. Chromium's input commands take their
  // points in CSS pixels from the visible part's corner, unscaled by the
  // zoom: a point of the page is only moved by that corner.
  let zoom = fitted;
  const onScreen = ([x, y]) => [x - zoom.x, y - zoom.y];
  const checker = new Checker(options, phone.ratio, page, '.');
  // The window in the device pixels it takes on the screen. A tab behind
  // another draws no frames, and a screenshot of it waits for one that never
  // comes (so the phone's tab, once the reference's was opened in front of
  // it): each tab is brought to the front first.
  const windowShot = async (on, name) => {
    await on.bringToFront();
    return on.screenshot({
      path: path.join(options.artifacts, `${name}.png`),
      clip: { x: 0, y: 0, width: 1000, height: 680, scale: fitted.scale },
    });
  };
  for (const [text, place] of fields) {
    // The soft keyboard put away (its element loses the focus), so that
    // each tap has to bring it back.
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await page.touchscreen.tap(...onScreen(checker.centre(place)));
    await page.waitForFunction(() => document.activeElement && document.activeElement.tagName === 'INPUT', {
      timeout: 5000,
    }).catch(() => {
      throw new Failure(`a tap on the field at ${place} brought up no soft keyboard`);
    });
    // A soft keyboard enters text into its input element, with no key
    // events of its own.
    for (const character of text) await page.keyboard.sendCharacter(character);
  }
  const typed = await windowShot(page, 'phone-typed');
  await page.touchscreen.tap(...onScreen(checker.centre(ampiezza)));

  // Qt draws at the device pixels the window takes (the ratio times the
  // zoom, at most the ratio): scaled to fit, 1.17 of them a logical pixel,
  // which no window drawn elsewhere matches. The same window on the same
  // phone, its fields tapped the same way but typed with key events (as
  // the other runs type, and check), is the reference: the soft keyboard's
  // window must match it pixel for pixel.
  const reference = await openPage(browser, run, { width: phone.width, height: phone.height, isMobile: true });
  await (await reference.createCDPSession()).send('Emulation.setUserAgentOverride', {
    userAgent: phone.userAgent,
    platform: phone.platform,
  });
  await start(reference, address, 'first frame of the reference');
  for (const [text, place] of fields) {
    await reference.touchscreen.tap(...checker.centre(place));
    await reference.keyboard.type(text, { delay: 10 });
  }
  await reference.touchscreen.tap(...checker.centre(ampiezza));
  const deadline = Date.now() + 20000;
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const shown = await windowShot(page, 'phone-amplitude');
    const expected = await windowShot(reference, 'phone-amplitude-reference');
    if (shown.equals(expected) && !shown.equals(typed)) break;
    check(
      Date.now() < deadline,
      'the design typed on the soft keyboard does not show as the one typed with keys ' +
        `(${options.artifacts}/phone-amplitude.png, phone-amplitude-reference.png)`,
    );
  }
  console.log('ok: phone-amplitude');
  checkConsole(reference);
  await reference.close();
  await page.bringToFront();
  // The captions and values of the four components (Label8 to Label21,
  // the form's background between them), in the page's CSS pixels: mostly
  // light, their text dark. Drawn at another ratio after the zoom, they must
  // stay so.
  const componentLabels = { x: 712, y: 176, width: 137, height: 97, scale: 1 };
  const labelsShare = async () =>
    darkShare(await page.screenshot({ clip: componentLabels, captureBeyondViewport: true }));
  const unzoomedShare = await labelsShare();
  check(unzoomedShare < 0.3, `the component labels are dark before the zoom: ${unzoomedShare}`);

  // Two fingers spread apart on the page below the window, in line with
  // "Fase ": the zoom keeps that point where it is, and the button in view.
  // On the window itself Qt takes every touch and wheel for its own. This
  // Chromium performs no pinch made of touch points (not even on a plain
  // page), so the gesture comes from its default source, which zooms the
  // page as a pinch does.
  const [faseX, faseY] = checker.centre(fase);
  const below = await page.evaluate(() => document.getElementById('about').getBoundingClientRect().bottom);
  await session.send('Input.synthesizePinchGesture', { x: faseX, y: Math.ceil(below) + 6, scaleFactor: 2.5 });
  zoom = await view();
  console.log(`phone, zoomed: ${JSON.stringify(zoom)}`);
  check(zoom.scale > fitted.scale * 2, `two fingers did not zoom: ${JSON.stringify(zoom)}`);
  check(
    faseX > zoom.x && faseX < zoom.x + zoom.width && faseY > zoom.y && faseY < zoom.y + zoom.height,
    `"Fase " is out of view after the zoom: ${JSON.stringify(zoom)}`,
  );
  await page.screenshot({ path: path.join(options.artifacts, 'phone-zoomed.png') });
  // "Fase " adds the phase curve: the part of the plot below the pass band,
  // where the amplitude's curve draws nothing, changes.
  const plotBox = { x: 310, y: 40, width: 300, height: 380, scale: 1 };
  const plotShot = () => page.screenshot({ clip: plotBox, captureBeyondViewport: true });
  const before = await plotShot();
  await page.touchscreen.tap(...onScreen([faseX, faseY]));
  const phaseDeadline = Date.now() + 20000;
  while ((await plotShot()).equals(before)) {
    check(Date.now() < phaseDeadline, 'after the zoom, "Fase " drew nothing');
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  await page.screenshot({ path: path.join(options.artifacts, 'phone-zoomed-phase.png') });
  for (const labelsDeadline = Date.now() + 5000; ; ) {
    const zoomedShare = await labelsShare();
    if (zoomedShare < unzoomedShare + 0.1) break;
    check(
      Date.now() < labelsDeadline,
      `after the zoom the component labels are drawn dark: ${zoomedShare} of their pixels, ` +
        `${unzoomedShare} before (${options.artifacts}/phone-zoomed-phase.png)`,
    );
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  console.log('ok: phone-phase');
  checkConsole(page);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// --- The page's life around the window ---------------------------------------

// The build a page was made for, as its index.html names it.
function buildOf(pageRoot) {
  const match = /<meta name="bandpass-build" content="([^"]+)">/.exec(
    fs.readFileSync(path.join(pageRoot, 'index.html'), 'utf8'),
  );
  check(match, `${pageRoot}/index.html names no build`);
  return match[1];
}

// Whether the page is Qt 6.4's: its start calls Qt 6.4's loader.
function isQt64(pageRoot) {
  return /QtLoader\(/.test(fs.readFileSync(path.join(pageRoot, buildOf(pageRoot), 'start.js'), 'utf8'));
}

// The worked example typed in and "Ampiezza" clicked: the plot and the
// labels must show its design.
async function plotWorkedExample(page, run, checker, name) {
  for (const [text, place] of fields) await type(page, run, checker.centre(place), text);
  await press(page, run, checker.centre(ampiezza));
  await checker.expect(name, `grid,amplitude:${workedExample}`, [
    '--design-labels',
    workedExample,
    '--label',
    '8880',
    '6720',
    '0',
    '5000',
  ]);
}

// The service worker of the page's build in charge, its cache complete and
// the only one of the page's folder (caches are named "bandpass SCOPE
// BUILD").
async function waitForOffline(page, build) {
  await page.waitForFunction(
    async (build) => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active || !navigator.serviceWorker.controller) return false;
      if (!navigator.serviceWorker.controller.scriptURL.endsWith(`sw.js?v=${build}`)) return false;
      const own = `bandpass ${registration.scope} `;
      const names = (await caches.keys()).filter((name) => name.startsWith(own));
      if (names.length !== 1 || names[0] !== own + build) return false;
      const kept = await (await caches.open(names[0])).keys();
      return kept.some((request) => request.url.endsWith('/bandpass.wasm'));
    },
    { timeout: 60000, polling: 250 },
    build,
  );
}

// Chromium's verdict on installing the page as an app, and the manifest as
// it read it.
async function checkInstallable(page) {
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  check(
    installabilityErrors.length === 0,
    `Chromium would not install the page: ${JSON.stringify(installabilityErrors)}`,
  );
  const manifest = await session.send('Page.getAppManifest');
  check(manifest.errors.length === 0, `the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  const data = JSON.parse(manifest.data);
  check(data.display === 'standalone', `the manifest's display is ${data.display}`);
  for (const size of ['192x192', '512x512']) {
    check(
      data.icons.some((icon) => icon.sizes === size),
      `the manifest has no icon of ${size}`,
    );
  }
  await session.detach();
  console.log('ok: installable, the manifest read without errors');
}

// The licences link: outside the window, and every file its page lists is
// served.
async function checkLicences(browser, page, server) {
  const placed = await page.evaluate(() => {
    const link = document.querySelector('#about a').getBoundingClientRect();
    const window = document.getElementById('qtcanvas').getBoundingClientRect();
    return { link: { top: link.top, bottom: link.bottom }, window: { bottom: window.bottom }, height: innerHeight };
  });
  check(
    placed.link.top >= placed.window.bottom && placed.link.bottom <= placed.height,
    `the licences link is not in view below the window: ${JSON.stringify(placed)}`,
  );
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await page.click('#about a');
  const licences = await (await opened).page();
  await licences.waitForSelector('h1');
  const links = await licences.evaluate(() => [...document.querySelectorAll('a')].map((a) => a.href));
  const own = links.filter((link) => link.startsWith(new URL(licences.url()).origin));
  const elsewhere = links.filter((link) => !own.includes(link));
  check(own.length >= 6, `the licences page lists ${own.length} files`);
  const notice = fs.readFileSync(
    path.join(server.root, buildOf(server.root), 'licences', 'NOTICE.txt'),
    'utf8',
  );
  // A page built with a Qt of one's own (BANDPASS_QT_PREFIX) names no
  // Debian source of Qt, and no patch of ours: its notice gives the
  // builder's words instead.
  const ownQt = /a Qt of their own\s+\(BANDPASS_QT_PREFIX\)/.test(notice);
  const wantedLinks = [/github\.com\/bandpass\/bandpass/];
  if (!ownQt) wantedLinks.push(/snapshot\.debian\.org\/package\/qt6-base\//);
  for (const wanted of wantedLinks) {
    check(elsewhere.some((link) => wanted.test(link)), `the licences page has no link to ${wanted}`);
  }
  for (const link of own) {
    const status = await new Promise((resolve, reject) =>
      http.get(link, (response) => {
        response.resume();
        resolve(response.statusCode);
      }).on('error', reject),
    );
    check(status === 200, `the licences page lists ${link}, which is not there (${status})`);
  }
  if (ownQt) {
    check(/exact source they give as:\s+\S/.test(notice), "the notice does not give the builder's source of Qt");
  } else {
    check(/changed by these patches/.test(notice) && /CMakeLists\.txt/.test(notice), 'the notice names no changed file of Qt');
  }
  check(/DejaVu Sans/.test(notice) && own.some((link) => link.endsWith('/fonts-dejavu-copyright.txt')),
    "the notice or the licences page leaves out DejaVu's licence");
  await licences.close();
  console.log(`ok: the licences page lists ${own.length} files, all there`);
}

// Installable, then offline after one visit: with the network gone, the
// window comes back from the service worker's cache and plots. The first
// frame from the cache is timed with the server still there.
async function driveOffline(browser, run, address, options, server) {
  printTransferSize(server.root);
  const page = await openPage(browser, run);
  // Each WebGL context made before the first frame on a canvas outside the
  // page: the first one a browser makes costs it half a second and more.
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    window.bandpassProbes = 0;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      const context = getContext.call(this, kind, ...rest);
      if (!this.isConnected && /webgl/.test(kind) && context) ++window.bandpassProbes;
      return context;
    };
  });
  await start(page, address, 'first frame, cold');
  const probes = await page.evaluate(() => window.bandpassProbes);
  check(probes <= 1, `the page made ${probes} WebGL contexts to learn whether there is WebGL, not at most one`);
  await waitForOffline(page, buildOf(server.root));
  await checkInstallable(page);
  await checkLicences(browser, page, server);
  await start(page, null, 'first frame from the cache');
  await page.setOfflineMode(true);
  await unplug(server);
  await start(page, null, 'first frame offline');
  const checker = new Checker(options, run.ratio, page, '.');
  await plotWorkedExample(page, run, checker, 'offline-amplitude');
  checkConsole(page);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// What the page weighs on the wire from a host that compresses with gzip:
// what the window needs to show, and all that the service worker keeps.
function printTransferSize(pageRoot) {
  const build = buildOf(pageRoot);
  const first = [
    'index.html',
    'manifest.webmanifest',
    'page.css',
    'fit.js',
    'page.js',
    'qtloader.js',
    'bandpass.js',
    'start.js',
    'bandpass.wasm',
    'bandpass-48.png',
  ];
  let all = { plain: 0, gzip: 0 };
  let start = { plain: 0, gzip: 0 };
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        // The page's own source is fetched only when asked for.
        if (entry.name !== 'source') walk(file);
        continue;
      }
      const bytes = fs.readFileSync(file);
      const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
      all = { plain: all.plain + bytes.length, gzip: all.gzip + gzip };
      if (first.includes(entry.name) && (folder === pageRoot || folder === path.join(pageRoot, build))) {
        start = { plain: start.plain + bytes.length, gzip: start.gzip + gzip };
      }
    }
  };
  walk(pageRoot);
  const kB = (n) => `${Math.round(n / 1000)} kB`;
  console.log(
    `transfer size: ${kB(start.gzip)} gzipped (${kB(start.plain)} plain) until the window shows; ` +
      `${kB(all.gzip)} gzipped (${kB(all.plain)}) with the licences, as the service worker keeps it`,
  );
}

// A copy of the page as the next build would be: its own build name, and a
// program that differs (a custom section appended to the wasm).
function nextBuild(pageRoot, into) {
  const build = buildOf(pageRoot);
  const next = `${build}-next`;
  fs.cpSync(pageRoot, into, { recursive: true });
  fs.renameSync(path.join(into, build), path.join(into, next));
  for (const file of ['index.html', 'sw.js', 'manifest.webmanifest', path.join(next, 'licences.html')]) {
    const where = path.join(into, file);
    fs.writeFileSync(where, fs.readFileSync(where, 'utf8').split(build).join(next));
  }
  const name = Buffer.from('bandpass-next');
  fs.appendFileSync(path.join(into, next, 'bandpass.wasm'), Buffer.from([0, name.length + 1, name.length, ...name]));
  return next;
}

// Build A served and kept offline; build B deployed in its place; a reload
// runs B: its page, its program, its service worker, and A's cache gone.
async function driveUpgrade(browser, run, address, options, server) {
  const a = buildOf(server.root);
  const page = await openPage(browser, run);
  await start(page, address, 'build A: first frame');
  await waitForOffline(page, a);
  // Caches as earlier workers named them, whatever their folder: one that
  // holds this folder's page, one that holds another folder's.
  const unscoped = { own: 'bandpass-0.9.0-earlier', elsewhere: 'bandpass-0.9.0-elsewhere' };
  await page.evaluate(async (unscoped) => {
    await (await caches.open(unscoped.own)).put(new URL('./', location.href).href, new Response('earlier'));
    await (await caches.open(unscoped.elsewhere)).put(new URL('/elsewhere/', location.href).href, new Response('other'));
  }, unscoped);
  const deployed = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-next-'));
  try {
    const b = nextBuild(server.root, path.join(deployed, 'page'));
    server.root = path.join(deployed, 'page');
    server.asked = [];
    await start(page, null, 'build B: first frame');
    const shown = await page.evaluate(() => document.querySelector('meta[name="bandpass-build"]').content);
    check(shown === b, `after the upgrade the page is build ${shown}, not ${b}`);
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
    for (const file of ['qtloader.js', 'bandpass.wasm']) {
      check(
        fetched.some((url) => url.endsWith(`/${b}/${file}`)),
        `build B's page did not fetch its own ${file}: ${fetched.join(', ')}`,
      );
    }
    check(
      !server.asked.some((asked) => asked.includes(`/${a}/`)),
      `build A's files were asked for after the upgrade: ${server.asked.join(', ')}`,
    );
    await waitForOffline(page, b);
    const names = await page.evaluate(() => caches.keys());
    check(
      !names.includes(unscoped.own) && names.includes(unscoped.elsewhere),
      `after the upgrade the caches are ${names.join(', ')}`,
    );
    const checker = new Checker(options, run.ratio, page, '.');
    await plotWorkedExample(page, run, checker, 'upgraded-amplitude');
    checkConsole(page);
  } finally {
    fs.rmSync(deployed, { recursive: true, force: true });
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Laptops' screens less a browser's bars, in CSS pixels: shorter than the
// window, whose schematic ends at the bottom (Image1's box, the ground line
// and the terminals along its foot).
const laptops = [
  { width: 1366, height: 657 },
  { width: 1280, height: 600 },
];
const schematic = [240, 7560, 8820, 2490]; // Image1

// A laptop: the window takes its own height, and the page scrolls to the
// rest of it. Scrolled to the bottom, the schematic is in view and drawn
// whole, its foot included, "Reset" is in view, and clicked there it clears
// the worked example's curve (a click on the scrolled window lands where
// it should).
async function driveLaptop(browser, run, address, options) {
  for (const size of laptops) {
    const name = `laptop-${size.width}x${size.height}`;
    const page = await openPage(browser, run, size);
    await start(page, address, `${name}: first frame`);
    const checker = new Checker(options, run.ratio, page, '.');
    for (const [text, place] of fields) await type(page, run, checker.centre(place), text);
    await press(page, run, checker.centre(ampiezza));
    const fmaxEcho = ['--design-labels', workedExample, '--label', '8880', '6720', '0', '5000'];
    await checker.expect(`${name}-amplitude`, `grid,amplitude:${workedExample}`, fmaxEcho);

    // The wheel over the window scrolls the page, which is taller than
    // its view (as it is zoomed past the window), and the window keeps its
    // curve: the wheel never reached it.
    await page.mouse.move(...checker.centre([2000, 2000, 0, 0]));
    await page.mouse.wheel({ deltaY: 300 });
    let wheeled = 0;
    for (const deadline = Date.now() + 10000; wheeled === 0 && Date.now() < deadline; ) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      wheeled = await page.evaluate(() => window.scrollY + document.body.scrollTop);
    }
    check(wheeled > 0, `${name}: the wheel over the window did not scroll the page`);
    console.log(`${name}: the wheel over the window scrolled the page by ${wheeled} px`);
    await page.evaluate(() => {
      window.scrollTo(0, 0);
      document.body.scrollTop = 0;
    });
    const scrolled = await page.evaluate(() => {
      window.scrollTo(0, document.scrollingElement.scrollHeight);
      const box = document.getElementById('qtcanvas').getBoundingClientRect();
      return { top: Math.round(box.top), left: Math.round(box.left), height: window.innerHeight };
    });
    console.log(`${name}: scrolled to the bottom: ${JSON.stringify(scrolled)}`);
    check(
      scrolled.top + windowExtent.height <= scrolled.height,
      `${name}: the window's bottom (${windowExtent.height} px) stays below the view, ` +
        `its top ${scrolled.top} px in a view ${scrolled.height} px high`,
    );
    const shot = path.join(options.artifacts, `${name}-bottom.png`);
    await page.screenshot({ path: shot });
    // The client area's top-left lies above the screenshot, by the scroll.
    const bottom = checker.run('plot', [
      'check',
      shot,
      String(scrolled.left),
      String(scrolled.top),
      '--picture',
      ...schematic.map(String),
    ]);
    check(
      bottom.status === 0,
      `${name}: scrolled down, the schematic is not drawn whole (${shot}):\n` +
        bottom.stderr.replace(/^QImage::pixel: coordinate .* out of range\n/gm, ''),
    );
    // "Reset" is where the window puts it, in view.
    const resetBottom = scrolled.top + (reset[1] + reset[3]) / 15;
    check(resetBottom <= scrolled.height, `${name}: "Reset" ends ${resetBottom} px down a view ${scrolled.height} px high`);

    const [x, y] = checker.centre(reset);
    await press(page, run, [x + scrolled.left, y + scrolled.top]);
    await page.evaluate(() => window.scrollTo(0, 0));
    await checker.expect(`${name}-reset`, 'grid', fmaxEcho);
    checkConsole(page);
    await page.close();
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}


// --- The service worker across hosts and upgrades ------------------------------

// The test's server with answers of its own: answer(request, response, url)
// returns true when it has answered, else the static server answers. Every
// request's path and referrer are kept in server.requests.
function answerFirst(server, answer) {
  const files = server.listeners('request')[0];
  server.removeAllListeners('request');
  server.requests = [];
  server.on('request', (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    server.requests.push({ path: url.pathname, referer: request.headers.referer || '' });
    if (answer(request, response, url)) server.asked.push(url.pathname);
    else files(request, response);
  });
  return server;
}

// The network gone: the server stopped, and in Chromium offline mode too
// (Firefox's driver offers none; a stopped server refuses it as well).
async function goOffline(run, page, server) {
  if (run.browser === 'chromium') await page.setOfflineMode(true);
  await unplug(server);
}

async function shownBuild(page) {
  return page.evaluate(() => document.querySelector('meta[name="bandpass-build"]').content);
}

// The strictest policy the page runs under: its own scripts and styles,
// WebAssembly, and nothing inline.
const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";

// What the page's policy refused, kept from before its scripts run.
function keepViolations() {
  window.bandpassRefused = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.bandpassRefused.push(`${event.violatedDirective}: ${event.blockedURI || 'inline'} (${event.sourceFile}:${event.lineNumber})`);
  });
}

// Hosts of other kinds, each an origin of its own. Two redirect between the
// folder and its index.html: once the service worker is in, the page opens
// at both addresses, online and offline. One sends the build's files as
// immutable, with no validators: the program is downloaded once, the
// service worker taking it from the browser's HTTP cache. One sends the
// strict policy with every file: nothing is refused, and the worked example
// plots as everywhere. One adds a script of another site to the page, which
// throws (the browser tells the page only "Script error."): not the page's
// error, so the page starts. One answers the page with a 503 once the
// service worker has kept the build, as a CDN whose origin is down does:
// the kept build opens.
const hosts = [
  { name: 'index.html redirected to the folder', redirect: ['index.html', ''] },
  { name: 'the folder redirected to index.html', redirect: ['', 'index.html'] },
  { name: 'the build\'s files sent as immutable', immutable: true },
  { name: 'a strict Content-Security-Policy', headers: { 'Content-Security-Policy': strictPolicy }, plot: true },
  { name: 'a script of another site that throws', foreignScript: true },
  { name: 'the page answered 503 once the build is kept', unavailable: true },
];

async function driveHosts(browser, run, address, options, server) {
  const build = buildOf(server.root);
  // The other site, with its one script.
  const foreign = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': mimeTypes['.js'] });
    response.end("'use strict';\nthrow new Error('the host\\'s own script failed');\n");
  });
  await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  const foreignScript = `http://127.0.0.1:${foreign.address().port}/analytics.js`;
  try {
    for (const host of hosts) {
      const [from, to] = host.redirect || ['', ''];
      const served = await serve(server.root);
      served.headers = host.headers || {};
      let unavailable = false;
      let unavailableAnswers = 0;
      const site = answerFirst(served, (request, response, url) => {
        if (host.immutable && url.pathname.startsWith(`/${build}/`)) {
          response.setHeader('Cache-Control', 'public, max-age=31536000, immutable');
        }
        const isPage = url.pathname === '/' || url.pathname === '/index.html';
        if (unavailable && isPage) {
          unavailableAnswers += 1;
          response.writeHead(503, { 'Content-Type': mimeTypes['.html'], 'Retry-After': '120' });
          response.end('<!doctype html>\n<html><head><title>503</title></head><body><p>Service unavailable</p></body></html>\n');
          return true;
        }
        if (host.foreignScript && isPage) {
          const page = fs.readFileSync(path.join(server.root, 'index.html'), 'utf8');
          response.writeHead(200, { 'Content-Type': mimeTypes['.html'] });
          // After the page's first script, which then listens for errors.
          response.end(page.replace('</body>', `<script src="${foreignScript}"></script>\n  </body>`));
          return true;
        }
        if (!host.redirect || url.pathname !== `/${from}`) return false;
        response.writeHead(301, { Location: `/${to}` });
        response.end();
        return true;
      });
      const origin = `http://127.0.0.1:${site.address().port}/`;
      const page = await openPage(browser, run);
      await page.evaluateOnNewDocument(keepViolations);
      try {
        await start(page, `${origin}${to}`, `${host.name}: first frame`);
        if (host.plot) {
          const checker = new Checker(options, run.ratio, page, '.');
          await plotWorkedExample(page, run, checker, 'strict-policy-amplitude');
        }
        await waitForOffline(page, build);
        const programs = site.asked.filter((asked) => asked === `/${build}/bandpass.wasm`).length;
        if (host.immutable) check(programs === 1, `${host.name}: the program was downloaded ${programs} times`);
        unavailable = Boolean(host.unavailable);
        for (const online of [true, false]) {
          if (!online) await goOffline(run, page, site);
          for (const where of new Set([from, to])) {
            const what = `${host.name}: /${where} ${online ? 'online' : 'offline'}`;
            await start(page, `${origin}${where}`, `${what}: first frame`);
            const shown = await shownBuild(page);
            check(shown === build, `${what}: the page is build ${shown}, not ${build}`);
          }
        }
        if (host.unavailable) check(unavailableAnswers > 0, `${host.name}: the server was never asked for the page`);
        const refused = await page.evaluate(() => window.bandpassRefused);
        check(refused.length === 0, `${host.name}: the policy refused:\n  ${refused.join('\n  ')}`);
        // The other site's error is the console's, not the page's, and so is
        // its script's failed download offline.
        if (host.foreignScript) {
          page.consoleErrors = page.consoleErrors.filter(
            (e) => !/Script error|own script|ERR_INTERNET_DISCONNECTED|NetworkError/.test(e),
          );
        }
        checkConsole(page);
        console.log(`ok: ${host.name}`);
      } finally {
        if (site.listening) await unplug(site);
        await page.close();
      }
    }
  } finally {
    await unplug(foreign);
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Build A kept offline; build B deployed, and while B's service worker
// installs, build C: the server holds the worker's fetch of the page until
// the test watches that worker, then answers with C's page. B's worker must
// not install, and with the network gone A opens from A's cache.
async function driveInstallRace(browser, run, address, options, server) {
  const a = buildOf(server.root);
  const first = server.root;
  const page = await openPage(browser, run);
  await start(page, address, 'build A: first frame');
  await waitForOffline(page, a);
  const deployed = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-next-'));
  try {
    const b = nextBuild(server.root, path.join(deployed, 'page'));
    const newer = fs.readFileSync(path.join(deployed, 'page', 'index.html'), 'utf8').split(b).join(`${b}-newer`);
    let workerAsked;
    const asked = new Promise((resolve) => {
      workerAsked = resolve;
    });
    let letGo;
    const released = new Promise((resolve) => {
      letGo = resolve;
    });
    // B's worker's own fetches name it as their referrer; the navigations
    // A's worker passes on name A's.
    answerFirst(server, (request, response, url) => {
      if (server.root === first || url.pathname !== '/') return false;
      if (!(request.headers.referer || '').endsWith(`/sw.js?v=${b}`)) return false;
      workerAsked();
      released.then(() => {
        response.writeHead(200, { 'Content-Type': mimeTypes['.html'] });
        response.end(newer);
      });
      return true;
    });
    server.root = path.join(deployed, 'page');
    await start(page, null, 'build B: first frame');
    await asked;
    const installing = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const worker = registration.installing;
      if (!worker) return null;
      window.bandpassInstalled = new Promise((resolve) => {
        const settled = () => {
          if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
        };
        worker.addEventListener('statechange', settled);
        settled();
      });
      return worker.scriptURL;
    });
    check(
      installing && installing.endsWith(`sw.js?v=${b}`),
      `while B's worker fetched the page, the worker installing was ${installing}`,
    );
    letGo();
    const outcome = await page.evaluate(() => window.bandpassInstalled);
    check(outcome === 'redundant', `B's worker, given C's page, ended ${outcome}, not redundant`);
    const names = await page.evaluate(() => caches.keys());
    check(!names.some((name) => name.endsWith(` ${b}`)), `B's worker left a cache: ${names.join(', ')}`);
    console.log('ok: B\'s worker, given C\'s page, did not install');
    await goOffline(run, page, server);
    await start(page, null, 'offline: first frame');
    const shown = await shownBuild(page);
    check(shown === a, `offline the page is build ${shown}, not ${a}`);
    checkConsole(page);
  } finally {
    fs.rmSync(deployed, { recursive: true, force: true });
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Two copies of the page on one site, build A in /one/ and build B in
// /two/, both visited: both open offline.
async function driveTwoCopies(browser, run, address, options, server) {
  const a = buildOf(server.root);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-site-'));
  try {
    fs.symlinkSync(server.root, path.join(site, 'one'));
    const b = nextBuild(server.root, path.join(site, 'two'));
    server.root = site;
    const copies = [
      { folder: 'one/', build: a },
      { folder: 'two/', build: b },
    ];
    const page = await openPage(browser, run);
    for (const copy of copies) {
      await start(page, `${address}${copy.folder}`, `/${copy.folder}: first frame`);
      await waitForOffline(page, copy.build);
    }
    await goOffline(run, page, server);
    for (const copy of copies) {
      await start(page, `${address}${copy.folder}`, `/${copy.folder} offline: first frame`);
      const shown = await shownBuild(page);
      check(shown === copy.build, `offline /${copy.folder} is build ${shown}, not ${copy.build}`);
    }
    checkConsole(page);
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Appended to the service worker the test serves: storing into a cache
// fails with the browser's quota error while refuse() says so. The worker's
// own code runs unchanged.
function quotaShim(refuse) {
  return `
;{
  const refuse = ${refuse};
  const refused = () => new DOMException('the test gives no room', 'QuotaExceededError');
  for (const name of ['put', 'add', 'addAll']) {
    const store = Cache.prototype[name];
    Cache.prototype[name] = async function (...rest) {
      if (await refuse()) throw refused();
      return store.apply(this, rest);
    };
  }
}
`;
}

// Storage short of room: build A kept offline. Build B, where the browser
// has room for one build only (no storing while two caches are there): B's
// worker drops A's cache, tries again and is kept, with nothing said. Build
// C, with no room at all: the page says it will not open offline, and the
// window runs on; a reload says so again without registering C's worker
// (no download on every visit).
const shortOfRoom = [
  { name: 'room for one build', refuse: 'async () => (await caches.keys()).length > 1', kept: true },
  { name: 'no room', refuse: 'async () => true', kept: false },
];

async function driveQuota(browser, run, address, options, server) {
  let shim = null;
  answerFirst(server, (request, response, url) => {
    if (!shim || url.pathname !== '/sw.js') return false;
    response.writeHead(200, { 'Content-Type': mimeTypes['.js'] });
    response.end(fs.readFileSync(path.join(server.root, 'sw.js'), 'utf8') + shim);
    return true;
  });
  const page = await openPage(browser, run);
  await page.evaluateOnNewDocument(() => {
    window.bandpassRegistrations = 0;
    const register = ServiceWorkerContainer.prototype.register;
    ServiceWorkerContainer.prototype.register = function (...rest) {
      ++window.bandpassRegistrations;
      return register.apply(this, rest);
    };
  });
  await start(page, address, 'build A: first frame');
  await waitForOffline(page, buildOf(server.root));
  const note = () => page.evaluate(() => document.getElementById('offline-note')?.textContent ?? null);
  const deployed = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-next-'));
  try {
    for (const [i, room] of shortOfRoom.entries()) {
      const build = nextBuild(server.root, path.join(deployed, `${i}`));
      server.root = path.join(deployed, `${i}`);
      shim = quotaShim(room.refuse);
      await start(page, null, `${room.name}: first frame`);
      if (room.kept) {
        await waitForOffline(page, build);
        check((await note()) === null, `${room.name}: the page says "${await note()}"`);
      } else {
        await page.waitForSelector('#offline-note', { timeout: 60000 });
        const said = await note();
        check(/too little storage.*offline/.test(said), `${room.name}: the page says "${said}"`);
        const running = await page.evaluate(() => ({
          window: document.getElementById('qtcanvas').style.display,
          failed: document.getElementById('loading').classList.contains('failed'),
        }));
        check(running.window === 'block' && !running.failed, `${room.name}: the window stopped`);
        await start(page, null, `${room.name}, again: first frame`);
        check((await note()) === said, `${room.name}: the next visit says "${await note()}"`);
        const registrations = await page.evaluate(() => window.bandpassRegistrations);
        check(registrations === 0, `${room.name}: the next visit registered the worker again`);
        // The browser's own check of the worker in charge, made now rather
        // than when the browser gets to it: it meets this build's worker at
        // the old build's address, which must not download the build.
        server.requests = [];
        const update = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration.update();
          const worker = registration.installing;
          if (!worker) return 'no new worker';
          return new Promise((resolve) => {
            const settled = () => {
              if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
            };
            worker.addEventListener('statechange', settled);
            settled();
          });
        });
        const fetchedByWorker = server.requests.filter((request) => /\/sw\.js\?/.test(request.referer));
        check(
          update === 'redundant' && fetchedByWorker.length === 0,
          `${room.name}: the worker's update ended ${update}, fetching ${fetchedByWorker.map((r) => r.path).join(', ')}`,
        );
      }
      console.log(`ok: ${room.name}`);
    }
    checkConsole(page);
  } finally {
    fs.rmSync(deployed, { recursive: true, force: true });
  }
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Each way the page can fail to start or stop: what it must say. The spinner must
// stop, and where a reload can help, the message offers one.
const failures = [
  {
    name: 'bandpass.wasm missing',
    missing: 'bandpass.wasm',
    // Qt 6.4's loader names the file; later ones say "the wasm".
    says: /could not download its program \(.*wasm.*\).*reload the page/s,
  },
  {
    name: 'Qt\'s loader missing',
    missing: 'qtloader.js',
    says: /could not download its program \(qtloader\.js did not arrive\).*reload the page/s,
  },
  {
    name: 'Qt\'s loader answered with a page',
    // A single-page host's answer for any file it does not have.
    fault: { file: 'qtloader.js', kind: 'page' },
    says: /could not download its program: the server sent something other than a script for qtloader\.js.*reload the page/s,
  },
  {
    name: 'the program\'s script answered with a page',
    fault: { file: 'bandpass.js', kind: 'page' },
    says: /could not download its program: the server sent something other than a script for bandpass\.js.*reload the page/s,
  },
  {
    // A loader of another make, which leaves the program's settings to the
    // page: its sentence is still the missing file's.
    name: 'a loader with no module object, bandpass.wasm missing',
    missing: 'bandpass.wasm',
    fault: { file: 'qtloader.js', kind: 'edit', edit: (source) => source.replace('self.moduleConfig = {};', '') },
    says: /could not download its program \(.*bandpass\.wasm.*\).*reload the page/s,
    qt: '6.4',
  },
  {
    // A single-page host's answer for the program: no WebAssembly, but a
    // success of its own type, read through the page's early download.
    name: 'the program answered with a page',
    fault: { file: 'bandpass.wasm', kind: 'page' },
    says: /could not download its program: the server sent something other than the program for bandpass\.wasm \(text\/html, .*reload the page/s,
  },
  {
    name: 'bandpass.wasm stalls',
    fault: { file: 'bandpass.wasm', kind: 'hold' },
    says: /could not download its program \(nothing came from the server for 30\u00a0s\).*reload the page/s,
  },
  {
    // The program's script as the page's own script element loads it: the
    // clock runs until every file of the page has come, not only the wasm.
    name: 'the program\'s script stalls',
    fault: { file: 'bandpass.js', kind: 'hold' },
    holdsLoad: true,
    says: /could not download its program \(nothing came from the server for 30\u00a0s\).*reload the page/s,
  },
  {
    // No script of the page runs: its style sheet shows the sentence, once
    // the spinner has turned for 30 s.
    name: 'scripts forbidden by the host',
    headers: { 'Content-Security-Policy': "default-src 'self'; script-src 'none'; style-src 'self'" },
    unscripted: true,
    says: /scripts did not run: this host's policy may forbid them .*script-src 'self' 'wasm-unsafe-eval'.*reload the page/s,
  },
  {
    name: 'the program aborts',
    after: 'abort',
    says: /bandpass stopped \(it aborted\).*reload the page/s,
  },
  {
    name: 'the program exits',
    after: 'exit',
    says: /bandpass stopped \(it exited with code 0\).*reload the page/s,
  },
  {
    name: 'no WebAssembly',
    before: () => {
      delete window.WebAssembly;
    },
    says: /This browser cannot run bandpass: it offers no WebAssembly/,
  },
  {
    name: 'no WebGL',
    before: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
      };
    },
    says: /This browser cannot run bandpass: it offers no WebGL/,
    qt: '6.4',
  },
  {
    name: 'opened as a file',
    file: true,
    says: /through a web server.*bash scripts\/web\.sh serve.*static web host works/s,
  },
];

// The page's 30 s limit on a stalled download, on a clock the test holds:
// every timer of that length waits until the test fires it, every other
// runs as usual. Installed before the page's scripts.
function holdStallTimers() {
  const plainSet = window.setTimeout;
  const plainClear = window.clearTimeout;
  const held = new Map();
  let next = 0;
  window.setTimeout = function (callback, delay, ...rest) {
    if (delay !== 30000) return plainSet.call(this, callback, delay, ...rest);
    next -= 1;
    held.set(next, callback);
    return next;
  };
  window.clearTimeout = function (id) {
    if (held.has(id)) held.delete(id);
    else plainClear.call(this, id);
  };
  window.bandpassStallClock = {
    pending: () => held.size,
    fire() {
      const due = [...held.values()];
      held.clear();
      for (const callback of due) callback();
    },
  };
}

// The static server's answers, with faults (and faults.headers sent with
// every answer): a file answered by a web page
// and a success (what single-page hosts do), a file served edited (a 500
// when the edit finds nothing to change), a file whose download stops
// after its first part until the test lets go, and the program's script
// with a handle on its runtime's exit and abort (what the program's C
// library calls), so that the test can make the running program end.
function faultyServer(server) {
  const [plain] = server.listeners('request');
  const faults = { file: null, kind: null, hold: null, runtime: false, headers: {} };
  server.removeAllListeners('request');
  server.on('request', (request, response) => {
    const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
    for (const [header, value] of Object.entries(faults.headers)) response.setHeader(header, value);
    if (name === faults.file && faults.kind === 'page') {
      server.asked.push(request.url);
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end('<!doctype html>\n<html><head><title>Not here</title></head><body><p>Home</p></body></html>\n');
      return;
    }
    if (name === faults.file && faults.kind === 'hold') {
      server.asked.push(request.url);
      const content = fs.readFileSync(path.join(server.root, path.dirname(new URL(request.url, 'http://x').pathname), name));
      response.writeHead(200, { 'Content-Type': mimeTypes[path.extname(name)], 'Content-Length': content.length });
      response.on('error', () => {});
      response.write(content.subarray(0, 65536));
      faults.hold.sent();
      faults.hold.released.then(() => {
        if (!response.destroyed) response.end(content.subarray(65536));
        faults.hold.ended();
      });
      response.on('close', () => faults.hold.closed());
      return;
    }
    if (name === faults.file && faults.kind === 'edit') {
      server.asked.push(request.url);
      const file = path.join(server.root, path.dirname(new URL(request.url, 'http://x').pathname), name);
      const source = fs.readFileSync(file, 'utf8');
      const edited = faults.edit(source);
      response.writeHead(edited === source ? 500 : 200, { 'Content-Type': mimeTypes[path.extname(name)] });
      response.end(edited);
      return;
    }
    if (faults.runtime && name === 'bandpass.js') {
      server.asked.push(request.url);
      const file = path.join(server.root, path.dirname(new URL(request.url, 'http://x').pathname), name);
      const source = fs.readFileSync(file, 'utf8');
      // The runtime's exit and abort as emscripten writes them: 3.1.6
      // (Debian 12) declares functions, 3.1.69 (Debian 13) assigns arrow
      // functions to variables. The handle calls them when it is used, once
      // they are defined, from their own scope.
      const runtimes = [
        { exit: 'function exit(status,implicit){', abort: 'function _abort(){', handle: '{exit:exit,abort:_abort}' },
        {
          exit: 'var exitJS=(status,implicit)=>{',
          abort: 'var __abort_js=()=>{abort("")}',
          handle: '{exit:(status)=>exitJS(status),abort:()=>__abort_js()}',
        },
      ];
      const runtime = runtimes.find((r) => source.includes(r.exit) && source.includes(r.abort));
      if (!runtime) {
        response.writeHead(500);
        response.end();
        faults.noRuntime = true;
        return;
      }
      const at = source.indexOf(runtime.exit);
      response.writeHead(200, { 'Content-Type': mimeTypes['.js'] });
      response.end(`${source.slice(0, at)}globalThis.bandpassRuntime=${runtime.handle};${source.slice(at)}`);
      return;
    }
    plain(request, response);
  });
  faults.restore = () => {
    server.removeAllListeners('request');
    server.on('request', plain);
  };
  return faults;
}

// A download the server holds: sent() when its first part has gone,
// release() lets the rest go, closed() when the browser has hung up.
function heldDownload() {
  const hold = {};
  hold.firstPart = new Promise((resolve) => {
    hold.sent = resolve;
  });
  hold.released = new Promise((resolve) => {
    hold.release = resolve;
  });
  hold.done = new Promise((resolve) => {
    hold.ended = resolve;
  });
  hold.hungUp = new Promise((resolve) => {
    hold.closed = resolve;
  });
  hold.isReleased = false;
  hold.released.then(() => {
    hold.isReleased = true;
  });
  return hold;
}

async function pageSays(page) {
  return page.evaluate(() => ({
    failed: document.getElementById('loading').classList.contains('failed'),
    text: document.getElementById('status').textContent,
  }));
}

// The stall: the server holds the wasm after its first part;
// the page waits on its 30 s clock, which the test then lets run out. The
// page must have said nothing yet, and say it before the server lets go.
async function stall(page, failure, faults) {
  await faults.hold.firstPart;
  try {
    await page.waitForFunction(() => window.bandpassStallClock.pending() > 0, { timeout: 30000 });
  } catch (error) {
    throw new Failure(`${failure.name}: the page keeps no 30 s limit on the held download (${error.message})`);
  }
  const before = await pageSays(page);
  check(!before.failed, `${failure.name}: the page failed before its limit ran out: "${before.text}"`);
  await page.evaluate(() => window.bandpassStallClock.fire());
}

// After the window shows, the runtime's exit or abort, as the program's C
// library would call them, from a turn of the page's event loop of their own.
async function endProgram(page, failure, faults, address) {
  await start(page, address, `${failure.name}: first frame`);
  check(!faults.noRuntime, `${failure.name}: the program's script has no exit() or _abort() where the test looks`);
  await page.evaluate((how) => {
    setTimeout(() => (how === 'exit' ? window.bandpassRuntime.exit(0) : window.bandpassRuntime.abort()));
  }, failure.after);
}

// A page none of whose scripts ran, read through EVALUATE (the driver's,
// which no policy of the page's stops): the sentence must not show before
// its delay, and once the style sheet's 30 s have passed (the test ends
// its animations, each of which runs for a time) it shows with the link,
// the spinner and the loading line gone, and nothing still running.
async function unscripted(evaluate, failure) {
  const read = () => {
    const sentence = document.getElementById('unscripted');
    return {
      scripted: document.documentElement.classList.contains('scripted'),
      shown: getComputedStyle(sentence).visibility === 'visible' && sentence.getBoundingClientRect().height > 0,
      text: sentence.textContent.replace(/\s+/g, ' '),
      link: Boolean(sentence.querySelector('a[href=""]')),
      spinner: getComputedStyle(document.querySelector('#loading .spinner')).visibility,
      loadingLine: getComputedStyle(document.getElementById('status')).visibility,
      animations: document.getAnimations().filter((animation) => animation.playState === 'running').length,
      window: document.getElementById('qtcanvas').style.display,
    };
  };
  const before = await evaluate(read);
  check(!before.scripted, `${failure.name}: a script of the page ran`);
  check(!before.shown, `${failure.name}: the sentence shows at once`);
  await evaluate(() => {
    for (const animation of document.getAnimations()) animation.finish();
    return true;
  });
  const shown = await evaluate(read);
  check(shown.shown && failure.says.test(shown.text), `${failure.name}: the page says "${shown.text}"`);
  check(shown.link, `${failure.name}: the sentence offers no reload`);
  check(
    shown.spinner === 'hidden' && shown.loadingLine === 'hidden' && shown.animations === 0,
    `${failure.name}: the spinner or the loading line still shows (${shown.spinner}, ${shown.loadingLine}, ${shown.animations} running)`,
  );
  check(shown.window !== 'block', `${failure.name}: the window shows`);
  console.log(`ok: ${failure.name}: "${shown.text}"`);
}

async function driveFailures(browser, run, address, options, server) {
  const qt64 = isQt64(server.root);
  const faults = faultyServer(server);
  for (const failure of failures) {
    if (failure.qt === '6.4' && !qt64) continue;
    const page = await openPage(browser, run);
    if (failure.before) await page.evaluateOnNewDocument(failure.before);
    await page.evaluateOnNewDocument(holdStallTimers);
    server.missing = new Set(failure.missing ? [failure.missing] : []);
    Object.assign(faults, { file: null, kind: null, edit: null }, failure.fault);
    faults.headers = failure.headers || {};
    faults.hold = faults.kind === 'hold' ? heldDownload() : null;
    faults.runtime = Boolean(failure.after);
    faults.noRuntime = false;
    const where = failure.file ? `file://${path.join(server.root, 'index.html')}` : address;
    if (failure.after) {
      await endProgram(page, failure, faults, where);
    } else if (faults.hold) {
      // A held script holds the page's parsing, and its load: the page is
      // looked at while it loads.
      page.goto(where, { waitUntil: 'load', timeout: 0 }).catch(() => {});
    } else {
      await page.goto(where, { waitUntil: 'load' });
    }
    if (faults.hold) await stall(page, failure, faults);
    if (failure.unscripted) {
      await unscripted(page.evaluate.bind(page), failure);
      await page.close();
      continue;
    }
    try {
      await page.waitForFunction(() => document.getElementById('loading').classList.contains('failed'), {
        timeout: 30000,
      });
    } catch (error) {
      const status = await page.evaluate(() => document.getElementById('status').textContent).catch(() => '?');
      throw new Failure(`${failure.name}: the page did not fail (${error.message}); it says "${status}"`);
    }
    const shown = await page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      spinner: getComputedStyle(document.querySelector('#loading .spinner')).display,
      animations: document.getAnimations().filter((animation) => animation.playState === 'running').length,
      window: document.getElementById('qtcanvas').style.display,
    }));
    check(failure.says.test(shown.text), `${failure.name}: the page says "${shown.text}"`);
    check(shown.spinner === 'none' && shown.animations === 0, `${failure.name}: the spinner still turns`);
    if (failure.after) {
      check(shown.window === 'none', `${failure.name}: the dead window still shows`);
    } else {
      check(shown.window !== 'block', `${failure.name}: the window shows`);
    }
    if (faults.hold) {
      check(!faults.hold.isReleased, `${failure.name}: the page spoke only after the server let the download go`);
      faults.hold.release();
      await Promise.race([faults.hold.done, faults.hold.hungUp]);
      const after = await pageSays(page);
      const window = await page.evaluate(() => document.getElementById('qtcanvas').style.display);
      check(
        after.failed && after.text === shown.text && window !== 'block',
        `${failure.name}: once the download went on, the page says "${after.text}"`,
      );
    }
    console.log(`ok: ${failure.name}: "${shown.text}"`);
    await page.close();
  }
  faults.restore();
  console.log(`PASS: ${options.run}`);
  return 0;
}

// --- The window's controls as HTML elements, for assistive technology -------

// What a screen reader must find of the window: each control by its role
// and name, where the control is, with what it shows.
const mirrorFields = [
  { name: 'f1', place: fields[0][1], text: fields[0][0] },
  { name: 'f2', place: fields[1][1], text: fields[1][0] },
  { name: 'R', place: fields[2][1], text: fields[2][0] },
  { name: 'Fmax', place: fields[3][1], text: fields[3][0] },
  { name: 'passo', place: fields[4][1], text: fields[4][0] },
];
const mirrorList = { name: 'Passa velta tipo:', place: [12195, 480, 1575, 315], items: ['Butterworth', 'Chebyschev'] };
const mirrorButtons = [
  { name: 'Ampiezza', place: ampiezza },
  { name: 'Fase ', place: fase },
  { name: 'Reset', place: reset },
];
// The component values and the Fmax echo, named by their captions: at
// first, and after the worked example's "Ampiezza".
const mirrorValues = [
  { name: 'L 1( Hy)', first: 'L 1 (HY)', designed: '0.0159235668789809' },
  { name: 'L2(Hy)', first: 'L2 (Hy)', designed: '0.00398089171974522' },
  { name: 'C1 (F)', first: 'C 1(F)', designed: '7.96178343949045E-07' },
  { name: 'C2 (F)', first: 'C2(F)', designed: '3.18471337579618E-06' },
  { name: 'Freq.max', first: '', designed: '5000' },
];
const mirrorPlot = 'Grafico della risposta: ampiezza in blu e fase in rosso, secondo la frequenza';
const mirrorImages = [mirrorPlot, 'Schema del filtro passa banda'];
// What the worked example's curves show, as the sweeps' points give them
// (the amplitude's peak and band within 3 dB; the phase at its ends and
// where it passes 0°), and the Chebyshev phase drawn after it.
const toldAmplitude = /^Ampiezza: massimo -6[.,]02 dB a \d+ Hz; entro 3 dB dal massimo da 1001 Hz a 1999 Hz\.$/;
const toldPhase = /^Fase: [\d.,]+° a 1 Hz, [\d.,]+° a 6000 Hz; passa per 0° a 1414 Hz\.$/;

// Counts what the mirror's live regions are given, and keeps each text.
function countAnnouncements() {
  window.bandpassTold = { values: [], curve: [] };
  for (const [key, id] of [
    ['values', 'mirror-values'],
    ['curve', 'mirror-curve'],
  ]) {
    const region = document.getElementById(id);
    new MutationObserver((records) => {
      for (const record of records) if (record.addedNodes.length > 0) window.bandpassTold[key].push(region.textContent);
    }).observe(region, { childList: true, characterData: true, subtree: true });
  }
}

// What the plot's element says of the curves: its description; in Chromium
// its accessible description as well.
async function plotTells(page, tree) {
  const element = await theAccessible(page, 'img', mirrorPlot);
  const described = await element.evaluate((e) => document.getElementById(e.getAttribute('aria-describedby')).textContent);
  if (tree) {
    const { nodes } = await tree.send('Accessibility.getFullAXTree');
    const node = nodes.find((n) => !n.ignored && n.name && n.name.value === mirrorPlot);
    const accessible = node && node.description ? node.description.value : '';
    // The tree collapses runs of blanks ("Fase  aggiungono").
    check(
      accessible === described.replace(/\s+/g, ' '),
      `the plot's accessible description is "${accessible}", its text "${described}"`,
    );
  }
  return described;
}

async function expectTold(page, what, wanted) {
  const deadline = Date.now() + 20000;  // a limit on failure only
  let told;
  for (;;) {
    told = await page.evaluate(() => window.bandpassTold);
    if (told.values.length >= wanted.values && told.curve.length >= wanted.curve) break;
    if (Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  check(
    told.values.length === wanted.values && told.curve.length === wanted.curve,
    `${what}: told ${told.values.length} times the values and ${told.curve.length} times a curve, ` +
      `not ${wanted.values} and ${wanted.curve}: ${JSON.stringify(told)}`,
  );
  console.log(`ok: ${what}: ${JSON.stringify(told)}`);
  return told;
}
// The window's Tab order from R on.
const mirrorTabs = [
  ['textbox', 'Fmax'],
  ['textbox', 'passo'],
  ['button', 'Ampiezza'],
  ['button', 'Fase '],
  ['combobox', 'Passa velta tipo:'],
  ['button', 'Reset'],
  ['textbox', 'f2'],
];

// The elements assistive technology finds by role and name: Chromium's
// accessibility tree (Accessibility.queryAXTree), Firefox's own, through
// WebDriver BiDi's accessibility locator. A browser may drop the blank at
// the end of "Fase " from its name; the button's text keeps it.
async function accessible(page, role, name) {
  for (const each of role === 'img' ? ['img', 'image'] : [role]) {
    for (const spelt of new Set([name, name.trim()])) {
      const found = await page.$$(`aria/[name="${spelt}"][role="${each}"]`);
      if (found.length > 0) return found;
    }
  }
  return [];
}

async function theAccessible(page, role, name) {
  const found = await accessible(page, role, name);
  check(found.length === 1, `assistive technology finds ${found.length} ${role} named "${name}", not one`);
  return found[0];
}

// What a control says it shows, keyed by its name: Chromium's accessibility
// tree (a field's or list's value, a live region's text); in Firefox its
// element's value.
async function mirrorShows(page, tree) {
  const shown = {};
  if (!tree) {
    for (const [role, name] of [
      ...mirrorFields.map((f) => ['textbox', f.name]),
      ['combobox', mirrorList.name],
      ...mirrorValues.map((v) => ['status', v.name]),
    ]) {
      shown[name] = await (await theAccessible(page, role, name)).evaluate((element) => element.value);
    }
    return shown;
  }
  const { nodes } = await tree.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const text = (node) =>
    node.role.value === 'StaticText'
      ? node.name.value
      : (node.childIds || []).map((id) => (byId.has(id) ? text(byId.get(id)) : '')).join('');
  for (const node of nodes) {
    if (node.ignored || !node.name) continue;
    const role = node.role.value;
    if (role === 'textbox' || role === 'combobox') shown[node.name.value] = node.value ? node.value.value : '';
    if (role === 'status') shown[node.name.value] = text(node);
  }
  return shown;
}

// The page's accessibility tree as a screen reader gets it, ignored nodes
// left out: printed for the record.
async function printTree(tree) {
  const { nodes } = await tree.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const lines = [];
  const walk = (node, depth) => {
    let next = depth;
    if (!node.ignored && node.role.value !== 'InlineTextBox') {
      const value = node.value && node.value.value !== '' ? ` = ${JSON.stringify(node.value.value)}` : '';
      lines.push(`${'  '.repeat(depth)}${node.role.value} ${JSON.stringify(node.name ? node.name.value : '')}${value}`);
      next = depth + 1;
    }
    for (const id of node.childIds || []) if (byId.has(id)) walk(byId.get(id), next);
  };
  walk(nodes.find((node) => !node.parentId), 0);
  console.log(`the page's accessibility tree:\n  ${lines.join('\n  ')}`);
}

async function expectShown(page, tree, what, wanted, patience = 20000) {
  const deadline = Date.now() + patience;
  for (;;) {
    const shown = await mirrorShows(page, tree);
    const wrong = Object.entries(wanted).filter(([name, value]) => shown[name] !== value);
    if (wrong.length === 0) {
      console.log(`ok: ${what}`);
      return;
    }
    check(
      Date.now() < deadline,
      `${what}: assistive technology is told ${wrong.map(([name]) => `${name} = ${JSON.stringify(shown[name])}`).join(', ')}` +
        `, not ${wrong.map(([name, value]) => JSON.stringify(value)).join(', ')}`,
    );
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Gives the page's focus to the window's own element, which takes its keys:
// Qt 6.4's canvas, or from Qt 6.5 on the window's canvas in the screen's
// shadow root (its outer element takes no focus). Run in the page.
function focusWindow() {
  const screen = document.getElementById('qtcanvas');
  const shadow = screen.tagName === 'CANVAS' ? null : screen.querySelector('#qt-shadow-container');
  (shadow ? shadow.shadowRoot.querySelector('canvas.qt-window-content') : screen).focus();
}

// The element the keyboard's focus reached shows a ring around its
// control, drawn over the window: in the page's blue, and in forced colours
// (high contrast; Chromium's emulation) in the system's highlight colour.
// The element itself stays clear.
async function checkFocusRing(page, run, options, name) {
  const modes = run.browser === 'chromium' ? ['normal', 'forced colours'] : ['normal'];
  const session = run.browser === 'chromium' ? await page.createCDPSession() : null;
  const forceColours = (value) =>
    session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value }] });
  for (const mode of modes) {
    if (mode === 'forced colours') await forceColours('active');
    const ring = await page.evaluate(() => {
      const element = document.activeElement;
      const style = getComputedStyle(element);
      const probe = document.createElement('div');
      probe.style.color = 'Highlight';
      probe.style.forcedColorAdjust = 'none';
      document.body.append(probe);
      const highlight = getComputedStyle(probe).color;
      probe.remove();
      const box = element.getBoundingClientRect();
      return {
        style: style.outlineStyle,
        width: parseFloat(style.outlineWidth),
        colour: style.outlineColor,
        highlight,
        forced: matchMedia('(forced-colors: active)').matches,
        fill: style.color,
        background: style.backgroundColor,
        box: { x: box.x - 6, y: box.y - 6, width: box.width + 12, height: box.height + 12 },
      };
    });
    const what = `the focus ring on "${name}" (${mode})`;
    check(ring.style === 'solid' && ring.width >= 2, `${what} is ${ring.style} ${ring.width}px`);
    check(/rgba\(0, 0, 0, 0\)|transparent/.test(ring.fill + ring.background), `${what}: the element is not clear`);
    const [r, g, b] = (mode === 'normal' ? 'rgb(29, 75, 176)' : ring.highlight).match(/\d+/g).map(Number);
    if (mode === 'normal') check(ring.colour === 'rgb(29, 75, 176)', `${what} is ${ring.colour}`);
    else check(ring.forced && ring.colour === ring.highlight, `${what} is ${ring.colour}, not ${ring.highlight}`);
    // The ring's colour, or (Chromium draws forced colours' rings a little
    // translucent) that colour at least half over the window's white.
    const ringColour = [r, g, b];
    const ringPixel = (pixel) => {
      const most = ringColour.reduce((m, c, i) => (255 - c > 255 - ringColour[m] ? i : m), 0);
      const alpha = (255 - pixel[most]) / (255 - ringColour[most]);
      return alpha >= 0.5 && pixel.every((c, i) => Math.abs(c - (255 - alpha * (255 - ringColour[i]))) < 24);
    };
    const shot = path.join(options.artifacts, `focus-ring-${mode.replace(' ', '-')}.png`);
    const drawn = darkShare(await page.screenshot({ clip: ring.box, path: shot }), ringPixel);
    check(drawn > 0.1, `${what}: ${(drawn * 100).toFixed(1)} % of the pixels around the control are the ring's (${shot})`);
  }
  if (session) {
    await forceColours('none');
    await session.detach();
  }
  console.log(`ok: the focus ring on "${name}"`);
}

// Waits until the focus is on that element: the window may move it only
// when its event loop comes to the key or the click (10 s at most).
async function expectFocus(page, role, name) {
  const element = await theAccessible(page, role, name);
  const focused = await page
    .waitForFunction((e) => e === document.activeElement, { timeout: 10000, polling: 50 }, element)
    .then(() => true, () => false);
  const active = await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80));
  check(focused, `the focus is not on the ${role} "${name}" but on ${active}`);
}

// The mirror: each control of the window is an HTML element that a screen
// reader finds by its role and name, over its control, invisible, with
// clicks going through to the window. Typed into, set or chosen, an element
// sets its control; an activated button presses its own; what the window
// shows (its values, what is typed in it) the elements show; and Tab among
// them moves the window's focus in the window's order, with theirs. Runs in
// Chromium (its accessibility tree over CDP) and Firefox (WebDriver BiDi's
// accessibility locator).
async function driveMirror(browser, run, address, options) {
  const page = await openPage(browser, run);
  await start(page, address);
  const tree = run.browser === 'chromium' ? await page.createCDPSession() : null;
  const checker = new Checker(options, run.ratio, page, '.');
  await page
    .waitForFunction(() => document.querySelectorAll('#mirror > *').length > 0, { timeout: 10000 })
    .catch(() => {
      throw new Failure("the page made no elements for the window's controls");
    });

  // Found by role and name, over their controls, letting the pointer through.
  const placed = [
    ...mirrorFields.map((f) => ['textbox', f.name, f.place]),
    ['combobox', mirrorList.name, mirrorList.place],
    ...mirrorButtons.map((b) => ['button', b.name, b.place]),
  ];
  for (const [role, name, place] of placed) {
    const element = await theAccessible(page, role, name);
    const [x, y] = checker.centre(place);
    const there = await element.evaluate((e) => {
      const box = e.getBoundingClientRect();
      const centre = [box.left + box.width / 2, box.top + box.height / 2];
      const hit = document.elementFromPoint(...centre);
      const style = getComputedStyle(e);
      // The window's element, or in Qt 6.8 the shadow host inside it.
      const window = document.getElementById('qtcanvas');
      const onWindow = Boolean(hit) && window.contains(hit);
      return { centre, hit: hit && hit.id, onWindow, opacity: style.opacity, display: style.display, text: e.textContent };
    });
    check(
      Math.abs(there.centre[0] - x) <= 1 && Math.abs(there.centre[1] - y) <= 1,
      `the ${role} "${name}" lies at ${there.centre}, its control at ${x},${y}`,
    );
    check(
      there.onWindow && there.opacity === '0' && there.display !== 'none',
      `the ${role} "${name}" shows or takes the pointer: ${JSON.stringify(there)}`,
    );
    if (role === 'button') check(there.text === name, `the button "${name}" reads "${there.text}"`);
  }
  for (const name of mirrorImages) await theAccessible(page, 'img', name);
  const items = await (await theAccessible(page, 'combobox', mirrorList.name)).evaluate((e) =>
    [...e.options].map((option) => option.textContent),
  );
  check(JSON.stringify(items) === JSON.stringify(mirrorList.items), `the list holds ${JSON.stringify(items)}`);
  check(
    (await accessible(page, 'status', 'Label7')).length === 0 && (await accessible(page, 'StaticText', 'f1')).length === 0,
    'a caption or the one-pixel label is an element of its own',
  );
  const first = Object.fromEntries([
    ...mirrorFields.map((f) => [f.name, '']),
    [mirrorList.name, mirrorList.items[0]],
    ...mirrorValues.map((v) => [v.name, v.first]),
  ]);
  await expectShown(page, tree, 'mirror-first', first);
  if (tree) await printTree(tree);
  const noCurve = await plotTells(page, tree);
  check(noCurve.startsWith('Nessuna curva. '), `before any click the plot tells "${noCurve}"`);
  await page.evaluate(countAnnouncements);

  // The worked example: f1 set as assistive technology sets a value, the
  // rest typed into the elements, "Ampiezza" activated with the keyboard.
  await (await theAccessible(page, 'textbox', 'f1')).evaluate((e, text) => {
    e.value = text;
    e.dispatchEvent(new Event('input', { bubbles: true }));
  }, mirrorFields[0].text);
  for (const field of mirrorFields.slice(1)) {
    await (await theAccessible(page, 'textbox', field.name)).focus();
    await page.keyboard.type(field.text, { delay: 10 });
  }
  await (await theAccessible(page, 'button', 'Ampiezza')).focus();
  await page.keyboard.press('Enter');
  await expectShown(page, tree, 'mirror-designed', {
    ...Object.fromEntries(mirrorFields.map((f) => [f.name, f.text])),
    ...Object.fromEntries(mirrorValues.map((v) => [v.name, v.designed])),
  });
  const fmaxEcho = (fMax) => ['--label', '8880', '6720', '0', fMax];
  await checker.expect('mirror-amplitude', `grid,amplitude:${workedExample}`, [
    '--design-labels',
    workedExample,
    ...fmaxEcho('5000'),
  ]);
  // One sentence of the values with their captions, one of the curve.
  const afterAmpiezza = await expectTold(page, 'mirror-told-amplitude', { values: 1, curve: 1 });
  const valuesTold = mirrorValues.map((v) => `${v.name} ${v.designed}`).join('; ');
  check(afterAmpiezza.values[0] === valuesTold, `the values are told as "${afterAmpiezza.values[0]}"`);
  check(toldAmplitude.test(afterAmpiezza.curve[0]), `the curve is told as "${afterAmpiezza.curve[0]}"`);
  const amplitudeTells = await plotTells(page, tree);
  check(amplitudeTells.startsWith(`${afterAmpiezza.curve[0]} `), `the plot tells "${amplitudeTells}"`);
  // The window's fields, list and values look as they do when typed into
  // the window itself.
  const reference = await openPage(browser, run);
  await start(reference, address, 'first frame of the reference');
  await plotWorkedExample(reference, run, new Checker(options, run.ratio, reference, '.'), 'mirror-reference');
  await reference.mouse.move(5, 660);
  const column = { x: 720, y: 28, width: 245, height: 296 };
  const shot = async (on, name) => {
    await on.bringToFront();
    return on.screenshot({ path: path.join(options.artifacts, `${name}.png`), clip: column });
  };
  check(
    (await shot(reference, 'mirror-column-reference')).equals(await shot(page, 'mirror-column')),
    `the fields set through the elements do not look typed (${options.artifacts}/mirror-column.png, ` +
      'mirror-column-reference.png)',
  );
  checkConsole(reference);
  await reference.close();
  await page.bringToFront();

  // Typed into the window, the text shows in its element; chosen in the
  // list's element, the filter type goes into the window's list; "Fase "
  // activated as assistive technology clicks.
  // The keys go to the window's own element, as when the page starts (a
  // click does not give it the page's focus back: Qt cancels the pointer's
  // press).
  await page.evaluate(focusWindow);
  await type(page, run, checker.centre(mirrorFields[3].place), '6000');
  check(
    !(await page.evaluate(() => document.getElementById('mirror').contains(document.activeElement))),
    'a click on the window put the focus among the elements',
  );
  await expectShown(page, tree, 'mirror-typed-in-window', { Fmax: '6000' });
  await (await theAccessible(page, 'combobox', mirrorList.name)).select('Chebyschev');
  await (await theAccessible(page, 'button', 'Fase ')).evaluate((e) => e.click());
  await expectShown(page, tree, 'mirror-phase', { [mirrorList.name]: 'Chebyschev', 'Freq.max': '6000' });
  // The tab brought to the front again may have its window repainted (the
  // grid drawn anew, as for any repaint the system asks for) before the
  // phase or after it.
  const mirrorPhase = 'phase:1000/2000/50/6000/1/Chebyschev';
  const mirrorPhaseShown = [
    `grid,amplitude:${workedExample},${mirrorPhase}`,
    `grid,amplitude:${workedExample},grid,${mirrorPhase}`,
    `grid,amplitude:${workedExample},${mirrorPhase},grid`,
  ];
  await checker.expect('mirror-phase', mirrorPhaseShown, [
    '--design-labels',
    workedExample,
    ...fmaxEcho('6000'),
  ]);
  // "Fase " shows only the Fmax echo: the values told again, once.
  const afterFase = await expectTold(page, 'mirror-told-phase', { values: 2, curve: 2 });
  check(toldPhase.test(afterFase.curve[1]), `the phase is told as "${afterFase.curve[1]}"`);
  const bothTell = await plotTells(page, tree);
  check(
    bothTell.startsWith(`${afterFase.curve[0]} ${afterFase.curve[1]} `),
    `with both curves the plot tells "${bothTell}"`,
  );

  // Tab from R (the window's focus is on Fmax, clicked above): the window's
  // order, the window's focus moving with the element's. Keys sent to the
  // window itself go where its focus is: into Fmax, whose text Tab selected.
  await (await theAccessible(page, 'textbox', 'R')).focus();
  for (const [i, [role, name]] of mirrorTabs.entries()) {
    await page.keyboard.press('Tab');
    await expectFocus(page, role, name);
    if (i > 0) continue;
    await checkFocusRing(page, run, options, name);
    await page.evaluate(focusWindow);
    await page.keyboard.type('7', { delay: 10 });
    await expectShown(page, tree, 'mirror-tab-window-focus', { R: '50', Fmax: '7', passo: '1' });
    await (await theAccessible(page, role, name)).focus();
  }
  // On from the window's last control, the focus leaves the window for the
  // licences link; back, it returns to that control.
  await page.keyboard.press('Tab');
  check(
    await page.evaluate(() => document.activeElement === document.querySelector('#about a')),
    'Tab from the last control did not go on to the licences link',
  );
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await expectFocus(page, 'textbox', 'f2');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await expectFocus(page, 'button', 'Reset');
  await page.keyboard.press(' ');
  await checker.expect('mirror-reset', 'grid', ['--design-labels', workedExample, ...fmaxEcho('6000')]);
  console.log('ok: mirror-tab');
  const afterReset = await plotTells(page, tree);
  check(afterReset.startsWith('Nessuna curva. '), `after "Reset" the plot tells "${afterReset}"`);
  await expectTold(page, 'mirror-told-reset', { values: 2, curve: 2 });
  // A click on the window while the page's focus is among the elements: the
  // clicked field's element takes it, and what is typed reaches the field.
  // The keys wait until the focus is there (expectFocus waits for it): sent
  // sooner, they would go wherever it was before.
  await press(page, run, checker.centre(mirrorFields[0].place));
  await expectFocus(page, 'textbox', 'f1');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.type('900', { delay: 10 });
  await expectShown(page, tree, 'mirror-clicked', { f1: '900', Fmax: '7' });

  // A phone: the fields ask for a keyboard of numbers, and the elements
  // keep to their controls on the page scaled to fit.
  if (tree) {
    const phonePage = await openPage(browser, { ...run, ratio: phone.ratio, touch: true }, {
      width: phone.width,
      height: phone.height,
      isMobile: true,
    });
    await start(phonePage, address, 'first frame on the phone');
    await phonePage.waitForFunction(() => document.querySelectorAll('#mirror input').length > 0);
    const modes = await phonePage.evaluate(() =>
      [...document.querySelectorAll('#mirror input')].map((e) => e.getAttribute('inputmode')),
    );
    check(modes.length === 5 && modes.every((mode) => mode === 'decimal'), `the phone's fields ask for ${modes}`);
    const there = await (await theAccessible(phonePage, 'button', 'Reset')).evaluate((e) => {
      const box = e.getBoundingClientRect();
      return [box.left + box.width / 2, box.top + box.height / 2];
    });
    const [x, y] = checker.centre(reset);
    check(Math.abs(there[0] - x) <= 1 && Math.abs(there[1] - y) <= 1, `on the phone "Reset" lies at ${there}`);
    checkConsole(phonePage);
    await phonePage.close();
    console.log('ok: mirror-phone');
  }
  checkConsole(page);
  console.log(`PASS: ${options.run}`);
  return 0;
}

if (require.main === module) {
  main().then(
    (status) => process.exit(status),
    (error) => {
      console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
      process.exit(1);
    },
  );
}

// What the runs in other browsers' drivers share with these: the server, the
// controls' places, the worked example, the checkers and the failures.
module.exports = {
  Checker,
  Failure,
  ampiezza,
  captions,
  check,
  failures,
  fase,
  faultyServer,
  fields,
  focusWindow,
  heldDownload,
  holdStallTimers,
  isQt64,
  unscripted,
  keepViolations,
  strictPolicy,
  label,
  mirrorButtons,
  mirrorFields,
  mirrorImages,
  mirrorList,
  mirrorTabs,
  mirrorValues,
  reset,
  serve,
  unplug,
  workedExample,
};
