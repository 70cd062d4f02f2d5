// The show's data against damaged stored documents and hostile scene files, on the real host's
// page in Chromium: the page starts whatever a document holds, unreadable documents are saved
// aside before they are replaced, and a scene import either adds its scene with every copy in
// place or adds nothing and leaves user_media as it was, also when it is cut short by a quit.

import assert from "node:assert/strict";
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import JSZip from "jszip";
import { chromium } from "playwright-core";
import {
  appIdentifier,
  chromiumArgs,
  chromiumExecutable,
  eventually,
  makeTempDir,
  openHostPage,
  startedBefore,
  startHost,
} from "../helpers/host.mjs";
import {
  defaultSceneImported,
  inScenesPage,
  serveScenesModule,
  storedState,
  userMediaEntries,
} from "../helpers/scenePage.mjs";
import { constantWav } from "../helpers/wav.mjs";

let scenesModule;
before(async () => {
  scenesModule = await serveScenesModule();
});
after(() => scenesModule.close());

const invalidFileMessage = "zelvano: message box: Invalid .zelvano file: failed to import.";
const copiesInDefaultScene = 36;

/**
 * A browser whose pages start with `storage` in local storage (where the key is empty). The
 * launch key of a host's printed URL works once: later pages for that host get its cookie.
 */
async function launchBrowser(t) {
  const browser = await chromium.launch({ executablePath: chromiumExecutable, args: chromiumArgs });
  t.after(() => browser.close());
  const cookiesByOrigin = new Map();
  return {
    async open(url, storage, prepare = async () => {}) {
      const context = await browser.newContext();
      const { origin } = new URL(url);
      const cookies = cookiesByOrigin.get(origin);
      if (cookies) await context.addCookies(cookies);
      await context.addInitScript((entries) => {
        for (const [key, value] of Object.entries(entries)) {
          if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
        }
      }, storage);
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", (error) => errors.push(error.message));
      await prepare(page);
      await page.goto(cookies ? `${origin}/` : url);
      if (!cookies) cookiesByOrigin.set(origin, await context.cookies(origin));
      return { context, page, errors };
    },
  };
}

/** Resolves once the page root has drawn its frame (the navigation's entries). */
const rootDrawn = (page) =>
  page.waitForFunction(() => document.querySelector("nav")?.textContent?.includes("Scenes"));

const documentOf = (state, version = 0) => JSON.stringify({ state, version });

describe("damaged stored documents", () => {
  it("never keep the page from starting; each damaged element takes its default", async (t) => {
    const host = await startHost();
    t.after(host.stop);
    const browser = await launchBrowser(t);
    const cases = [
      [{ banks: [[{ id: 0 }]] }, (banks) => assert.equal(banks[0][0].label, "Pad 01")],
      [{ banks: [null, [], "x"] }, (banks) => assert.deepEqual(banks[1], [])],
    ];
    for (const [state, check] of cases) {
      const storage = { ...startedBefore, "zelvano-pads-v3": documentOf(state) };
      const { page, errors, context } = await browser.open(host.url, storage);
      await rootDrawn(page);
      // The bank back-fill rewrites the document: the write that used to throw.
      const banks = await eventually(
        async () =>
          (await storedState(page, "zelvano-pads-v3"))?.banks?.length >= 4 &&
          (await storedState(page, "zelvano-pads-v3")).banks,
        "the back-filled banks",
      );
      check(banks);
      for (const pad of banks.flat()) assert.equal(typeof pad.source.kind, "string");
      assert.deepEqual(errors, [], JSON.stringify(state));
      await context.close();
    }
  });

  it("do not make every start import the built-in scene again; unreadable ones are saved aside", async (t) => {
    const host = await startHost();
    t.after(host.stop);
    const browser = await launchBrowser(t);
    const storage = {
      "zelvano-cleaned-v2": "true",
      "zelvano-scenes-v2": documentOf({ scenes: [{ id: 5, pads: null }], activeSceneId: {} }),
      "zelvano-settings-v2": '{"state":{"masterVolume":0.5',
    };
    const { page, errors } = await browser.open(host.url, storage);
    await rootDrawn(page);
    await defaultSceneImported(page);
    const scenes = await storedState(page, "zelvano-scenes-v2");
    assert.deepEqual(
      scenes.scenes.map((scene) => scene.name),
      ["", "Zelvano SFX"],
    );
    assert.equal(userMediaEntries(host).length, copiesInDefaultScene);

    await page.reload();
    await rootDrawn(page);
    await page.waitForLoadState("networkidle");
    assert.equal((await storedState(page, "zelvano-scenes-v2")).scenes.length, 2);
    assert.equal(userMediaEntries(host).length, copiesInDefaultScene);
    assert.deepEqual(errors, []);

    // The settings text that could not be read and the scenes that were repaired are in the
    // app data folder, once each, though the page loaded twice.
    const backups = join(host.appDataDir, "backups");
    const saved = await eventually(() => {
      try {
        const names = readdirSync(backups).sort();
        return names.length > 1 && names;
      } catch {
        return null;
      }
    }, "the saved documents");
    assert.equal(saved.length, 2);
    assert.match(saved[0], /^zelvano-scenes-v2-\d{4}-\d\d-\d\dT[\d-]+Z\.json$/);
    assert.match(saved[1], /^zelvano-settings-v2-\d{4}-\d\d-\d\dT[\d-]+Z\.json$/);
    assert.equal(readFileSync(join(backups, saved[0]), "utf8"), storage["zelvano-scenes-v2"]);
    assert.equal(readFileSync(join(backups, saved[1]), "utf8"), storage["zelvano-settings-v2"]);
  });
});

/** A scene file of `pads` (and `banks`) with the given clip entries, as bytes. */
async function sceneFile({ name = "Set", pads = [], banks, extra = {} }, clips = {}) {
  const zip = new JSZip();
  for (const [entry, bytes] of Object.entries(clips)) zip.file(entry, bytes);
  zip.file("scene.json", JSON.stringify({ name, pads, ...(banks ? { banks } : {}), ...extra }));
  return zip.generateAsync({ type: "nodebuffer", compression: "STORE" });
}

const pad = (id, dataUrl) => ({
  id,
  label: `Pad ${id}`,
  color: "#22D3EE",
  icon: "•",
  mode: "one_shot",
  source: { kind: "user", name: `clip${id}`, dataUrl },
  settings: {},
});

describe("scene files through the import button", () => {
  it("copy a shared clip once, refuse huge files and full storage cleanly, and blank foreign references", async (t) => {
    const files = makeTempDir("zelvano-hostile-");
    t.after(files.remove);
    const names = ["shared", "entries", "full", "references"];
    const answers = join(files.dir, "answers.json");
    writeFileSync(answers, JSON.stringify(names.map((name) => join(files.dir, `${name}.zelvano`))));
    const clip = constantWav({ level: 0.5, seconds: 0.5, sampleRate: 8000, channels: 1 });

    const sixteen = [...Array(16).keys()];
    writeFileSync(
      join(files.dir, "shared.zelvano"),
      await sceneFile(
        {
          pads: sixteen.map((id) => pad(id, "asset:assets/big.wav")),
          banks: [sixteen.map((id) => pad(id, "asset:assets/big.wav"))],
        },
        { "assets/big.wav": clip },
      ),
    );
    const entryCount = 10_000;
    const manyClips = Object.fromEntries(
      [...Array(entryCount).keys()].map((i) => [`assets/c${i}.wav`, clip.subarray(0, 64)]),
    );
    const manyBanks = [...Array(entryCount / 16).keys()].map((bank) =>
      sixteen.map((id) => pad(id, `asset:assets/c${bank * 16 + id}.wav`)),
    );
    writeFileSync(
      join(files.dir, "entries.zelvano"),
      await sceneFile({ pads: [], banks: manyBanks }, manyClips),
    );
    // Far past what local storage holds for the page.
    const hugeReference = `data:audio/wav;base64,${Buffer.alloc(9 * 1024 * 1024).toString("base64")}`;
    writeFileSync(
      join(files.dir, "full.zelvano"),
      await sceneFile(
        { name: "Full", pads: [pad(0, "asset:assets/a.wav"), pad(1, hugeReference)] },
        { "assets/a.wav": clip },
      ),
    );
    const spellings = [
      "/home/op/show/a.wav",
      "data:audio/wav;base64,UklGRg==",
      "file:///home/op/a.wav",
      "FiLe:/home/op/a.wav",
      "ftp://example.com/a.wav",
      "ws://127.0.0.1:1/a",
      "blob:http://127.0.0.1:1/0b6c3f2e",
      "HTTPS://example.com/a.wav",
      "//server/share/a.wav",
      " /home/op/a.wav",
      "/home/op/a.wav\t",
      "/__asset/%2Fetc%2Fpasswd",
      "http://127.0.0.1:1/__asset/%2Fetc%2Fpasswd",
      "asset://localhost/%2Fetc%2Fpasswd",
    ];
    writeFileSync(
      join(files.dir, "references.zelvano"),
      await sceneFile({ name: "Refs", pads: spellings.map((reference, id) => pad(id, reference)) }),
    );

    const { host, page } = await openHostPage(t, {
      args: ["--dialog-answers", answers],
      storage: startedBefore,
    });
    await rootDrawn(page);
    const importNext = () =>
      inScenesPage(page, async () => {
        const { importSceneArchive, useScenes } = window.scenesTest;
        const started = performance.now();
        await importSceneArchive();
        return {
          ms: performance.now() - started,
          scenes: useScenes.getState().scenes,
          stored: JSON.parse(localStorage.getItem("zelvano-scenes-v2") ?? "null")?.state.scenes,
        };
      });
    const messageBoxes = () => host.stderr().split(invalidFileMessage).length - 1;

    // One copy however many pads name the entry.
    const shared = await importNext();
    assert.equal(shared.scenes.length, 1);
    const references = new Set(
      [...shared.scenes[0].pads, ...shared.scenes[0].banks[0]].map((p) => p.source.dataUrl),
    );
    assert.equal(references.size, 1);
    assert.equal(userMediaEntries(host).length, 1);
    const afterShared = userMediaEntries(host);

    const many = await importNext();
    t.diagnostic(`a ${entryCount}-entry archive was refused after ${Math.round(many.ms)} ms`);
    assert.equal(many.scenes.length, 1);
    assert.deepEqual(userMediaEntries(host), afterShared);
    await eventually(() => messageBoxes() === 1, "the first message box");

    const full = await importNext();
    assert.equal(full.scenes.length, 1);
    assert.equal(full.stored.length, 1);
    assert.deepEqual(userMediaEntries(host), afterShared);
    await eventually(() => messageBoxes() === 2, "the second message box");

    // The next import is not spoilt by the refused one.
    const refs = await importNext();
    assert.deepEqual(
      refs.stored.map((scene) => scene.name),
      ["Set (Imported)", "Refs (Imported)"],
    );
    assert.deepEqual(
      refs.stored[1].pads.map((p) => p.source.dataUrl),
      [spellings[0], spellings[1], ...spellings.slice(2).map(() => "")],
    );
    assert.equal(messageBoxes(), 2);
  });
});

describe("the built-in scene's import", () => {
  it("fails as a whole when a copy fails, storing nothing, and succeeds at the next start", async (t) => {
    const dataHome = makeTempDir("zelvano-data-");
    t.after(dataHome.remove);
    const appData = join(dataHome.dir, appIdentifier);
    mkdirSync(appData, { recursive: true });
    // A file where the folder of the copies should be: every copy fails.
    writeFileSync(join(appData, "user_media"), "in the way");
    const host = await startHost({ env: { XDG_DATA_HOME: dataHome.dir } });
    t.after(host.stop);
    const browser = await launchBrowser(t);
    const storage = { "zelvano-cleaned-v2": "true" };
    const consoleLines = [];
    const { page } = await browser.open(host.url, storage, async (p) =>
      p.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`)),
    );
    await rootDrawn(page);
    await eventually(() => consoleLines.some((line) => line.startsWith("error:")), "the failure");
    await page.waitForLoadState("networkidle");
    const everything = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    assert.ok(!everything.includes("blob:"), everything.slice(0, 500));
    assert.notEqual((await storedState(page, "zelvano-settings-v2"))?.hasLoadedDefaultScene, true);
    assert.deepEqual((await storedState(page, "zelvano-scenes-v2"))?.scenes ?? [], []);

    rmSync(join(appData, "user_media"));
    await page.reload();
    await defaultSceneImported(page);
    const { scenes } = await storedState(page, "zelvano-scenes-v2");
    assert.deepEqual(
      scenes.map((scene) => scene.name),
      ["Zelvano SFX"],
    );
    assert.ok(!JSON.stringify(scenes).includes("blob:"));
    assert.equal(readdirSync(join(appData, "user_media")).length, copiesInDefaultScene);
  });

  it("cut short by a quit leaves no copy behind once the app starts again", async (t) => {
    const dataHome = makeTempDir("zelvano-data-");
    t.after(dataHome.remove);
    const env = { XDG_DATA_HOME: dataHome.dir };
    const storage = { "zelvano-cleaned-v2": "true" };
    const firstHost = await startHost({ env });
    t.after(firstHost.stop);
    const browser = await launchBrowser(t);
    // Let a few copies through, then hold every later write, as a quit mid-import would.
    let writesLetThrough = 0;
    const { page } = await browser.open(firstHost.url, storage, (p) =>
      p.route("**/fs%7Cwrite_file", (route) => {
        if (writesLetThrough < 6) {
          writesLetThrough++;
          return route.continue();
        }
        return undefined;
      }),
    );
    await rootDrawn(page);
    const userMedia = { appDataDir: join(dataHome.dir, appIdentifier) };
    await eventually(() => {
      const entries = userMediaEntries(userMedia);
      const copies = entries.filter((name) => name.startsWith("media_"));
      return entries.some((name) => name.startsWith(".importing-")) && copies.length === 6;
    }, "six copies of the cut import and its note");
    await page.close();
    await firstHost.stop();

    const secondHost = await startHost({ env });
    t.after(secondHost.stop);
    const restarted = await browser.open(secondHost.url, storage);
    await defaultSceneImported(restarted.page);
    // Only the finished import's copies: the cut one's copies and note are gone.
    const entries = userMediaEntries(userMedia);
    assert.equal(entries.length, copiesInDefaultScene, entries.join("\n"));
    assert.ok(entries.every((name) => name.startsWith("media_")));
  });
});
