import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type HostAnswer, type HostCall, stubWindowHost } from "./windowHostStub";

const ports = {
  inputs: [{ id: "20:0", name: "Pad Controller" }],
  outputs: [{ id: "20:0", name: "Pad Controller" }],
};

/** The window's host, with the answers the test gives per command and a port list. */
function installWindowHost(answers: Record<string, HostAnswer> = {}): HostCall[] {
  return stubWindowHost(
    (call) =>
      answers[call.name]?.(call) ??
      (call.name === "midi|list_ports" ? Response.json(ports) : undefined),
  );
}

/** A fresh copy of the module: its one shared access starts unmade. */
async function hostMidi() {
  vi.resetModules();
  return import("./midi");
}

const deliver = (event: string, payload: unknown) =>
  window.__ZELVANO_INTERNALS__!.dispatch(event, payload);

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the host's MIDI access", () => {
  it("hands messages to the input's handler and follows ports plugged in and out", async () => {
    installWindowHost();
    const midi = await hostMidi();
    const access = await midi.requestHostMidiAccess();
    const received: Array<{ port: string; data: number[] }> = [];
    const input = access.inputs.get("20:0")!;
    input.onmidimessage = function (this: MIDIInput, event: MIDIMessageEvent) {
      received.push({ port: this.name ?? "", data: [...event.data!] });
    };
    const changes: string[] = [];
    access.onstatechange = (event) =>
      changes.push(`${event.port!.type} ${event.port!.name} ${event.port!.state}`);

    deliver(midi.MIDI_MESSAGE_EVENT, { port: "20:0", data: [0x90, 36, 100] });
    deliver(midi.MIDI_MESSAGE_EVENT, { port: "99:0", data: [0x90, 36, 100] });
    expect(received).toEqual([{ port: "Pad Controller", data: [0x90, 36, 100] }]);

    const deckTwo = { id: "24:0", name: "Deck Two" };
    deliver(midi.MIDI_PORT_EVENT, { ...deckTwo, type: "input", state: "connected" });
    deliver(midi.MIDI_PORT_EVENT, { ...deckTwo, type: "output", state: "connected" });
    expect([...access.inputs.keys()]).toEqual(["20:0", "24:0"]);
    expect(access.outputs.get("24:0")?.name).toBe("Deck Two");

    deliver(midi.MIDI_PORT_EVENT, { ...deckTwo, type: "input", state: "disconnected" });
    deliver(midi.MIDI_PORT_EVENT, {
      id: "30:0",
      name: "Never",
      type: "input",
      state: "disconnected",
    });
    expect([...access.inputs.keys()]).toEqual(["20:0"]);
    expect(changes).toEqual([
      "input Deck Two connected",
      "output Deck Two connected",
      "input Deck Two disconnected",
    ]);
  });

  it("sends in call order, past a refused message, and throws on bytes outside 0-255", async () => {
    let releaseFirst = () => {};
    const firstHeld = new Promise<void>((release) => (releaseFirst = release));
    let sends = 0;
    const calls = installWindowHost({
      "midi|send": async () => {
        sends++;
        if (sends === 1) await firstHeld;
        if (sends === 2) return new Response("status byte 240 is not offered", { status: 400 });
        return Response.json(null);
      },
    });
    const midi = await hostMidi();
    const output = (await midi.requestHostMidiAccess()).outputs.get("20:0")!;

    output.send([0x90, 36, 37]);
    output.send([0xf0, 1, 0xf7]);
    output.send([0x90, 37, 0]);
    expect(() => output.send([0x90, 36, 300])).toThrow(TypeError);
    await vi.waitFor(() => expect(sends).toBe(1));
    releaseFirst();
    await vi.waitFor(() => expect(sends).toBe(3));

    expect(calls.filter((call) => call.name === "midi|send").map((call) => call.args)).toEqual([
      { port: "20:0", data: [0x90, 36, 37] },
      { port: "20:0", data: [0xf0, 1, 0xf7] },
      { port: "20:0", data: [0x90, 37, 0] },
    ]);
    expect(console.warn).toHaveBeenCalledWith(
      "MIDI message not sent:",
      "status byte 240 is not offered",
    );
  });

  it("is one access for the page, and asks again after the host had no MIDI", async () => {
    let hasMidi = false;
    const calls = installWindowHost({
      "midi|list_ports": () =>
        hasMidi
          ? Response.json(ports)
          : new Response("MIDI is not available (no ALSA sequencer: No such file or directory)", {
              status: 400,
            }),
    });
    const midi = await hostMidi();
    await expect(midi.requestHostMidiAccess()).rejects.toBe(
      "MIDI is not available (no ALSA sequencer: No such file or directory)",
    );
    // The refused access stops listening.
    expect(calls.filter((call) => call.name === "event|unlisten")).toHaveLength(2);

    hasMidi = true;
    const [first, second] = await Promise.all([
      midi.requestHostMidiAccess(),
      midi.requestHostMidiAccess(),
    ]);
    expect(first).toBe(second);
    expect(calls.filter((call) => call.name === "midi|list_ports")).toHaveLength(2);
  });
});
