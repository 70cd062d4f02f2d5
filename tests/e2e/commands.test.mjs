// The host's own commands end to end: the real binary in serve mode, called from its page in
// Chromium through the page's host API, so replies arrive as the page's code receives them.

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { makeTempDir, openPage, startHost } from "../helpers/host.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { constantWav } from "../helpers/wav.mjs";

// One host and page for the whole file: opening a page costs seconds, and these calls change
// nothing in the host that a later test would see.
let bridgeModule, host, browser, files, page, folder;
before(async () => {
  bridgeModule = await servePageModule("ui/bridge/index.ts");
  host = await startHost();
  browser = await openPage(host.url);
  page = browser.page;
  files = makeTempDir("zelvano-commands-");
  folder = files.dir;
});
after(async () => {
  await browser?.close();
  await host?.stop();
  files?.remove();
  await bridgeModule?.close();
});

/** Calls a command through the page's host API; resolves with {value} or {rejection}. */
function callInPage(page, name, args) {
  return page.evaluate(
    async ({ moduleUrl, name, args }) => {
      const api = await (await import(moduleUrl)).getHostApi();
      const sent = args?.bytes ? new Uint8Array(args.bytes) : args;
      return api.invoke(name, sent).then(
        (value) => ({ value }),
        (rejection) => ({ rejection }),
      );
    },
    { moduleUrl: bridgeModule.url, name, args },
  );
}

describe("read_audio_file", () => {
  it("hands the page a Uint8Array over exactly the file's bytes, an empty file too", async () => {
    const bytes = Buffer.alloc(300_001);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + (i >> 8)) & 0xff;
    writeFileSync(join(folder, "clip.mp3"), bytes);
    writeFileSync(join(folder, "empty.wav"), Buffer.alloc(0));

    for (const [name, content] of [
      ["clip.mp3", bytes],
      ["empty.wav", Buffer.alloc(0)],
    ]) {
      const received = await page.evaluate(
        async ({ moduleUrl, path }) => {
          const api = await (await import(moduleUrl)).getHostApi();
          const reply = await api.invoke("read_audio_file", { path });
          const digest = await crypto.subtle.digest("SHA-256", reply);
          return {
            isUint8Array: reply instanceof Uint8Array,
            length: reply.byteLength,
            wholeBuffer: reply.byteOffset === 0 && reply.buffer.byteLength === reply.byteLength,
            sha256: [...new Uint8Array(digest)]
              .map((b) => b.toString(16).padStart(2, "0"))
              .join(""),
          };
        },
        { moduleUrl: bridgeModule.url, path: join(folder, name) },
      );
      assert.deepEqual(received, {
        isUint8Array: true,
        length: content.length,
        wholeBuffer: true,
        sha256: createHash("sha256").update(content).digest("hex"),
      });
    }
  });
});

describe("rejections", () => {
  it("reach the page as the exact texts", async () => {
    writeFileSync(join(folder, "clip.xyz"), "x");
    const missing = join(folder, "missing.mp3");
    const cases = [
      ["read_audio_file", { path: missing }, "No such file or directory (os error 2)"],
      ["read_audio_file", { path: folder }, "Is a directory (os error 21)"],
      [
        "read_audio_file",
        {},
        "invalid args `path` for command `read_audio_file`: command read_audio_file missing required key path",
      ],
      [
        "read_audio_file",
        { path: 5 },
        "invalid args `path` for command `read_audio_file`: invalid type: integer `5`, expected a string",
      ],
      [
        "read_audio_file",
        { bytes: [1, 2, 3] },
        "invalid args `path` for command `read_audio_file`: command read_audio_file expected a value for key path but the IPC call used a bytes payload",
      ],
      ["Read_Audio_File", { path: missing }, "Command Read_Audio_File not found"],
      [
        "read_text_file",
        { path: null },
        "invalid args `path` for command `read_text_file`: invalid type: null, expected a string",
      ],
      [
        "save_app_settings",
        { settings: [0.5, null, 0.3] },
        "invalid args `settings` for command `save_app_settings`: invalid length 3, expected struct AppSettings with 4 elements",
      ],
      ["scan_audio_folder", { path: missing }, `Path does not exist: ${missing}`],
      [
        "get_audio_metadata",
        { path: join(folder, "clip.xyz") },
        "No format could be determined from the provided file",
      ],
    ];
    for (const [name, args, text] of cases) {
      assert.deepEqual(await callInPage(page, name, args), { rejection: text }, name);
    }
  });
});

describe("the library commands", () => {
  it("give the page records with every key, in order, through the bridge", async () => {
    const library = join(folder, "library");
    mkdirSync(library);
    const wav = constantWav({ level: 0.25, seconds: 1.5, sampleRate: 8000, channels: 1 });
    writeFileSync(join(library, "Cue 1.wav"), wav);
    writeFileSync(join(library, "notes.txt"), "not audio");
    const { scanned, single } = await page.evaluate(
      async ({ moduleUrl, folder, path }) => {
        const bridge = await import(moduleUrl);
        const records = await bridge.scanAudioFolder(folder);
        const record = await bridge.getAudioMetadata(path);
        return {
          scanned: records.map((entry) => [Object.keys(entry), entry]),
          single: [Object.keys(record), record],
        };
      },
      { moduleUrl: bridgeModule.url, folder: library, path: join(library, "Cue 1.wav") },
    );
    const expected = {
      path: join(library, "Cue 1.wav"),
      name: "Cue 1.wav",
      size: wav.length,
      format: "wav",
      duration_sec: 1.5,
      title: "Cue 1",
      artist: "",
      album: "",
      bitrate: 256,
      sample_rate: 8000,
      cover_art: null,
    };
    assert.deepEqual(single, [Object.keys(expected), expected]);
    assert.deepEqual(scanned, [[Object.keys(expected), expected]]);
  });
});
