// The Appearance tab: theme colour (presets and a custom colour), colour mode, monochrome
// backgrounds and the waveform style. Every change recolours the page at once.

import { cn } from "../lib/helpers";
import { Toggle } from "../kit/controls";
import { type ThemeColor, type WaveformStyle, useSettings } from "../state/settings";
import { ChoiceButton, SettingsSection } from "./SettingsLayout";

const PRESET_SWATCHES: ReadonlyArray<{ id: ThemeColor; name: string; color: string }> = [
  { id: "blue", name: "Blue", color: "#3b82f6" },
  { id: "red", name: "Red", color: "#ef4444" },
  { id: "green", name: "Green", color: "#22c55e" },
  { id: "purple", name: "Purple", color: "#a855f7" },
  { id: "orange", name: "Orange", color: "#f97316" },
];

const WAVEFORM_STYLES: ReadonlyArray<{ id: WaveformStyle; name: string }> = [
  { id: "solid", name: "Solid Theme" },
  { id: "spectral", name: "Spectral" },
  { id: "threeband", name: "3-Band" },
  { id: "fire", name: "Fire" },
  { id: "ice", name: "Ice" },
];

const RAINBOW = "conic-gradient(red, yellow, lime, aqua, blue, magenta, red)";
const PICKER_START = "#3B82F6";

const swatchClass = (selected: boolean) =>
  cn(
    "h-10 w-10 rounded-full border-2 transition-transform",
    selected
      ? "scale-110 border-white shadow-[0_0_15px_rgba(255,255,255,0.3)]"
      : "border-transparent hover:scale-105",
  );

/** The offered style a stored value draws as: the default "prism" and any other value draw
 * as "spectral", so that is the one shown as chosen. */
function shownWaveformStyle(stored: string): WaveformStyle {
  return WAVEFORM_STYLES.some((style) => style.id === stored)
    ? (stored as WaveformStyle)
    : "spectral";
}

export function AppearanceSettings() {
  const themeColor = useSettings((state) => state.themeColor);
  const customThemeColor = useSettings((state) => state.customThemeColor);
  const colorMode = useSettings((state) => state.colorMode);
  const monochrome = useSettings((state) => state.monochromeBackgrounds);
  const waveformStyle = useSettings((state) => state.waveformStyle);
  const set = useSettings((state) => state.set);
  const customSelected = themeColor === "custom";

  const pickCustom = (color: string) => {
    set("customThemeColor", color);
    set("themeColor", "custom");
  };

  return (
    <>
      <SettingsSection title="Theme Color">
        <div className="flex items-center justify-center gap-4 p-2">
          {PRESET_SWATCHES.map((swatch) => (
            <button
              key={swatch.id}
              type="button"
              title={swatch.name}
              aria-label={swatch.name}
              aria-pressed={themeColor === swatch.id}
              className={swatchClass(themeColor === swatch.id)}
              style={{ backgroundColor: swatch.color }}
              onClick={() => set("themeColor", swatch.id)}
            />
          ))}
          <div className="mx-2 h-8 w-px bg-border" />
          <div
            className={cn(
              swatchClass(customSelected),
              "relative shadow-[inset_0_2px_4px_rgba(255,255,255,0.3)]",
              !customSelected && "border-border",
            )}
            style={{ background: customThemeColor || RAINBOW }}
          >
            <input
              type="color"
              title="Custom Color"
              aria-label="Custom Color"
              value={(customThemeColor || PICKER_START).toLowerCase()}
              onChange={(event) => pickCustom(event.target.value)}
              className="absolute inset-0 h-full w-full cursor-pointer rounded-full opacity-0"
            />
          </div>
        </div>
      </SettingsSection>

      <SettingsSection title="Color Mode">
        <div className="flex gap-2 p-2">
          <ChoiceButton
            label="Dark Mode"
            chosen={colorMode !== "light"}
            onChoose={() => set("colorMode", "dark")}
          />
          <ChoiceButton
            label="Light Mode"
            chosen={colorMode === "light"}
            onChoose={() => set("colorMode", "light")}
          />
        </div>
        <div className="mt-4 flex items-center justify-between border-t border-border/50 pt-4">
          <div>
            <div className="text-sm font-semibold text-slate-200">Monochrome Backgrounds</div>
            <div className="text-xs text-slate-400">
              Remove color tint from panels and backgrounds
            </div>
          </div>
          <Toggle on={monochrome} onChange={(on) => set("monochromeBackgrounds", on)} size="md" />
        </div>
      </SettingsSection>

      <SettingsSection title="Waveform Style">
        <div className="flex flex-wrap gap-2 p-2">
          {WAVEFORM_STYLES.map((style) => (
            <ChoiceButton
              key={style.id}
              label={style.name}
              chosen={shownWaveformStyle(waveformStyle) === style.id}
              onChoose={() => set("waveformStyle", style.id)}
            />
          ))}
        </div>
      </SettingsSection>
    </>
  );
}
