// The host runtime end to end: the real binary in serve mode, its page in Chromium.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import {
  eventually,
  invokeInPage,
  launchHost,
  makeTempDir,
  openHostPage,
  rawRequest,
  serveForeignPage,
  sessionCookie,
  startHost,
} from "../helpers/host.mjs";

/** A file for --record-effects, removed when the test ends. */
function effectsFile(t) {
  const folder = makeTempDir("zelvano-effects-");
  t.after(folder.remove);
  return join(folder.dir, "effects.jsonl");
}

function recordedEffects(file) {
  if (!existsSync(file)) return [];
  return readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line));
}

const onePixelPng = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

const hostObjectPresent = (page) => page.evaluate(() => !!window.__ZELVANO_INTERNALS__);
const rootRendered = (page) =>
  page.waitForFunction(() => document.getElementById("root")?.childElementCount > 0);

describe("the page", () => {
  it("loads inside the host and shows its window after the first render", async (t) => {
    const { host, page, consoleLines } = await openHostPage(t);
    await rootRendered(page);
    assert.equal(await page.title(), "Zelvano — Event Audio Controller");
    assert.equal(await hostObjectPresent(page), true);
    const internals = await page.evaluate(() => {
      const { label, transport, ipcBase, assetBase, eventsUrl } = window.__ZELVANO_INTERNALS__;
      return { label, transport, ipcBase, assetBase, eventsUrl };
    });
    assert.equal(internals.label, "main");
    assert.equal(internals.transport, "serve");
    assert.equal(new URL(internals.ipcBase).origin, host.origin);
    assert.ok(internals.assetBase.endsWith("/"), internals.assetBase);
    assert.equal(new URL(internals.eventsUrl).origin, host.origin);

    await eventually(async () => {
      const reply = await invokeInPage(page, "window|is_visible", { label: "main" });
      return reply.status === 200 && JSON.parse(reply.text) === true;
    }, "the page to show its window");
    assert.deepEqual(
      consoleLines.filter((line) => line.startsWith("pageerror") || line.startsWith("error")),
      [],
    );
  });

  it("runs as in a plain browser without the host object", async (t) => {
    const { page, consoleLines } = await openHostPage(t, { args: ["--no-host-object"] });
    await rootRendered(page);
    assert.equal(await hostObjectPresent(page), false);
    assert.deepEqual(
      consoleLines.filter((line) => line.startsWith("pageerror")),
      [],
    );
  });

  it("hears the window's close request through the event stream", async (t) => {
    const { page } = await openHostPage(t);
    await rootRendered(page);
    // The listener is registered once event|listen has answered; wait for the host to know it.
    await eventually(
      () => page.evaluate(() => window.__ZELVANO_INTERNALS__.listeners?.size > 0),
      "the page's close listener",
    );
    const reply = await invokeInPage(page, "window|close", { label: "main" });
    assert.equal(reply.status, 200, reply.text);
    // The page answers with its exit confirmation.
    await page.getByRole("dialog").getByText("Exit Zelvano?").waitFor();
  });
});

describe("the access check", () => {
  it("refuses window|maximize and allows window|toggle_maximize", async (t) => {
    const { page } = await openHostPage(t);
    const refused = await invokeInPage(page, "window|maximize", { label: "main" });
    assert.notEqual(refused.status, 200);
    assert.equal(refused.text, "Command window|maximize not allowed by ACL");

    const toggled = await invokeInPage(page, "window|toggle_maximize", { label: "main" });
    assert.equal(toggled.status, 200, toggled.text);
    const maximized = await invokeInPage(page, "window|is_maximized", { label: "main" });
    assert.equal(JSON.parse(maximized.text), true);
  });

  it("lets the page write files under the app data folder only", async (t) => {
    const { host, page } = await openHostPage(t);
    const resolved = await invokeInPage(page, "path|resolve_directory", { directory: "AppData" });
    assert.equal(JSON.parse(resolved.text), host.appDataDir);

    const folder = join(host.appDataDir, "e2e");
    const made = await invokeInPage(page, "fs|mkdir", {
      path: folder,
      options: { recursive: true },
    });
    assert.equal(made.status, 200, made.text);
    const target = join(folder, "bytes.bin");
    const bytes = [0, 1, 2, 127, 128, 254, 255];
    const written = await invokeInPage(
      page,
      "fs|write_file",
      { path: target, options: { create: true } },
      { bytes },
    );
    assert.equal(written.status, 200, written.text);
    assert.deepEqual([...readFileSync(target)], bytes);

    const outside = [
      join(host.dataHome, "outside.bin"),
      `${host.appDataDir}-sibling/x.bin`,
      "/etc/zelvano-e2e.bin",
    ];
    for (const path of outside) {
      const refused = await invokeInPage(page, "fs|write_file", { path }, { bytes: [1] });
      assert.equal(refused.text, `forbidden path: ${path}`);
      assert.notEqual(refused.status, 200);
      assert.equal(existsSync(path), false, path);
    }

    // A path that climbs out with "..": refused, whatever form the message gives the path.
    const climbing = `${host.appDataDir}/../escaped.bin`;
    const refused = await invokeInPage(page, "fs|write_file", { path: climbing }, { bytes: [1] });
    assert.match(refused.text, /^forbidden path: /);
    assert.equal(existsSync(join(host.dataHome, "escaped.bin")), false);
  });
});

describe("the start-up scripts", () => {
  it("make alert return at once instead of blocking the page", async (t) => {
    const { page } = await openHostPage(t);
    const nativeDialogs = [];
    page.on("dialog", (dialog) => {
      nativeDialogs.push(dialog.message());
      void dialog.dismiss();
    });
    const after = await page.evaluate(() => {
      alert("x");
      return "returned";
    });
    assert.equal(after, "returned");
    assert.deepEqual(nativeDialogs, []);
  });

  it("open a _blank link outside the page, which stays where it is", async (t) => {
    const effects = effectsFile(t);
    const { context, page } = await openHostPage(t, { args: ["--record-effects", effects] });
    const popups = [];
    context.on("page", (opened) => popups.push(opened.url()));
    const before = page.url();
    await page.evaluate(() => {
      const link = document.createElement("a");
      link.href = "https://example.org/x";
      link.target = "_blank";
      link.textContent = "example";
      link.id = "outside-link";
      // Above the page's own layers (splash, welcome card), so the pointer reaches it.
      link.style.cssText = "position: fixed; top: 0; left: 0; z-index: 100000";
      document.body.append(link);
    });
    await page.click("#outside-link");

    await eventually(
      () =>
        recordedEffects(effects).some(
          (effect) => effect.effect === "open_url" && effect.url === "https://example.org/x",
        ),
      "the link to be recorded as opened",
    );
    assert.equal(page.url(), before);
    assert.deepEqual(popups, []);
  });
});

describe("serve mode", () => {
  it("answers 403 to every request without the session cookie", async (t) => {
    const host = await startHost();
    t.after(host.stop);
    const cookie = await sessionCookie(host);
    const control = await rawRequest(host.port, { headers: { Cookie: cookie } });
    assert.equal(control.status, 200);

    const requests = [
      { method: "GET", path: "/" },
      { method: "GET", path: "/index.html" },
      { method: "GET", path: "/__events" },
      { method: "GET", path: `/__asset/${encodeURIComponent("/etc/hostname")}` },
      { method: "POST", path: "/__ipc/app%7Cname", headers: { "Zelvano-Window": "main" } },
    ];
    for (const request of requests) {
      const response = await rawRequest(host.port, request);
      assert.equal(response.status, 403, `${request.method} ${request.path}`);
    }
    const wrongCookie = await rawRequest(host.port, { headers: { Cookie: `${cookie}0` } });
    assert.equal(wrongCookie.status, 403);
  });

  it("answers 403 to a Host header other than its loopback address and port", async (t) => {
    const host = await startHost();
    t.after(host.stop);
    const cookie = await sessionCookie(host);
    const cases = [
      [`127.0.0.1:${host.port}`, 200],
      [`localhost:${host.port}`, 200],
      [`evil.example:${host.port}`, 403],
      [`127.0.0.1.nip.io:${host.port}`, 403],
      [`127.0.0.1:${host.port + 1}`, 403],
      ["127.0.0.1", 403],
    ];
    for (const [hostHeader, status] of cases) {
      const response = await rawRequest(host.port, {
        headers: { Host: hostHeader, Cookie: cookie },
      });
      assert.equal(response.status, status, `Host: ${hostHeader}`);
    }
  });

  it("refuses page calls from another origin and never sends CORS headers", async (t) => {
    const effects = effectsFile(t);
    const { host, page } = await openHostPage(t, { args: ["--record-effects", effects] });
    const cookie = await sessionCookie(host);
    const openLink = (url) => JSON.stringify({ path: url });

    const foreignOrigin = await rawRequest(host.port, {
      method: "POST",
      path: "/__ipc/shell%7Copen",
      headers: {
        Cookie: cookie,
        Origin: "http://evil.example",
        "Zelvano-Window": "main",
        "Content-Type": "application/json",
      },
      body: openLink("https://example.org/from-foreign-origin-header"),
    });
    assert.ok(foreignOrigin.status >= 400, `status ${foreignOrigin.status}`);

    const preflight = await rawRequest(host.port, {
      method: "OPTIONS",
      path: "/__ipc/shell%7Copen",
      headers: {
        Cookie: cookie,
        Origin: "http://evil.example",
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "zelvano-window, content-type",
      },
    });
    for (const response of [foreignOrigin, preflight]) {
      const corsHeaders = Object.keys(response.headers).filter((name) =>
        name.startsWith("access-control-"),
      );
      assert.deepEqual(corsHeaders, []);
    }

    // A page of another origin on this machine, in the browser that holds the session.
    const foreign = await serveForeignPage("<!doctype html><title>elsewhere</title>");
    t.after(foreign.close);
    const hostPageUrl = page.url();
    await page.goto(foreign.origin);
    const attempts = await page.evaluate(
      async ({ ipc, withHeaderBody, simpleBody }) => {
        const outcome = (request) =>
          request.then(
            (response) => `answered ${response.status}`,
            () => "failed",
          );
        return {
          withHeader: await outcome(
            fetch(`${ipc}/shell%7Copen`, {
              method: "POST",
              credentials: "include",
              headers: { "Zelvano-Window": "main", "Content-Type": "application/json" },
              body: withHeaderBody,
            }),
          ),
          simple: await outcome(
            fetch(`${ipc}/shell%7Copen`, {
              method: "POST",
              mode: "no-cors",
              credentials: "include",
              headers: { "Content-Type": "text/plain" },
              body: simpleBody,
            }),
          ),
        };
      },
      {
        ipc: `${host.origin}/__ipc`,
        withHeaderBody: openLink("https://example.org/from-foreign-page"),
        simpleBody: openLink("https://example.org/from-foreign-simple-request"),
      },
    );
    assert.equal(attempts.withHeader, "failed");

    // The same call from the page itself is recorded, so the file would show the others.
    await page.goto(hostPageUrl);
    const own = await invokeInPage(page, "shell|open", {
      path: "https://example.org/from-own-page",
    });
    assert.equal(own.status, 200, own.text);
    const opened = recordedEffects(effects).map((effect) => effect.url);
    assert.deepEqual(opened, ["https://example.org/from-own-page"]);
  });

  it("lets no other page on this machine load its files or frame it", async (t) => {
    const { host, page } = await openHostPage(t);
    mkdirSync(host.appDataDir, { recursive: true });
    const image = join(host.appDataDir, "cover.png");
    writeFileSync(image, onePixelPng);
    const imageUrl = `${host.origin}/__asset/${encodeURIComponent(image)}`;
    const loads = (url) =>
      page.evaluate(
        (src) =>
          new Promise((resolve) => {
            const img = new Image();
            img.onload = () => resolve(img.naturalWidth > 0);
            img.onerror = () => resolve(false);
            img.src = src;
          }),
        url,
      );
    assert.equal(await loads(imageUrl), true, "the page itself loads the file");

    // What the host answered the browser from here on: the page's own calls end with it.
    await page.goto("about:blank");
    const answered = [];
    page.on("response", (response) => {
      if (response.url().startsWith(host.origin)) {
        answered.push({ url: response.url(), status: response.status() });
      }
    });
    const foreign = await serveForeignPage(
      `<!doctype html><title>elsewhere</title><iframe src="${host.origin}/"></iframe>`,
    );
    t.after(foreign.close);
    await page.goto(foreign.origin);
    assert.equal(await loads(imageUrl), false, "another port's page cannot load the file");
    await eventually(
      () => answered.some(({ url }) => new URL(url).pathname === "/"),
      "the frame's answer",
    );
    const frame = answered.find(({ url }) => new URL(url).pathname === "/");
    assert.equal(frame.status, 403);
    assert.deepEqual(
      answered.filter(({ status }) => status < 400),
      [],
      "nothing was served to the other page",
    );
  });

  it("exits with code 101 and a message when the context cannot be built", async (t) => {
    const host = launchHost({ args: ["--fail-context"] });
    t.after(host.stop);
    const { code } = await host.exited;
    assert.equal(code, 101);
    assert.notEqual(host.stderr().trim(), "");
  });
});
