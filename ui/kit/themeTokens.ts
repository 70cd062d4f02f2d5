// The theme's colour variables and their fixed values. theme.css holds the same values as
// style rules (base, presets, light mode); a test keeps the two in step.

/** Primary and accent variables: presets and custom colours set them. */
export const ACCENT_VARIABLES = [
  "--primary",
  "--primary-secondary",
  "--primary-highlight",
  "--primary-deep",
  "--accent",
  "--accent-cyan",
] as const;

/** Background and border variables: presets, light mode and monochrome set them. */
export const SURFACE_VARIABLES = [
  "--bg",
  "--bg-surface",
  "--bg-card",
  "--bg-elevated",
  "--bg-deeper",
  "--border",
  "--border-strong",
  "--border-soft",
] as const;

/** The text scale: the base sets it, light mode reverses it. */
export const SLATE_VARIABLES = [
  "--slate-50",
  "--slate-100",
  "--slate-200",
  "--slate-300",
  "--slate-400",
  "--slate-500",
  "--slate-600",
  "--slate-700",
  "--slate-800",
  "--slate-900",
  "--slate-950",
] as const;

export type AccentVariable = (typeof ACCENT_VARIABLES)[number];
export type SurfaceVariable = (typeof SURFACE_VARIABLES)[number];
export type SlateVariable = (typeof SLATE_VARIABLES)[number];
/** The 14 variables a theme change rewrites. */
export type ThemeVariable = AccentVariable | SurfaceVariable;
export type ColorVariable = ThemeVariable | SlateVariable | "--white" | "--black";

/** The theme's named colours, each an HSL triplet text such as "217 91% 60%". */
export type ThemeTokens = Record<ThemeVariable, string>;

export const THEME_VARIABLES: readonly ThemeVariable[] = [
  ...ACCENT_VARIABLES,
  ...SURFACE_VARIABLES,
];

/** The document element's own values; they are also the blue theme and dark mode. */
export const BASE_VARIABLES: Readonly<Record<ColorVariable, string>> = {
  "--primary": "217 91% 60%",
  "--primary-secondary": "213 97% 68%",
  "--primary-highlight": "199 89% 60%",
  "--primary-deep": "224 76% 48%",
  "--accent": "199 89% 60%",
  "--accent-cyan": "188 86% 53%",
  "--bg": "221 47% 5%",
  "--bg-surface": "221 48% 11%",
  "--bg-card": "221 46% 14%",
  "--bg-elevated": "221 46% 17%",
  "--bg-deeper": "221 53% 5%",
  "--border": "218 38% 20%",
  "--border-strong": "221 41% 29%",
  "--border-soft": "223 42% 18%",
  "--slate-50": "210 40% 98%",
  "--slate-100": "210 40% 96%",
  "--slate-200": "214 32% 91%",
  "--slate-300": "213 27% 84%",
  "--slate-400": "215 16% 65%",
  "--slate-500": "215 16% 47%",
  "--slate-600": "215 19% 35%",
  "--slate-700": "215 28% 22%",
  "--slate-800": "215 28% 17%",
  "--slate-900": "222 47% 11%",
  "--slate-950": "222 47% 5%",
  "--white": "0 0% 100%",
  "--black": "0 0% 0%",
};

export type PresetColor = "red" | "green" | "purple" | "orange";

// Preset surfaces share the base's saturations and lightnesses, only the hue changes.
function presetSurfaces(hue: number): Record<SurfaceVariable, string> {
  return {
    "--bg": `${hue} 47% 5%`,
    "--bg-surface": `${hue} 48% 11%`,
    "--bg-card": `${hue} 46% 14%`,
    "--bg-elevated": `${hue} 46% 17%`,
    "--bg-deeper": `${hue} 53% 5%`,
    "--border": `${hue} 38% 20%`,
    "--border-strong": `${hue} 41% 29%`,
    "--border-soft": `${hue} 42% 18%`,
  };
}

/** The class `theme-<name>` of each preset, setting all 14 theme variables. */
export const PRESET_VARIABLES: Readonly<Record<PresetColor, ThemeTokens>> = {
  red: {
    "--primary": "0 84% 60%",
    "--primary-secondary": "0 93% 68%",
    "--primary-highlight": "14 89% 60%",
    "--primary-deep": "0 74% 42%",
    "--accent": "14 89% 60%",
    "--accent-cyan": "35 90% 55%",
    ...presetSurfaces(0),
  },
  green: {
    "--primary": "142 71% 45%",
    "--primary-secondary": "142 76% 55%",
    "--primary-highlight": "160 84% 45%",
    "--primary-deep": "142 72% 29%",
    "--accent": "160 84% 45%",
    "--accent-cyan": "180 80% 50%",
    ...presetSurfaces(142),
  },
  purple: {
    "--primary": "271 91% 65%",
    "--primary-secondary": "271 97% 75%",
    "--primary-highlight": "290 89% 65%",
    "--primary-deep": "271 76% 50%",
    "--accent": "290 89% 65%",
    "--accent-cyan": "320 86% 60%",
    ...presetSurfaces(271),
  },
  orange: {
    "--primary": "25 95% 53%",
    "--primary-secondary": "25 97% 63%",
    "--primary-highlight": "40 95% 53%",
    "--primary-deep": "25 80% 40%",
    "--accent": "40 95% 53%",
    "--accent-cyan": "60 90% 50%",
    ...presetSurfaces(25),
  },
};

/** The class `mode-light`: grey surfaces and the text scale reversed. */
export const LIGHT_VARIABLES: Readonly<Record<SurfaceVariable | SlateVariable, string>> = {
  "--bg": "0 0% 98%",
  "--bg-surface": "0 0% 94%",
  "--bg-card": "0 0% 90%",
  "--bg-elevated": "0 0% 86%",
  "--bg-deeper": "0 0% 100%",
  "--border": "0 0% 80%",
  "--border-strong": "0 0% 70%",
  "--border-soft": "0 0% 85%",
  "--slate-50": "222 47% 5%",
  "--slate-100": "222 47% 11%",
  "--slate-200": "215 28% 17%",
  "--slate-300": "215 28% 22%",
  "--slate-400": "215 19% 35%",
  "--slate-500": "215 16% 47%",
  "--slate-600": "215 16% 65%",
  "--slate-700": "213 27% 84%",
  "--slate-800": "214 32% 91%",
  "--slate-900": "210 40% 96%",
  "--slate-950": "210 40% 98%",
};
