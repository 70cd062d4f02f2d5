import { execFileSync } from "node:child_process";
import { resolveObjectURL } from "node:buffer";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  clipBytes,
  dataUrlOf,
  sceneArchive,
  sceneRecord,
  scenePad,
  zipOf,
} from "../../tests/helpers/sceneFixtures";
import { DEFAULT_PAD_SETTINGS, type BankMeta, type Pad } from "../state/padRecords";
import { useScenes, type Scene } from "../state/scenes";
import { installFailingStorage, quotaError } from "../state/testing";
import { writeSceneArchive } from "./sceneArchiveExport";
import { importZelvanoFileToStore, readSceneArchive } from "./sceneArchiveImport";

const now = 1_717_171_717_171;
let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  useScenes.setState({ scenes: [], activeSceneId: null });
  vi.spyOn(Date, "now").mockReturnValue(now);
  consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const stored = () => useScenes.getState().scenes;
const onlyScene = (): Scene => {
  expect(stored()).toHaveLength(1);
  return stored()[0]!;
};

/** The bytes behind a blob: URL that the reader's copy (outside the host) gave. */
async function blobBytes(url: string): Promise<number[]> {
  const blob = resolveObjectURL(url);
  if (!blob) throw new Error(`no blob behind ${url}`);
  return [...new Uint8Array(await blob.arrayBuffer())];
}

const references = (pads: Pad[]) =>
  pads.map((pad) => (pad.source.kind === "user" ? pad.source.dataUrl : null));

describe("importing a scene file", () => {
  it("gets back every member of an exported scene, with copies of its clips", async () => {
    const horn = clipBytes(3);
    const song = clipBytes(7, 90);
    const scene = sceneRecord({
      pads: [
        scenePad(0, dataUrlOf(horn), { label: "Horn", mode: "kill", venue: { row: 2 } }),
        scenePad(1, "/music/song.wav"),
        scenePad(2),
      ],
      banks: [
        [scenePad(0, dataUrlOf(horn)), scenePad(5, dataUrlOf(song, "audio/mpeg"))],
        [scenePad(3)],
      ],
      bankMeta: { 0: { name: "Main", tint: "red" }, 1: {} } as BankMeta,
      tracks: [{ id: "t1" }],
      shortcuts: { x: 1 },
      lighting: { cue: 4 },
    });
    scene.pads[0]!.settings = { ...DEFAULT_PAD_SETTINGS, pitch: 1.14, endOffset: 2.5 };

    expect(await importZelvanoFileToStore(await writeSceneArchive(scene))).toBe(true);

    const imported = onlyScene();
    expect(Object.keys(imported)).toEqual(Object.keys(scene));
    expect(imported.id).toBe(`scene-${now}`);
    expect(imported.name).toBe("Main Set (Imported)");
    expect(useScenes.getState().activeSceneId).toBeNull();
    const copies = [...references(imported.pads), ...imported.banks!.flatMap(references)];
    expect(copies.filter((reference) => reference?.startsWith("blob:"))).toHaveLength(3);
    expect(await blobBytes(copies[0]!)).toEqual([...horn]);
    expect(await blobBytes(copies[3]!)).toEqual([...horn]);
    expect(await blobBytes(copies[4]!)).toEqual([...song]);
    // The export packs the horn once, so the import makes one copy for both pads.
    expect(copies[0]).toBe(copies[3]);

    // With the clips pointed back at the originals, nothing else differs.
    imported.pads[0]!.source = scene.pads[0]!.source;
    imported.banks![0]![0]!.source = scene.banks![0]![0]!.source;
    imported.banks![0]![1]!.source = scene.banks![0]![1]!.source;
    expect(imported).toEqual({
      ...scene,
      id: `scene-${now}`,
      name: "Main Set (Imported)",
      createdAt: now,
    });
  });

  it("keeps the name and makes the scene active with keepName, reading a file", async () => {
    const bytes = await sceneArchive(sceneRecord({ name: "Zelvano SFX" }));
    const file = new File([bytes as Uint8Array<ArrayBuffer>], "default_scene.zelvano");
    expect(await importZelvanoFileToStore(file, true)).toBe(true);
    const scene = onlyScene();
    expect(scene.name).toBe("Zelvano SFX");
    expect(useScenes.getState().activeSceneId).toBe(scene.id);
  });

  it("gives two imports within one millisecond two ids; neither becomes active", async () => {
    const bytes = await sceneArchive(sceneRecord({ name: "Hits" }));
    expect(await importZelvanoFileToStore(bytes)).toBe(true);
    expect(await importZelvanoFileToStore(bytes)).toBe(true);
    const [first, second] = stored();
    expect(first!.id).toBe(`scene-${now}`);
    expect(second!.id).not.toBe(first!.id);
    expect(second!.id).toMatch(/^scene-\d+$/);
    expect([first!.name, second!.name]).toEqual(["Hits (Imported)", "Hits (Imported)"]);
    expect(useScenes.getState().activeSceneId).toBeNull();
  });

  it("reads a deflated archive written by another ZIP tool, with a leading ./ segment", async () => {
    const folder = mkdtempSync(join(tmpdir(), "zelvano-scene-"));
    try {
      const clip = clipBytes(13, 5000);
      const scene = sceneRecord({ pads: [scenePad(4, "asset:assets/kick.wav")] });
      const archive = join(folder, "other.zelvano");
      const write = [
        "import sys, zipfile",
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:",
        "    z.writestr('./scene.json', sys.argv[2])",
        "    z.writestr('assets/kick.wav', bytes.fromhex(sys.argv[3]))",
        "print(all(i.compress_type == 8 for i in zipfile.ZipFile(sys.argv[1]).infolist()))",
      ].join("\n");
      const hex = Buffer.from(clip).toString("hex");
      const deflated = execFileSync("python3", ["-c", write, archive, JSON.stringify(scene), hex]);
      expect(deflated.toString().trim()).toBe("True");

      expect(await importZelvanoFileToStore(new Uint8Array(readFileSync(archive)))).toBe(true);
      const [reference] = references(onlyScene().pads);
      expect(await blobBytes(reference!)).toEqual([...clip]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }, 30_000); // starts Python, which a loaded machine can make slow

  const validPad = scenePad(0);
  it.each([
    ["no scene.json", () => zipOf({ "assets/a.wav": clipBytes(1) }), false],
    ["scene.json only in a folder", () => zipOf({ "show/scene.json": "{}" }), false],
    ["scene.json as a folder", () => zipOf({ "scene.json/": "" }), false],
    ["bytes that are no ZIP archive", async () => new TextEncoder().encode("not a zip"), true],
    ["scene.json that is not JSON", () => zipOf({ "scene.json": '{"pads":' }), true],
    ["scene.json holding a list", () => sceneArchive([]), true],
    ["no pads", () => sceneArchive({ name: "x" }), true],
    ["pads that are no list", () => sceneArchive({ pads: {} }), true],
    ["a pad that is no record", () => sceneArchive({ pads: [validPad, 5] }), true],
    ["a pad without a source record", () => sceneArchive({ pads: [{ id: 0, source: "x" }] }), true],
    ["banks that are no list", () => sceneArchive({ pads: [], banks: {} }), true],
    ["a bank that is no list", () => sceneArchive({ pads: [], banks: [[validPad], {}] }), true],
    ["a bank pad without source", () => sceneArchive({ pads: [], banks: [[{ id: 1 }]] }), true],
  ])("refuses %s, creating nothing", async (_case, archive, logged) => {
    expect(await importZelvanoFileToStore(await archive())).toBe(false);
    expect(stored()).toEqual([]);
    expect(consoleError).toHaveBeenCalledTimes(logged ? 1 : 0);
  });

  it.each([
    ["no banks", {}, undefined],
    ["banks null", { banks: null }, null],
  ])("imports a scene with %s as a one-bank scene", async (_case, extra, banks) => {
    const scene = { ...sceneRecord({ pads: [scenePad(0)] }), ...extra };
    expect(await importZelvanoFileToStore(await sceneArchive(scene))).toBe(true);
    expect(onlyScene().banks).toBe(banks);
    expect(onlyScene().pads).toEqual([scenePad(0)]);
  });
});

describe("pad references from a scene file", () => {
  it("copies packed clips; blanks missing entries, foreign asset URLs and web addresses", async () => {
    const clip = clipBytes(21);
    const cases: Array<[unknown, string | "copy"]> = [
      ["asset:assets/pad_0_a.wav", "copy"],
      ["asset:assets/gone.wav", ""],
      ["asset://localhost/%2Fetc%2Fpasswd", ""],
      ["ASSET://localhost/%2Fhome%2Fop%2Fshow.wav", ""],
      ["http://127.0.0.1:17439/__asset/%2Fhome%2Fop%2Fa.wav", ""],
      ["https://example.com/a.wav", ""],
      ["http://192.168.1.4/a.mp3", ""],
      [42, ""],
      ["", ""],
      ["data:audio/wav;base64,AAAA", "data:audio/wav;base64,AAAA"],
      ["DATA:audio/wav;base64,AAAA", "DATA:audio/wav;base64,AAAA"],
      ["/home/op/a.wav", "/home/op/a.wav"],
      ["C:\\Show\\a.wav", ""],
      ["file:///home/op/a.wav", ""],
      ["FILE:/home/op/a.wav", ""],
      ["ftp://example.com/a.wav", ""],
      ["ws://127.0.0.1:9/a", ""],
      ["blob:http://127.0.0.1:17439/0b6c3f2e-4c8a-4f3e", ""],
      ["HtTpS://example.com/a.wav", ""],
      ["//server/share/a.wav", ""],
      [" /home/op/a.wav", ""],
      ["/home/op/a.wav\n", ""],
      ["/__asset/%2Fetc%2Fpasswd", ""],
      ["music/a.wav", ""],
      ["asset:assets/pad_0_a.wav", "copy"],
    ];
    const padsOf = (from: number) =>
      cases.slice(from, from + 16).map(([reference], id) => scenePad(id, reference));
    const banks = [padsOf(0), padsOf(16)];
    const scene = sceneRecord({ pads: [...padsOf(0).slice(0, 15), scenePad(15)], banks });
    const archive = await sceneArchive(scene, { "assets/pad_0_a.wav": clip });

    expect(await importZelvanoFileToStore(archive)).toBe(true);
    const imported = onlyScene();
    const got = references(imported.banks!.flat());
    cases.forEach(([reference, expected], index) => {
      if (expected === "copy") expect(got[index], String(reference)).toMatch(/^blob:/);
      else expect(got[index], String(reference)).toBe(expected);
    });
    expect(references(imported.pads.slice(0, 15))).toEqual(got.slice(0, 15));
    // One copy of the entry, however many pads name it.
    const copies = new Set(got.filter((reference) => reference?.startsWith("blob:")));
    expect(copies.size).toBe(1);
    expect(await blobBytes([...copies][0]!)).toEqual([...clip]);
    expect(imported.pads.at(-1)!.source).toEqual({ kind: "empty" });
  });
});

describe("shapes a scene file may hold", () => {
  it("gives defaults to members the views rely on and carries every other member", async () => {
    const scene = {
      id: "scene-9",
      name: 7,
      description: { text: "x" },
      category: ["Live"],
      icon: "🔥",
      color: "#EF4444",
      pads: [
        {
          id: 3,
          label: 12,
          color: null,
          icon: "•",
          mode: "explode",
          source: { kind: "empty" },
          settings: "loud",
          note: "extra",
        },
        {
          id: "x",
          source: { kind: "user", name: "a", dataUrl: "", origin: "tour" },
          settings: { volume: "1", pitch: null, pan: 0.5, endOffset: "end", gain: 2 },
        },
        {
          id: 1,
          label: "Kick",
          color: "#22D3EE",
          icon: "•",
          mode: "hold",
          source: { kind: "empty" },
          settings: { ...DEFAULT_PAD_SETTINGS, endOffset: 1.25 },
        },
      ],
      bankMeta: { 0: { name: 3, tint: "red" }, 1: "Hits", 2: { name: "Two" } },
      setlist: ["a", "b"],
    };
    expect(await importZelvanoFileToStore(await sceneArchive(scene))).toBe(true);

    const imported = onlyScene() as unknown as Record<string, unknown>;
    expect(imported).toEqual({
      id: `scene-${now}`,
      name: "Untitled Scene (Imported)",
      description: "",
      category: "",
      icon: "🔥",
      color: "#EF4444",
      pads: [
        {
          id: 3,
          label: "Pad 04",
          color: "#3B82F6",
          icon: "•",
          mode: "one_shot",
          source: { kind: "empty" },
          settings: { ...DEFAULT_PAD_SETTINGS },
          note: "extra",
        },
        {
          // "x" renumbered to the lowest id no other pad holds.
          id: 0,
          source: { kind: "user", name: "a", dataUrl: "", origin: "tour" },
          settings: { ...DEFAULT_PAD_SETTINGS, pan: 0.5, gain: 2 },
          label: "Pad 02",
          color: "#3B82F6",
          icon: "•",
          mode: "one_shot",
        },
        scene.pads[2],
      ],
      bankMeta: { 0: { tint: "red" }, 2: { name: "Two" } },
      setlist: ["a", "b"],
      createdAt: now,
    });
    // Members keep the file's order; missing ones follow.
    expect(Object.keys(imported)).toEqual([...Object.keys(scene), "createdAt"]);
    const pads = imported.pads as Array<Record<string, unknown>>;
    expect(Object.keys(pads[0]!)).toEqual(Object.keys(scene.pads[0]!));
    expect(Object.keys(pads[1]!.settings as object)).toEqual([
      "volume",
      "pitch",
      "pan",
      "gain",
      "reverb",
      "fadeIn",
      "fadeOut",
      "attack",
      "release",
      "startOffset",
    ]);
  });

  it("leaves out bank names that are no record, so the banks take the scene's name on load", async () => {
    for (const bankMeta of [undefined, "Main", null, [{ name: "A" }]]) {
      useScenes.setState({ scenes: [] });
      const scene = { ...sceneRecord({ pads: [] }), bankMeta };
      expect(await importZelvanoFileToStore(await sceneArchive(scene))).toBe(true);
      expect("bankMeta" in onlyScene()).toBe(false);
    }
  });
});

describe("the expansion bound", () => {
  const zeros = new Uint8Array(200_000);

  it("refuses an entry that inflates past it, and counts a clip once however many pads name it", async () => {
    const bomb = await sceneArchive(
      sceneRecord({ pads: [scenePad(0, "asset:assets/zeros.wav")] }),
      { "assets/zeros.wav": zeros },
      "DEFLATE",
    );
    expect(bomb.length).toBeLessThan(5_000);
    await expect(readSceneArchive(bomb, 150_000)).rejects.toThrow(/expands past 150000 bytes/);
    await expect(readSceneArchive(bomb, 250_000)).resolves.toMatchObject({ name: "Main Set" });

    const repeated = await sceneArchive(
      sceneRecord({ pads: [0, 1, 2].map((id) => scenePad(id, "asset:assets/clip.wav")) }),
      { "assets/clip.wav": clipBytes(3, 60_000) },
    );
    await expect(readSceneArchive(repeated, 50_000)).rejects.toThrow(/expands past/);
    const scene = await readSceneArchive(repeated, 70_000);
    expect(new Set(references(scene!.pads)).size).toBe(1);
  });

  it("counts scene.json itself", async () => {
    const big = await sceneArchive(sceneRecord({ notes: "x".repeat(100_000) }), {}, "DEFLATE");
    await expect(readSceneArchive(big, 50_000)).rejects.toThrow(/expands past/);
  });
});

describe("bounds on what a file may ask for", () => {
  const refused = async (archive: Uint8Array) => {
    expect(await importZelvanoFileToStore(archive)).toBe(false);
    expect(stored()).toEqual([]);
  };

  it.each([
    ["257 banks", { banks: Array.from({ length: 257 }, () => [scenePad(0)]) }],
    ["4113 pads in one bank", { banks: [Array.from({ length: 4113 }, (_, id) => scenePad(id))] }],
    [
      "4113 pads over pads and banks",
      {
        pads: Array.from({ length: 17 }, (_, id) => scenePad(id)),
        banks: Array.from({ length: 256 }, () =>
          Array.from({ length: 16 }, (_, id) => scenePad(id)),
        ),
      },
    ],
  ])("refuses a scene of %s, and takes 16 pads in each of 256 banks", async (_, members) => {
    await refused(await sceneArchive(sceneRecord(members)));
    const full = Array.from({ length: 16 }, (_, id) => scenePad(id));
    const largest = sceneRecord({ pads: full, banks: Array.from({ length: 256 }, () => full) });
    expect(await importZelvanoFileToStore(await sceneArchive(largest))).toBe(true);
  });

  it("takes banks of any length the format allows, each pad with an id of its own", async () => {
    const long = Array.from({ length: 40 }, (_, id) => scenePad(id));
    const short = [scenePad(0)];
    const archive = await sceneArchive(sceneRecord({ pads: long, banks: [long, short] }));
    expect(await importZelvanoFileToStore(archive)).toBe(true);
    const [scene] = stored();
    expect(scene!.pads.map((pad) => pad.id)).toEqual(long.map((pad) => pad.id));
    expect(scene!.banks!.map((bank) => bank.length)).toEqual([40, 1]);
  });

  it("refuses an archive of 10,000 entries before copying any", async () => {
    const clips = Object.fromEntries(
      Array.from({ length: 10_000 }, (_, i) => [`assets/c${i}.wav`, clipBytes(i % 200, 4)]),
    );
    const pads = [0, 1].map((id) => scenePad(id, `asset:assets/c${id}.wav`));
    const archive = await sceneArchive(sceneRecord({ pads }), clips);
    const createObjectURL = vi.spyOn(URL, "createObjectURL");
    await refused(archive);
    expect(createObjectURL).not.toHaveBeenCalled();
    // Building the archive alone takes a while on a busy machine.
  }, 60_000);

  it("refuses a scene.json nested 200,000 levels deep before it reaches the store", async () => {
    const deep = `{"name":"Deep","pads":[],"x":${"[".repeat(200_000)}${"]".repeat(200_000)}}`;
    await refused(await zipOf({ "scene.json": deep }));
    expect(String(consoleError.mock.calls[0]?.[0])).toMatch(/nests deeper than 64 levels/);
  });
});

describe("a scene that does not fit in storage", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("is reported as a failure, leaves no copy, and does not spoil the next import", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const revoke = vi.spyOn(URL, "revokeObjectURL");
    useScenes.setState({ scenes: [], activeSceneId: "earlier" });
    const entries = installFailingStorage((key, value) =>
      key === "zelvano-scenes-v2" && value.length > 20_000 ? quotaError() : null,
    );
    const big = sceneRecord({
      name: "Huge",
      notes: "x".repeat(30_000),
      pads: [scenePad(0, "asset:assets/a.wav")],
    });

    const archive = await sceneArchive(big, { "assets/a.wav": clipBytes(5) });
    expect(await importZelvanoFileToStore(archive, true)).toBe(false);
    expect(useScenes.getState()).toMatchObject({ scenes: [], activeSceneId: "earlier" });
    expect(warn).toHaveBeenCalledWith('Storage quota exceeded for "zelvano-scenes-v2"');
    expect(revoke).toHaveBeenCalledTimes(1);

    expect(await importZelvanoFileToStore(await sceneArchive(sceneRecord({ name: "Small" })))).toBe(
      true,
    );
    expect(
      JSON.parse(entries.get("zelvano-scenes-v2")!).state.scenes.map((s: Scene) => s.name),
    ).toEqual(["Small (Imported)"]);
  });
});
