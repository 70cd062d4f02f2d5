// The app shell in the real host (serve mode) and Chromium: start-up behind the splash, the
// navigation and its handle, the title bar's window buttons, the exit confirmation that answers
// the window's close requests, and the first-start welcome. Screenshots of the main views land
// in test-results/screenshots/ for review.

import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import {
  chromiumArgs,
  chromiumExecutable,
  eventually,
  invokeInPage,
  isOfflineUpdateCheck,
  startHost,
} from "../helpers/host.mjs";

const screenshotDir = fileURLToPath(new URL("../../test-results/screenshots/", import.meta.url));
const closeEvent = "frontend-close-requested";
const defaultSceneUrl = "/default_scene.zelvano";

/** A stored document as the page's stores write it. */
const storedDocument = (state) => JSON.stringify({ state, version: 0 });

/** Stored documents for a page that has started before: the reset marker is set. */
function seededStorage({ settings, pads, layout }) {
  const items = { "zelvano-cleaned-v2": "true" };
  if (settings) items["zelvano-settings-v2"] = storedDocument(settings);
  if (pads) items["zelvano-pads-v3"] = storedDocument(pads);
  if (layout) items["zelvano-layout-v2"] = storedDocument(layout);
  return items;
}

/** A returning operator: the welcome was seen and the default scene is in. */
const returningOperator = seededStorage({
  settings: { hasSeenWelcome: true, hasLoadedDefaultScene: true },
});

/**
 * Starts a host and opens its page at 1440x900. `storage` is written before the page's first
 * load only; `pausedClock` stops the page's timers until the test moves them on.
 */
async function openApp(t, { storage, pausedClock = false, userAgent, args = [] } = {}) {
  const host = await startHost({ args });
  t.after(host.stop);
  const browser = await chromium.launch({ executablePath: chromiumExecutable, args: chromiumArgs });
  t.after(() => browser.close());
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, userAgent });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error" && !isOfflineUpdateCheck(message)) {
      problems.push(message.text());
    }
  });
  const requests = [];
  page.on("request", (request) => requests.push(new URL(request.url()).pathname));
  if (storage) {
    await page.addInitScript((items) => {
      if (localStorage.getItem("zelvano-cleaned-v2") !== null) return;
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, storage);
  }
  if (pausedClock) {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  }
  await page.goto(host.url);
  await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
  return { host, page, problems, requests };
}

const splash = (page) => page.locator("[data-splash]");
const welcome = (page) => page.getByRole("region", { name: "Welcome" });
const exitDialog = (page) => page.getByRole("dialog");

const windowQuery = async (page, command) => {
  const reply = await invokeInPage(page, `window|${command}`, { label: "main" });
  assert.equal(reply.status, 200, reply.text);
  return JSON.parse(reply.text);
};

/** Waits until the window's `command` query answers `wanted`: the page asks the host first. */
const untilWindow = (page, command, wanted) =>
  eventually(async () => (await windowQuery(page, command)) === wanted, `${command} ${wanted}`);

/** The splash as drawn: its classes' effect, not the time it took. */
const splashState = (page) =>
  splash(page).evaluate((element) => {
    const style = getComputedStyle(element);
    const centre = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return {
      pointerEvents: style.pointerEvents,
      opacity: style.opacity,
      transitionDuration: style.transitionDuration,
      transitionTimingFunction: style.transitionTimingFunction,
      zIndex: style.zIndex,
      onTop: element.contains(centre),
    };
  });

async function splashGone(page) {
  await eventually(async () => (await splashState(page)).opacity === "0", "the splash to fade");
}

/** The page as it rests: the pointer off every control, transitions finished. */
async function screenshot(page, name) {
  mkdirSync(screenshotDir, { recursive: true });
  await page.mouse.move(700, 600);
  await page.screenshot({ path: join(screenshotDir, `${name}.png`), animations: "disabled" });
}

const storedState = (page, key) =>
  page.evaluate((storageKey) => JSON.parse(localStorage.getItem(storageKey))?.state, key);

async function closeListenerReady(page) {
  await eventually(
    () =>
      page.evaluate(
        (event) => window.__ZELVANO_INTERNALS__.listeners?.get(event)?.size > 0,
        closeEvent,
      ),
    "the page's close listener",
  );
}

describe("start-up", () => {
  it("shows the window on the splash, fades the splash at 800 ms, then shows the welcome", async (t) => {
    const { page, problems, requests } = await openApp(t, { pausedClock: true });

    // The window becomes visible while the splash still covers everything.
    await eventually(() => windowQuery(page, "is_visible"), "the page to show its window");
    let state = await splashState(page);
    assert.equal(state.onTop, true);
    assert.equal(state.opacity, "1");
    assert.equal(state.pointerEvents, "auto");
    await screenshot(page, "splash");

    const rootClasses = await page.evaluate(() => [...document.documentElement.classList]);
    assert.ok(rootClasses.includes("mode-dark"), rootClasses.join(" "));
    await eventually(() => requests.includes(defaultSceneUrl), "the default scene's request");
    await eventually(async () => (await storedState(page, "zelvano-pads-v3"))?.banks.length === 4);

    // The welcome card is there from the start, beneath the splash.
    assert.equal(await welcome(page).count(), 1);

    await page.clock.runFor(799);
    assert.equal((await splashState(page)).pointerEvents, "auto");
    await page.clock.runFor(1);
    await eventually(async () => (await splashState(page)).pointerEvents === "none");
    state = await splashState(page);
    assert.equal(state.transitionDuration, "0.7s");
    assert.equal(state.transitionTimingFunction, "cubic-bezier(0.4, 0, 0.2, 1)");
    assert.equal(state.zIndex, "9999");
    await splashGone(page);
    // Faded, not removed: it stays in the page, inert.
    assert.equal(await splash(page).count(), 1);
    assert.equal((await splashState(page)).onTop, false);
    assert.equal(
      await welcome(page).evaluate((card) =>
        card.contains(document.elementFromPoint(innerWidth / 2, innerHeight / 2)),
      ),
      true,
    );
    await screenshot(page, "welcome");
    assert.deepEqual(problems, []);
  });

  it("applies the stored theme and tops the stored banks up to four", async (t) => {
    const keptPad = {
      id: 0,
      source: { kind: "empty" },
      label: "Keep me",
      color: "#3B82F6",
      icon: "•",
      mode: "one_shot",
      settings: { volume: 0.85, pitch: 1, pan: 0, reverb: 0, fadeIn: 0, fadeOut: 0 },
    };
    const storage = seededStorage({
      settings: {
        hasSeenWelcome: true,
        hasLoadedDefaultScene: true,
        themeColor: "orange",
        colorMode: "light",
      },
      pads: { banks: [[keptPad]], bankMeta: {}, activeBank: 0 },
    });
    const { page, problems, requests } = await openApp(t, { storage });

    const banks = await eventually(async () => {
      const stored = await storedState(page, "zelvano-pads-v3");
      return stored.banks.length === 4 ? stored.banks : null;
    }, "four stored banks");
    assert.equal(banks[0].length, 1);
    assert.equal(banks[0][0].label, "Keep me");
    for (const bank of banks.slice(1)) {
      assert.deepEqual(
        bank.map((pad) => pad.label),
        Array.from({ length: 16 }, (_, i) => `Pad ${String(i + 1).padStart(2, "0")}`),
      );
    }

    const rootClasses = await page.evaluate(() => [...document.documentElement.classList]);
    for (const name of ["dark", "theme-orange", "mode-light"]) {
      assert.ok(rootClasses.includes(name), `${name} in ${rootClasses.join(" ")}`);
    }
    assert.equal(requests.includes(defaultSceneUrl), false, "no default scene once it is in");
    await splashGone(page);
    assert.equal(await welcome(page).count(), 0);
    assert.deepEqual(problems, []);
  });

  it("keeps the browser's own menu away from a right click", async (t) => {
    const { page } = await openApp(t, { storage: returningOperator });
    const prevented = await page.evaluate(() => {
      const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.querySelector("main").dispatchEvent(event);
      return event.defaultPrevented;
    });
    assert.equal(prevented, true);
  });
});

describe("the welcome overlay", () => {
  it("shows at the first start until Enter Workspace, and not after a restart", async (t) => {
    const { page } = await openApp(t);
    await splashGone(page);
    await welcome(page).waitFor();

    // Only its button dismisses it.
    await page.keyboard.press("Escape");
    await page.mouse.click(8, 450);
    assert.equal(await welcome(page).count(), 1);

    const version = await page.getByRole("banner").locator("span").first().textContent();
    assert.equal(version, "v1.1.4");
    assert.equal(await welcome(page).getByText("Version 1.1.4").count(), 1);

    await page.getByRole("button", { name: "Enter Workspace" }).click();
    assert.equal(await welcome(page).count(), 0);
    assert.equal((await storedState(page, "zelvano-settings-v2")).hasSeenWelcome, true);

    await page.reload();
    await splashGone(page);
    assert.equal(await welcome(page).count(), 0);
  });
});

describe("navigation", () => {
  const views = [
    { label: "Music", view: "MusicLibraryView", shortcut: "Control+1", screenshot: "library" },
    { label: "Pads", view: "PadBoard", shortcut: "Control+2", screenshot: "pads" },
    { label: "Scenes", view: "ScenesView", shortcut: "Control+3", screenshot: "scenes" },
    { label: "Settings", view: "SettingsView", shortcut: "Control+4", screenshot: "settings" },
  ];

  /** Which view, deck, right panel and mixer the window shows, and the highlighted entry. */
  const shown = (page) =>
    page.evaluate(() => {
      const present = (name) =>
        document.querySelector(`[data-placeholder="${name}"], [data-view="${name}"]`) !== null;
      return {
        views: ["MusicLibraryView", "PadBoard", "ScenesView", "SettingsView"].filter(present),
        deck: present("PlayerDeck"),
        queue: present("QueuePanel"),
        mixer: present("MixerBar"),
        current: document.querySelector('nav [aria-current="page"]')?.textContent,
      };
    });

  const expected = ({ label, view }) => {
    const settings = view === "SettingsView";
    return { views: [view], deck: !settings, queue: !settings, mixer: true, current: label };
  };

  it("switches the four views from the sidebar and with Ctrl and 1 to 4", async (t) => {
    const { page, problems } = await openApp(t, { storage: returningOperator });
    await splashGone(page);
    assert.deepEqual(await shown(page), expected(views[1]), "the pads at every start");

    for (const entry of views) {
      await page.getByRole("navigation").getByRole("button", { name: entry.label }).click();
      assert.deepEqual(await shown(page), expected(entry), entry.label);
      await screenshot(page, entry.screenshot);
    }
    for (const entry of views.toReversed()) {
      await page.keyboard.press(entry.shortcut);
      assert.deepEqual(await shown(page), expected(entry), entry.shortcut);
    }
    await page.keyboard.press("Control+Comma");
    assert.deepEqual(await shown(page), expected(views[3]), "Ctrl+,");
    assert.deepEqual(problems, []);
  });

  it("leaves out the navigation, its handle and the right panel when the stored layout hides them", async (t) => {
    const storage = seededStorage({
      settings: { hasSeenWelcome: true, hasLoadedDefaultScene: true },
      layout: { leftCollapsed: true, rightCollapsed: true },
    });
    const { page } = await openApp(t, { storage });
    await splashGone(page);
    assert.equal(await page.getByRole("navigation").count(), 0);
    assert.equal(await page.getByRole("separator").count(), 0);
    assert.equal(
      await page.locator("main").evaluate((main) => main.getBoundingClientRect().left),
      0,
    );
    assert.deepEqual(await shown(page), {
      ...expected(views[1]),
      queue: false,
      current: undefined,
    });
  });

  it("resizes the navigation within 76 to 152 px and draws it at most 104 px wide", async (t) => {
    const { page } = await openApp(t, { storage: returningOperator });
    await splashGone(page);
    const handle = page.getByRole("separator");
    const navWidth = () => page.getByRole("navigation").evaluate((nav) => nav.offsetWidth);
    const storedWidth = async () => (await storedState(page, "zelvano-layout-v2")).leftWidth;
    const drag = async (distance) => {
      const box = await handle.boundingBox();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + distance, y, { steps: 4 });
      await page.mouse.up();
    };

    assert.equal(await navWidth(), 96);
    for (const [distance, stored, drawn] of [
      [60, 152, 104],
      [-40, 112, 104],
      [-100, 76, 76],
      [10, 86, 86],
    ]) {
      await drag(distance);
      assert.equal(await storedWidth(), stored, `after ${distance} px`);
      assert.equal(await navWidth(), drawn, `after ${distance} px`);
    }
  });
});

describe("the title bar", () => {
  it("minimises and toggles the maximised state; its buttons never reach the bar", async (t) => {
    const { page } = await openApp(t, { storage: returningOperator });
    await splashGone(page);
    await closeListenerReady(page);
    const button = (name) => page.getByRole("banner").getByRole("button", { name });

    await button("Maximize").click();
    await untilWindow(page, "is_maximized", true);
    await button("Maximize").click();
    await untilWindow(page, "is_maximized", false);

    // A double-click on the bar, also on its text, toggles; on a button it does not.
    await page.getByText("v1.1.4").dblclick();
    await untilWindow(page, "is_maximized", true);
    await page.getByRole("banner").dblclick({ position: { x: 720, y: 24 } });
    await untilWindow(page, "is_maximized", false);

    await button("Minimize").dblclick();
    await untilWindow(page, "is_minimized", true);
    await untilWindow(page, "is_maximized", false);

    // Two close requests from a double-click on Close: one confirmation, the window stays.
    await button("Close").dblclick();
    await exitDialog(page).getByText("Exit Zelvano?").waitFor();
    assert.equal(await exitDialog(page).count(), 1);
    await untilWindow(page, "is_maximized", false);
  });
});

describe("closing", () => {
  it("asks once however many requests arrive; Cancel, Escape and the backdrop keep it running", async (t) => {
    const { host, page } = await openApp(t, { storage: returningOperator });
    await splashGone(page);
    await closeListenerReady(page);

    const requestClose = async () => {
      const replies = await Promise.all(
        [1, 2, 3].map(() => invokeInPage(page, "window|close", { label: "main" })),
      );
      for (const reply of replies) assert.equal(reply.status, 200, reply.text);
      await exitDialog(page).getByText("Exit Zelvano?").waitFor();
      assert.equal(await exitDialog(page).count(), 1);
      assert.equal(await page.getByText("Exit Zelvano?").count(), 1);
    };
    const dialogGone = () =>
      eventually(async () => (await exitDialog(page).count()) === 0, "the dialog to close");

    await requestClose();
    await screenshot(page, "exit-confirmation");
    await exitDialog(page).getByRole("button", { name: "Cancel" }).click();
    await dialogGone();

    await requestClose();
    await page.keyboard.press("Escape");
    await dialogGone();

    await requestClose();
    await page.mouse.click(10, 450);
    await dialogGone();

    // Still there and answering.
    assert.equal(host.child.exitCode, null);
    assert.equal(await windowQuery(page, "is_visible"), true);
  });

  it("ends the host with exit code 0 on Quit Zelvano", async (t) => {
    const { host, page } = await openApp(t, { storage: returningOperator });
    await splashGone(page);
    await closeListenerReady(page);
    await page.getByRole("banner").getByRole("button", { name: "Close" }).click();
    await exitDialog(page).getByRole("button", { name: "Quit Zelvano" }).click();
    const { code, signal } = await host.exited;
    assert.equal(signal, null);
    assert.equal(code, 0);
  });

  it("does not listen for close requests with a mobile user agent", async (t) => {
    const iPad =
      "Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148";
    const { page } = await openApp(t, { storage: returningOperator, userAgent: iPad });
    await eventually(() => windowQuery(page, "is_visible"), "the page to show its window");
    // The listener would subscribe in the same start-up pass that showed the window.
    await splashGone(page);
    const listening = await page.evaluate(
      (event) => window.__ZELVANO_INTERNALS__.listeners.has(event),
      closeEvent,
    );
    assert.equal(listening, false);
  });
});
