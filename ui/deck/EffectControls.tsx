// The beat-synchronised music effect: on or off, its type, its beat and its depth. Every change
// goes through the settings store, which hands it to the player.

import { Tooltip } from "../kit/controls";
import { cn } from "../lib/helpers";
import { useSettings, type EffectType, type SettingsActions } from "../state/settings";
import { beatAtKnob, beatKnobPosition, beatLabel } from "./deckMath";
import { StripDivider, StripKnob } from "./StripButton";

const EFFECT_CHOICES: ReadonlyArray<[EffectType, string]> = [
  ["echo", "ECHO"],
  ["echo-out", "ECHO OUT"],
  ["reverb", "REVERB"],
  ["flanger", "FLANGER"],
];

const DEPTH_RESET = 0.5;

const set: SettingsActions["set"] = (field, value) => useSettings.getState().set(field, value);

export function EffectControls() {
  const effectOn = useSettings((state) => state.effectOn);
  const effectType = useSettings((state) => state.effectType);
  const effectBeat = useSettings((state) => state.effectBeat);
  const effectDepth = useSettings((state) => state.effectDepth);
  // A stored "none" shows as the first type.
  const shownType = effectType === "none" ? "echo" : effectType;

  return (
    <div className="flex items-end gap-3" data-testid="effect-controls">
      <StripDivider />
      <div className="flex flex-col items-center gap-1">
        <button
          type="button"
          role="switch"
          aria-checked={effectOn}
          aria-label="Effect"
          onClick={() => set("effectOn", !effectOn)}
          className={cn(
            "relative h-6 w-12 rounded-full border transition-colors",
            effectOn ? "border-primary bg-primary/40 shadow-glow-sm" : "border-border bg-bg-deeper",
          )}
        >
          <span
            className={cn(
              "absolute top-0.5 h-[18px] w-[18px] rounded-full bg-white shadow transition-[left]",
              effectOn ? "left-[26px]" : "left-0.5",
            )}
          />
        </button>
        <select
          aria-label="Effect type"
          value={shownType}
          onChange={(event) => {
            set("effectType", event.target.value as EffectType);
            set("effectOn", false);
          }}
          className="rounded border border-border bg-bg-elevated px-1 py-0.5 text-[10px] font-bold text-slate-200"
        >
          {EFFECT_CHOICES.map(([type, label]) => (
            <option key={type} value={type}>
              {label}
            </option>
          ))}
        </select>
      </div>
      <Tooltip label="Effect Beat/Rate">
        <StripKnob
          caption="Beat"
          reading={beatLabel(effectBeat)}
          testId="effect-beat"
          value={beatKnobPosition(effectBeat)}
          min={0}
          max={1}
          step={1 / 6}
          onChange={(position) => set("effectBeat", beatAtKnob(position))}
        />
      </Tooltip>
      <Tooltip label="Effect Depth (Dry/Wet)">
        <StripKnob
          caption="Depth"
          reading={`${Math.round(effectDepth * 100)}%`}
          testId="effect-depth"
          value={effectDepth}
          min={0}
          max={1}
          step={0.01}
          onChange={(depth) => set("effectDepth", depth)}
          onDoubleClick={() => set("effectDepth", DEPTH_RESET)}
        />
      </Tooltip>
    </div>
  );
}
