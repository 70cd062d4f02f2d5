// Replies reach the page alike on both carriers: the same values, texts, byte arrays and
// rejection texts through the page's own `invoke`, in serve mode and in the window.

import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { makeTempDir } from "../helpers/host.mjs";
import { carriers, driverScope, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";

let runtimeModule, files;
before(async () => {
  runtimeModule = await servePageModule("ui/runtime/index.ts");
  files = makeTempDir("zelvano-replies-");
});
after(async () => {
  await runtimeModule?.close();
  files?.remove();
  await stopDesktop();
});

/** Calls `name` through the page's `invoke`: {value} (bytes as {bytes: [...]}) or {rejection}. */
function invokeInPage(page, name, args, options) {
  return page.evaluate(
    async ({ moduleUrl, name, args, options }) => {
      const { invoke } = await import(moduleUrl);
      const sent = args?.bytes ? new Uint8Array(args.bytes) : args;
      return invoke(name, sent, options).then(
        (value) => ({ value: value instanceof Uint8Array ? { bytes: [...value] } : value }),
        (rejection) => ({ rejection }),
      );
    },
    { moduleUrl: runtimeModule.url, name, args, options },
  );
}

for (const carrier of carriers) {
  describe(`replies in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;
    before(async () => {
      page = await openDriver(carrier, scope);
    });
    after(scope.end);

    it("carry values, texts and bytes as the command gave them", async () => {
      const clip = join(files.dir, `clip-${carrier}.wav`);
      writeFileSync(clip, Buffer.from([0, 1, 127, 128, 255, 34, 92, 10]));
      const text = join(files.dir, `notes-${carrier}.txt`);
      writeFileSync(text, 'say "hi" \\ ünï\n');
      // The page may not have made its data folder yet.
      mkdirSync(page.host.appDataDir, { recursive: true });
      const written = join(page.host.appDataDir, "raw.bin");
      const cases = [
        // A text reply once read as text showed up with its JSON quotes.
        ["path|resolve_directory", { directory: "AppData" }, page.host.appDataDir],
        ["path|join", { paths: ['/a "b"', "c\\d"] }, '/a "b"/c\\d'],
        ["path|is_absolute", { path: "relative" }, false],
        ["read_text_file", { path: text }, 'say "hi" \\ ünï\n'],
        ["read_audio_file", { path: clip }, { bytes: [0, 1, 127, 128, 255, 34, 92, 10] }],
        ["fs|write_file", { bytes: [9, 0, 255] }, null, { argsBesideBytes: { path: written } }],
        ["fs|read_file", { path: written }, { bytes: [9, 0, 255] }],
      ];
      for (const [name, args, value, options] of cases) {
        assert.deepEqual(await invokeInPage(page, name, args, options), { value }, name);
      }
      const settings = await invokeInPage(page, "get_app_settings", {});
      assert.equal(typeof settings.value, "object", JSON.stringify(settings));
    });

    it("reject with the host's exact texts", async () => {
      const cases = [
        ["No_Such_Command", {}, "Command No_Such_Command not found"],
        ["fs|read_text_file", { path: "/etc/hostname" }, "forbidden path: /etc/hostname"],
        ["window|maximize", {}, "Command window|maximize not allowed by ACL"],
        ["read_audio_file", { path: "/nowhere.wav" }, "No such file or directory (os error 2)"],
      ];
      for (const [name, args, rejection] of cases) {
        assert.deepEqual(await invokeInPage(page, name, args), { rejection }, name);
      }
    });
  });
}
