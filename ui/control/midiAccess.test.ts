import { afterEach, describe, expect, it, vi } from "vitest";
import { stubWindowHost } from "../runtime/windowHostStub";

const noMidi = "MIDI is not available (no ALSA sequencer: No such file or directory)";

/** The access module as a page loads it, in the window or in a browser. */
async function loadAccess() {
  vi.resetModules();
  return import("./midiAccess");
}

afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  vi.unstubAllGlobals();
  Reflect.deleteProperty(navigator, "requestMIDIAccess");
});

describe("which MIDI the page gets", () => {
  it("takes the browser's own where it has one, even inside the host", async () => {
    const calls = stubWindowHost();
    const own = { inputs: new Map(), outputs: new Map() } as unknown as MIDIAccess;
    const request = vi.fn(async () => own);
    Object.defineProperty(navigator, "requestMIDIAccess", { value: request, configurable: true });
    const access = await loadAccess();

    expect(access.midiSupported()).toBe(true);
    expect(await access.requestMidiAccess()).toBe(own);
    expect(request).toHaveBeenCalledWith({ sysex: false });
    access.checkMidiSupport();
    expect(calls).toEqual([]);
  });

  it("takes the host's in the window, and stops offering MIDI once the host has none", async () => {
    let hostHasMidi = true;
    const calls = stubWindowHost((call) =>
      call.name === "midi|list_ports"
        ? hostHasMidi
          ? Response.json({ inputs: [{ id: "20:0", name: "Pad Controller" }], outputs: [] })
          : new Response(noMidi, { status: 400 })
        : undefined,
    );
    const access = await loadAccess();
    expect(access.midiSupported()).toBe(true);
    const granted = await access.requestMidiAccess();
    expect(access.midiInputs(granted).map((input) => input.name)).toEqual(["Pad Controller"]);

    // A fresh page on a host without a sequencer.
    hostHasMidi = false;
    const later = await loadAccess();
    const changed = vi.fn();
    later.subscribeMidiSupport(changed);
    later.checkMidiSupport();
    await vi.waitFor(() => expect(changed).toHaveBeenCalledOnce());
    expect(later.midiSupported()).toBe(false);
    await expect(later.requestMidiAccess()).rejects.toThrow("MIDI is not available");
    expect(calls.filter((call) => call.name === "midi|list_ports")).toHaveLength(2);
  });

  it("offers none in a browser without MIDI, and asks the host nothing", async () => {
    const calls = stubWindowHost();
    window.__ZELVANO_INTERNALS__!.transport = "serve";
    const access = await loadAccess();
    expect(access.midiSupported()).toBe(false);
    access.checkMidiSupport();
    await expect(access.requestMidiAccess()).rejects.toThrow("MIDI is not available");
    expect(calls).toEqual([]);
  });
});
