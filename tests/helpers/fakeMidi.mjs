// A scripted Web MIDI access for pages in Chromium: ports the test plugs in and out, messages
// the test plays into input ports, and every message the page sends to an output port.
// Installed before the page's scripts run; the page sees it as navigator.requestMIDIAccess.

/** Runs in the page. `setup`: {inputs, outputs: [{id, name}], available, deny}. */
function fakeMidiAccess(setup) {
  const sent = [];
  const state = { requests: 0, deny: setup.deny ?? false };
  const makePort = (type, { id, name }) => {
    const port = new EventTarget();
    Object.assign(port, { id, name, type, state: "connected", connection: "closed" });
    if (type === "input") {
      let handler = null;
      Object.defineProperty(port, "onmidimessage", {
        get: () => handler,
        set: (value) => {
          handler = value;
        },
      });
    } else {
      port.send = (data) => {
        const bytes = [...data];
        if (bytes.some((byte) => !Number.isInteger(byte) || byte < 0 || byte > 255)) {
          throw new TypeError("invalid MIDI message");
        }
        sent.push({ port: name, bytes });
      };
    }
    return port;
  };
  const inputs = new Map((setup.inputs ?? []).map((p) => [p.id, makePort("input", p)]));
  const outputs = new Map((setup.outputs ?? []).map((p) => [p.id, makePort("output", p)]));
  const access = new EventTarget();
  Object.assign(access, { inputs, outputs, sysexEnabled: false, onstatechange: null });
  const announce = (port) => {
    const event = new Event("statechange");
    event.port = port;
    access.onstatechange?.(event);
    access.dispatchEvent(event);
  };

  window.fakeMidi = {
    sent,
    state,
    /** Plays bytes into an input port, as the controller would. */
    play(inputId, bytes) {
      const input = inputs.get(inputId);
      const event = new Event("midimessage");
      event.data = new Uint8Array(bytes);
      input.onmidimessage?.call(input, event);
      input.dispatchEvent(event);
    },
    plugIn(type, port) {
      const made = makePort(type, port);
      (type === "input" ? inputs : outputs).set(port.id, made);
      announce(made);
    },
    unplug(type, id) {
      const ports = type === "input" ? inputs : outputs;
      const port = ports.get(id);
      ports.delete(id);
      port.state = "disconnected";
      announce(port);
    },
  };

  const request = async () => {
    state.requests++;
    if (state.deny) throw new DOMException("Permission denied", "SecurityError");
    return access;
  };
  Object.defineProperty(Navigator.prototype, "requestMIDIAccess", {
    configurable: true,
    value: setup.available === false ? undefined : request,
  });
}

/** Installs the fake access in every page of `context` before its scripts run. */
export function installFakeMidi(context, setup = {}) {
  return context.addInitScript(fakeMidiAccess, setup);
}

/** Plays MIDI bytes into an input port of the page's fake access. */
export function playMidi(page, inputId, bytes) {
  return page.evaluate(([id, data]) => window.fakeMidi.play(id, data), [inputId, bytes]);
}

/** Every message the page has sent to output ports so far: [{port, bytes}]. */
export function sentMidi(page) {
  return page.evaluate(() => window.fakeMidi.sent.map((message) => ({ ...message })));
}
