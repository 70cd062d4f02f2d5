// The theme engine: four settings decide the classes and inline variables of the document
// element, from which every colour of the page follows.

import { clamp } from "../lib/helpers";
import {
  BASE_VARIABLES,
  LIGHT_VARIABLES,
  PRESET_VARIABLES,
  SURFACE_VARIABLES,
  THEME_VARIABLES,
  type ColorVariable,
  type PresetColor,
  type ThemeVariable,
} from "./themeTokens";

/** The settings the theme follows; the settings store's fields of the same names. */
export interface ThemeSettings {
  themeColor: string;
  customThemeColor: string;
  colorMode: string;
  monochromeBackgrounds: boolean;
}

/** What the theme writes on the document element. */
export interface ThemeState {
  classes: string[];
  inline: Partial<Record<ThemeVariable, string>>;
}

export interface Hsl {
  h: number;
  s: number;
  l: number;
}

/** Classes a previous theme may have left on the document element. */
const THEME_CLASSES = [
  "theme-blue",
  "theme-red",
  "theme-green",
  "theme-purple",
  "theme-orange",
  "mode-light",
  "mode-dark",
];

/** "#rgb" or "#rrggbb" as whole-number hue (0..360), saturation and lightness (0..100). */
export function hexToHsl(hex: string): Hsl {
  let digits = hex.startsWith("#") ? hex.slice(1) : hex;
  if (digits.length === 3) digits = [...digits].map((digit) => digit + digit).join("");
  const r = parseInt(digits.slice(0, 2), 16) / 255;
  const g = parseInt(digits.slice(2, 4), 16) / 255;
  const b = parseInt(digits.slice(4, 6), 16) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const lightness = (max + min) / 2;
  let hue = 0;
  let saturation = 0;
  if (max !== min) {
    const d = max - min;
    saturation = lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max === r) hue = (g - b) / d + (g < b ? 6 : 0);
    else if (max === g) hue = (b - r) / d + 2;
    else hue = (r - g) / d + 4;
    hue /= 6;
  }
  return {
    h: Math.round(hue * 360),
    s: Math.round(saturation * 100),
    l: Math.round(lightness * 100),
  };
}

const percent = (value: number) => clamp(value, 0, 100);
const triplet = (h: number, s: number, l: number) => `${h} ${s}% ${l}%`;

/**
 * Theme variables derived from one colour: the six primary and accent variables always, the
 * eight surfaces only in dark mode (light mode takes its own); monochrome drops their saturation.
 */
export function computeThemeVars(
  hex: string,
  light = false,
  monochrome = false,
): Partial<Record<ThemeVariable, string>> {
  const { h, s, l } = hexToHsl(hex);
  const vars: Partial<Record<ThemeVariable, string>> = {
    "--primary": triplet(h, s, l),
    "--primary-secondary": triplet(h, s, percent(l + 10)),
    "--primary-highlight": triplet((h + 15) % 360, s, percent(l + 10)),
    "--primary-deep": triplet(h, percent(s - 15), percent(l - 15)),
    "--accent": triplet((h + 15) % 360, s, percent(l + 10)),
    "--accent-cyan": triplet((h + 35) % 360, s, percent(l + 5)),
  };
  if (light) return vars;
  const saturation = (value: number) => (monochrome ? 0 : value);
  vars["--bg"] = triplet(h, saturation(47), 5);
  vars["--bg-surface"] = triplet(h, saturation(48), 11);
  vars["--bg-card"] = triplet(h, saturation(46), 14);
  vars["--bg-elevated"] = triplet(h, saturation(46), 17);
  vars["--bg-deeper"] = triplet(h, saturation(53), 5);
  vars["--border"] = triplet(h, saturation(38), 20);
  vars["--border-strong"] = triplet(h, saturation(41), 29);
  vars["--border-soft"] = triplet(h, saturation(42), 18);
  return vars;
}

/** The classes and inline variables that the four theme settings call for. */
export function themeFor(settings: ThemeSettings): ThemeState {
  const { themeColor, customThemeColor, colorMode, monochromeBackgrounds } = settings;
  const light = colorMode === "light";
  const classes: string[] = [];
  let inline: Partial<Record<ThemeVariable, string>> = {};
  if (themeColor === "custom" && customThemeColor) {
    inline = computeThemeVars(customThemeColor, light, monochromeBackgrounds);
  } else {
    if (themeColor && themeColor !== "blue" && themeColor !== "custom") {
      classes.push(`theme-${themeColor}`);
    }
    if (monochromeBackgrounds && !light) {
      const grey = computeThemeVars("#000000", false, true);
      for (const name of SURFACE_VARIABLES) inline[name] = grey[name];
    }
  }
  classes.push(`mode-${colorMode || "dark"}`);
  return { classes, inline };
}

function isPreset(name: string): name is PresetColor {
  return Object.hasOwn(PRESET_VARIABLES, name);
}

/**
 * The value every colour variable ends up with under a theme state, following the style
 * sheet's order (base, presets, light mode) with inline values winning over all of them.
 */
export function resolveThemeVariables(state: ThemeState): Record<ColorVariable, string> {
  const resolved: Record<ColorVariable, string> = { ...BASE_VARIABLES };
  for (const className of state.classes) {
    const preset = className.replace(/^theme-/, "");
    if (className.startsWith("theme-") && isPreset(preset)) {
      Object.assign(resolved, PRESET_VARIABLES[preset]);
    }
  }
  if (state.classes.includes("mode-light")) Object.assign(resolved, LIGHT_VARIABLES);
  return Object.assign(resolved, state.inline);
}

/** Writes the theme onto the document element, starting from a clean element each time. */
export function applyTheme(settings: ThemeSettings, root: HTMLElement = document.documentElement) {
  const { classes, inline } = themeFor(settings);
  root.classList.remove(...THEME_CLASSES);
  for (const name of THEME_VARIABLES) root.style.removeProperty(name);
  for (const [name, value] of Object.entries(inline)) root.style.setProperty(name, value);
  root.classList.add(...classes);
}
