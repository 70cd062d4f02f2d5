// One way to drive the host's page on either carrier, so a check is written once and runs
// against both: serve mode in Debian's Chromium (Playwright) and the desktop window on a private
// Xvfb desktop (WebKitGTK driven through WebKitWebDriver and selenium-webdriver).
//
// Usage, in a test file:
//
//   import { carriers, openDriver } from "../helpers/pageDriver.mjs";
//   for (const carrier of carriers) {
//     describe(carrier, () => {
//       it("does a thing", async (t) => {
//         const page = await openDriver(carrier, t, { args: ["--dialog-answers", file] });
//         await page.waitFor(() => document.title !== "", null, "a title");
//         assert.equal(await page.evaluate((x) => x + 1, 1), 2);
//         await page.clickButton("Enter Workspace");
//         await page.press("Escape");
//       });
//     });
//   }
//
// A driver offers:
//   carrier              "serve" or "window"
//   host                 the launched host (helpers/host.mjs): appDataDir, stderr(), exited, stop()
//   evaluate(fn, arg)    runs `fn(arg)` in the page (it may be async; `fn` sees only its argument,
//                        and the result must be JSON), resolves with its result
//   waitFor(fn, arg, what)  evaluates until the result is truthy; resolves with it
//   click(css) / clickButton(text)  a real pointer click on an element
//   press(keys)          a key on the focused element: "Escape", "Tab", "Shift+Tab", "Control+2"
//   doubleClick(css)     two primary-button clicks at an element's centre with a person's timing
//                        (each press held 40 ms, 60 ms between them)
//   relaunch()           once the host has ended: a new host on the same app data folder, and
//                        the same stored documents (same Chromium profile and address, or the
//                        window's own store), with a new driver for it
//   close()              ends the browser or WebDriver session, then the host
// Everything is also ended with the test `t`. The window's desktop is shared by a test file.
//
// The window runs `zelvano --webdriver` with WEBKIT_INSPECTOR_SERVER set; WebKitWebDriver joins
// its inspector server (--target) and the host hands the session its own web view.

import { spawn } from "node:child_process";
import net from "node:net";
import { chromium } from "playwright-core";
import { Builder, By, Key } from "selenium-webdriver";
import { startDesktop } from "./desktop.mjs";
import {
  chromiumArgs,
  chromiumExecutable,
  eventually,
  launchHost,
  makeTempDir,
  startHost,
} from "./host.mjs";

/** The carriers every shared check runs on. */
export const carriers = ["serve", "window"];

/** A free loopback port (free when asked; the caller binds it soon after). */
export async function freePort() {
  const server = net.createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

const settle = (ms) => new Promise((later) => setTimeout(later, ms));

/** A person's double-click: how long each press is held, and the pause between the two. */
const humanClick = { holdMs: 40, gapMs: 60 };

/**
 * Opens the host on `carrier` with the page loaded, ended with the test `t`. `args` are extra
 * host options; `dataHome` (from makeTempDir) reuses an app data folder.
 */
export function openDriver(carrier, t, options = {}) {
  const open = carrier === "window" ? openWindowDriver : openServeDriver;
  return open(cleanupStack(t), options);
}

/**
 * For a driver shared by the tests of a `describe`: pass it to openDriver in `before`, and
 * `after(scope.end)`.
 */
export function driverScope() {
  let end = async () => {};
  return {
    after(step) {
      end = step;
    },
    end: () => end(),
  };
}

/**
 * Things to end when the test ends, last started first (a host before its data folder), shared
 * by a driver and the drivers its relaunches open.
 */
function cleanupStack(t) {
  const steps = [];
  t.after(async () => {
    while (steps.length) await steps.pop()();
  });
  return { after: (step) => steps.push(step) };
}

/** The fields and methods shared by both drivers, on top of `evaluate` and its carrier's own. */
function withCommonMethods(driver) {
  driver.waitFor = (fn, arg = null, what = "a condition in the page") =>
    eventually(() => driver.evaluate(fn, arg), what);
  return driver;
}

// ---- serve mode in Chromium -----------------------------------------------------------------

async function openServeDriver(cleanup, { args = [], dataHome, port, profile } = {}) {
  if (!dataHome) {
    dataHome = makeTempDir();
    cleanup.after(dataHome.remove);
  }
  if (!profile) {
    profile = makeTempDir("zelvano-profile-");
    cleanup.after(profile.remove);
  }
  // The page's stored documents are keyed by its origin: a relaunch keeps the port.
  port ??= await freePort();
  const host = await startHost({ args: [...args, "--port", String(port)], dataHome });
  cleanup.after(host.stop);
  const context = await chromium.launchPersistentContext(profile.dir, {
    executablePath: chromiumExecutable,
    args: chromiumArgs,
  });
  cleanup.after(() => context.close());
  const page = context.pages()[0] ?? (await context.newPage());
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => consoleLines.push(`pageerror: ${error.message}`));
  await page.goto(host.url);

  return withCommonMethods({
    carrier: "serve",
    host,
    page,
    consoleLines,
    evaluate: (fn, arg = null) => page.evaluate(fn, arg),
    click: (selector) => page.click(selector),
    clickButton: (text) => page.getByRole("button", { name: text, exact: true }).click(),
    press: (keys) => page.keyboard.press(keys),
    async doubleClick(selector) {
      const box = await page.locator(selector).first().boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await settle(humanClick.holdMs);
      await page.mouse.up();
      await settle(humanClick.gapMs);
      // Chromium counts the clicks of a double-click from what it is told.
      await page.mouse.down({ clickCount: 2 });
      await settle(humanClick.holdMs);
      await page.mouse.up({ clickCount: 2 });
    },
    async relaunch() {
      await context.close();
      await host.exited;
      return openServeDriver(cleanup, { args, dataHome, port, profile });
    },
    async close() {
      await context.close();
      await host.stop();
    },
  });
}

// ---- the window, through WebDriver ----------------------------------------------------------

let sharedDesktop = null;

/** The Xvfb desktop of this test file, started on first use and ended when the file's tests end. */
function desktopForWindows() {
  sharedDesktop ??= startDesktop();
  return sharedDesktop;
}

process.on("exit", () => {
  // A desktop still up when the test file ends (its processes die with it).
  sharedDesktop?.then((desktop) => desktop.stop());
});

/** Ends this test file's desktop; for an `after` hook of a file that used the window. */
export async function stopDesktop() {
  const desktop = await sharedDesktop;
  sharedDesktop = null;
  await desktop?.stop();
}

const sessionGiveUpMs = 30_000;
const scriptTimeoutMs = 120_000;

/** WebKitWebDriver on a free port, joined to the inspector server at `inspector`. */
async function startWebDriver(inspector) {
  const port = await freePort();
  const child = spawn("WebKitWebDriver", [`--port=${port}`, `--target=${inspector}`], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.setEncoding("utf8").on("data", (chunk) => (stderr += chunk));
  const url = `http://127.0.0.1:${port}`;
  await eventually(async () => {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${stderr}`);
    return (await fetch(`${url}/status`).catch(() => null))?.ok;
  }, "WebKitWebDriver to answer");
  return { url, stop: () => child.kill("SIGTERM") };
}

/** A WebDriver session on the host's own web view; retried while its inspector server starts. */
async function startSession(server, host) {
  const deadline = Date.now() + sessionGiveUpMs;
  for (;;) {
    try {
      // The host names itself to the session; the name is matched.
      return await new Builder()
        .usingServer(server.url)
        .withCapabilities({ browserName: "Zelvano" })
        .build();
    } catch (error) {
      if (host.child.exitCode !== null || Date.now() > deadline) {
        throw new Error(
          `no WebDriver session with the window: ${error.message}\n${host.stderr()}`,
          {
            cause: error,
          },
        );
      }
      await settle(100);
    }
  }
}

/** WebDriver key names for Playwright-style key chords. */
const webDriverKeys = {
  Control: Key.CONTROL,
  Shift: Key.SHIFT,
  Alt: Key.ALT,
  Meta: Key.META,
  Escape: Key.ESCAPE,
  Tab: Key.TAB,
  Enter: Key.ENTER,
  Space: Key.SPACE,
  ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
};

async function openWindowDriver(cleanup, { args = [], dataHome } = {}) {
  if (!dataHome) {
    dataHome = makeTempDir();
    cleanup.after(dataHome.remove);
  }
  const desktop = await desktopForWindows();
  const inspector = `127.0.0.1:${await freePort()}`;
  const host = launchHost({
    window: true,
    args: ["--webdriver", ...args],
    env: { ...desktop.env, WEBKIT_INSPECTOR_SERVER: inspector },
    dataHome,
  });
  cleanup.after(host.stop);
  const server = await startWebDriver(inspector);
  cleanup.after(server.stop);
  const session = await startSession(server, host);
  let sessionOpen = true;
  const endSession = async () => {
    if (!sessionOpen) return;
    sessionOpen = false;
    // A session whose window has gone cannot be ended politely.
    await Promise.race([session.quit().catch(() => {}), settle(2000)]);
    server.stop();
  };
  cleanup.after(endSession);
  await session.manage().setTimeouts({ script: scriptTimeoutMs });

  const evaluate = async (fn, arg = null) => {
    const outcome = await session.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve()
         .then(() => (${fn.toString()})(arguments[0]))
         .then((value) => done({ value: value === undefined ? null : value }),
               (error) => done({ error: String(error) + " " + ((error && error.stack) || "") }));`,
      arg,
    );
    if (outcome.error !== undefined) throw new Error(`in the window's page: ${outcome.error}`);
    return outcome.value;
  };

  return withCommonMethods({
    carrier: "window",
    host,
    desktop,
    session,
    evaluate,
    click: async (selector) => (await session.findElement(By.css(selector))).click(),
    clickButton: async (text) =>
      (
        await session.findElement(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`))
      ).click(),
    async press(keys) {
      const parts = keys.split("+").map((part) => webDriverKeys[part] ?? part.toLowerCase());
      const actions = session.actions();
      for (const part of parts) actions.keyDown(part);
      for (const part of [...parts].reverse()) actions.keyUp(part);
      await actions.perform();
    },
    async doubleClick(selector) {
      const element = await session.findElement(By.css(selector));
      const actions = session.actions().move({ origin: element });
      for (const click of [1, 2]) {
        actions.press().pause(humanClick.holdMs).release();
        if (click === 1) actions.pause(humanClick.gapMs);
      }
      await actions.perform();
    },
    async relaunch() {
      await endSession();
      await host.exited;
      return openWindowDriver(cleanup, { args, dataHome });
    },
    async close() {
      await endSession();
      await host.stop();
    },
  });
}
