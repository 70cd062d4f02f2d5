// The texts the pad editor shows for a key, a pan position and a MIDI binding.

/** " " reads SPACE, one character in capitals, longer names (Enter, F1) as they are. */
export function keyLabel(key: string): string {
  if (key === " ") return "SPACE";
  return [...key].length === 1 ? key.toUpperCase() : key;
}

/** "C" only at exactly 0, else L or R and the percentage. */
export function panLabel(pan: number): string {
  if (pan === 0) return "C";
  return `${pan < 0 ? "L" : "R"}${Math.round(Math.abs(pan) * 100)}`;
}

/** A typed fade: the decimal number as typed, 0 when the text is not a number. */
export function fadeFromText(text: string): number {
  const value = parseFloat(text);
  return Number.isFinite(value) ? value : 0;
}

export function midiBindingLabel(binding: { kind: string; number: number; channel: number }) {
  return `${binding.kind.toUpperCase()} ${binding.number} Ch ${binding.channel + 1}`;
}

export function lastMidiEventLabel(
  event: { kind: string; number: number; device: string } | null,
): string {
  if (!event) return "Waiting for MIDI input";
  return `Last: ${event.device} ${event.kind.toUpperCase()} ${event.number}`;
}
