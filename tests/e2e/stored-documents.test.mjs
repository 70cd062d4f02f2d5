// The show's stored documents in the real page: written back by the first start's storage
// reset, and still there after the host restarts on the same address.

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, it } from "node:test";
import { chromium } from "playwright-core";
import { chromiumArgs, chromiumExecutable, startHost } from "../helpers/host.mjs";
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
