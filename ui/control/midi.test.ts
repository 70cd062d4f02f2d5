import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDefaultPads } from "../state/padRecords";
import { type MidiBinding, useMidi } from "../state/midi";
import { createMidiMessageHandler, LEARN_GUARD_MS } from "./midiInput";
import { ledStates, midiVelocityForColor } from "./midiLeds";
import { parseMidiMessage } from "./midiMessages";
import { parsePresetFile, presetFileText } from "./midiPresetFile";

describe("messages", () => {
  it.each<[number[], string | null, object | null]>([
    [[0x90, 36, 100], "Pads", { kind: "note", number: 36, channel: 0, value: 100, release: false }],
    [[0x99, 36, 0], "Pads", { kind: "note", number: 36, channel: 9, value: 0, release: true }],
    [[0x82, 40, 64], "Pads", { kind: "note", number: 40, channel: 2, value: 64, release: true }],
    [[0xb0, 7, 0], "Pads", { kind: "cc", number: 7, channel: 0, value: 0, release: false }],
    [
      [0xc2, 5],
      "",
      { kind: "cc", number: 5, channel: 2, value: 0, release: false, device: "MIDI Device" },
    ],
    [[0xe0, 0, 64], null, { kind: "cc", number: 0, channel: 0, value: 64, release: false }],
    [[0xf8], "Pads", null],
    [[], "Pads", null],
  ])("%j from %j reads as %o", (bytes, port, expected) => {
    const parsed = parseMidiMessage(bytes, port);
    if (expected === null) return expect(parsed).toBeNull();
    const { release, device, ...event } = expected as Record<string, unknown>;
    expect(parsed).toEqual({
      event: { ...event, device: device ?? (port || "MIDI Device") },
      release,
    });
  });

  it.each([
    ["#3B82F6", 41],
    ["#22D3EE", 37],
    ["#EF4444", 9],
    ["#FFF", 3],
    ["#000000", 5],
    ["not a colour", 5],
    ["#00ff00", 21],
  ])("colour %s lights with velocity %i", (color, velocity) => {
    expect(midiVelocityForColor(color)).toBe(velocity);
  });
});

const binding = (patch: Partial<MidiBinding>): MidiBinding => ({
  id: `id-${patch.number ?? 36}-${patch.action}`,
  deviceName: "Pads",
  kind: "note",
  number: 36,
  channel: 0,
  action: "pad_0",
  ...patch,
});

describe("LED states", () => {
  const pads = createDefaultPads(16).map((pad, position) =>
    position === 1
      ? {
          ...pad,
          color: "#EF4444",
          source: {
            kind: "user" as const,
            name: "a",
            dataUrl: "a.wav",
            duration: 1,
            size: "",
            date: "",
            badge: "",
          },
        }
      : pad,
  );
  const bindings = [
    binding({ number: 36, action: "pad_0" }),
    binding({ number: 37, action: "pad_1" }),
    binding({ number: 38, action: "pad_01" }),
    binding({ number: 37, action: "pad_0" }),
    binding({ number: 40, action: "pad_1", kind: "cc" }),
    binding({ number: 41, action: "play_pause" }),
  ];

  it("darkens empty pads, colours loaded ones, lets the later binding of an LED decide", () => {
    const leds = ledStates(bindings, 0, pads, new Set(), 0);
    expect([...leds.values()].map((led) => [led.note, led.velocity])).toEqual([
      [36, 0],
      [37, 0],
      [38, 9],
    ]);
  });

  it("blinks a sounding pad of the active bank only, 250 ms lit and 250 ms dark", () => {
    const velocityAt = (bank: number, sounding: string, now: number) =>
      ledStates([bindings[1]!], bank, pads, new Set([sounding]), now)
        .values()
        .next().value!.velocity;
    expect(velocityAt(2, "2-1", 1000)).toBe(127);
    expect(velocityAt(2, "2-1", 1249)).toBe(127);
    expect(velocityAt(2, "2-1", 1250)).toBe(0);
    expect(velocityAt(2, "0-1", 1000)).toBe(9);
  });
});

describe("message handling", () => {
  const targets = () => ({
    runAction: vi.fn(),
    releasePadSlot: vi.fn(),
    deviceConnected: vi.fn(),
    now: vi.fn(() => 0),
  });

  beforeEach(() => useMidi.setState({ bindings: [], learnTarget: null, lastEvent: null }));
  afterEach(() => vi.restoreAllMocks());

  it("runs the first binding of a control with the value; a note release only ends a pad", () => {
    const t = targets();
    useMidi.setState({
      bindings: [
        binding({ number: 36, action: "pad_2" }),
        binding({ number: 36, action: "stop", id: "second" }),
        binding({ number: 36, action: "play_pause", channel: 1 }),
        binding({ number: 36, action: "next", kind: "cc" }),
        binding({ number: 36, action: "prev", deviceName: "Other" }),
      ],
    });
    const handle = createMidiMessageHandler(t);
    handle([0x90, 36, 100], "Pads");
    handle([0x80, 36, 64], "Pads");
    handle([0x90, 36, 0], "Pads");
    handle([0xb0, 36, 0], "Pads");
    handle([0x91, 36, 0], "Pads");
    handle([0x90, 50, 9], "Pads");
    expect(t.runAction.mock.calls).toEqual([
      ["pad_2", 100],
      ["next", 0],
    ]);
    expect(t.releasePadSlot.mock.calls).toEqual([[2], [2]]);
    expect(useMidi.getState().lastEvent).toEqual({
      kind: "note",
      number: 50,
      channel: 0,
      value: 9,
      device: "Pads",
    });
  });

  it("learns on the first message that is not a release, and runs nothing for it", () => {
    const t = targets();
    useMidi.setState({
      learnTarget: "prev",
      bindings: [binding({ number: 20, action: "next", kind: "cc" })],
    });
    const handle = createMidiMessageHandler(t);
    handle([0x80, 36, 0], "Pads");
    expect(useMidi.getState().learnTarget).toBe("prev");
    handle([0xb0, 20, 127], "Pads");
    expect(useMidi.getState().learnTarget).toBeNull();
    expect(useMidi.getState().bindings.map((b) => [b.kind, b.number, b.action])).toEqual([
      ["cc", 20, "prev"],
    ]);
    expect(t.runAction).not.toHaveBeenCalled();
  });

  it("keeps a learnt control quiet until it comes to rest or the guard time passes", () => {
    const t = targets();
    const handle = createMidiMessageHandler(t);
    useMidi.setState({ learnTarget: "play_pause" });
    handle([0xb0, 20, 127], "Pads");
    handle([0xb0, 20, 0], "Pads");
    expect(t.runAction).not.toHaveBeenCalled();
    handle([0xb0, 20, 127], "Pads");
    expect(t.runAction).toHaveBeenCalledExactlyOnceWith("play_pause", 127);

    useMidi.setState({ learnTarget: "sfx_vol_abs" });
    handle([0xb0, 7, 80], "Pads");
    handle([0xb0, 7, 81], "Pads");
    t.now.mockReturnValue(LEARN_GUARD_MS);
    handle([0xb0, 7, 82], "Pads");
    expect(t.runAction).toHaveBeenLastCalledWith("sfx_vol_abs", 82);
    expect(t.runAction).toHaveBeenCalledTimes(2);
  });
});

describe("preset files", () => {
  const good = [
    binding({ id: "a", number: 36, action: "pad_0" }),
    binding({ id: "b", kind: "cc", number: 7, channel: 15, action: "scene_show" }),
  ];

  it("writes version 1 and reads back the same bindings", () => {
    const text = presetFileText(good);
    expect(
      text.startsWith('{\n  "version": 1,\n  "bindings": [\n    {\n      "deviceName": "Pads"'),
    ).toBe(true);
    expect(parsePresetFile(text)).toEqual(good);
    expect(presetFileText([])).toBe('{\n  "version": 1,\n  "bindings": []\n}');
    expect(parsePresetFile(JSON.stringify({ bindings: good }))).toEqual(good);
  });

  it.each([2, 99, "1"])("refuses a file of version %j, naming it", (version) => {
    expect(() => parsePresetFile(JSON.stringify({ version, bindings: good }))).toThrow(
      `Invalid preset format. Version ${JSON.stringify(version)} is not supported.`,
    );
  });

  it.each([
    ["a list at the top", "[]"],
    ["no bindings", "{}"],
    ["bindings not a list", '{"bindings": {}}'],
    ["a number in the list", '{"bindings": [5]}'],
    ["channel 32", JSON.stringify({ bindings: [{ ...good[0], channel: 32 }] })],
    ["number 128", JSON.stringify({ bindings: [{ ...good[0], number: 128 }] })],
    ["a fractional channel", JSON.stringify({ bindings: [{ ...good[0], channel: 1.5 }] })],
    ["a text number", JSON.stringify({ bindings: [{ ...good[0], number: "36" }] })],
    ["kind pitch", JSON.stringify({ bindings: [{ ...good[0], kind: "pitch" }] })],
    ["an unknown action", JSON.stringify({ bindings: [{ ...good[0], action: "explode" }] })],
    ["pad_16", JSON.stringify({ bindings: [{ ...good[0], action: "pad_16" }] })],
    [
      "one control twice",
      JSON.stringify({ bindings: [good[0], { ...good[0], id: "c", action: "stop" }] }),
    ],
    ["one action twice", JSON.stringify({ bindings: [good[0], { ...good[1], action: "pad_0" }] })],
    ["no id", JSON.stringify({ bindings: [{ ...good[0], id: undefined }] })],
  ])("refuses %s", (_name, text) => {
    expect(() => parsePresetFile(text)).toThrow(/^Invalid preset format\./);
  });

  it("passes the JSON reader's error on for a text that is no JSON", () => {
    expect(() => parsePresetFile("{ nope")).toThrow(SyntaxError);
  });
});
