// The host's MIDI ports with the shape of the web engine's MIDI access, for the desktop window,
// whose web view has none: ports listed by the host, input messages and ports plugged in or out
// delivered as host events, messages sent through the host in the order they were sent.

import { invoke } from "./core";
import { listen, type UnlistenFn } from "./event";
import { hostInternals, isHostRuntime } from "./host";

/** What the host emits for each message received on an input port. */
export const MIDI_MESSAGE_EVENT = "midi://message";
/** What the host emits when a port is plugged in or out. */
export const MIDI_PORT_EVENT = "midi://port";

interface HostPort {
  id: string;
  name: string;
}

interface HostPorts {
  inputs: HostPort[];
  outputs: HostPort[];
}

interface HostPortChange extends HostPort {
  type: MIDIPortType;
  state: MIDIPortDeviceState;
}

/** True where the host offers its MIDI ports: in the desktop window. */
export function hostMidiOffered(): boolean {
  return isHostRuntime && hostInternals().transport === "window";
}

/**
 * Listeners added with addEventListener. The `on...` handler properties are called by the
 * object itself, once, and kept apart from these: a plain EventTarget subclass would have some
 * engines call them a second time.
 */
class Listeners {
  private readonly target = new EventTarget();

  addEventListener(...args: Parameters<EventTarget["addEventListener"]>): void {
    this.target.addEventListener(...args);
  }

  removeEventListener(...args: Parameters<EventTarget["removeEventListener"]>): void {
    this.target.removeEventListener(...args);
  }

  dispatchEvent(event: Event): boolean {
    return this.target.dispatchEvent(event);
  }
}

class HostMidiPort extends Listeners {
  readonly manufacturer = "";
  readonly version = "";
  state: MIDIPortDeviceState = "connected";
  readonly connection: MIDIPortConnectionState = "open";
  onstatechange: ((event: Event) => void) | null = null;

  constructor(
    readonly id: string,
    readonly name: string,
    readonly type: MIDIPortType,
  ) {
    super();
  }

  open(): Promise<this> {
    return Promise.resolve(this);
  }

  close(): Promise<this> {
    return Promise.resolve(this);
  }
}

class HostMidiInput extends HostMidiPort {
  onmidimessage: ((this: HostMidiInput, event: Event) => void) | null = null;

  constructor(port: HostPort) {
    super(port.id, port.name, "input");
  }

  receive(bytes: number[]): void {
    const message = Object.assign(new Event("midimessage"), { data: Uint8Array.from(bytes) });
    this.onmidimessage?.call(this, message);
    this.dispatchEvent(message);
  }
}

/** Integers 0 to 255, as the web engine's `send` demands before anything goes out. */
function checkedBytes(data: Iterable<number>): number[] {
  const bytes = [...data];
  if (bytes.some((byte) => !Number.isInteger(byte) || byte < 0 || byte > 255)) {
    throw new TypeError("A MIDI message holds integers 0 to 255");
  }
  return bytes;
}

class HostMidiOutput extends HostMidiPort {
  constructor(
    port: HostPort,
    private readonly post: (port: string, bytes: number[]) => void,
  ) {
    super(port.id, port.name, "output");
  }

  /** Queues one message; a message the host refuses is reported on the console. */
  send(data: Iterable<number>): void {
    this.post(this.id, checkedBytes(data));
  }

  clear(): void {}
}

class HostMidiAccess extends Listeners {
  readonly inputs = new Map<string, HostMidiInput>();
  readonly outputs = new Map<string, HostMidiOutput>();
  readonly sysexEnabled = false;
  onstatechange: ((event: Event) => void) | null = null;
  private sending: Promise<unknown> = Promise.resolve();

  /** Sends in call order: each message leaves once the one before it has been handed over. */
  readonly post = (port: string, bytes: number[]): void => {
    this.sending = this.sending
      .then(() => invoke("midi|send", { port, data: bytes }))
      .catch((error: unknown) => console.warn("MIDI message not sent:", error));
  };

  addPorts({ inputs, outputs }: HostPorts): void {
    for (const port of inputs) this.inputs.set(port.id, new HostMidiInput(port));
    for (const port of outputs) this.outputs.set(port.id, new HostMidiOutput(port, this.post));
  }

  receive({ port, data }: { port: string; data: number[] }): void {
    this.inputs.get(port)?.receive(data);
  }

  change(change: HostPortChange): void {
    const ports: Map<string, HostMidiPort> = change.type === "input" ? this.inputs : this.outputs;
    let port = ports.get(change.id);
    if (change.state === "connected") {
      if (!port) {
        port =
          change.type === "input"
            ? new HostMidiInput(change)
            : new HostMidiOutput(change, this.post);
        ports.set(change.id, port);
      }
      port.state = "connected";
    } else {
      if (!port) return;
      ports.delete(change.id);
      port.state = "disconnected";
    }
    const event = Object.assign(new Event("statechange"), { port });
    port.onstatechange?.(event);
    this.onstatechange?.(event);
    this.dispatchEvent(event);
  }
}

let shared: Promise<HostMidiAccess> | null = null;

async function openHostAccess(): Promise<HostMidiAccess> {
  const access = new HostMidiAccess();
  // Listening first, so that no port plugged in while the list is read goes unheard.
  const unlisten: UnlistenFn[] = [
    await listen<{ port: string; data: number[] }>(MIDI_MESSAGE_EVENT, ({ payload }) =>
      access.receive(payload),
    ),
    await listen<HostPortChange>(MIDI_PORT_EVENT, ({ payload }) => access.change(payload)),
  ];
  try {
    access.addPorts(await invoke<HostPorts>("midi|list_ports"));
  } catch (error) {
    await Promise.all(unlisten.map((stop) => stop()));
    throw error;
  }
  return access;
}

/**
 * The host's ports as a MIDI access, one for the page's lifetime; rejects with the host's reason
 * when it has no MIDI (no sequencer).
 */
export function requestHostMidiAccess(): Promise<MIDIAccess> {
  shared ??= openHostAccess().catch((error: unknown) => {
    shared = null;
    throw error;
  });
  return shared as Promise<unknown> as Promise<MIDIAccess>;
}
