// Drives the real host in serve mode and opens its page in Debian's Chromium.
// Every host and browser started here is ended, and its temporary folder removed, by its
// stop()/close(), and again when the test process exits, so a failing test leaves nothing.

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import http from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));

/** The binary under test. */
export const hostBinary = resolve(repoRoot, process.env.ZELVANO_BIN ?? "build/host/zelvano");

/** Names the app data folder inside XDG_DATA_HOME. */
export const appIdentifier = "com.korvane.zelvano";

const printedUrlPattern = /http:\/\/127\.0\.0\.1:(\d+)\/\?key=[0-9a-f]+/;
const stopGraceMs = 5000;

const liveHosts = new Set();
const liveTempDirs = new Set();

process.on("exit", () => {
  for (const child of liveHosts) child.kill("SIGKILL");
  for (const dir of liveTempDirs) rmSync(dir, { recursive: true, force: true });
});

/** A folder removed when its owner stops, or at the latest when the test process exits. */
export function makeTempDir(prefix = "zelvano-e2e-") {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  liveTempDirs.add(dir);
  return {
    dir,
    remove() {
      rmSync(dir, { recursive: true, force: true });
      liveTempDirs.delete(dir);
    },
  };
}

/**
 * Starts `zelvano --serve --port 0 ...args` (or, with `window: true`, `zelvano ...args` in its
 * window) with a fresh XDG_DATA_HOME, without waiting for it to serve. For runs expected to
 * end by themselves and for the window; startHost() is the usual entry. `dataHome` (from
 * makeTempDir) starts it on that folder instead, which then outlives the host, as a restart does.
 */
export function launchHost({
  args = [],
  env = {},
  window = false,
  dataHome: kept,
  binary = hostBinary,
} = {}) {
  const dataHome = kept ? { dir: kept.dir, remove() {} } : makeTempDir();
  const modeArgs = window ? [] : ["--serve", "--port", "0"];
  const child = spawn(binary, [...modeArgs, ...args], {
    env: { ...process.env, XDG_DATA_HOME: dataHome.dir, ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  liveHosts.add(child);
  let stdout = "";
  let stderr = "";
  child.stdout.setEncoding("utf8").on("data", (chunk) => (stdout += chunk));
  child.stderr.setEncoding("utf8").on("data", (chunk) => (stderr += chunk));

  const exited = new Promise((resolveExit) => {
    // "close" waits for the output pipes, so stdout()/stderr() are complete afterwards.
    child.on("close", (code, signal) => {
      liveHosts.delete(child);
      resolveExit({ code, signal });
    });
    child.on("error", (error) => {
      liveHosts.delete(child);
      stderr += `${error.message}\n`;
      resolveExit({ code: null, signal: null, error });
    });
  });

  let stopping = null;
  const stop = () => {
    stopping ??= (async () => {
      if (liveHosts.has(child)) {
        child.kill("SIGTERM");
        const force = setTimeout(() => child.kill("SIGKILL"), stopGraceMs);
        await exited;
        clearTimeout(force);
      }
      dataHome.remove();
    })();
    return stopping;
  };

  return {
    child,
    exited,
    dataHome: dataHome.dir,
    appDataDir: join(dataHome.dir, appIdentifier),
    stdout: () => stdout,
    stderr: () => stderr,
    stop,
  };
}

/** Starts the host in serve mode and waits for the URL it prints. */
export async function startHost({ args = [], env = {}, dataHome, binary } = {}) {
  const launched = launchHost({ args, env, dataHome, binary });
  const printed = await new Promise((resolveUrl, rejectUrl) => {
    const look = () => {
      const match = launched.stdout().match(printedUrlPattern);
      if (match) resolveUrl(match);
    };
    launched.child.stdout.on("data", look);
    look();
    launched.exited.then(({ code, signal }) => {
      look();
      rejectUrl(
        new Error(
          `${hostBinary} ended (${code ?? signal}) before printing its URL\n` +
            `stdout:\n${launched.stdout()}\nstderr:\n${launched.stderr()}`,
        ),
      );
    });
  }).catch(async (error) => {
    await launched.stop();
    throw error;
  });
  const url = printed[0];
  const port = Number(printed[1]);
  return { ...launched, url, port, origin: `http://127.0.0.1:${port}` };
}

/**
 * One HTTP request with exactly the given headers (fetch would not let a test set Host or
 * Origin). Resolves with the status, headers, raw header list, body text and body bytes.
 */
export function rawRequest(port, { method = "GET", path = "/", headers = {}, body } = {}) {
  return new Promise((resolveResponse, rejectResponse) => {
    const request = http.request(
      { host: "127.0.0.1", port, method, path, headers, setHost: !("Host" in headers) },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => {
          const bytes = Buffer.concat(chunks);
          resolveResponse({
            status: response.statusCode,
            headers: response.headers,
            rawHeaders: response.rawHeaders,
            text: bytes.toString("utf8"),
            bytes,
          });
        });
      },
    );
    request.on("error", rejectResponse);
    request.end(body);
  });
}

/**
 * A page call over HTTP as the page makes it, with the host's session cookie (see
 * sessionCookie); `args` is sent as it is when it is a string.
 */
export function callHost(host, name, args = {}) {
  return rawRequest(host.port, {
    method: "POST",
    path: `/__ipc/${encodeURIComponent(name)}`,
    headers: {
      Cookie: host.cookie,
      "Zelvano-Window": "main",
      "Content-Type": "application/json",
    },
    body: typeof args === "string" ? args : JSON.stringify(args),
  });
}

/**
 * The session cookie of `host`: the one its page's browser holds, or else the launch key in
 * the printed URL traded for it, as a browser would (the key works once).
 */
export async function sessionCookie(host) {
  if (host.cookie) return host.cookie;
  const { pathname, search } = new URL(host.url);
  const response = await rawRequest(host.port, { path: pathname + search });
  const cookie = response.headers["set-cookie"]?.[0];
  if (!cookie) throw new Error(`no session cookie from ${host.url} (status ${response.status})`);
  host.cookie = cookie.split(";")[0];
  return host.cookie;
}

export const chromiumExecutable = "/usr/bin/chromium";
export const chromiumArgs = [
  "--no-sandbox",
  "--headless",
  "--disable-gpu",
  "--autoplay-policy=no-user-gesture-required",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  // Tests stay on this machine: any name but the loopback ones fails to resolve.
  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
];

/**
 * Stored documents of a page that has started before and has its built-in scene: a test that
 * counts files in the app data folder must not race the first start's scene import.
 */
export const startedBefore = {
  "zelvano-cleaned-v2": "true",
  "zelvano-settings-v2": JSON.stringify({ state: { hasLoadedDefaultScene: true }, version: 0 }),
};

/** Stored documents of an operator who has also dismissed the welcome card. */
export const returningOperator = (settings = {}) => ({
  "zelvano-cleaned-v2": "true",
  "zelvano-settings-v2": JSON.stringify({
    state: { hasSeenWelcome: true, hasLoadedDefaultScene: true, ...settings },
    version: 0,
  }),
});

/**
 * True for the browser's report of the page's failed update check. Hosts under test have no
 * update server, so the quiet start-up check fails as on any offline machine: no fault.
 */
export const isOfflineUpdateCheck = (message) =>
  message.location().url.endsWith("/updater%7Ccheck");

/**
 * Opens `url` in a fresh browser, collecting console messages and page errors as
 * "<type>: <text>" lines. `storage` entries are put in local storage before the page's
 * scripts run, where that key holds nothing yet.
 */
export async function openPage(url, { storage = {} } = {}) {
  const browser = await chromium.launch({ executablePath: chromiumExecutable, args: chromiumArgs });
  try {
    const context = await browser.newContext();
    await context.addInitScript((entries) => {
      try {
        for (const [key, value] of Object.entries(entries)) {
          if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
        }
      } catch {
        // about:blank and opaque origins have no local storage
      }
    }, storage);
    const page = await context.newPage();
    const consoleLines = [];
    page.on("console", (message) => {
      if (!isOfflineUpdateCheck(message)) consoleLines.push(`${message.type()}: ${message.text()}`);
    });
    page.on("pageerror", (error) => consoleLines.push(`pageerror: ${error.message}`));
    await page.goto(url);
    return { browser, context, page, consoleLines, close: () => browser.close() };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

/** A host in serve mode and its page in Chromium, both ended when the test `t` ends. */
export async function openHostPage(t, { args = [], env = {}, binary, storage } = {}) {
  const host = await startHost({ args, env, binary });
  t.after(host.stop);
  const browser = await openPage(host.url, { storage });
  t.after(browser.close);
  // The browser spent the launch key; tests reach the host with the cookie it was given.
  const [cookie] = await browser.context.cookies(host.origin);
  if (cookie) host.cookie = `${cookie.name}=${cookie.value}`;
  return { host, ...browser };
}

/**
 * Calls a host command from inside the page, over the wire the page runtime uses, with the
 * bases the host object gives. `bytes` (an array of numbers) makes it a raw call, with
 * `args` then travelling in Zelvano-Args. Resolves with {status, contentType, text}.
 */
export function invokeInPage(page, name, args = {}, { bytes } = {}) {
  return page.evaluate(
    async ({ name, args, bytes }) => {
      const host = window.__ZELVANO_INTERNALS__;
      const headers = { "Zelvano-Window": host.label };
      let body;
      if (bytes) {
        headers["Zelvano-Payload"] = "raw";
        headers["Zelvano-Args"] = encodeURIComponent(JSON.stringify(args));
        body = new Uint8Array(bytes);
      } else {
        headers["Content-Type"] = "application/json";
        body = JSON.stringify(args);
      }
      const response = await fetch(`${host.ipcBase}/${encodeURIComponent(name)}`, {
        method: "POST",
        headers,
        body,
      });
      return {
        status: response.status,
        contentType: response.headers.get("Content-Type"),
        text: await response.text(),
      };
    },
    { name, args, bytes },
  );
}

/**
 * Serves one HTML page from another loopback origin, as a hostile page on this machine
 * would. Resolves with {origin, close()}.
 */
export async function serveForeignPage(html) {
  const server = http.createServer((_request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end(html);
  });
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((closed) => server.close(closed)),
  };
}

const giveUpAfterMs = 60_000;

/**
 * Resolves with the first truthy result of `check`, asked again and again; gives up (so a
 * broken run fails instead of hanging) after a limit far above any healthy wait.
 */
export async function eventually(check, what = "a condition") {
  const deadline = Date.now() + giveUpAfterMs;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await new Promise((later) => setTimeout(later, 50));
  }
}
