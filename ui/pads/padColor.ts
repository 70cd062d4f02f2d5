// Pad colours: the palette, channel arithmetic, and the one check a colour passes before it
// reaches a style or a canvas (colours also arrive from scene files).

export const PAD_COLORS = [
  "#3B82F6",
  "#22D3EE",
  "#22C55E",
  "#A855F7",
  "#F59E0B",
  "#EF4444",
  "#EC4899",
  "#38BDF8",
  "#F97316",
  "#10B981",
  "#8B5CF6",
  "#EAB308",
  "#06B6D4",
  "#FB7185",
  "#84CC16",
  "#F472B6",
] as const;

/** The colour of a new or emptied pad, and what an unreadable colour shows as. */
export const FALLBACK_PAD_COLOR = "#3B82F6";
/** The colour a pad takes when a file is assigned to it. */
export const ASSIGNED_PAD_COLOR = "#22D3EE";

const hexColorPattern = /^#[0-9a-fA-F]{6}$/;

export function isHexColor(text: unknown): text is string {
  return typeof text === "string" && hexColorPattern.test(text);
}

/** The colour itself when it is # and six hex digits, else the fallback: safe in CSS. */
export function safePadColor(color: unknown): string {
  return isHexColor(color) ? color : FALLBACK_PAD_COLOR;
}

export type Rgb = [number, number, number];

/** Channels of # and six hex digits; anything else reads as the fallback blue. */
export function hexToRgb(text: string): Rgb {
  const hex = safePadColor(text).slice(1);
  return [0, 2, 4].map((at) => parseInt(hex.slice(at, at + 2), 16)) as Rgb;
}

/** "#RRGGBB" in upper case, each channel held to 0..255. */
export function rgbToHex(r: number, g: number, b: number): string {
  const digits = [r, g, b].map((channel) =>
    Math.round(Math.min(255, Math.max(0, channel)))
      .toString(16)
      .padStart(2, "0"),
  );
  return `#${digits.join("").toUpperCase()}`;
}

/** A typed channel: its leading decimal digits held to 0..255, 0 when it has none. */
export function channelFromText(text: string): number {
  const value = parseInt(text, 10);
  return Number.isNaN(value) ? 0 : Math.min(255, Math.max(0, value));
}

/** The colour with one channel replaced by typed text. */
export function withChannel(color: string, channel: 0 | 1 | 2, text: string): string {
  const rgb = hexToRgb(color);
  rgb[channel] = channelFromText(text);
  return rgbToHex(...rgb);
}
