// The page's host bridge end to end: ui/bridge, built by Vite and imported into the real host's
// page in Chromium, copying audio into the app data folder and reaching the host's interface.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, openHostPage, startedBefore } from "../helpers/host.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { constantWav } from "../helpers/wav.mjs";

let bridgeModule;
before(async () => {
  bridgeModule = await servePageModule("ui/bridge/index.ts");
});
after(() => bridgeModule.close());

/** A host and its page that has started before, so no built-in scene import races the test. */
const openStartedPage = (t, options = {}) =>
  openHostPage(t, { ...options, storage: startedBefore });

/** persistUserAudio called in the page on a file of that name and bytes; gives the reference. */
function persistInPage(page, name, bytes) {
  return page.evaluate(
    async ({ moduleUrl, name, bytes }) => {
      const { persistUserAudio } = await import(moduleUrl);
      return persistUserAudio(new File([new Uint8Array(bytes)], name));
    },
    { moduleUrl: bridgeModule.url, name, bytes: [...bytes] },
  );
}

/** The file behind a serve-mode asset URL. */
function assetPath(reference) {
  const { pathname } = new URL(reference);
  assert.ok(pathname.startsWith("/__asset/"), reference);
  return decodeURIComponent(pathname.slice("/__asset/".length));
}

const quarterSecond = constantWav({ level: 0.25, seconds: 0.25, sampleRate: 8000, channels: 1 });
const copyName = (extension) => new RegExp(`^media_\\d+_[0-9a-z]{1,6}\\.${extension}$`);

describe("persistUserAudio inside the host", () => {
  it("writes a byte-identical copy into user_media, named after the time, keeping .MP3", async (t) => {
    const { host, page } = await openStartedPage(t);
    const before = Date.now();
    const reference = await persistInPage(page, "Song.MP3", quarterSecond);
    const path = assetPath(reference);
    assert.equal(dirname(path), join(host.appDataDir, "user_media"));
    assert.match(basename(path), copyName("MP3"));
    const [, millis] = basename(path).split("_");
    assert.ok(Number(millis) >= before && Number(millis) <= Date.now(), basename(path));
    assert.deepEqual(readFileSync(path), quarterSecond);
  });

  it("gives a URL that plays back through the asset protocol", async (t) => {
    const { page } = await openStartedPage(t);
    const reference = await persistInPage(page, "kick.wav", quarterSecond);
    const playback = await page.evaluate(async (url) => {
      const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
      const audio = new Audio(url);
      const ended = new Promise((resolve, reject) => {
        audio.onended = resolve;
        audio.onerror = () => reject(new Error(`media error ${audio.error?.code}`));
      });
      await audio.play();
      await ended;
      return { bytes: [...bytes], duration: audio.duration };
    }, reference);
    assert.deepEqual(Buffer.from(playback.bytes), quarterSecond);
    assert.ok(Math.abs(playback.duration - 0.25) < 0.01, `duration ${playback.duration}`);
  });

  it('gives "wav" to take1 and take1., and a new copy for every call', async (t) => {
    const { host, page } = await openStartedPage(t);
    const references = [
      await persistInPage(page, "take1", quarterSecond),
      await persistInPage(page, "take1", quarterSecond),
      await persistInPage(page, "take1.", quarterSecond),
    ];
    const names = references.map((reference) => basename(assetPath(reference)));
    for (const name of names) assert.match(name, copyName("wav"));
    assert.equal(new Set(names).size, 3);
    const folder = join(host.appDataDir, "user_media");
    assert.deepEqual(readdirSync(folder).sort(), [...names].sort());
    for (const name of names) assert.deepEqual(readFileSync(join(folder, name)), quarterSecond);
  });

  it("falls back to a blob: URL, with the console error, when user_media cannot be a folder", async (t) => {
    const { host, page, consoleLines } = await openStartedPage(t);
    mkdirSync(host.appDataDir, { recursive: true });
    const blocker = join(host.appDataDir, "user_media");
    writeFileSync(blocker, "a file where the folder belongs");
    const reference = await persistInPage(page, "kick.wav", quarterSecond);
    assert.match(reference, /^blob:http:\/\/127\.0\.0\.1:\d+\//);
    await eventually(
      () =>
        consoleLines.some((line) =>
          line.startsWith("error: Failed to persist user audio, falling back to blob:"),
        ),
      "the console error",
    );
    assert.equal(readFileSync(blocker, "utf8"), "a file where the folder belongs");
  });
});

describe("the host API", () => {
  it("is loaded once and hands a listener the event's payload only", async (t) => {
    const { page } = await openStartedPage(t);
    const outcome = await page.evaluate(async (moduleUrl) => {
      const { getHostApi, isHostRuntime } = await import(moduleUrl);
      const [api, again] = await Promise.all([getHostApi(), getHostApi()]);
      let heard;
      const received = new Promise((resolve) => (heard = resolve));
      await api.listen("frontend-close-requested", heard);
      // The event stream may still be connecting: ask again until the event arrives.
      for (let attempt = 0; attempt < 40; attempt++) {
        await api.invoke("window|close", { label: "main" });
        const event = await Promise.race([
          received,
          new Promise((resolve) => setTimeout(resolve, 250)),
        ]);
        if (event) return { isHostRuntime, same: api === again, event };
      }
      return { isHostRuntime, same: api === again, event: "none" };
    }, bridgeModule.url);
    assert.deepEqual(outcome, { isHostRuntime: true, same: true, event: { payload: null } });
  });

  it("rejects an unknown command with the host's text", async (t) => {
    const { page } = await openStartedPage(t);
    const rejection = await page.evaluate(async (moduleUrl) => {
      const api = await (await import(moduleUrl)).getHostApi();
      return api.invoke("no_such_command", {}).then(
        () => "resolved",
        (text) => text,
      );
    }, bridgeModule.url);
    assert.equal(rejection, "Command no_such_command not found");
  });
});

describe("the bridge in a plain browser page", () => {
  it("finds no host: blob: URLs, empty scans, no metadata, nothing on disk", async (t) => {
    const { host, page, consoleLines } = await openStartedPage(t, { args: ["--no-host-object"] });
    const outcome = await page.evaluate(
      async ({ moduleUrl, bytes }) => {
        const bridge = await import(moduleUrl);
        const reference = await bridge.persistUserAudio(
          new File([new Uint8Array(bytes)], "Song.MP3"),
        );
        return {
          isHostRuntime: bridge.isHostRuntime,
          api: await bridge.getHostApi(),
          reference,
          blobBytes: [...new Uint8Array(await (await fetch(reference)).arrayBuffer())],
          scanned: await bridge.scanAudioFolder("/"),
          metadata: await bridge.getAudioMetadata("/x.mp3").then(
            () => "resolved",
            (error) => error.message,
          ),
        };
      },
      { moduleUrl: bridgeModule.url, bytes: [...quarterSecond] },
    );
    assert.equal(outcome.isHostRuntime, false);
    assert.equal(outcome.api, null);
    assert.match(outcome.reference, /^blob:http:\/\/127\.0\.0\.1:\d+\//);
    assert.deepEqual(Buffer.from(outcome.blobBytes), quarterSecond);
    assert.deepEqual(outcome.scanned, []);
    assert.match(outcome.metadata, /host is not available/);
    assert.equal(existsSync(join(host.appDataDir, "user_media")), false);
    assert.deepEqual(
      consoleLines.filter((line) => /^(warning|error|pageerror)/.test(line)),
      [],
    );
  });
});
