// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page in WebKit, the engine of Safari and of every browser on an
// iPhone, as Debian ships it: WebKitGTK's MiniBrowser, driven through
// WebKitWebDriver (W3C WebDriver, spoken here over plain HTTP) in an X
// server of its own (xvfb-run). The same checks as page_test.cjs's where
// WebDriver can make them:
//
//   node webkit_test.cjs --page DIR --run RUN --plot-checker E2E_CHECKER
//        --label-checker E2E_CHECKER_JS --artifacts DIR
//
// RUN is one of: webkit (the worked example's plot pixel for pixel against
// the Linux program's, then fields typed into during a long click, which
// must arrive as typed while the sweep goes on), webkit-phone (a window of
// a phone's size) and webkit-failures (each way the page can fail to start).
//
// WebDriver has no hook into a page before its scripts run, nor the
// console: the page is served from a copy whose index.html starts with a
// script of the test's own, which keeps what the console was told and, in
// the failures' run, takes away what a failure needs taken away.
//
// Exit status 0 when everything holds, 77 (skipped) when WebKitWebDriver or
// MiniBrowser is not installed or there is no X display, 1 on a failure,
// with screenshots left in the artifacts folder.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const shared = require('./page_test.cjs');

const { Checker, Failure, check, fields, ampiezza, fase, reset, workedExample } = shared;

const driverProgram = '/usr/bin/WebKitWebDriver';
// WebKitGTK's own browser, in the library's folder of the machine's
// architecture: the GTK 3 build's, else the GTK 4 one's.
const miniBrowser = (() => {
  const candidates = [];
  for (const folder of fs.existsSync('/usr/lib') ? fs.readdirSync('/usr/lib') : []) {
    for (const webkit of ['webkit2gtk-4.1', 'webkitgtk-6.0']) {
      candidates.push(path.join('/usr/lib', folder, webkit, 'MiniBrowser'));
    }
  }
  candidates.sort((a, b) => Number(b.includes('webkit2gtk-4.1')) - Number(a.includes('webkit2gtk-4.1')));
  return candidates.find((candidate) => fs.existsSync(candidate)) || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
})();

const runs = {
  // Served with the strict policy (shared.strictPolicy) on every answer:
  // WebKit has no run of hosts of its own.
  webkit: { viewport: { width: 1280, height: 1024 }, drive: driveWindow, strict: true },
  'webkit-phone': { viewport: { width: 390, height: 844 }, drive: drivePhone },
  'webkit-failures': { viewport: { width: 1280, height: 1024 }, drive: driveFailures },
  'webkit-mirror': { viewport: { width: 1280, height: 1024 }, drive: driveMirror },
};

// The long click: 2e8 points, which no engine sweeps in the time the
// typing takes.
const longSweep = { fMax: '20000', step: '0.0001' };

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

// --- WebDriver over HTTP -------------------------------------------------------

function request(port, method, where, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
    const headers = data ? { 'Content-Type': 'application/json', 'Content-Length': data.length } : {};
    const sent = http.request({ host: '127.0.0.1', port, method, path: where, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        let answer;
        try {
          answer = JSON.parse(text);
        } catch (error) {
          reject(new Error(`WebDriver answered ${method} ${where} with ${response.statusCode}: ${text.slice(0, 200)}`));
          return;
        }
        if (response.statusCode !== 200) {
          const { error, message } = answer.value || {};
          reject(new Error(`WebDriver ${method} ${where}: ${error}: ${message}`));
          return;
        }
        resolve(answer.value);
      });
    });
    sent.on('error', reject);
    if (data) sent.write(data);
    sent.end();
  });
}

// A port nobody listens on, for the driver to take.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver and the one session it holds: MiniBrowser, in
// automation mode, with a profile of its own.
class WebKit {
  static async start(profile, capabilities = {}) {
    const port = await freePort();
    const log = fs.openSync(path.join(profile, 'driver.log'), 'w');
    const driver = childProcess.spawn(driverProgram, [`--port=${port}`, '--host=127.0.0.1'], {
      stdio: ['ignore', log, log],
      env: { ...process.env, HOME: profile, XDG_CACHE_HOME: profile, XDG_DATA_HOME: profile, LANG: 'en_US.UTF-8' },
    });
    fs.closeSync(log);
    const exited = new Promise((resolve) => driver.once('exit', resolve));
    const webkit = new WebKit(port, driver, exited);
    for (const deadline = Date.now() + 30000; ; ) {
      try {
        const status = await request(port, 'GET', '/status');
        if (status.ready !== false) break;
      } catch (error) {
        check(Date.now() < deadline, `WebKitWebDriver did not answer: ${error.message}`);
        check(driver.exitCode === null, `WebKitWebDriver ended (status ${driver.exitCode})`);
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const session = await request(port, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
          ...capabilities,
        },
      },
    });
    webkit.session = session.sessionId;
    console.log(`${session.capabilities.browserName} ${session.capabilities.browserVersion}`);
    return webkit;
  }

  constructor(port, driver, exited) {
    this.port = port;
    this.driver = driver;
    this.exited = exited;
    this.session = null;
  }

  command(method, what, body) {
    return request(this.port, method, `/session/${this.session}${what}`, body);
  }

  async close() {
    if (this.session) await this.command('DELETE', '').catch(() => {});
    this.session = null;
    if (this.driver.exitCode === null) {
      this.driver.kill();
      await this.exited;
    }
  }

  navigate(url) {
    return this.command('POST', '/url', { url });
  }

  // FUNCTION's body and its arguments, run in the page; its result.
  evaluate(fn, ...args) {
    return this.command('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  // The same for a function that returns a promise.
  evaluateAsync(fn, ...args) {
    const script =
      `const done = arguments[arguments.length - 1];` +
      `Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1)))` +
      `.then(done, (error) => done({ thrown: String(error) }));`;
    return this.command('POST', '/execute/async', { script, args });
  }

  // A window whose page area is WIDTH x HEIGHT CSS pixels, or as near as
  // the browser's own frame lets it be; the area it got.
  async setViewport({ width, height }) {
    let inner = await this.evaluate(() => [innerWidth, innerHeight]);
    for (let tries = 0; tries < 3 && (inner[0] !== width || inner[1] !== height); ++tries) {
      const outer = await this.command('GET', '/window/rect');
      await this.command('POST', '/window/rect', {
        width: outer.width + width - inner[0],
        height: outer.height + height - inner[1],
      });
      inner = await this.evaluate(() => [innerWidth, innerHeight]);
    }
    return { width: inner[0], height: inner[1] };
  }

  // As page.screenshot({ path }) does: the page's visible area, as PNG.
  async screenshot({ path: where } = {}) {
    const png = Buffer.from(await this.command('GET', '/screenshot'), 'base64');
    if (where) fs.writeFileSync(where, png);
    return png;
  }

  perform(actions) {
    return this.command('POST', '/actions', { actions }).then(() => this.command('DELETE', '/actions'));
  }

  click([x, y]) {
    return this.perform([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
  }

  // Keys as a keyboard types them, one down and up a character; "\uE009"
  // is Control.
  keys(sequence) {
    const actions = [];
    for (const step of sequence) {
      if (step.hold) {
        actions.push({ type: 'keyDown', value: step.hold });
        for (const character of step.keys) {
          actions.push({ type: 'keyDown', value: character }, { type: 'keyUp', value: character });
        }
        actions.push({ type: 'keyUp', value: step.hold });
      } else {
        for (const character of step) {
          actions.push({ type: 'keyDown', value: character }, { type: 'keyUp', value: character });
        }
      }
    }
    return this.perform([{ type: 'key', id: 'keyboard', actions }]);
  }
}

// A field clicked, its text selected and replaced by TEXT.
async function type(webkit, place, text) {
  await webkit.click(place);
  await webkit.keys([{ hold: '\uE009', keys: 'a' }, text]);
}

// --- The page as served --------------------------------------------------------

// The test's own first script in the page: the console's errors and the
// page's uncaught ones, kept in window.bandpassConsole; then each of BEFORE.
// A file of the page's folder, as a host's policy may forbid inline scripts.
function consoleKeeper(before) {
  const keeper = () => {
    const kept = { errors: [], log: [] };
    window.bandpassConsole = kept;
    for (const kind of ['error', 'warn', 'log', 'info']) {
      const original = console[kind].bind(console);
      console[kind] = (...parts) => {
        const text = parts.map(String).join(' ');
        kept.log.push(`${kind}: ${text}`);
        if (kind === 'error') kept.errors.push(text);
        original(...parts);
      };
    }
    window.addEventListener('error', (event) => kept.errors.push(`uncaught: ${event.message}`));
    document.addEventListener('securitypolicyviolation', (event) =>
      kept.errors.push(`refused by the policy: ${event.violatedDirective} ${event.blockedURI || 'inline'}`),
    );
    window.addEventListener('unhandledrejection', (event) => {
      const reason = event.reason;
      kept.errors.push(`unhandled: ${reason}${reason && reason.stack ? ` at ${reason.stack}` : ''}`);
    });
  };
  return `(${keeper})();${before.map((f) => `(${f})();`).join('')}\n`;
}

// The page's copy in INTO, its index.html given the test's first script.
function copyPage(pageRoot, into) {
  fs.cpSync(pageRoot, into, { recursive: true });
  const original = fs.readFileSync(path.join(pageRoot, 'index.html'), 'utf8');
  check(/<head>/.test(original), 'the page has no <head>');
  const page = {
    root: into,
    original,
    prepare(...before) {
      fs.writeFileSync(path.join(into, 'bandpass-test-first.js'), consoleKeeper(before.filter(Boolean)));
      fs.writeFileSync(
        path.join(into, 'index.html'),
        original.replace('<head>', '<head><script src="bandpass-test-first.js"></script>'),
      );
    },
  };
  page.prepare();
  return page;
}

async function checkConsole(webkit) {
  const kept = await webkit.evaluate(() => window.bandpassConsole);
  check(kept, 'the page lost the test\'s console keeper');
  check(kept.errors.length === 0, `the console shows errors:\n  ${kept.errors.join('\n  ')}`);
}

// Loads the page until its window shows and is painted; the time from
// navigation to that first frame, printed for the record.
async function start(webkit, address, what = 'first frame') {
  const started = Date.now();
  await webkit.navigate(address);
  for (const deadline = Date.now() + 30000; ; ) {
    const shown = await webkit.evaluate(() => {
      const element = document.getElementById('qtcanvas');
      return element && element.style.display === 'block';
    });
    if (shown) break;
    if (Date.now() > deadline) {
      const said = await webkit.evaluate(() => ({
        status: document.getElementById('status').textContent,
        log: window.bandpassConsole ? window.bandpassConsole.log : [],
      }));
      throw new Failure(`the page did not start; it says "${said.status}"; its console:\n  ${said.log.join('\n  ')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await webkit.evaluateAsync(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const ms = Date.now() - started;
  console.log(`${what} after ${ms} ms`);
  return ms;
}

// --- The runs --------------------------------------------------------------------

// Label16 echoes Fmax at each click of "Ampiezza" or "Fase ".
const echo = (fMax) => ['--design-labels', workedExample, '--label', '8880', '6720', '0', fMax];

// The worked example, its plot and labels as the Linux program shows
// them; then a long click, typed into while it draws.
async function driveWindow(webkit, run, address, options) {
  await start(webkit, address);
  const language = await webkit.evaluate(() => navigator.language);
  console.log(`the page's language: ${language}`);
  const checker = new Checker(options, 1, webkit, '.');
  await checker.expect(
    'shown',
    'grid',
    shared.captions.flatMap((text, i) => shared.label(i, text)),
  );
  for (const [text, place] of fields) await type(webkit, checker.centre(place), text);
  await webkit.click(checker.centre(ampiezza));
  await checker.expect('amplitude', `grid,amplitude:${workedExample}`, echo('5000'));
  await webkit.click(checker.centre(fase));
  await checker.expect('phase', `grid,amplitude:${workedExample},phase:${workedExample}`, echo('5000'));

  await typeDuringLongClick(webkit, checker);
  await checkConsole(webkit);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// How far the blue curve reaches across the plot on a screenshot.
function reach(checker, shot) {
  const result = checker.run('plot', ['reach', shot, '0', '0']);
  check(result.status === 0, `e2e_checker reach ${shot}: ${result.stderr}`);
  const [first, last, columns, edge] = result.stdout.trim().split(' ').map(Number);
  return { first, last, columns, edge };
}

// "Ampiezza" on 2e8 points; while it draws, Fmax and the step are typed
// back to the worked example's, the drawing held by the program after two
// slices until the typing is done (the trace shows it). The curve must be
// short of the plot's right edge once the typing is done, and grow after
// it: the keys came while the sweep ran. "Reset" then ends it, and the next
// "Ampiezza" must draw the worked example: every key arrived, in order.
async function typeDuringLongClick(webkit, checker) {
  await webkit.click(checker.centre(reset));
  await type(webkit, checker.centre(fields[3][1]), longSweep.fMax);
  await type(webkit, checker.centre(fields[4][1]), longSweep.step);
  await checker.expect('long-click-ready', 'grid', echo('5000'));

  // The program lets two slices of the sweep through, then holds its
  // drawing (app/trace.h) until the typing is done: the keys meet the sweep
  // part way, on any machine. Its trace shows the order.
  await webkit.evaluate(() => {
    window.bandpassTrace = [];
    window.bandpassHoldDrawing = 2;
  });
  await webkit.click(checker.centre(ampiezza));
  const asked = Date.now();
  await type(webkit, checker.centre(fields[3][1]), fields[3][0]);
  await type(webkit, checker.centre(fields[4][1]), fields[4][0]);
  const typed = Date.now() - asked;
  const order = await webkit.evaluate(() => {
    window.bandpassTrace.push('typed');
    window.bandpassHoldDrawing = false;
    return window.bandpassTrace.slice();
  });
  const drawn = order.filter((line) => line === 'slice-end').length;
  check(
    drawn === 2 && order.includes('slice-held') && !order.includes('drawing-end'),
    `the typing did not meet the sweep part way and held: ${JSON.stringify(order.slice(0, 12))}`,
  );
  const afterTyping = path.join(checker.options.artifacts, 'long-click-typed.png');
  await webkit.screenshot({ path: afterTyping });
  const then = reach(checker, afterTyping);
  console.log(`long click: typed in ${typed} ms; the curve then reached column ${then.last} of ${then.edge}`);
  check(
    then.last < then.edge,
    `the long sweep had ended when the typing was done: it proves nothing (${afterTyping})`,
  );
  const later = path.join(checker.options.artifacts, 'long-click-later.png');
  for (const deadline = Date.now() + 20000; ; ) {
    await webkit.screenshot({ path: later });
    const now = reach(checker, later);
    if (now.last > then.last) {
      console.log(`long click: the curve went on to column ${now.last}`);
      break;
    }
    check(Date.now() < deadline, `after the typing the long sweep drew no further (${later})`);
  }

  await webkit.click(checker.centre(reset));
  await checker.expect('long-click-reset', 'grid', echo(longSweep.fMax), 120000);
  await webkit.click(checker.centre(ampiezza));
  await checker.expect('long-click-typed-example', `grid,amplitude:${workedExample}`, echo('5000'));
}

// The page's smallest window, in CSS pixels: a narrower page scrolls to it.
const smallestWindow = { width: 1000, height: 680 };

// The window's page area made SIZE (or as near as it goes), and Qt's
// window following it, at least as large as it goes.
async function resizeTo(webkit, size) {
  const got = await webkit.setViewport(size);
  for (const deadline = Date.now() + 10000; ; ) {
    const width = await webkit.evaluate(() => document.getElementById('qtcanvas').getBoundingClientRect().width);
    if (width === Math.max(got.width, smallestWindow.width)) return got;
    check(Date.now() < deadline, `the window is ${width} CSS pixels wide in a page of ${got.width}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// In a window narrower than the program's: the page unscaled, the window at
// its smallest width and as high as the page above the licences link, which
// stays in view; the page scrolls sideways to the rest of the window. A
// screenshot to SHOT.
async function checkNarrow(webkit, shot) {
  const shown = await webkit.evaluate(() => {
    const screen = document.getElementById('qtcanvas');
    const window =
      screen.tagName === 'CANVAS'
        ? screen
        : screen.querySelector('#qt-shadow-container').shadowRoot.querySelector('canvas.qt-window-content');
    const box = window.getBoundingClientRect();
    const link = document.querySelector('#about a').getBoundingClientRect();
    // What reaches past the window's right edge, shadow roots included: said
    // when the page is wider than the window.
    const beyond = [];
    const walk = (root) => {
      for (const element of root.querySelectorAll('*')) {
        const edge = element.getBoundingClientRect().right + scrollX;
        if (edge > box.right + scrollX) {
          beyond.push(`${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}` +
            `${element.className && typeof element.className === 'string' ? `.${element.className.trim().split(/\s+/).join('.')}` : ''} to ${edge}`);
        }
        if (element.shadowRoot) walk(element.shadowRoot);
      }
    };
    walk(document);
    return {
      beyond: beyond.slice(0, 6),
      fit: document.documentElement.classList.contains('fit'),
      coarse: matchMedia('(pointer: coarse)').matches,
      touchPoints: navigator.maxTouchPoints,
      page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      inner: [innerWidth, innerHeight],
      css: [box.left, box.top, box.width, box.height],
      drawn: [window.width, window.height],
      link: [link.top, link.bottom],
    };
  });
  console.log(`phone-sized: ${JSON.stringify(shown)}`);
  await webkit.screenshot({ path: shot });
  check(!shown.fit, `a desktop WebKit's page is scaled to fit: ${JSON.stringify(shown)}`);
  check(
    shown.page[0] === smallestWindow.width && shown.page[1] <= shown.inner[1],
    `the page does not scroll sideways to the whole window, and only so: ${JSON.stringify(shown)}`,
  );
  check(
    shown.css[0] === 0 && shown.css[1] === 0 && shown.css[2] === smallestWindow.width &&
      shown.css[3] >= smallestWindow.height && shown.link[0] >= shown.css[3] && shown.link[1] <= shown.inner[1],
    `the window is not at its smallest width, above the licences link: ${JSON.stringify(shown)}`,
  );
  check(
    shown.drawn[0] === Math.floor(shown.css[2]) && shown.drawn[1] === Math.floor(shown.css[3]),
    `the window is not drawn at one device pixel a CSS pixel: ${JSON.stringify(shown)}`,
  );
}

// A phone's size. WebKitGTK is a desktop engine: its pointer is fine, it
// ignores the page's viewport and has no touch screen to offer (WebDriver's
// touch pointers arrive as a mouse's), so the page is not scaled to fit as
// on an iPhone; the window keeps its smallest width, which the page scrolls
// to, fills the height above the licences link, in view, and is drawn at
// one device pixel a CSS pixel. Opened
// there, and again with the worked example plotted at the desktop's size:
// back at that size, the plot is what it was, with the grid drawn again
// over it, as after any resize.
async function drivePhone(webkit, run, address, options) {
  const got = await webkit.setViewport(run.viewport);
  console.log(`the window's page area: ${got.width} x ${got.height} (asked for ${run.viewport.width} x ${run.viewport.height})`);
  await start(webkit, address, 'first frame in a phone-sized window');
  await checkNarrow(webkit, path.join(options.artifacts, 'phone.png'));

  const desktop = runs.webkit.viewport;
  await resizeTo(webkit, desktop);
  const checker = new Checker(options, 1, webkit, '.');
  for (const [text, place] of fields) await type(webkit, checker.centre(place), text);
  await webkit.click(checker.centre(ampiezza));
  await checker.expect('amplitude', `grid,amplitude:${workedExample}`, echo('5000'));
  await resizeTo(webkit, run.viewport);
  await checkNarrow(webkit, path.join(options.artifacts, 'phone-plotted.png'));
  await resizeTo(webkit, desktop);
  await checker.expect('widened', `grid,amplitude:${workedExample},grid`, echo('5000'));

  // What WebDriver's touch pointer gives the page: noted, not judged, as
  // this engine's driver has had none to offer (its taps arrive as a
  // mouse's), and one that has would want a test of its own.
  await webkit.evaluate(() => {
    window.bandpassPointers = [];
    addEventListener('pointerdown', (event) => window.bandpassPointers.push(event.pointerType), true);
  });
  await webkit.perform([
    {
      type: 'pointer',
      id: 'finger',
      parameters: { pointerType: 'touch' },
      actions: [
        { type: 'pointerMove', x: 100, y: 100, origin: 'viewport' },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
  const pointers = await webkit.evaluate(() => window.bandpassPointers);
  console.log(`a tap of WebDriver's touch pointer reaches the page as: ${pointers.join(', ') || 'nothing'}`);
  await checkConsole(webkit);
  console.log(`PASS: ${options.run}`);
  return 0;
}

// Each failure of the Chromium and Firefox runs, through the same faulty
// server: the sentence, the spinner stopped, no animation running, the
// window hidden. The stall's 30 s clock is the test's (held timers in the
// page, fired once the page waits on one); the abort and the exit come from
// the runtime's own functions once the window shows.
async function driveFailures(webkit, run, address, options, server, page) {
  const qt64 = shared.isQt64(page.root);
  const faults = shared.faultyServer(server);
  // WebDriver's limit on a script is a timer in the page too, of 30 s by
  // default: the page's held 30 s timers would hold it as well, and firing
  // them would end the script that fires them.
  await webkit.command('POST', '/timeouts', { script: 45000 });
  const says = () =>
    webkit.evaluate(() => ({
      failed: document.getElementById('loading').classList.contains('failed'),
      text: document.getElementById('status').textContent,
      spinner: getComputedStyle(document.querySelector('#loading .spinner')).display,
      animations: document.getAnimations().filter((animation) => animation.playState === 'running').length,
      window: document.getElementById('qtcanvas').style.display,
    }));
  for (const failure of shared.failures) {
    if (failure.qt === '6.4' && !qt64) continue;
    if (failure.holdsLoad) {
      // WebKitWebDriver runs no command in a page whose load is held, not
      // even after its own limit on the load.
      console.log(`not here: ${failure.name} (the page's load is held, and WebDriver with it)`);
      continue;
    }
    page.prepare(failure.before, shared.holdStallTimers);
    server.missing = new Set(failure.missing ? [failure.missing] : []);
    Object.assign(faults, { file: null, kind: null, edit: null }, failure.fault);
    faults.headers = failure.headers || {};
    faults.hold = faults.kind === 'hold' ? shared.heldDownload() : null;
    faults.runtime = Boolean(failure.after);
    faults.noRuntime = false;
    const where = failure.file ? `file://${path.join(page.root, 'index.html')}` : address;
    if (failure.after) {
      await start(webkit, where, `${failure.name}: first frame`);
      check(!faults.noRuntime, `${failure.name}: the program's script has no exit() or _abort() where the test looks`);
      await webkit.evaluate((how) => {
        setTimeout(() => (how === 'exit' ? window.bandpassRuntime.exit(0) : window.bandpassRuntime.abort()));
      }, failure.after);
    } else {
      await webkit.navigate(where);
    }
    if (faults.hold) {
      await faults.hold.firstPart;
      for (const deadline = Date.now() + 30000; ; ) {
        if (await webkit.evaluate(() => window.bandpassStallClock.pending() > 0)) break;
        check(Date.now() < deadline, `${failure.name}: the page keeps no 30 s limit on the held download`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      const before = await says();
      check(!before.failed, `${failure.name}: the page failed before its limit ran out: "${before.text}"`);
      await webkit.evaluate(() => window.bandpassStallClock.fire());
    }
    if (failure.unscripted) {
      await shared.unscripted((fn) => webkit.evaluate(fn), failure);
      continue;
    }
    let shown;
    for (const deadline = Date.now() + 30000; ; ) {
      shown = await says();
      if (shown.failed) break;
      check(Date.now() < deadline, `${failure.name}: the page did not fail; it says "${shown.text}"`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const name = failure.name.replace(/[^A-Za-z0-9]+/g, '-');
    // The screenshot once the page has drawn what it says: WebDriver's is of
    // the frame last drawn.
    await webkit.evaluateAsync(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    await webkit.screenshot({ path: path.join(options.artifacts, `failure-${name}.png`) });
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
      const after = await says();
      check(
        after.failed && after.text === shown.text && after.window !== 'block',
        `${failure.name}: once the download went on, the page says "${after.text}"`,
      );
    }
    console.log(`ok: ${failure.name}: "${shown.text}"`);
  }
  faults.restore();
  server.missing = new Set();
  console.log(`PASS: ${options.run}`);
  return 0;
}

// --- The mirror, as WebKit's accessibility tree has it --------------------------

// The page's elements for the window's controls with what WebKit tells
// assistive technology of them: WebDriver's computed role and label of
// each element in the mirror, and what it shows (a field's or list's
// value, a live region's text).
async function mirrorElements(webkit) {
  const found = await webkit.command('POST', '/elements', { using: 'css selector', value: '#mirror > *' });
  const elements = [];
  for (const reference of found) {
    const id = Object.values(reference)[0];
    const role = await webkit.command('GET', `/element/${id}/computedrole`);
    const name = await webkit.command('GET', `/element/${id}/computedlabel`);
    elements.push({ id, role, name, reference });
  }
  return elements;
}

// WebKit gives a list (<select>) the role of a pop-up button, as VoiceOver
// calls it, where the other engines say combo box.
const listRoles = ['combobox', 'button'];

function theElement(elements, roles, name) {
  const found = elements.filter((e) => roles.includes(e.role) && (e.name === name || e.name === name.trim()));
  check(found.length === 1, `WebKit's tree has ${found.length} ${roles.join(' or ')} named "${name}", not one`);
  return found[0];
}

// What each control named in WANTED shows, polled until all match (20 s at
// most).
async function expectShown(webkit, elements, what, wanted) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const shown = {};
    for (const name of Object.keys(wanted)) {
      const element = elements.find((e) => e.name === name || e.name === name.trim());
      check(element, `WebKit's tree has nothing named "${name}"`);
      shown[name] = await webkit.evaluate((e) => (e.tagName === 'OUTPUT' ? e.textContent : e.value), element.reference);
    }
    const wrong = Object.entries(wanted).filter(([name, value]) => shown[name] !== value);
    if (wrong.length === 0) {
      console.log(`ok: ${what}`);
      return;
    }
    check(
      Date.now() < deadline,
      `${what}: WebKit's tree says ${wrong.map(([name]) => `${name} = ${JSON.stringify(shown[name])}`).join(', ')}` +
        `, not ${wrong.map(([, value]) => JSON.stringify(value)).join(', ')}`,
    );
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Waits until the page's focus is on ELEMENT (10 s at most): the window
// moves it when its event loop comes to the key.
async function expectFocus(webkit, element, what) {
  for (const deadline = Date.now() + 10000; ; ) {
    if (await webkit.evaluate((e) => e === document.activeElement, element.reference)) return;
    const active = await webkit.evaluate(() => document.activeElement.outerHTML.slice(0, 80));
    check(Date.now() < deadline, `the focus is not on ${what} but on ${active}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Every control found by role and name; f1 set as assistive technology
// sets a value, the other fields typed into their elements, "Ampiezza"
// activated with the keyboard, and the component values read back; the
// plot as Linux draws it; Tab moving the element focus and the window's
// together, in the window's order.
async function driveMirror(webkit, run, address, options) {
  await start(webkit, address);
  const checker = new Checker(options, 1, webkit, '.');
  for (const deadline = Date.now() + 10000; ; ) {
    if (await webkit.evaluate(() => document.querySelectorAll('#mirror > *').length > 0)) break;
    check(Date.now() < deadline, "the page made no elements for the window's controls");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const elements = await mirrorElements(webkit);
  console.log(
    `WebKit's tree of the mirror:\n  ${elements
      .filter((e) => e.role !== 'generic' && e.role !== '')
      .map((e) => `${e.role} ${JSON.stringify(e.name)}`)
      .join('\n  ')}`,
  );
  for (const field of shared.mirrorFields) theElement(elements, ['textbox'], field.name);
  const list = theElement(elements, listRoles, shared.mirrorList.name);
  const items = await webkit.evaluate((e) => [...e.options].map((option) => option.textContent), list.reference);
  check(JSON.stringify(items) === JSON.stringify(shared.mirrorList.items), `the list holds ${JSON.stringify(items)}`);
  for (const button of shared.mirrorButtons) theElement(elements, ['button'], button.name);
  for (const value of shared.mirrorValues) theElement(elements, ['status'], value.name);
  for (const image of shared.mirrorImages) theElement(elements, ['image', 'img'], image);
  await expectShown(webkit, elements, 'mirror-first', {
    ...Object.fromEntries(shared.mirrorFields.map((f) => [f.name, ''])),
    [shared.mirrorList.name]: shared.mirrorList.items[0],
    ...Object.fromEntries(shared.mirrorValues.map((v) => [v.name, v.first])),
  });

  const [f1, ...rest] = shared.mirrorFields;
  await webkit.evaluate(
    (e, text) => {
      e.value = text;
      e.dispatchEvent(new Event('input', { bubbles: true }));
    },
    theElement(elements, ['textbox'], f1.name).reference,
    f1.text,
  );
  for (const field of rest) {
    const element = theElement(elements, ['textbox'], field.name);
    await webkit.evaluate((e) => e.focus(), element.reference);
    await expectFocus(webkit, element, `the field "${field.name}"`);
    await webkit.keys([field.text]);
  }
  const ampiezzaElement = theElement(elements, ['button'], 'Ampiezza');
  await webkit.evaluate((e) => e.focus(), ampiezzaElement.reference);
  await expectFocus(webkit, ampiezzaElement, 'the button "Ampiezza"');
  await webkit.keys(['\uE007']); // Enter
  await expectShown(webkit, elements, 'mirror-designed', {
    ...Object.fromEntries(shared.mirrorFields.map((f) => [f.name, f.text])),
    ...Object.fromEntries(shared.mirrorValues.map((v) => [v.name, v.designed])),
  });
  await checker.expect('mirror-amplitude', `grid,amplitude:${workedExample}`, echo('5000'));

  // Tab from R: after the first Tab the keys sent to the window itself go
  // into Fmax, where its focus moved with the element's.
  const r = theElement(elements, ['textbox'], 'R');
  await webkit.evaluate((e) => e.focus(), r.reference);
  await expectFocus(webkit, r, 'the field "R"');
  for (const [i, [role, name]] of shared.mirrorTabs.entries()) {
    await webkit.keys(['\uE004']); // Tab
    const element = theElement(elements, role === 'combobox' ? listRoles : [role], name);
    await expectFocus(webkit, element, `the ${role} "${name}"`);
    if (i > 0) continue;
    await webkit.evaluate(shared.focusWindow);
    await webkit.keys(['7']);
    await expectShown(webkit, elements, 'mirror-tab-window-focus', { R: '50', Fmax: '7', passo: '1' });
    await webkit.evaluate((e) => e.focus(), element.reference);
    await expectFocus(webkit, element, `the ${role} "${name}"`);
  }
  console.log('ok: mirror-tab');
  await checkConsole(webkit);
  console.log(`PASS: ${options.run}`);
  return 0;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const run = runs[options.run];
  check(run, `no run named ${options.run}`);
  for (const program of [driverProgram, miniBrowser]) {
    if (!fs.existsSync(program)) {
      console.log(`SKIP: ${program} is not installed (scripts/web.sh installs webkit2gtk-driver)`);
      return 77;
    }
  }
  if (!process.env.DISPLAY) {
    console.log('SKIP: no X display (the test runs in xvfb-run, package xvfb)');
    return 77;
  }
  const pageRoot = path.resolve(options.page);
  check(fs.existsSync(path.join(pageRoot, 'index.html')), `no page in ${pageRoot}`);
  fs.rmSync(options.artifacts, { recursive: true, force: true });
  fs.mkdirSync(options.artifacts, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bandpass-webkit-'));
  let server;
  let webkit;
  try {
    const page = copyPage(pageRoot, path.join(work, 'page'));
    const profile = path.join(work, 'profile');
    fs.mkdirSync(profile);
    server = await shared.serve(page.root);
    if (run.strict) server.headers = { 'Content-Security-Policy': shared.strictPolicy };
    const address = `http://127.0.0.1:${server.address().port}/`;
    webkit = await WebKit.start(profile, run.capabilities);
    if (run.viewport && run.drive !== drivePhone) {
      const got = await webkit.setViewport(run.viewport);
      check(
        got.width === run.viewport.width && got.height === run.viewport.height,
        `the window's page area is ${got.width} x ${got.height}, not ${run.viewport.width} x ${run.viewport.height}`,
      );
    }
    return await run.drive(webkit, run, address, options, server, page);
  } finally {
    if (webkit) await webkit.close();
    if (server && server.listening) await shared.unplug(server);
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.log(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
    process.exit(1);
  },
);
