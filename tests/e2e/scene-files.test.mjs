// Scene files end to end, on the real host's page in Chromium: the built-in default scene as the
// host serves it and as the page's own start-up imports it, and the scene-file operations (built
// by Vite and imported into the page) reading and writing real files through the host's dialogs.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, it } from "node:test";
import JSZip from "jszip";
import {
  eventually,
  makeTempDir,
  openHostPage,
  sessionCookie,
  startHost,
} from "../helpers/host.mjs";
import { defaultPadSettings as defaultSettings } from "../helpers/padBoard.mjs";
import {
  defaultSceneImported,
  inScenesPage,
  serveScenesModule,
  storedState,
  userMediaOf as userMedia,
} from "../helpers/scenePage.mjs";
import { constantWav } from "../helpers/wav.mjs";

let scenesModule;
before(async () => {
  scenesModule = await serveScenesModule();
});
after(() => scenesModule.close());

const invalidFileMessage = "zelvano: message box: Invalid .zelvano file: failed to import.";

/**
 * A host (with dialogs answered from `answers` when given) and its page, ended with the test,
 * once the page's start-up import of the default scene is over, so that what a test does next
 * is all there is to see.
 */
async function openScenePage(t, { answers } = {}) {
  const files = makeTempDir("zelvano-scenes-");
  t.after(files.remove);
  const args = [];
  if (answers) {
    const answersFile = join(files.dir, "answers.json");
    writeFileSync(answersFile, JSON.stringify(answers(files.dir)));
    args.push("--dialog-answers", answersFile);
  }
  const opened = await openHostPage(t, { args });
  await defaultSceneImported(opened.page);
  return { ...opened, files: files.dir };
}

const inPage = inScenesPage;

/** Every entry's header fields as Python's zipfile reads them. */
function zipInfo(path) {
  const script = [
    "import json, sys, zipfile",
    "z = zipfile.ZipFile(sys.argv[1])",
    "print(json.dumps({'comment': z.comment.decode(), 'entries': [{",
    "  'name': i.filename, 'method': i.compress_type, 'flags': i.flag_bits,",
    "  'made_by': [i.create_system, i.create_version], 'needed': i.extract_version,",
    "  'external': i.external_attr, 'extra': i.extra.hex(), 'comment': i.comment.decode(),",
    "  'size': i.file_size, 'stored': i.compress_size} for i in z.infolist()]}))",
  ].join("\n");
  return JSON.parse(execFileSync("python3", ["-c", script, path], { encoding: "utf8" }));
}

/** The entry names that `unzip -l` lists, in archive order. */
function unzipList(path) {
  const lines = execFileSync("unzip", ["-l", path], { encoding: "utf8" }).split("\n");
  return lines
    .map((line) => line.match(/^\s*\d+\s+\S+\s+\S+\s+(.+)$/)?.[1])
    .filter((name) => name !== undefined);
}

function assertStoredHeaders(info) {
  assert.equal(info.comment, "");
  for (const entry of info.entries) {
    assert.deepEqual(
      {
        method: entry.method,
        flags: entry.flags,
        made_by: entry.made_by,
        needed: entry.needed,
        external: entry.external,
        extra: entry.extra,
        comment: entry.comment,
        stored: entry.stored,
      },
      {
        method: 0,
        flags: 0,
        made_by: [0, 20],
        needed: 10,
        external: entry.name.endsWith("/") ? 0x10 : 0,
        extra: "",
        comment: "",
        stored: entry.size,
      },
      entry.name,
    );
  }
}

/** The file behind a serve-mode asset URL. */
function assetPath(reference) {
  const { pathname } = new URL(reference);
  assert.ok(pathname.startsWith("/__asset/"), reference);
  return decodeURIComponent(pathname.slice("/__asset/".length));
}

/** The copies in user_media that are not in `before`. */
const newCopies = (host, before) =>
  readdirSync(userMedia(host)).filter((name) => !before.includes(name));

/** The default scene as the host serves it, saved beside the host's data for other tools. */
async function servedDefaultScene(host) {
  const response = await fetch(`${host.origin}/default_scene.zelvano`, {
    headers: { Cookie: await sessionCookie(host) },
  });
  assert.equal(response.status, 200);
  const path = join(host.dataHome, "served.zelvano");
  writeFileSync(path, new Uint8Array(await response.arrayBuffer()));
  const zip = await JSZip.loadAsync(readFileSync(path));
  const names = zipInfo(path).entries.map((entry) => entry.name);
  const clipNames = names.slice(1, -1);
  const clips = await Promise.all(clipNames.map((name) => zip.file(name).async("nodebuffer")));
  const scene = JSON.parse(await zip.file("scene.json").async("string"));
  return { path, names, clipNames, clips, scene };
}

describe("the built-in default scene", () => {
  it("is served as a stored archive of 38 entries holding the specified scene", async (t) => {
    const host = await startHost();
    t.after(host.stop);
    const { path, names, clipNames, clips, scene } = await servedDefaultScene(host);

    assertStoredHeaders(zipInfo(path));
    assert.equal(names.length, 38);
    assert.equal(names[0], "assets/");
    assert.equal(names[37], "scene.json");
    for (const name of clipNames) assert.match(name, /^assets\/pad_\d{1,2}_[0-9a-z]{9}\.wav$/);

    assert.deepEqual(Object.keys(scene), [
      "id",
      "name",
      "description",
      "icon",
      "color",
      "category",
      "pads",
      "banks",
      "bankMeta",
      "tracks",
      "shortcuts",
      "createdAt",
    ]);
    assert.deepEqual(
      [scene.name, scene.description, scene.icon, scene.color, scene.category],
      ["Zelvano SFX", "Free Pack", "🎧", "#3B82F6", "Custom"],
    );
    assert.deepEqual(scene.bankMeta, { 0: { name: "Famouse sfx" }, 1: { name: "Hits" } });
    assert.deepEqual([scene.tracks, scene.shortcuts], [[], {}]);
    assert.equal(scene.banks.length, 4);
    const [effects, hits, third, fourth] = scene.banks;

    assert.deepEqual(
      effects.map((pad) => [pad.id, pad.mode]),
      [0, 13, 7, 4, 2, 3, 1, 5, 6, 8, 11, 10, 12, 9, 14, 15].map((id, index) => [
        id,
        index < 13 ? "one_shot" : "kill",
      ]),
    );
    const settingsOf = (id) => effects.find((pad) => pad.id === id).settings;
    for (const pad of effects) {
      assert.deepEqual(Object.keys(pad), [
        "id",
        "label",
        "color",
        "icon",
        "mode",
        "source",
        "settings",
      ]);
      assert.deepEqual([pad.color, pad.icon], ["#22D3EE", "•"]);
      if (![8, 11, 12].includes(pad.id)) assert.deepEqual(pad.settings, defaultSettings);
    }
    assert.deepEqual(settingsOf(8), {
      ...defaultSettings,
      fadeIn: 0.085,
      fadeOut: 0.729,
      startOffset: 0.288,
      endOffset: 4.009,
    });
    assert.deepEqual(settingsOf(11), {
      ...defaultSettings,
      fadeOut: 0.329,
      startOffset: 4.041,
      endOffset: 7.192,
    });
    assert.deepEqual(settingsOf(12), { ...defaultSettings, startOffset: 0.133 });
    const sourceOf = (id) => effects.find((pad) => pad.id === id).source;
    assert.equal(sourceOf(8).name, sourceOf(11).name);

    assert.deepEqual(
      hits.slice(0, 4).map((pad) => [pad.id, pad.label, pad.mode, pad.settings.pitch]),
      [
        [0, "TAM", "drop", 1],
        [1, "TAM", "drop", 1.14],
        [2, "TAM", "drop", 1.34],
        [3, "TAM", "drop", 1.49],
      ],
    );
    const emptyPads = [...hits.slice(4), ...third, ...fourth];
    const emptyIds = [...Array(12).keys()]
      .map((n) => n + 4)
      .concat([...Array(32).keys()].map((n) => n % 16));
    assert.deepEqual(
      emptyPads,
      emptyIds.map((id) => ({
        id,
        label: `Pad ${String(id + 1).padStart(2, "0")}`,
        color: "#3B82F6",
        icon: "•",
        mode: "one_shot",
        source: { kind: "empty" },
        settings: defaultSettings,
      })),
    );

    // `pads` repeats bank 0; every occurrence has an entry of its own, in packing order.
    const withoutReference = (pad) => ({ ...pad, source: { ...pad.source, dataUrl: "" } });
    assert.deepEqual(scene.pads.map(withoutReference), effects.map(withoutReference));
    const packed = [...scene.pads, ...effects, ...hits.slice(0, 4)];
    assert.deepEqual(
      packed.map((pad) => pad.source.dataUrl),
      clipNames.map((name) => `asset:${name}`),
    );
    assert.deepEqual(
      packed.map((pad) => Number(pad.source.dataUrl.match(/pad_(\d+)_/)[1])),
      packed.map((pad) => pad.id),
    );
    const distinct = new Set(clips.map((bytes) => bytes.toString("base64")));
    assert.equal(distinct.size, 19, "15 effects (one shared by two pads) and 4 drum hits");
    for (const [index, pad] of packed.entries()) {
      const kilobytes = Math.max(1, Math.round(clips[index].length / 1024));
      assert.deepEqual(
        { ...pad.source, date: "", name: "", dataUrl: "" },
        {
          kind: "user",
          name: "",
          dataUrl: "",
          duration: 0,
          size: `${kilobytes} KB`,
          date: "",
          badge: "audio/wav",
        },
      );
      assert.ok(!Number.isNaN(Date.parse(pad.source.date)), pad.source.date);
    }
  });

  it("is imported once at a fresh start into 36 decodable copies; a later start asks nothing", async (t) => {
    const { host, page, consoleLines } = await openScenePage(t);

    const { scenes, activeSceneId } = await storedState(page, "zelvano-scenes-v2");
    assert.equal(scenes.length, 1);
    const [scene] = scenes;
    assert.equal(scene.name, "Zelvano SFX");
    assert.match(scene.id, /^scene-\d+$/);
    assert.equal(activeSceneId, scene.id);

    // One copy per packed clip, byte for byte, and the scene points at them.
    const { clips } = await servedDefaultScene(host);
    const copies = readdirSync(userMedia(host));
    assert.equal(copies.length, 36);
    assert.deepEqual(
      copies.map((name) => readFileSync(join(userMedia(host), name)).toString("base64")).sort(),
      clips.map((bytes) => bytes.toString("base64")).sort(),
    );
    const references = [...scene.pads, ...scene.banks.flat()]
      .filter((pad) => pad.source.kind === "user")
      .map((pad) => pad.source.dataUrl);
    assert.deepEqual(references.map((url) => basename(assetPath(url))).sort(), [...copies].sort());

    const decoded = await page.evaluate(async (urls) => {
      const context = new OfflineAudioContext(1, 1, 44100);
      return Promise.all(
        urls.map(async (url) => {
          const buffer = await context.decodeAudioData(await (await fetch(url)).arrayBuffer());
          const samples = buffer.getChannelData(0);
          let peak = 0;
          let sum = 0;
          for (const sample of samples) {
            peak = Math.max(peak, Math.abs(sample));
            sum += sample;
          }
          return { duration: buffer.duration, peak, mean: sum / samples.length };
        }),
      );
    }, references);
    for (const clip of decoded) {
      assert.ok(clip.duration > 0.3, `duration ${clip.duration}`);
      assert.ok(clip.peak > 0.3, `peak ${clip.peak}`);
      assert.ok(Math.abs(clip.mean) < 0.05, `offset ${clip.mean}`);
    }
    assert.ok(
      decoded.some((clip) => clip.duration > 7.192),
      "pads 8 and 11 play to 7.192 s",
    );

    // The next start finds the flag stored: it asks nothing for the scene and imports nothing.
    const requests = [];
    page.on("request", (request) => {
      if (new URL(request.url()).pathname === "/default_scene.zelvano") requests.push(request);
    });
    // The page root shows the window right after it has (or has not) asked for the scene.
    const shown = page.waitForRequest((request) => request.url().endsWith("/window%7Cshow"));
    await page.reload();
    await shown;
    await page.waitForLoadState("networkidle");
    assert.equal(requests.length, 0);
    assert.equal((await storedState(page, "zelvano-scenes-v2")).scenes.length, 1);
    assert.equal(readdirSync(userMedia(host)).length, 36);
    assert.deepEqual(
      consoleLines.filter((line) => /default scene|persist user audio/.test(line)),
      [],
    );
  });
});

const clipWav = constantWav({ level: 0.5, seconds: 0.2, sampleRate: 8000, channels: 1 });

describe("the import button", () => {
  it("imports the picked file, shows the message box for a bad one, and does nothing on cancel", async (t) => {
    const { host, page, files } = await openScenePage(t, {
      answers: (dir) => [join(dir, "show.zelvano"), join(dir, "bad.zelvano"), null],
    });
    const zip = new JSZip();
    zip.file("assets/kick.wav", clipWav);
    zip.file(
      "scene.json",
      JSON.stringify({
        name: "Show",
        pads: [
          {
            id: 0,
            label: "Kick",
            color: "#22D3EE",
            icon: "•",
            mode: "one_shot",
            source: { kind: "user", name: "kick", dataUrl: "asset:assets/kick.wav" },
            settings: {},
          },
        ],
      }),
    );
    writeFileSync(join(files, "show.zelvano"), await zip.generateAsync({ type: "nodebuffer" }));
    writeFileSync(join(files, "bad.zelvano"), "this is no archive");

    const before = readdirSync(userMedia(host));
    const picks = await inPage(page, async () => {
      const { importSceneArchive, useScenes } = window.scenesTest;
      const counts = [];
      for (let pick = 0; pick < 3; pick++) {
        await importSceneArchive();
        counts.push(useScenes.getState().scenes.length);
      }
      return { counts, ...useScenes.getState() };
    });
    // After the start-up's default scene, one scene more: the good file's.
    assert.deepEqual(picks.counts, [2, 2, 2]);
    const scene = picks.scenes[1];
    assert.equal(scene.name, "Show (Imported)");
    assert.notEqual(picks.activeSceneId, scene.id);
    const copy = assetPath(scene.pads[0].source.dataUrl);
    assert.deepEqual(readFileSync(copy), clipWav);
    assert.deepEqual(newCopies(host, before), [basename(copy)]);

    await eventually(() => host.stderr().includes(invalidFileMessage), "the message box");
    assert.equal(host.stderr().split(invalidFileMessage).length - 1, 1);
  });

  it("without dialogs, ends import and export with a console line and no message box", async (t) => {
    const { host, page, consoleLines } = await openScenePage(t);
    await inPage(page, async () => {
      const { exportSceneArchive, importSceneArchive } = window.scenesTest;
      await importSceneArchive();
      await exportSceneArchive({ name: "Set", pads: [] });
    });
    // The failed dialog calls also show up as failed requests; the handlers' own lines:
    const failures = consoleLines.filter((line) => / failed: /.test(line));
    assert.equal(failures.length, 2, consoleLines.join("\n"));
    assert.match(failures[0], /^error: Import failed: file dialogs need the desktop window/);
    assert.match(failures[1], /^error: Export failed: file dialogs need the desktop window/);
    assert.ok(!consoleLines.some((line) => line.startsWith("pageerror")));
    assert.ok(!host.stderr().includes("message box"), host.stderr());
  });
});

describe("export", () => {
  it("writes the picked file with each clip once, then imports it back with the same clips", async (t) => {
    const { host, page, files, consoleLines } = await openScenePage(t, {
      answers: (dir) => [join(dir, "out.zelvano"), null, join(dir, "out.zelvano")],
    });
    const song = constantWav({ level: -0.25, seconds: 0.3, sampleRate: 8000, channels: 1 });
    const before = readdirSync(userMedia(host));
    const outcome = await inPage(
      page,
      async ({ hornBytes, songBytes }) => {
        const module = window.scenesTest;
        const horn = await module.persistUserAudio(
          new File([new Uint8Array(hornBytes)], "Horn.WAV"),
        );
        const songUrl = URL.createObjectURL(new Blob([new Uint8Array(songBytes)]));
        const base = {
          color: "#22D3EE",
          icon: "•",
          mode: "one_shot",
          settings: { volume: 0.85, pitch: 1, pan: 0, reverb: 0, fadeIn: 0, fadeOut: 0 },
        };
        const pad = (id, dataUrl) => ({
          id,
          label: `Pad ${id}`,
          ...base,
          source: { kind: "user", name: `clip${id}`, dataUrl, duration: 0 },
        });
        const missing = `${horn.slice(0, horn.lastIndexOf("%2F"))}%2Fgone.wav`;
        const pads = [pad(0, horn), pad(5, "/music/show.wav"), pad(9, missing)];
        const scene = {
          id: "scene-1",
          name: "Main Set #2",
          description: "",
          icon: "🎧",
          color: "#3B82F6",
          category: "Custom",
          pads,
          // One clip behind all 16 pads of a bank, and behind pad 0 of `pads` and bank 0.
          banks: [
            [...pads, pad(12, songUrl)],
            Array.from({ length: 16 }, (_, id) => pad(id, horn)),
          ],
          bankMeta: { 0: { name: "Main" } },
          tracks: [],
          shortcuts: {},
          createdAt: 1,
        };
        await module.exportSceneArchive(scene);
        await module.exportSceneArchive(scene); // cancelled
        await module.importSceneArchive();
        return { horn, missing, imported: module.useScenes.getState().scenes.at(-1) };
      },
      { hornBytes: [...clipWav], songBytes: [...song] },
    );

    const out = join(files, "out.zelvano");
    const names = unzipList(out);
    assert.equal(names.length, 4, names.join("\n"));
    assert.equal(names[0], "assets/");
    assert.match(names[1], /^assets\/pad_0_[0-9a-z]{9}\.WAV$/);
    assert.match(names[2], /^assets\/pad_12_[0-9a-z]{9}\.wav$/);
    assert.equal(names[3], "scene.json");
    assertStoredHeaders(zipInfo(out));

    const zip = await JSZip.loadAsync(readFileSync(out));
    assert.deepEqual(await zip.file(names[1]).async("nodebuffer"), clipWav);
    assert.deepEqual(await zip.file(names[2]).async("nodebuffer"), song);
    const written = JSON.parse(await zip.file("scene.json").async("string"));
    assert.deepEqual(
      written.pads.map((pad) => pad.source.dataUrl),
      [`asset:${names[1]}`, "/music/show.wav", outcome.missing],
    );
    assert.deepEqual(
      written.banks[0].map((pad) => pad.source.dataUrl),
      [`asset:${names[1]}`, "/music/show.wav", outcome.missing, `asset:${names[2]}`],
    );
    assert.deepEqual(
      written.banks[1].map((pad) => pad.source.dataUrl),
      Array(16).fill(`asset:${names[1]}`),
    );
    await eventually(
      () => consoleLines.filter((line) => line.startsWith("error: Failed to export pad audio")),
      "the unreadable clip's console line",
    );
    // The clip is tried once, however many pads stand on it.
    assert.equal(
      consoleLines.filter((line) => line.startsWith("error: Failed to export pad audio")).length,
      1,
    );
    assert.ok(!consoleLines.some((line) => line.startsWith("error: Export failed")));

    // Imported back: the clips are copies of the originals; foreign asset URLs go empty.
    const imported = outcome.imported;
    assert.equal(imported.name, "Main Set #2 (Imported)");
    const references = imported.banks[0].map((pad) => pad.source.dataUrl);
    assert.deepEqual(readFileSync(assetPath(references[0])), clipWav);
    assert.deepEqual(readFileSync(assetPath(references[3])), song);
    assert.deepEqual(references.slice(1, 3), ["/music/show.wav", ""]);
    assert.notEqual(assetPath(references[0]), assetPath(outcome.horn));
    assert.deepEqual(
      new Set(imported.banks[1].map((pad) => pad.source.dataUrl)),
      new Set([references[0]]),
    );
    // The original horn, and one copy each of horn and song.
    assert.equal(newCopies(host, before).length, 1 + 2);
  });
});
