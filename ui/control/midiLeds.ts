// What a controller's lit pads show: each note bound to a pad position lights in the pad's
// colour while the pad is loaded, blinks while it sounds and is dark while it is empty.

import { padKey } from "../audio/padKey";
import type { MidiBinding } from "../state/midi";
import type { Pad } from "../state/padRecords";
import { padPosition } from "./actionIds";
import { controlKey, ledMessage } from "./midiMessages";

/** Colours a controller can show, and the velocity that selects each; ties go to the earlier. */
export const MIDI_LED_PALETTE: ReadonlyArray<{ rgb: [number, number, number]; velocity: number }> =
  [
    { rgb: [255, 0, 0], velocity: 5 },
    { rgb: [255, 128, 0], velocity: 9 },
    { rgb: [255, 255, 0], velocity: 13 },
    { rgb: [0, 255, 0], velocity: 21 },
    { rgb: [0, 255, 255], velocity: 37 },
    { rgb: [0, 128, 255], velocity: 41 },
    { rgb: [0, 0, 255], velocity: 45 },
    { rgb: [128, 0, 255], velocity: 49 },
    { rgb: [255, 0, 255], velocity: 53 },
    { rgb: [255, 0, 128], velocity: 57 },
    { rgb: [255, 255, 255], velocity: 3 },
  ];

/** The velocity of the palette colour nearest to a "#rrggbb" or "#rgb" text. */
export function midiVelocityForColor(color: string): number {
  let digits = color.replace("#", "");
  if (digits.length === 3) digits = [...digits].map((digit) => digit + digit).join("");
  const leading = /^[0-9a-f]+/i.exec(digits)?.[0] ?? "0";
  const value = Number(BigInt(`0x${leading}`) & 0xffffffn);
  const rgb = [(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
  let best = MIDI_LED_PALETTE[0]!;
  let bestDistance = Infinity;
  for (const entry of MIDI_LED_PALETTE) {
    const distance = entry.rgb.reduce((sum, channel, i) => sum + (channel - rgb[i]!) ** 2, 0);
    if (distance < bestDistance) {
      best = entry;
      bestDistance = distance;
    }
  }
  return best.velocity;
}

export const BLINK_PERIOD_MS = 500;
export const BLINK_LIT = 127;

export interface LedState {
  deviceName: string;
  channel: number;
  note: number;
  velocity: number;
}

/**
 * The velocity of every LED that a note binding of a pad action drives, by LED. A later
 * binding of the same LED decides.
 */
export function ledStates(
  bindings: readonly MidiBinding[],
  activeBank: number,
  pads: readonly Pad[],
  soundingKeys: ReadonlySet<string>,
  nowMs: number,
): Map<string, LedState> {
  const leds = new Map<string, LedState>();
  const blinkOn = nowMs % BLINK_PERIOD_MS < BLINK_PERIOD_MS / 2;
  for (const binding of bindings) {
    if (binding.kind !== "note") continue;
    const position = padPosition(binding.action);
    if (position === undefined) continue;
    const pad = pads[position];
    let velocity = 0;
    if (pad && pad.source.kind !== "empty") {
      const sounding = soundingKeys.has(padKey(activeBank, pad.id));
      velocity = sounding ? (blinkOn ? BLINK_LIT : 0) : midiVelocityForColor(pad.color);
    }
    leds.set(controlKey(binding), {
      deviceName: binding.deviceName,
      channel: binding.channel,
      note: binding.number,
      velocity,
    });
  }
  return leds;
}

export const LED_TICK_MS = 50;

export interface LedSources {
  bindings(): readonly MidiBinding[];
  activeBank(): { bank: number; pads: readonly Pad[] };
  /** The voice ids of every sounding voice. */
  soundingKeys(): ReadonlySet<string>;
  output(deviceName: string): Pick<MIDIOutput, "send"> | undefined;
  now(): number;
}

/**
 * Sends each LED's velocity whenever it changes, every tick; gives the function that stops.
 * An LED whose port is missing, or whose send fails, is tried again on the next tick, and one
 * failing port never stops the others.
 */
export function startLedFeedback(sources: LedSources): () => void {
  const lastSent = new Map<string, number>();
  const tick = () => {
    const { bank, pads } = sources.activeBank();
    const leds = ledStates(sources.bindings(), bank, pads, sources.soundingKeys(), sources.now());
    for (const [key, led] of leds) {
      if (lastSent.get(key) === led.velocity) continue;
      const output = sources.output(led.deviceName);
      if (!output) continue;
      try {
        output.send(ledMessage(led.channel, led.note, led.velocity));
        lastSent.set(key, led.velocity);
      } catch (error) {
        console.warn("MIDI LED message not sent:", error);
      }
    }
  };
  tick();
  const timer = setInterval(tick, LED_TICK_MS);
  return () => clearInterval(timer);
}
