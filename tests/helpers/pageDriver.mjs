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
//   click(target, {button, modifiers, at})  a real pointer click on an element: `button`
//                        "right", `modifiers` ["Shift"], `at` [x, y] as shares of its box
//   clickButton(text)    a real click on the button reading `text`
//   press(keys)          a key on the focused element: "Escape", "Tab", "Shift+Tab", "Control+2"
//   doubleClick(target)  two primary-button clicks at an element's centre with a person's timing
//                        (each press held 40 ms, 60 ms between them)
//   mouseDown(target, {at}) / mouseMove(target, {at}) / mouseUp()  the primary button pressed
//                        on, moved over and released at points of elements
//   drag(target, dx, dy, {at})  pressed on an element, moved by (dx, dy) in steps, released
//   count(target) / text(target) / attribute(target, name)  what the page shows (text and
//                        attribute wait for the element)
//   waitForTarget(target, {gone})  until the element is shown (or gone)
//   fill(target, value)  sets an input's value as typing or a drag would, firing input/change
//   chooseFiles(css, paths)  the files a (maybe hidden) file input's chooser hands the page
//   frames(n)            until the page has drawn `n` more frames (its own pace, however slow)
//   reload()             reloads the page (stored documents kept)
//   touch()              a key press bound to nothing (Shift): the operator's touch, which the
//                        window's audio needs shortly before a new audio context starts
//   restart()            quits through the title bar's Close and Quit Zelvano, then relaunch()
//   relaunch()           once the host has ended: a new host on the same app data folder, and
//                        the same stored documents (same Chromium profile and address, or the
//                        window's own store), with a new driver for it
//   close()              ends the browser or WebDriver session, then the host
// Everything is also ended with the test `t`. The window's desktop is shared by a test file.
//
// A `target` is a CSS selector, or {role, name, text, exact, placeholder, css, has, within,
// index} found as a person finds it: `role` "button", "tab", "dialog"... with `name` (its label
// or text; a substring unless `exact`, or a RegExp), `text` the words it shows, `has` an element
// inside it, `within` an element around it, `index` among the matches (-1 the last). Hidden
// elements never match.
//
// The window's media and audio start only shortly after a person's gesture (WebKit's rule);
// Chromium runs with no such rule. So the window driver gives each page it loads one key press
// (Shift, bound to nothing), as the operator's first touch would, and touch() gives another.
//
// The window runs `zelvano --webdriver` with WEBKIT_INSPECTOR_SERVER set; WebKitWebDriver joins
// its inspector server (--target) and the host hands the session its own web view.

import { spawn } from "node:child_process";
import net from "node:net";
import { chromium } from "playwright-core";
import { Builder, Button, By, Key, Origin } from "selenium-webdriver";
import { startDesktop } from "./desktop.mjs";
import {
  chromiumArgs,
  chromiumExecutable,
  eventually,
  isOfflineUpdateCheck,
  launchHost,
  makeTempDir,
  startHost,
} from "./host.mjs";

/** The carriers every shared check runs on (ZELVANO_CARRIERS=window picks one while iterating). */
export const carriers = (process.env.ZELVANO_CARRIERS ?? "serve,window").split(",");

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
 * host options, `env` extra environment and `binary` another host program; `dataHome` (from
 * makeTempDir) reuses an app data folder; `storage` entries are in local storage before the
 * page's scripts first run (a fresh profile holding only them). `firstTouch: false` leaves the
 * window's page untouched after it loads.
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

/**
 * In the page: the element `target` names (see the top of this file), marked with
 * data-driver-target so that the carrier can reach it by CSS, scrolled into view; gives its
 * selector and box, or null when nothing matches; with `reachable`, when another element
 * covers its centre, the start of that element's markup as `coveredBy`. Self-contained: it is
 * sent to the page.
 */
function findInPage({ target, mark, all, reachable }) {
  const roles = {
    button: 'button, [role="button"], input[type="button"], input[type="submit"]',
    checkbox: 'input[type="checkbox"], [role="checkbox"]',
    combobox: 'select, [role="combobox"]',
    dialog: 'dialog, [role="dialog"], [role="alertdialog"]',
    group: 'fieldset, [role="group"]',
    heading: 'h1, h2, h3, h4, h5, h6, [role="heading"]',
    link: 'a[href], [role="link"]',
    list: 'ul, ol, [role="list"]',
    listitem: 'li, [role="listitem"]',
    menuitem: '[role="menuitem"]',
    navigation: 'nav, [role="navigation"]',
    slider: 'input[type="range"], [role="slider"]',
    spinbutton: 'input[type="number"], [role="spinbutton"]',
    status: 'output, [role="status"]',
    tab: '[role="tab"]',
    textbox:
      'input:not([type]), input[type="text"], input[type="search"], textarea, [role="textbox"]',
  };
  const squeeze = (text) => (text ?? "").replace(/\s+/g, " ").trim();
  const nameOf = (element) => {
    const label = element.getAttribute("aria-label");
    if (label) return squeeze(label);
    const by = element.getAttribute("aria-labelledby");
    if (by)
      return squeeze(
        by
          .split(" ")
          .map((id) => document.getElementById(id)?.textContent)
          .join(" "),
      );
    if (element.labels?.length)
      return squeeze([...element.labels].map((l) => l.textContent).join(" "));
    return squeeze(element.textContent);
  };
  const shown = (element) =>
    element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden";
  const matches = (text, wanted, exact) => {
    if (wanted === undefined) return true;
    if (wanted.regexp) return new RegExp(wanted.regexp, wanted.flags).test(text);
    return exact ? text === wanted : text.toLowerCase().includes(wanted.toLowerCase());
  };
  const find = (wanted, scope) => {
    if (typeof wanted === "string") wanted = { css: wanted };
    const scopes = wanted.within ? find(wanted.within, scope) : [scope];
    let found = scopes.flatMap((root) => {
      const selector = wanted.role
        ? (roles[wanted.role] ?? `[role="${wanted.role}"]`)
        : (wanted.css ?? "*");
      let elements = [...root.querySelectorAll(selector)];
      // Words shown right inside the element around them are found there too.
      if (wanted.text !== undefined && !wanted.role && !wanted.css && root !== document) {
        elements.unshift(root);
      }
      if (wanted.role && wanted.css) elements = elements.filter((e) => e.matches(wanted.css));
      if (wanted.role && roles[wanted.role]) {
        // An element given another role plays that role instead.
        elements = elements.filter(
          (e) =>
            !e.getAttribute("role") ||
            e.getAttribute("role") === wanted.role ||
            (wanted.role === "dialog" && e.getAttribute("role") === "alertdialog"),
        );
      }
      return elements;
    });
    found = found.filter(
      (element) =>
        shown(element) &&
        matches(nameOf(element), wanted.name, wanted.exact) &&
        matches(squeeze(element.textContent), wanted.text, wanted.exact) &&
        (wanted.placeholder === undefined || element.placeholder === wanted.placeholder) &&
        (wanted.has === undefined || find(wanted.has, element).length > 0),
    );
    if (wanted.index !== undefined) found = [found.at(wanted.index)].filter(Boolean);
    return found;
  };
  let found = find(target, document);
  // Text is found in the innermost element holding it, as a person reads it.
  if (typeof target === "object" && target.text !== undefined && !target.role && !target.css) {
    found = found.filter(
      (element) => !found.some((other) => other !== element && element.contains(other)),
    );
  }
  if (all) return found.length;
  const element = found[0];
  if (!element) return null;
  document
    .querySelectorAll(`[data-driver-target="${mark}"]`)
    .forEach((e) => e.removeAttribute("data-driver-target"));
  element.setAttribute("data-driver-target", mark);
  element.scrollIntoView({ block: "nearest", inline: "nearest" });
  let box = element.getBoundingClientRect();
  // A splash or a closing dialog over it would take a click; a bar fixed over the part of
  // the page it stands in is scrolled out of the way.
  const topAt = (rect) =>
    document.elementFromPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  const covered = (rect) => !element.contains(topAt(rect));
  if (reachable && covered(box)) {
    element.scrollIntoView({ block: "center", inline: "nearest" });
    box = element.getBoundingClientRect();
    if (covered(box)) {
      const cover = topAt(box);
      return { coveredBy: cover ? cover.outerHTML.slice(0, 160) : "nothing (outside the view)" };
    }
  }
  return {
    selector: `[data-driver-target="${mark}"]`,
    box: { x: box.x, y: box.y, width: box.width, height: box.height },
  };
}

/**
 * In the page: whether an animation that ends still moves the element or one around it. A busy
 * page may hold a dialog's opening animation on its first frame for a while, so an unchanged
 * box alone does not mean the element has come to rest.
 */
function stillAnimating(selector) {
  for (let node = document.querySelector(selector); node; node = node.parentElement) {
    for (const animation of node.getAnimations()) {
      const end = animation.effect?.getComputedTiming().endTime;
      if (animation.playState !== "finished" && Number.isFinite(end)) return true;
    }
  }
  return false;
}

/** A target as it travels to the page (a RegExp name as its source). */
function sendable(target) {
  if (typeof target === "string" || target === null || typeof target !== "object") return target;
  const sent = { ...target };
  for (const key of ["name", "text"]) {
    const wanted = target[key];
    if (wanted instanceof RegExp) sent[key] = { regexp: wanted.source, flags: wanted.flags };
  }
  for (const key of ["has", "within"]) if (target[key]) sent[key] = sendable(target[key]);
  return sent;
}

const describeTarget = (target) =>
  typeof target === "string" ? target : JSON.stringify(sendable(target));

let marks = 0;

/** The fields and methods shared by both drivers, on top of `evaluate` and its carrier's own. */
function withCommonMethods(driver) {
  /**
   * Quits as the operator does (the title bar's Close, then Quit Zelvano) and starts again on
   * the same stored documents; resolves with the new driver.
   */
  driver.restart = async () => {
    await driver.click('header button[aria-label="Close"]');
    // The process may end before the click is answered: the driver then reports an error.
    await driver.click({ role: "button", name: "Quit Zelvano", exact: true }).catch(() => {});
    const { code } = await driver.host.exited;
    if (code !== 0) throw new Error(`the host ended with ${code}\n${driver.host.stderr()}`);
    return driver.relaunch();
  };
  driver.waitFor = (fn, arg = null, what = "a condition in the page") =>
    eventually(() => driver.evaluate(fn, arg), what);
  driver.frames = (n) =>
    driver.evaluate(async (count) => {
      for (let k = 0; k < count; k++) await new Promise((drawn) => requestAnimationFrame(drawn));
    }, n);
  /** The marked element `target` names, with its box, once it is shown. */
  driver.locate = async (target, { reachable = false } = {}) => {
    // What covered the target at the last look, for the message of a wait that gives up.
    let coveredBy = null;
    try {
      return await eventually(
        async () => {
          const found = await driver.evaluate(findInPage, {
            target: sendable(target),
            mark: String(++marks),
            reachable,
          });
          coveredBy = found?.coveredBy ?? null;
          return coveredBy ? null : found;
        },
        `${describeTarget(target)}${reachable ? " to take a click" : ""}`,
      );
    } catch (error) {
      if (coveredBy) error.message += `; covered by ${coveredBy}`;
      throw error;
    }
  };
  driver.count = (target) => driver.evaluate(findInPage, { target: sendable(target), all: true });
  driver.waitForTarget = (target, { gone = false } = {}) =>
    eventually(
      async () => ((await driver.count(target)) === 0) === gone,
      `${describeTarget(target)} ${gone ? "gone" : "shown"}`,
    );
  driver.text = async (target) =>
    driver.evaluate(
      (selector) => document.querySelector(selector).textContent,
      (await driver.locate(target)).selector,
    );
  driver.attribute = async (target, name) =>
    driver.evaluate(({ selector, name }) => document.querySelector(selector).getAttribute(name), {
      selector: (await driver.locate(target)).selector,
      name,
    });
  driver.fill = async (target, value) =>
    driver.evaluate(
      ({ selector, value }) => {
        const input = document.querySelector(selector);
        const prototype = Object.getPrototypeOf(input);
        Object.getOwnPropertyDescriptor(prototype, "value").set.call(input, String(value));
        input.dispatchEvent(new Event("input", { bubbles: true }));
        input.dispatchEvent(new Event("change", { bubbles: true }));
      },
      { selector: (await driver.locate(target)).selector, value },
    );
  /**
   * A point of the element `target` names: `at` [x, y] as shares of its box, once the box has
   * stopped moving (a dialog may still be opening) and nothing covers its centre.
   */
  driver.pointOf = async (target, at = [0.5, 0.5]) => {
    let box = (await driver.locate(target, { reachable: true })).box;
    for (let tries = 0; tries < 100; tries++) {
      // Boxes a drawn frame apart: a starved page may not have moved an animation on since the
      // last look, however long ago that was.
      await driver.frames(2);
      const { selector, box: now } = await driver.locate(target, { reachable: true });
      const still = ["x", "y", "width", "height"].every((key) => now[key] === box[key]);
      box = now;
      if (still && !(await driver.evaluate(stillAnimating, selector))) break;
    }
    return { x: box.x + box.width * at[0], y: box.y + box.height * at[1] };
  };
  /**
   * Pressed at a point of `target`, moved by (dx, dy) in steps and released; the way stops at
   * the edge of the page, where a person's pointer leaves it.
   */
  driver.drag = async (target, dx, dy = 0, { at } = {}) => {
    const { x, y } = await driver.pointOf(target, at);
    const [width, height] = await driver.evaluate(() => [innerWidth, innerHeight]);
    const inside = (value, size) => Math.min(Math.max(value, 0), size - 1);
    const steps = Array.from({ length: 12 }, (_, k) => ({
      x: inside(x + (dx * (k + 1)) / 12, width),
      y: inside(y + (dy * (k + 1)) / 12, height),
    }));
    await driver.pointerPath([{ x, y, down: true }, ...steps, { up: true }]);
  };
  driver.mouseDown = async (target, { at } = {}) =>
    driver.pointerPath([{ ...(await driver.pointOf(target, at)), down: true }]);
  driver.mouseMove = async (target, { at } = {}) =>
    driver.pointerPath([await driver.pointOf(target, at)]);
  driver.mouseUp = () => driver.pointerPath([{ up: true }]);
  return driver;
}

/** In the page: `entries` put in local storage where their keys hold nothing yet. */
function seedStorage(entries) {
  try {
    for (const [key, value] of Object.entries(entries)) {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
    }
  } catch {
    // about:blank and opaque origins have no local storage
  }
}

// ---- serve mode in Chromium -----------------------------------------------------------------

async function openServeDriver(
  cleanup,
  { args = [], env = {}, binary, dataHome, port, profile, storage } = {},
) {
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
  const host = await startHost({ args: [...args, "--port", String(port)], env, binary, dataHome });
  cleanup.after(host.stop);
  const context = await chromium.launchPersistentContext(profile.dir, {
    executablePath: chromiumExecutable,
    args: chromiumArgs,
  });
  cleanup.after(() => context.close());
  if (storage) await context.addInitScript(seedStorage, storage);
  const page = context.pages()[0] ?? (await context.newPage());
  const consoleLines = [];
  page.on("console", (message) => {
    if (!isOfflineUpdateCheck(message)) consoleLines.push(`${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => consoleLines.push(`pageerror: ${error.message}`));
  await page.goto(host.url);

  return withCommonMethods({
    carrier: "serve",
    host,
    page,
    consoleLines,
    evaluate: (fn, arg = null) => page.evaluate(fn, arg),
    async click(target, { button = "left", modifiers = [], at } = {}) {
      const { x, y } = await this.pointOf(target, at);
      for (const key of modifiers) await page.keyboard.down(key);
      await page.mouse.click(x, y, { button });
      for (const key of [...modifiers].reverse()) await page.keyboard.up(key);
    },
    clickButton: (text) => page.getByRole("button", { name: text, exact: true }).click(),
    press: (keys) => page.keyboard.press(keys),
    async pointerPath(steps) {
      for (const { x, y, down, up } of steps) {
        if (x !== undefined) await page.mouse.move(x, y);
        if (down) await page.mouse.down();
        if (up) await page.mouse.up();
      }
    },
    reload: () => page.reload(),
    chooseFiles: (selector, paths) => page.setInputFiles(selector, paths),
    touch: () => page.keyboard.press("Shift"),
    pageCount: async () => context.pages().length,
    async doubleClick(target) {
      const { x, y } = await this.pointOf(target);
      await page.mouse.move(x, y);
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
      return openServeDriver(cleanup, { args, env, binary, dataHome, port, profile });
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
  Backspace: Key.BACK_SPACE,
  Comma: ",",
};

async function openWindowDriver(
  cleanup,
  { args = [], env = {}, binary, dataHome, storage, firstTouch = true } = {},
) {
  if (!dataHome) {
    dataHome = makeTempDir();
    cleanup.after(dataHome.remove);
  }
  const desktop = await desktopForWindows();
  const inspector = `127.0.0.1:${await freePort()}`;
  const host = launchHost({
    window: true,
    args: ["--webdriver", ...args],
    env: { ...desktop.env, ...env, WEBKIT_INSPECTOR_SERVER: inspector },
    dataHome,
    binary,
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
         .then((value) => done(value === undefined ? { undefined: true } : { value }),
               (error) => done({ error: String(error) + " " + ((error && error.stack) || "") }));`,
      arg,
    );
    if (outcome.error !== undefined) throw new Error(`in the window's page: ${outcome.error}`);
    return outcome.undefined ? undefined : outcome.value;
  };

  /** A key of a chord; a letter held with Shift reads in upper case, as a keyboard gives it. */
  const keyOf = (part, shifted = false) =>
    webDriverKeys[part] ?? (shifted ? part.toUpperCase() : part.toLowerCase());
  /** The operator's first touch: see the top of this file. */
  const gesture = () => session.actions().keyDown(Key.SHIFT).keyUp(Key.SHIFT).perform();
  /**
   * A point of the page on the desktop's screen: the window's origin plus the point, corrected
   * by where the page sees the desktop's pointer land there.
   */
  const screenPoint = async (x, y) => {
    const [id] = (
      await desktop.x("xdotool", ["search", "--onlyvisible", "--pid", String(host.child.pid)])
    )
      .split("\n")
      .filter(Boolean);
    const geometry = await desktop.x("xdotool", ["getwindowgeometry", "--shell", id]);
    const origin = (axis) => Number(new RegExp(`${axis}=(-?\\d+)`).exec(geometry)[1]);
    const guess = [origin("X") + Math.round(x), origin("Y") + Math.round(y)];
    await evaluate(() => {
      window.driverPointer = null;
      if (window.driverWatchesPointer) return;
      window.driverWatchesPointer = true;
      addEventListener("mousemove", (e) => (window.driverPointer = [e.clientX, e.clientY]), true);
    });
    const aside = guess.map((value) => String(value + 1));
    await desktop.x("xdotool", ["mousemove", ...aside, "mousemove", ...guess.map(String)]);
    await eventually(
      () => evaluate(() => window.driverPointer),
      "the desktop's pointer in the page",
    );
    await settle(50);
    const seen = await evaluate(() => window.driverPointer);
    return [guess[0] + Math.round(x) - seen[0], guess[1] + Math.round(y) - seen[1]].map(String);
  };
  const pageUrl = await session.getCurrentUrl();
  if (storage) {
    // The page has run once already; a document of its origin that runs nothing holds the
    // storage while it is written, and the page then loads on it.
    const origin = pageUrl.slice(0, pageUrl.indexOf("/", pageUrl.indexOf("//") + 2));
    await session.get(`${origin}/__driver_storage`);
    await evaluate((entries) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
    await session.get(pageUrl);
  }
  if (firstTouch) await gesture();

  return withCommonMethods({
    carrier: "window",
    host,
    desktop,
    session,
    evaluate,
    async click(target, { button = "left", modifiers = [], at } = {}) {
      const { x, y } = await this.pointOf(target, at);
      if (button === "right" && modifiers.length === 0) {
        // WebDriver's right button never lets go in the page (no pointerup, and every later
        // press reads as a move of a held pointer): the desktop's own pointer clicks instead.
        const screen = await screenPoint(x, y);
        await evaluate(() => {
          window.driverReleases ??= 0;
          if (window.driverCountsReleases) return;
          window.driverCountsReleases = true;
          addEventListener("mouseup", () => setTimeout(() => window.driverReleases++), true);
        });
        const before = await evaluate(() => window.driverReleases);
        await desktop.x("xdotool", ["mousemove", ...screen, "click", "3"]);
        // The desktop's events reach the page in their own time: wait until it has seen them.
        await eventually(
          async () => (await evaluate(() => window.driverReleases)) > before,
          "the right click to reach the page",
        );
        return;
      }
      const which = button === "right" ? Button.RIGHT : Button.LEFT;
      const actions = session.actions();
      for (const key of modifiers) actions.keyDown(keyOf(key));
      actions.move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) });
      actions.press(which).release(which);
      for (const key of [...modifiers].reverse()) actions.keyUp(keyOf(key));
      await actions.perform();
    },
    async pointerPath(steps) {
      const actions = session.actions();
      for (const { x, y, down, up } of steps) {
        if (x !== undefined) {
          actions.move({
            origin: Origin.VIEWPORT,
            x: Math.round(x),
            y: Math.round(y),
            duration: 10,
          });
        }
        if (down) actions.press();
        if (up) actions.release();
      }
      await actions.perform();
    },
    async reload() {
      await session.navigate().refresh();
      // A key sent while the new document is still starting can be lost to the page.
      await eventually(
        () => evaluate(() => document.readyState === "complete" && document.hasFocus()),
        "the page loaded again",
      );
      await gesture();
      await settle(200);
    },
    touch: gesture,
    async chooseFiles(selector, paths) {
      // What the system's file chooser hands the page: WebDriver's way of choosing files.
      await (await session.findElement(By.css(selector))).sendKeys(paths.join("\n"));
    },
    pageCount: async () => (await session.getAllWindowHandles()).length,
    clickButton: async (text) =>
      (
        await session.findElement(By.xpath(`//button[normalize-space(.)=${JSON.stringify(text)}]`))
      ).click(),
    async press(keys) {
      const names = keys.split("+");
      const parts = names.map((part) => keyOf(part, names.includes("Shift")));
      const actions = session.actions();
      for (const part of parts) actions.keyDown(part);
      for (const part of [...parts].reverse()) actions.keyUp(part);
      await actions.perform();
    },
    async doubleClick(target) {
      const { selector } = await this.locate(target, { reachable: true });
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
      return openWindowDriver(cleanup, { args, env, binary, dataHome });
    },
    async close() {
      await endSession();
      await host.stop();
    },
  });
}

/** Tabs round an open dialog three times, checks focus never leaves it, then closes it. */
export async function tabsStayInDialogThenEscape(page) {
  for (let press = 0; press < 3; press++) await page.press("Tab");
  const inside = await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]'));
  if (!inside) throw new Error("a Tab took the focus out of the dialog");
  await page.press("Escape");
  await page.waitFor(() => !document.querySelector('[role="dialog"]'));
}

/**
 * In the page: clicks the button whose text is exactly `text`, inside `scope` when given; false
 * when there is none. Self-contained: it is sent to the page.
 */
export function clickByText({ text, scope }) {
  const root = scope ? document.querySelector(scope) : document;
  const button = [...root.querySelectorAll("button")].find(
    (candidate) => candidate.textContent.trim() === text,
  );
  if (!button) return false;
  button.click();
  return true;
}
