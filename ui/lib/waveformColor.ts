// How waveform columns are coloured: by the style the operator picked and each column's
// zero-crossing rate (a low tone crosses zero rarely, noise and cymbals often).

/** The styles the appearance settings offer; any other stored value draws as `spectral`. */
export const WAVEFORM_STYLES = [
  { id: "solid", label: "Solid Theme" },
  { id: "spectral", label: "Spectral" },
  { id: "threeband", label: "3-Band" },
  { id: "fire", label: "Fire" },
  { id: "ice", label: "Ice" },
] as const;

/** Rate at which a column counts as fully bright. */
const BRIGHT_RATE = 0.3;

/** 0 for a column without crossings, 1 from a rate of 0.3 up. */
export function brightness(rate: number): number {
  return Math.min(1, Math.max(0, rate) / BRIGHT_RATE);
}

/**
 * The colour of one column in the styles drawn by hue (`fire`, `ice`, `spectral` and every
 * other value); `bright` picks the played or highlighted variant.
 */
export function waveformColor(rate: number, style: string, bright: boolean): string {
  const e = brightness(rate);
  if (style === "fire") {
    return hsl(15 + (1 - e) * 45, 100, bright ? 40 + 25 * e : 20 + 15 * e);
  }
  if (style === "ice") {
    return hsl(190 + (1 - e) * 50, 90, bright ? 40 + 50 * e : 20 + 30 * e);
  }
  return hsl(e * 240, bright ? 95 : 50, bright ? 50 + 25 * e : 30 + 15 * e);
}

function hsl(hue: number, saturation: number, lightness: number): string {
  return `hsl(${Math.floor(hue)}, ${saturation}%, ${Math.floor(lightness)}%)`;
}

/** The three stacked bars of the `threeband` style, drawn in this order over each other. */
export interface ThreeBandBar {
  /** Share of the column's own extent. */
  scale: number;
  color: string;
}

const BAND_RGB = ["0, 80, 255", "255, 140, 0", "255, 255, 255"] as const;

/** Blue, orange and white bars of a column; not yet played (`bright` false) at opacity 0.3. */
export function threeBandBars(
  rate: number,
  bright: boolean,
): [ThreeBandBar, ThreeBandBar, ThreeBandBar] {
  const e = brightness(rate);
  const color = (rgb: string) => (bright ? `rgb(${rgb})` : `rgba(${rgb}, 0.3)`);
  return [
    { scale: 1, color: color(BAND_RGB[0]) },
    { scale: 0.25 + 0.6 * e, color: color(BAND_RGB[1]) },
    { scale: 0.05 + 0.7 * e * e, color: color(BAND_RGB[2]) },
  ];
}

/** The `solid` style's colour: the theme's primary token, an HSL triplet like "217 91% 60%". */
export function solidColor(primaryToken: string, bright: boolean): string {
  const triplet = primaryToken.trim() || "217 91% 60%";
  return bright ? `hsl(${triplet})` : `hsl(${triplet} / 0.35)`;
}
