import http from "node:http";
import type { AddressInfo } from "node:net";
import { crc32 } from "node:zlib";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clipBytes, dataUrlOf, sceneRecord, scenePad } from "../../tests/helpers/sceneFixtures";
import { dosTimeAndDate, readZipLayout } from "../../tests/helpers/zipLayout";
import { DEFAULT_PAD_SETTINGS } from "../state/padRecords";
import type { Scene } from "../state/scenes";
import {
  clipExtension,
  entryPadId,
  proposedSceneFileName,
  writeSceneArchive,
  writeSceneArchiveCounting,
} from "./sceneArchiveExport";

const entryText = (data: Uint8Array) => new TextDecoder().decode(data);
const randomName = (padId: number, extension: string) =>
  expect.stringMatching(new RegExp(`^assets/pad_${padId}_[0-9a-z]{9}\\.${extension}$`));

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the archive of a scene", () => {
  const moment = new Date("2024-03-05T14:07:37Z");
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(moment);
  });

  it("holds the folder, one stored entry per distinct clip, then scene.json, byte for byte", async () => {
    const wav = clipBytes(3);
    const mp3 = clipBytes(5, 180);
    const horn = scenePad(0, dataUrlOf(wav), {
      label: "Horn",
      settings: { ...DEFAULT_PAD_SETTINGS, volume: 0.1 + 0.2, endOffset: 1.5 },
    });
    const scene = sceneRecord({
      name: "Café 🎧",
      pads: [horn, scenePad(2, "/home/op/disk.wav"), scenePad(3)],
      banks: [[horn, scenePad(7, dataUrlOf(mp3, "audio/mpeg"))]],
      bankMeta: { 0: { name: "Main" } },
    });
    const untouched = structuredClone(scene);

    const layout = readZipLayout(await writeSceneArchive(scene));

    const names = layout.entries.map((entry) => entry.name);
    expect(names).toEqual(["assets/", randomName(0, "wav"), randomName(7, "mpeg"), "scene.json"]);
    expect(new Set(names).size).toBe(names.length);
    expect(layout.entries.map((entry) => [...entry.data])).toEqual(
      [new Uint8Array(), wav, mp3].map((bytes) => [...bytes]).concat([expect.any(Array)]),
    );
    const { dosTime, dosDate } = dosTimeAndDate(moment);
    for (const entry of layout.entries) {
      const fields = {
        versionNeeded: 10,
        flags: 0,
        method: 0,
        dosTime,
        dosDate,
        crc32: crc32(entry.data),
        compressedSize: entry.data.length,
        size: entry.data.length,
        extraLength: 0,
      };
      expect(entry, entry.name).toMatchObject({
        ...fields,
        versionMadeBy: 20,
        commentLength: 0,
        internalAttributes: 0,
        externalAttributes: entry.name === "assets/" ? 0x10 : 0,
        local: fields,
      });
    }
    expect(layout.contiguous).toBe(true);
    expect(layout.archiveCommentLength).toBe(0);

    const settings =
      '"settings":{"volume":0.85,"pitch":1,"pan":0,"reverb":0,"fadeIn":0,"fadeOut":0,' +
      '"attack":0,"release":0,"startOffset":0}';
    const source = (name: string, dataUrl: string) =>
      `"source":{"kind":"user","name":"${name}","dataUrl":"${dataUrl}","duration":0,` +
      `"size":"1 KB","date":"2024-05-01T10:00:00.000Z","badge":"audio/wav"}`;
    const hornJson = (entry: string) =>
      `{"id":0,"label":"Horn","color":"#3B82F6","icon":"•","mode":"one_shot",` +
      `${source("clip0", `asset:${entry}`)},"settings":{"volume":0.30000000000000004,` +
      `"pitch":1,"pan":0,"reverb":0,"fadeIn":0,"fadeOut":0,"attack":0,"release":0,` +
      `"startOffset":0,"endOffset":1.5}}`;
    expect(entryText(layout.entries[3]!.data)).toBe(
      `{"id":"scene-1","name":"Café 🎧","description":"Evening show","icon":"🎧",` +
        `"color":"#8B5CF6","category":"Custom","pads":[${hornJson(names[1]!)},` +
        `{"id":2,"label":"Pad 03","color":"#3B82F6","icon":"•","mode":"one_shot",` +
        `${source("clip2", "/home/op/disk.wav")},${settings}},` +
        `{"id":3,"label":"Pad 04","color":"#3B82F6","icon":"•","mode":"one_shot",` +
        `"source":{"kind":"empty"},${settings}}],"banks":[[${hornJson(names[1]!)},` +
        `{"id":7,"label":"Pad 08","color":"#3B82F6","icon":"•","mode":"one_shot",` +
        `${source("clip7", `asset:${names[2]}`)},${settings}}]],"bankMeta":{"0":{"name":"Main"}},` +
        `"tracks":[],"shortcuts":{},"createdAt":1700000000000}`,
    );
    expect(scene).toEqual(untouched);
  });

  it("is the single entry scene.json when no pad has a packable clip", async () => {
    const scene = sceneRecord({
      pads: [scenePad(0), scenePad(1, "/music/a.wav"), scenePad(2, "")],
      banks: [[scenePad(0, "https://example.com/a.wav")]],
    });
    const layout = readZipLayout(await writeSceneArchive(scene));
    expect(layout.entries.map((entry) => entry.name)).toEqual(["scene.json"]);
    expect(JSON.parse(entryText(layout.entries[0]!.data))).toEqual(scene);
  });

  it("packs one clip behind the 16 pads of pads and of a bank as one entry", async () => {
    const clip = clipBytes(4, 2000);
    const sixteen = Array.from({ length: 16 }, (_, id) => scenePad(id, dataUrlOf(clip)));
    const layout = readZipLayout(
      await writeSceneArchive(sceneRecord({ pads: sixteen, banks: [sixteen, sixteen] })),
    );

    expect(layout.entries.map((entry) => entry.name)).toEqual([
      "assets/",
      randomName(0, "wav"),
      "scene.json",
    ]);
    expect([...layout.entries[1]!.data]).toEqual([...clip]);
    const written = JSON.parse(entryText(layout.entries[2]!.data)) as Scene;
    const references = [written.pads, ...written.banks!].flat().map(({ source }) => source);
    expect(new Set(references.map((source) => source.kind === "user" && source.dataUrl))).toEqual(
      new Set([`asset:${layout.entries[1]!.name}`]),
    );
  });

  it("names entries inside assets/ whatever id or media type a pad brings", async () => {
    const bytes = (seed: number) => clipBytes(seed, 10);
    const pads = [
      scenePad(0, dataUrlOf(bytes(1), "audio/../../evil"), { id: "../../x" }),
      scenePad(1, dataUrlOf(bytes(2)), { id: 16 }),
      scenePad(2, dataUrlOf(bytes(3)), { id: 2.5 }),
      scenePad(15, dataUrlOf(bytes(4))),
    ];
    const layout = readZipLayout(await writeSceneArchive(sceneRecord({ pads })));
    expect(layout.entries.map((entry) => entry.name)).toEqual([
      "assets/",
      randomName(0, "wav"),
      randomName(1, "wav"),
      randomName(2, "wav"),
      randomName(15, "wav"),
      "scene.json",
    ]);
  });
});

describe("clips behind asset URLs", () => {
  let server: http.Server;
  let origin: string;
  const mp3 = clipBytes(11, 64);

  beforeEach(async () => {
    server = http.createServer((request, response) => {
      const headers = { "Access-Control-Allow-Origin": "*" };
      if (request.method === "OPTIONS") {
        response.writeHead(204, headers);
        response.end();
      } else if (request.url === "/__asset/%2Fshow%2Fhorn.MP3") {
        response.writeHead(200, { ...headers, "Content-Type": "audio/mpeg" });
        response.end(mp3);
      } else {
        response.writeHead(404, { ...headers, "Content-Type": "text/html" });
        response.end("<h1>Not found</h1>");
      }
    });
    await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterEach(() => new Promise<void>((closed) => server.close(() => closed())));

  it("packs a readable file with its extension's case; an unreadable one keeps its reference", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const missing = `${origin}/__asset/%2Fshow%2Fgone.wav`;
    const scene = sceneRecord({
      pads: [scenePad(4, missing), scenePad(13, `${origin}/__asset/%2Fshow%2Fhorn.MP3`)],
      banks: [[scenePad(4, missing)]],
    });
    const { bytes, unpacked } = await writeSceneArchiveCounting(scene);
    const layout = readZipLayout(bytes);

    expect(layout.entries.map((entry) => entry.name)).toEqual([
      "assets/",
      randomName(13, "MP3"),
      "scene.json",
    ]);
    expect([...layout.entries[1]!.data]).toEqual([...mp3]);
    const written = JSON.parse(entryText(layout.entries[2]!.data));
    expect(written.pads.map((pad: { source: { dataUrl: string } }) => pad.source.dataUrl)).toEqual([
      missing,
      `asset:${layout.entries[1]!.name}`,
    ]);
    expect(written.banks[0][0].source.dataUrl).toBe(missing);
    // Both pads on the missing clip are told of; the clip is tried once.
    expect(unpacked).toBe(2);
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(consoleError.mock.calls[0]!.map(String)).toEqual([
      "Failed to export pad audio",
      `Error: 404 Not Found for ${missing}`,
    ]);
  });
});

describe("names", () => {
  it.each([
    ["Main Set #2", "main_set__2.zelvano"],
    ["Café", "caf_.zelvano"],
    ["Hits 🎧", "hits___.zelvano"],
    ["", ".zelvano"],
    ["../Show", "___show.zelvano"],
  ])("proposes %j as %j", (name, proposal) => {
    expect(proposedSceneFileName(name)).toBe(proposal);
  });

  it.each([
    ["data:audio/mpeg;base64,AAAA", "mpeg"],
    ["data:audio/wav,RIFF", "wav"],
    ["data:audio/x-wav;base64,AAAA", "wav"],
    ["data:audio/../../x;base64,AAAA", "wav"],
    ["data:;base64,AAAA", "wav"],
    ["data:audio/abcdefghijk;base64,AAAA", "wav"],
    ["data:audio/vorbis10;base64,AAAA", "vorbis10"],
    ["asset://localhost/%2Fmedia%2Fhorn.MP3", "MP3"],
    ["asset://localhost/%2Fmedia%2Fhorn.flac?v=2", "flac"],
    ["asset://localhost/%2Fmedia%2Fhorn.aiffx", "wav"],
    ["asset://localhost/%2Fmedia%2Fhorn", "wav"],
    ["asset://localhost/%2Fmedia%2Fhorn.w%2F", "wav"],
    ["http://127.0.0.1:17439/__asset/%2Fa%2Fb.ogg", "ogg"],
    ["blob:http://127.0.0.1:17439/0b6c3f2e-4c8a-4f3e-9d7a-2a1f5e6b7c8d", "wav"],
  ])("gives %j the extension %j", (reference, extension) => {
    expect(clipExtension(reference)).toBe(extension);
  });

  it.each([
    [{ id: 7 }, 3, 7],
    [{ id: 0 }, 3, 0],
    [{ id: 16 }, 3, 3],
    [{ id: -1 }, 3, 3],
    [{ id: 2.5 }, 3, 3],
    [{ id: "5" }, 3, 3],
    [{}, 3, 3],
  ])("takes pad %j at position %i as id %i", (pad, position, id) => {
    expect(entryPadId(pad, position)).toBe(id);
  });
});
