// What an operator meets across the host, on both carriers with the same assertions: the first
// start's import of the built-in scene, a dropped file kept in the app data folder, clips read
// and played from disk, a scene exported and imported through the file dialogs, the title bar's
// double-click, the exit question (above the welcome card) and quitting, the stored show after
// a restart, the wordmark's face, clips streamed by range, and (served) a page that outlives
// its host. One host per carrier runs the checks in order, as one operator's session.

import assert from "node:assert/strict";
import { readdirSync, readFileSync, truncateSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, makeTempDir } from "../helpers/host.mjs";
import {
  carriers,
  driverScope,
  openDriver,
  stopDesktop,
  tabsStayInDialogThenEscape,
} from "../helpers/pageDriver.mjs";
import { servePageModule } from "../helpers/pageModule.mjs";
import { constantWav } from "../helpers/wav.mjs";

let modules;
before(async () => {
  const [runtime, scenes, voices] = await Promise.all([
    servePageModule("ui/runtime/index.ts"),
    servePageModule("tests/helpers/scenes-entry.ts"),
    servePageModule("ui/audio/mediaVoice.ts"),
  ]);
  modules = {
    runtime: runtime.url,
    scenes: scenes.url,
    voices: voices.url,
    close: [runtime.close, scenes.close, voices.close],
  };
});
after(async () => {
  await Promise.all(modules?.close.map((close) => close()) ?? []);
  await stopDesktop();
});

// The first start copies 36 clips; a loaded machine may take far longer than a healthy one.
const importGiveUpMs = 180_000;

const userMedia = (host) => join(host.appDataDir, "user_media");
const assetPath = (url) => decodeURIComponent(url.slice(url.lastIndexOf("/") + 1));
const horn = constantWav({ level: 0.5, seconds: 0.4, sampleRate: 8000, channels: 1 });
const MiB = 1024 * 1024;

/** A field of the host's /proc status in bytes: its resident memory now (VmRSS) or at its peak. */
const statusBytes = (host, field) =>
  Number(
    readFileSync(`/proc/${host.child.pid}/status`, "utf8").match(
      new RegExp(`${field}:\\s+(\\d+)`),
    )[1],
  ) * 1024;
const residentOf = (host) => statusBytes(host, "VmRSS");
const peakResidentOf = (host) => statusBytes(host, "VmHWM");
/** Starts the host's peak resident memory afresh from what it holds now. */
const resetPeakResident = (host) => writeFileSync(`/proc/${host.child.pid}/clear_refs`, "5");

/** The stored document of a store, read in the page: its `state`. */
const stored = (page, key) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? "null")?.state ?? null, key);

/** Every pad reference of every stored scene. */
const sceneReferences = (scenes) =>
  scenes.flatMap((scene) =>
    [...scene.pads, ...(scene.banks ?? []).flat()].map((pad) => pad.source?.dataUrl ?? ""),
  );

/** True when the exit question's Quit button is what a click at its centre reaches. */
const exitQuestionOnTop = (page) =>
  page.evaluate(() => {
    const quit = [...document.querySelectorAll("button")].find(
      (button) => button.textContent.trim() === "Quit Zelvano",
    );
    if (!quit) return false;
    const box = quit.getBoundingClientRect();
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return quit.contains(hit);
  });

for (const carrier of carriers) {
  describe(`the host flows in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    const files = makeTempDir("zelvano-flows-");
    const exported = join(files.dir, "set.zelvano");
    let page;
    let kept; // the dropped clip's copy

    before(async () => {
      const answers = join(files.dir, "answers.json");
      writeFileSync(answers, JSON.stringify([exported, exported]));
      page = await openDriver(carrier, scope, { args: ["--dialog-answers", answers] });
    });
    after(async () => {
      await scope.end();
      files.remove();
    });

    it("imports the built-in scene at the first start into 36 copies, storing no blob:", async () => {
      const deadline = Date.now() + importGiveUpMs;
      while (!(await stored(page, "zelvano-settings-v2"))?.hasLoadedDefaultScene) {
        assert.ok(Date.now() < deadline, `no import after ${importGiveUpMs} ms`);
        await new Promise((later) => setTimeout(later, 250));
      }
      const { scenes } = await stored(page, "zelvano-scenes-v2");
      assert.equal(scenes.length, 1);
      const copies = readdirSync(userMedia(page.host)).sort();
      assert.equal(copies.length, 36);
      const references = sceneReferences(scenes).filter((url) => url !== "");
      assert.deepEqual(
        references.filter((url) => url.startsWith("blob:")),
        [],
      );
      assert.deepEqual(
        [...new Set(references.map((url) => basename(assetPath(url))))].sort(),
        copies,
      );
    });

    it("keeps a dropped file as a byte-identical copy in the app data folder", async () => {
      kept = await page.evaluate(
        async ({ url, bytes }) => {
          const { persistUserAudio } = await import(url);
          return persistUserAudio(new File([new Uint8Array(bytes)], "Horn.WAV"));
        },
        { url: modules.scenes, bytes: [...horn] },
      );
      assert.doesNotMatch(kept, /^blob:/);
      assert.match(basename(assetPath(kept)), /^media_\d+_[0-9a-z]+\.WAV$/i);
      assert.deepEqual(readFileSync(assetPath(kept)), horn);
    });

    it("reads a clip through read_audio_file and through the asset address", async () => {
      const heard = await page.evaluate(
        async ({ url, path }) => {
          const { invoke, convertFileSrc } = await import(url);
          const step = (name, promise) =>
            promise.catch((error) => Promise.reject(new Error(`${name}: ${error}`)));
          const context = new OfflineAudioContext(1, 1, 44100);
          const bytes = await step("read", invoke("read_audio_file", { path }));
          const read = await step("decode", context.decodeAudioData(bytes.slice().buffer));
          const fetched = await (await fetch(convertFileSrc(path))).arrayBuffer();
          const decoded = await step("decode asset", context.decodeAudioData(fetched));
          return { read: read.duration, decoded: decoded.duration };
        },
        { url: modules.runtime, path: assetPath(kept) },
      );
      for (const seconds of Object.values(heard))
        assert.ok(Math.abs(seconds - 0.4) < 0.05, JSON.stringify(heard));
    });

    it("plays a clip by its asset address through a pad's media element", async () => {
      // The window's media player cannot open asset:// itself; the voice hands it the bytes.
      const played = await page.evaluate(
        async ({ url, kept }) => {
          const { startMediaVoice } = await import(url);
          const started = performance.now();
          let duration = null;
          await new Promise((finished) =>
            startMediaVoice(
              kept,
              { volume: 0, playbackRate: 1, loop: false },
              { onDuration: (ms) => (duration = ms), onFinished: finished },
            ),
          );
          return { duration, elapsed: performance.now() - started };
        },
        { url: modules.voices, kept },
      );
      assert.ok(Math.abs(played.duration - 400) < 50, JSON.stringify(played));
      // A voice that failed would finish at once; this one sounded for the clip's length.
      assert.ok(played.elapsed > 350, JSON.stringify(played));
    });

    it("answers ranges of a clip with its bytes, and streams a long file", async () => {
      const fetchRanges = (ranges) =>
        page.evaluate(
          async ({ url, path, ranges }) => {
            const { convertFileSrc } = await import(url);
            const answers = [];
            for (const range of ranges) {
              const response = await fetch(convertFileSrc(path), { headers: { Range: range } });
              const bytes = [...new Uint8Array(await response.arrayBuffer())];
              answers.push({
                status: response.status,
                bytes,
                of: response.headers.get("Content-Range"),
              });
            }
            return answers;
          },
          { url: modules.runtime, path: assetPath(kept), ranges },
        );
      const size = horn.length;
      const cases = [
        ["bytes=0-99", 0, 99],
        ["bytes=100-", 100, size - 1],
        ["bytes=-100", size - 100, size - 1],
        ["bytes=1-", 1, size - 1],
        [`bytes=${size}-`],
      ];
      const answers = await fetchRanges(cases.map(([range]) => range));
      cases.forEach(([range, first, last], index) => {
        const { status, bytes, of } = answers[index];
        if (first === undefined) {
          assert.equal(status, 416, range);
          return;
        }
        assert.equal(status, 206, range);
        assert.equal(of, `bytes ${first}-${last}/${size}`, range);
        assert.deepEqual(Buffer.from(bytes), horn.subarray(first, last + 1), range);
      });

      // 300 MiB read whole by a page that takes it slowly: the host reads the file only as
      // fast as it is taken, holding a bounded part of it at any time.
      const long = join(files.dir, "long.wav");
      writeFileSync(long, "");
      truncateSync(long, 300 * MiB);
      const before = residentOf(page.host);
      resetPeakResident(page.host);
      const received = await page.evaluate(
        async ({ url, path }) => {
          const { convertFileSrc } = await import(url);
          const reader = (await fetch(convertFileSrc(path))).body.getReader();
          let total = 0;
          let paced = 0;
          for (let part = await reader.read(); !part.done; part = await reader.read()) {
            total += part.value.length;
            // A pause of a few milliseconds for every MiB taken.
            if (total - paced >= 1024 * 1024) {
              paced = total;
              await new Promise((later) => setTimeout(later, 5));
            }
          }
          return total;
        },
        { url: modules.runtime, path: long },
      );
      assert.equal(received, 300 * MiB);
      const growth = peakResidentOf(page.host) - before;
      assert.ok(growth < 64 * MiB, `resident memory grew by ${growth / MiB} MiB`);
    });

    it("refuses a call's oversized arguments before reading them as JSON", async () => {
      const answers = await page.evaluate(async () => {
        const { ipcBase } = window.__ZELVANO_INTERNALS__;
        const post = async (name, body) => {
          const response = await fetch(`${ipcBase}/${encodeURIComponent(name)}`, {
            method: "POST",
            headers: { "Content-Type": "application/json", "Zelvano-Window": "main" },
            body,
          });
          return { name, status: response.status, text: await response.text() };
        };
        // 8 MiB of arguments, which a parser would have to read whole.
        const huge = `{"path":"${"a".repeat(8 * 1024 * 1024)}"}`;
        const refused = [];
        for (const name of ["no|such_command", "get_app_settings", "fs|exists"]) {
          refused.push(await post(name, huge));
        }
        return { refused, after: await post("get_app_settings", "{}") };
      });
      for (const { name, status, text } of answers.refused) {
        assert.equal(status, 413, name);
        assert.match(
          text,
          /^Payload too large: this request's body may hold at most 1048576 bytes/,
        );
      }
      assert.equal(answers.after.status, 200, answers.after.text);
    });

    it("shows the wordmark in its display face", async () => {
      // WebKit loads a face only for text that asks for its style; Chromium takes any.
      const loaded = await page.waitFor(
        () =>
          document.querySelector(".font-headline") !== null &&
          [...document.fonts].some(
            (font) =>
              font.family.replace(/"/g, "") === "Zelvano Display" && font.status === "loaded",
          ),
        null,
        "the display face to load",
      );
      assert.equal(loaded, true);
    });

    it("exports a scene to the picked file and imports it back with its clip", async () => {
      const imported = await page.evaluate(
        async ({ url, kept }) => {
          const { exportSceneArchive, importSceneArchive, useScenes } = await import(url);
          const pad = {
            id: 0,
            label: "Horn",
            color: "#22D3EE",
            icon: "•",
            mode: "one_shot",
            settings: { volume: 0.85, pitch: 1, pan: 0, reverb: 0, fadeIn: 0, fadeOut: 0 },
            source: { kind: "user", name: "Horn", dataUrl: kept, duration: 0.4 },
          };
          await exportSceneArchive({
            id: "scene-flows",
            name: "Set",
            description: "",
            icon: "🎧",
            color: "#3B82F6",
            category: "Custom",
            pads: [pad],
            banks: [[pad]],
            bankMeta: {},
            tracks: [],
            shortcuts: {},
            createdAt: 1,
          });
          await importSceneArchive();
          return useScenes.getState().scenes.at(-1);
        },
        { url: modules.scenes, kept },
      );
      assert.equal(imported.name, "Set (Imported)");
      const copy = assetPath(imported.pads[0].source.dataUrl);
      assert.notEqual(copy, assetPath(kept));
      assert.deepEqual(readFileSync(copy), horn);
    });

    it("asks before quitting above the welcome card, holding focus; Escape keeps it running", async () => {
      await page.waitFor(() => document.body.textContent.includes("Enter Workspace"));
      // What the title bar's Close asks for; the welcome card covers the bar itself.
      await page.evaluate(
        async (url) => (await import(url)).invoke("window|close", { label: "main" }),
        modules.runtime,
      );
      await page.waitFor(() => !!document.querySelector('[role="dialog"]'));
      assert.equal(await exitQuestionOnTop(page), true);
      await tabsStayInDialogThenEscape(page);
      assert.equal(page.host.child.exitCode, null);
      await page.clickButton("Enter Workspace");
      await page.waitFor(() => !document.body.textContent.includes("Enter Workspace"));
    });

    it("maximises on a double-click on the title bar, and restores on the next", async () => {
      const maximised = () =>
        page.evaluate(
          async (url) => (await import(url)).invoke("window|is_maximized", { label: "main" }),
          modules.runtime,
        );
      const before = await maximised();
      await page.doubleClick("header > span");
      await eventually(async () => (await maximised()) !== before, "the maximised state to flip");
      await page.doubleClick("header > span");
      await eventually(async () => (await maximised()) === before, "the state to flip back");
    });

    it("quits with code 0 from the title bar's Close and Quit Zelvano", async () => {
      await page.click('header button[aria-label="Close"]');
      await page.waitFor(() => !!document.querySelector('[role="dialog"]'));
      // The process may end before the click has been answered: the driver then reports an
      // error for a click that did its work.
      const clicked = page.clickButton("Quit Zelvano").catch((error) => error);
      await eventually(() => page.host.child.exitCode !== null, `the host to end (${clicked})`);
      assert.equal(page.host.child.exitCode, 0);
    });

    it("finds the stored show again after a restart", async () => {
      const before = readdirSync(userMedia(page.host)).length;
      page = await page.relaunch();
      await page.waitFor(() => document.getElementById("root")?.childElementCount > 0);
      const settings = await stored(page, "zelvano-settings-v2");
      assert.equal(settings.hasLoadedDefaultScene, true);
      assert.equal(settings.hasSeenWelcome, true);
      const { scenes } = await stored(page, "zelvano-scenes-v2");
      assert.deepEqual(
        scenes.map((scene) => scene.name),
        ["Zelvano SFX", "Set (Imported)"],
      );
      assert.equal(
        await page.evaluate(() => document.body.textContent.includes("Enter Workspace")),
        false,
      );
      assert.equal(readdirSync(userMedia(page.host)).length, before);
    });

    it(
      "says so when the host has quit",
      { skip: carrier === "window" && "the window's page ends with its host" },
      async () => {
        await page.host.stop();
        await page.waitFor(
          () =>
            document
              .querySelector('[role="alertdialog"]')
              ?.textContent.includes("Zelvano has quit"),
          null,
          "the page to say that the host has quit",
        );
      },
    );
  });
}
