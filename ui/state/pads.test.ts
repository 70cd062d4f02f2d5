import { beforeEach, describe, expect, it } from "vitest";
import { createDefaultPads, type Pad, type UserPadSource } from "./padRecords";
import { loadWithDocuments, storedDocumentText } from "./testing";

type PadsModule = typeof import("./pads");

// A fresh module is a fresh page load: the store reads its document as it is created.
async function loadPads(): Promise<PadsModule> {
  return loadWithDocuments(() => import("./pads"));
}

const storedDocument = () => JSON.parse(storedDocumentText("zelvano-pads-v3") ?? "null");

const userSource = (name: string, extra: Partial<UserPadSource> = {}): UserPadSource => ({
  kind: "user",
  name,
  dataUrl: `asset://localhost/${name}.wav`,
  duration: 0,
  size: "12 KB",
  date: "2024-05-01T10:00:00.000Z",
  badge: "audio/wav",
  ...extra,
});

const ids = (pads: Pad[] | undefined) => pads?.map((pad) => pad.id);

// Banks told apart by the label of their first pad.
const bankTags = (banks: Pad[][]) => banks.map((pads) => pads[0]?.label);
function taggedBanks(tags: string[]): Pad[][] {
  return tags.map((tag) =>
    createDefaultPads(16).map((pad, i) => (i === 0 ? { ...pad, label: tag } : pad)),
  );
}

let pads: PadsModule;
const state = () => pads.usePads.getState();

beforeEach(async () => {
  localStorage.clear();
  pads = await loadPads();
});

describe("defaults and the stored document", () => {
  it("starts with four banks of sixteen default pads and writes nothing until the first change", () => {
    expect(state().banks).toHaveLength(4);
    for (const bank of state().banks) {
      expect(ids(bank)).toEqual([...Array(16).keys()]);
      expect(bank[4]).toEqual({
        id: 4,
        source: { kind: "empty" },
        label: "Pad 05",
        color: "#3B82F6",
        icon: "•",
        mode: "one_shot",
        settings: {
          volume: 0.85,
          pitch: 1,
          pan: 0,
          reverb: 0,
          fadeIn: 0,
          fadeOut: 0,
          attack: 0,
          release: 0,
          startOffset: 0,
        },
      });
    }
    expect(state().banks[0]![0]!.settings).not.toBe(state().banks[1]![0]!.settings);
    expect(state()).toMatchObject({ bankMeta: {}, activeBank: 0, selectedPad: 0 });
    expect(storedDocumentText("zelvano-pads-v3")).toBeNull();
  });

  it("saves banks, bankMeta and activeBank as compact JSON, even when only the selection changes", () => {
    const padText = (id: number) =>
      `{"id":${id},"source":{"kind":"empty"},"label":"Pad ${String(id + 1).padStart(2, "0")}",` +
      `"color":"#3B82F6","icon":"•","mode":"one_shot","settings":{"volume":0.85,"pitch":1,` +
      `"pan":0,"reverb":0,"fadeIn":0,"fadeOut":0,"attack":0,"release":0,"startOffset":0}}`;
    const bankText = `[${[...Array(16).keys()].map(padText).join(",")}]`;

    state().selectPad(3);
    expect(storedDocumentText("zelvano-pads-v3")).toBe(
      `{"state":{"banks":[${Array(4).fill(bankText).join(",")}],"bankMeta":{},"activeBank":0},"version":0}`,
    );
  });

  it("leaves peaks out of the saved pads but keeps them in memory", () => {
    const source = userSource("kick", { peaks: [0.1, 0.9] });
    state().setPad(1, 2, { source });
    const saved = storedDocument().state.banks[1][2].source;
    expect(saved).toEqual({
      kind: "user",
      name: "kick",
      dataUrl: "asset://localhost/kick.wav",
      duration: 0,
      size: "12 KB",
      date: "2024-05-01T10:00:00.000Z",
      badge: "audio/wav",
    });
    expect(state().banks[1]![2]!.source).toEqual(source);
  });

  it("restores every stored bank, its names and the active bank; the selection starts at 0", async () => {
    const six = taggedBanks(["A", "B", "C", "D", "E", "F"]);
    state().loadSceneBanks(six, undefined, { 5: { name: "Last" } });
    state().setActiveBank(5);
    state().selectPad(7);

    pads = await loadPads();
    expect(bankTags(state().banks)).toEqual(["A", "B", "C", "D", "E", "F"]);
    expect(state().bankMeta).toEqual({ 5: { name: "Last" } });
    expect(state()).toMatchObject({ activeBank: 5, selectedPad: 0 });
  });

  it("tops a stored single bank up to four default banks by a direct write", async () => {
    localStorage.setItem(
      "zelvano-pads-v3",
      JSON.stringify({
        state: { banks: taggedBanks(["Only"]), bankMeta: { 0: { name: "One" } }, activeBank: 0 },
      }),
    );
    pads = await loadPads();
    expect(state().banks).toHaveLength(1);

    pads.backFillBanks();
    expect(bankTags(state().banks)).toEqual(["Only", "Pad 01", "Pad 01", "Pad 01"]);
    expect(state().bankMeta).toEqual({ 0: { name: "One" } });
    expect(storedDocument().state.banks).toHaveLength(4);
  });

  it("never shortens a long bank list nor fills a short bank", () => {
    const five = taggedBanks(["A", "B", "C", "D", "E"]);
    expect(pads.withBackFill(five)).toBe(five);
    const short = [createDefaultPads(3)];
    expect(pads.withBackFill(short).map((bank) => bank.length)).toEqual([3, 16, 16, 16]);
  });
});

describe("pad ids and positions", () => {
  it("keeps every id when a bank is reordered, and selects the target position", () => {
    state().reorderBank(0, 3, 0);
    const bank = state().banks[0]!;
    expect(ids(bank)).toEqual([3, 0, 1, 2, ...[...Array(12).keys()].map((i) => i + 4)]);
    expect(bank[0]).toMatchObject({ id: 3, label: "Pad 04" });
    expect(pads.activeBankPads(state())[0]!.id).toBe(3);
    expect(state().selectedPad).toBe(0);
  });

  it.each([
    ["forward", 0, 3, [1, 2, 3, 0, 4]],
    ["to the end", 1, 15, [0, 2, 3, 4, 5]],
    ["onto itself", 2, 2, [0, 1, 2, 3, 4]],
  ])("moves a pad %s", (_, from, to, firstIds) => {
    state().reorderBank(0, from, to);
    expect(ids(state().banks[0])!.slice(0, 5)).toEqual(firstIds);
    expect(state().banks[0]![to]!.id).toBe(from);
  });

  it.each([16, -1, 1.5])(
    "leaves the bank alone when position %s names no pad, still selecting",
    (from) => {
      const before = state().banks;
      state().reorderBank(0, from, 4);
      expect(state().banks).toBe(before);
      expect(state().selectedPad).toBe(4);
    },
  );

  it("edits a moved pad by its id, not its position", () => {
    state().reorderBank(0, 3, 0);
    state().setPad(0, 3, { label: "Horn" });
    expect(state().banks[0]![0]!.label).toBe("Horn");
    expect(state().banks[0]![3]!.label).toBe("Pad 03");
  });

  it.each([
    [20, 15],
    [5, 5],
  ])("caps a selection of %s at %s when the bank changes", (selected, expected) => {
    state().selectPad(selected);
    state().setActiveBank(2);
    expect(state()).toMatchObject({ activeBank: 2, selectedPad: expected });
  });

  it("shows no pads while the active bank points past the last bank", () => {
    state().setActiveBank(9);
    expect(state().activeBank).toBe(9);
    expect(pads.activeBankPads(state())).toEqual([]);
  });
});

describe("pad edits", () => {
  it("lays a patch over the pad one level deep, a given source whole, settings completed", () => {
    state().setPad(0, 5, {
      color: "#22D3EE",
      source: userSource("horn"),
      settings: { volume: 0.5 } as Pad["settings"],
    });
    const pad = state().banks[0]![5]!;
    expect(pad).toMatchObject({
      id: 5,
      label: "Pad 06",
      color: "#22D3EE",
      source: userSource("horn"),
    });
    expect(pad.settings).toEqual({ ...createDefaultPads(16)[5]!.settings, volume: 0.5 });
    expect(state().banks[0]![6]).toEqual(createDefaultPads(16)[6]);
    expect(state().banks[1]![5]).toEqual(createDefaultPads(16)[5]);
  });

  it.each([
    ["a default label", "Pad 05", userSource("Airhorn"), "Airhorn"],
    ["an empty label", "", userSource("Airhorn"), "Airhorn"],
    ["a label the user chose", "Intro", userSource("Airhorn"), "Intro"],
    ["a default label, given an empty source", "Pad 05", { kind: "empty" as const }, "Pad 05"],
    ["another pad's default label", "Pad 01", userSource("Airhorn"), "Pad 01"],
  ])("setPadSource on a pad with %s", (_, label, source, expected) => {
    state().setPad(0, 4, { label });
    state().setPadSource(0, 4, source);
    expect(state().banks[0]![4]).toMatchObject({ source, label: expected });
  });

  it.each([
    [9, 0],
    [0, 42],
  ])("setPadSource for bank %s, pad %s changes and writes nothing", (bank, padId) => {
    const before = state().banks;
    state().setPadSource(bank, padId, userSource("x"));
    expect(state().banks).toBe(before);
    expect(storedDocumentText("zelvano-pads-v3")).toBeNull();
  });

  it("lets a settings patch clear the end offset, which is then not saved", () => {
    state().setPadSettings(0, 2, { endOffset: 1.5, fadeIn: 0.2 });
    expect(state().banks[0]![2]!.settings).toMatchObject({
      endOffset: 1.5,
      fadeIn: 0.2,
      volume: 0.85,
    });

    state().setPadSettings(0, 2, { endOffset: undefined });
    expect(state().banks[0]![2]!.settings.endOffset).toBeUndefined();
    expect(state().banks[0]![2]!.settings.fadeIn).toBe(0.2);
    expect(storedDocument().state.banks[0][2].settings).not.toHaveProperty("endOffset");
  });

  it("resets one pad to the defaults of its own id", () => {
    state().reorderBank(0, 7, 0);
    state().setPad(0, 7, { label: "Boom", mode: "loop", source: userSource("boom") });
    state().resetPad(0, 7);
    expect(state().banks[0]![0]).toEqual(createDefaultPads(16)[7]);
  });
});

describe("banks", () => {
  const named = (...names: string[]) =>
    Object.fromEntries(names.map((name, bank) => [bank, { name }]));
  const nameOf = (bank: number) => state().bankMeta[bank]?.name;

  function setUpBanks(names: string[], activeBank: number) {
    state().loadSceneBanks(taggedBanks(names), undefined, named(...names));
    state().setActiveBank(activeBank);
  }

  it.each([
    {
      case: "a bank before the active one",
      banks: ["A", "B", "C", "D", "E"],
      active: 3,
      remove: 1,
      left: ["A", "C", "D", "E"],
      activeAfter: 2,
      afterBackFill: ["A", "C", "D", "E"],
    },
    {
      case: "a bank after the active one",
      banks: ["A", "B", "C", "D"],
      active: 0,
      remove: 2,
      left: ["A", "B", "D"],
      activeAfter: 0,
      afterBackFill: ["A", "B", "D", undefined],
    },
    {
      case: "the active bank 0",
      banks: ["A", "B", "C", "D"],
      active: 0,
      remove: 0,
      left: ["B", "C", "D"],
      activeAfter: 0,
      afterBackFill: ["B", "C", "D", undefined],
    },
    {
      case: "the active bank 2",
      banks: ["A", "B", "C", "D"],
      active: 2,
      remove: 2,
      left: ["A", "B", "D"],
      activeAfter: 1,
      afterBackFill: ["A", "B", "D", undefined],
    },
  ])(
    "removing $case keeps every name with its bank",
    ({ banks, active, remove, left, activeAfter, afterBackFill }) => {
      setUpBanks(banks, active);
      state().removeBank(remove);
      expect(bankTags(state().banks)).toEqual(left);
      expect(left.map((_, bank) => nameOf(bank))).toEqual(left);
      expect(state().activeBank).toBe(activeAfter);

      pads.backFillBanks();
      expect(state().banks.map((_, bank) => nameOf(bank))).toEqual(afterBackFill);
      expect(state().activeBank).toBe(activeAfter);
    },
  );

  it("moves names of higher numbers down and keeps lower ones when renumbering sparse names", () => {
    setUpBanks(["A", "B", "C", "D", "E"], 0);
    state().loadSceneBanks(state().banks, undefined, {
      0: { name: "A" },
      2: { name: "C" },
      4: { name: "E" },
    });
    state().removeBank(1);
    expect(state().bankMeta).toEqual({ 0: { name: "A" }, 1: { name: "C" }, 3: { name: "E" } });
  });

  it("adds a default bank at the end without an upper limit", () => {
    for (let i = 0; i < 5; i++) state().addBank();
    expect(state().banks).toHaveLength(9);
    expect(state().banks[8]).toEqual(createDefaultPads(16));
  });

  it("clears one bank to default pads and keeps its name", () => {
    setUpBanks(["A", "B", "C", "D"], 0);
    state().reorderBank(1, 0, 5);
    state().resetBank(1);
    expect(state().banks[1]).toEqual(createDefaultPads(16));
    expect(nameOf(1)).toBe("B");
    expect(bankTags(state().banks)).toEqual(["A", "Pad 01", "C", "D"]);
  });

  it("resets every bank and the active bank, keeping names and the selection", () => {
    setUpBanks(["A", "B", "C", "D", "E", "F"], 4);
    state().selectPad(9);
    state().resetAll();
    expect(state().banks).toEqual(Array.from({ length: 4 }, () => createDefaultPads(16)));
    expect(state()).toMatchObject({
      activeBank: 0,
      selectedPad: 9,
      bankMeta: named("A", "B", "C", "D", "E", "F"),
    });
  });

  it.each([
    ["a name sets it and keeps the other members", "Drums", "Drums"],
    ["an empty name leaves the name", "", "B"],
    ["no name leaves the name", undefined, "B"],
  ])("loading one bank's pads with %s", (_, name, expected) => {
    setUpBanks(["A", "B", "C", "D"], 3);
    state().setBankMeta(1, { colour: "red" } as { name?: string });
    const scenePads = taggedBanks(["Scene"])[0]!.slice(0, 10);
    state().loadScene(1, scenePads, name);
    expect(bankTags(state().banks)).toEqual(["A", "Scene", "C", "D"]);
    // Topped up to a whole bank with default pads under the free ids.
    expect(
      state()
        .banks[1]!.map((pad) => pad.id)
        .sort((a, b) => a - b),
    ).toEqual([...Array(16).keys()]);
    expect(state().banks[1]![10]).toEqual(createDefaultPads(16)[10]);
    expect(state().bankMeta[1]).toEqual({ name: expected, colour: "red" });
    expect(state().activeBank).toBe(3);
  });

  it("loads a copy, so later edits on the board leave the scene's pads alone", () => {
    const scenePads = createDefaultPads(16);
    state().loadScene(0, scenePads);
    state().setPadSettings(0, 0, { volume: 0.1 });
    state().loadSceneBanks([scenePads]);
    state().setPad(0, 1, { label: "Changed" });
    expect(scenePads).toEqual(createDefaultPads(16));
  });

  it("loads two named banks over four, naming only those two, back-filled at once", () => {
    setUpBanks(["A", "B", "C", "D"], 2);
    state().loadSceneBanks(taggedBanks(["S1", "S2"]), "Show");
    expect(bankTags(state().banks)).toEqual(["S1", "S2", "Pad 01", "Pad 01"]);
    expect(state().bankMeta).toEqual({
      0: { name: "Show" },
      1: { name: "Show" },
      2: { name: "C" },
      3: { name: "D" },
    });
    expect(state().activeBank).toBe(0);
  });

  it.each([
    ["an empty BankMeta clears every name", {}, "Show", {}],
    [
      "a given BankMeta replaces the names whole",
      { 1: { name: "X" } },
      "Show",
      { 1: { name: "X" } },
    ],
    [
      "no BankMeta and no name keep the names",
      undefined,
      "",
      { 0: { name: "A" }, 1: { name: "B" } },
    ],
  ])("loading banks: %s", (_, bankMeta, name, expected) => {
    setUpBanks(["A", "B"], 1);
    state().loadSceneBanks(taggedBanks(["S1", "S2", "S3"]), name, bankMeta);
    expect(state().bankMeta).toEqual(expected);
  });

  it.each([
    ["sets a name on a bank without an entry", 2, { name: "Hits" }, { name: "Hits" }],
    ["clears a name", 0, { name: undefined }, { name: undefined }],
    ["creates the entry of a bank that does not exist", 7, { name: "Later" }, { name: "Later" }],
  ])("setBankMeta %s", (_, bank, patch, expected) => {
    setUpBanks(["A", "B", "C", "D"], 0);
    state().setBankMeta(bank, patch);
    expect(state().bankMeta[bank]).toEqual(expected);
    expect(state().banks).toHaveLength(4);
  });

  it("saves a cleared bank name as an empty entry", () => {
    state().setBankMeta(0, { name: "A" });
    state().setBankMeta(0, { name: undefined });
    expect(storedDocument().state.bankMeta).toEqual({ 0: {} });
  });
});

describe("numbers that match nothing", () => {
  it.each([
    ["setPad with an unknown bank", () => state().setPad(4, 0, { label: "x" })],
    ["setPad with an unknown pad id", () => state().setPad(0, 16, { label: "x" })],
    ["setPadSettings with an unknown bank", () => state().setPadSettings(-1, 0, { pan: 1 })],
    ["resetPad with an unknown pad id", () => state().resetPad(0, 99)],
    ["resetBank with an unknown bank", () => state().resetBank(4)],
    ["loadScene with an unknown bank", () => state().loadScene(4, [], "Name")],
    ["removeBank with an unknown bank", () => state().removeBank(4)],
    ["reorderBank with an unknown bank", () => state().reorderBank(4, 0, 1)],
  ])("%s leaves banks, names and the active bank, and still saves", (_, act) => {
    state().setPad(0, 0, { source: userSource("x") });
    state().setBankMeta(0, { name: "A" });
    state().setActiveBank(0);
    const before = state();
    localStorage.removeItem("zelvano-pads-v3");

    act();
    expect(state().banks).toBe(before.banks);
    expect(state().bankMeta).toEqual(before.bankMeta);
    expect(state().activeBank).toBe(0);
    expect(storedDocument()).not.toBeNull();
  });
});
