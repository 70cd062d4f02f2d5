// The show's stored documents in the real page: written back by the first start's storage
// reset, and still there after the host restarts on the same address; in the window, all of
// them still there after the web view's storage moved out of the app data folder.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, renameSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { chromium } from "playwright-core";
import { chromiumArgs, chromiumExecutable, startHost } from "../helpers/host.mjs";
import { openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";

async function freePort() {
  const server = net.createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

const storedKeys = (page) => page.evaluate(() => Object.keys(localStorage).sort());

describe("stored documents", () => {
  it("are written back after the first start's reset and survive a host restart", async (t) => {
    const profile = mkdtempSync(join(tmpdir(), "zelvano-profile-"));
    // Browsers and hosts close first, newest first; the profile goes once nothing writes to it.
    const closers = [];
    t.after(async () => {
      for (const close of closers.reverse()) await close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    });
    const stores = await servePageModule("ui/state/index.ts");
    closers.push(stores.close);
    const port = await freePort();

    const openInProfile = async (url) => {
      const context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumExecutable,
        args: chromiumArgs,
      });
      closers.push(() => context.close());
      const page = context.pages()[0] ?? (await context.newPage());
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);
      return { context, page };
    };

    const first = await startHost({ args: ["--port", String(port)] });
    closers.push(first.stop);
    const run1 = await openInProfile(first.url);
    const keys = await storedKeys(run1.page);
    assert.ok(keys.includes("zelvano-cleaned-v2"), keys.join(", "));
    for (const key of ["zelvano-pads-v3", "zelvano-settings-v2", "zelvano-library-v2"]) {
      assert.ok(keys.includes(key), `${key} written back after the reset`);
    }
    await run1.page.evaluate(async (url) => {
      const { usePads } = await import(url);
      usePads.getState().setActiveBank(2);
    }, stores.url);
    await run1.context.close();
    await first.stop();

    const second = await startHost({ args: ["--port", String(port)] });
    closers.push(second.stop);
    const run2 = await openInProfile(second.url);
    const stored = await run2.page.evaluate(() =>
      JSON.parse(localStorage.getItem("zelvano-pads-v3")),
    );
    assert.equal(stored.state.activeBank, 2);
    assert.equal(stored.version, 0);
  });
});

/** Every key of the page's local storage with its value. */
const storedEntries = (page) =>
  page.evaluate(() =>
    Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])),
  );

describe("the window's stored documents", () => {
  after(stopDesktop);

  it("are all there after the web view's storage moved out of the app data folder", async (t) => {
    let page = await openDriver("window", t);
    const appData = page.host.appDataDir;
    const storage = `${appData}.webview`;
    const inAppData = join(appData, "webview");
    await page.waitFor(() => localStorage.getItem("zelvano-cleaned-v2") === "true");
    // Beside the stores' own documents, some of the operator's weight.
    await page.evaluate(() => {
      for (let i = 0; i < 20; i += 1) {
        localStorage.setItem(`zelvano-moved-${i}`, `${i}:${"x".repeat(50_000)}`);
      }
    });
    const before = await storedEntries(page);

    // Quit as the operator does, so the web view has written everything.
    await page.evaluate(() =>
      fetch(`${window.__ZELVANO_INTERNALS__.ipcBase}/${encodeURIComponent("window|close")}`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "Zelvano-Window": "main" },
        body: JSON.stringify({ label: "main" }),
      }),
    );
    await page.waitForTarget({ role: "button", name: "Quit Zelvano", exact: true });
    // The process may end before the click is answered.
    await page.clickButton("Quit Zelvano").catch(() => {});
    const { code } = await page.host.exited;
    assert.equal(code, 0, page.host.stderr());
    assert.ok(existsSync(storage) && !existsSync(inAppData), "kept beside the app data folder");

    // Where an earlier version kept it: inside the app data folder (which this short run may
    // not have made yet).
    mkdirSync(appData, { recursive: true });
    renameSync(storage, inAppData);
    page = await page.relaunch();
    const moved = await storedEntries(page);
    assert.ok(existsSync(storage) && !existsSync(inAppData), "moved beside the app data folder");
    for (const [key, value] of Object.entries(before)) {
      assert.ok(key in moved, `${key} is still stored`);
      // The stores may store their documents again at start; the rest is as it was.
      if (!key.startsWith("zelvano-") || /^zelvano-(moved-\d+|cleaned-v2)$/.test(key)) {
        assert.equal(moved[key], value, key);
      }
    }
  });
});
