// The Audio tab: music and pad volumes, the ducking of the music under pads, auto-advance and
// the vinyl braking of the main player.

import { setVolume } from "../control/actions";
import { Knob, Slider, type SliderProps, Toggle } from "../kit/controls";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { SettingsRow, SettingsSection } from "./SettingsLayout";

const percent = (fraction: number) => `${Math.round(fraction * 100)}%`;
const milliseconds = (seconds: number) => `${(seconds * 1000).toFixed(0)}ms`;
const seconds = (value: number) => `${value.toFixed(1)}s`;

/** A labelled fader whose row shows `reading`, the value as the operator reads it. */
function SliderRow({
  label,
  reading,
  ...slider
}: { label: string; reading: string } & Omit<SliderProps, "aria-label">) {
  return (
    <SettingsRow label={label} value={reading}>
      <Slider aria-label={label} {...slider} />
    </SettingsRow>
  );
}

/** A vinyl brake time in seconds, 0 to `max`; a double click turns the braking off. */
function BrakeKnob({
  label,
  setting,
  max,
}: {
  label: string;
  setting: "vinylStartTime" | "vinylStopTime";
  max: number;
}) {
  const value = useSettings((state) => state[setting]);
  const { set } = useSettings.getState();
  return (
    <div role="group" aria-label={label}>
      <Knob
        label={label}
        value={value ?? DEFAULT_SETTINGS[setting]}
        min={0}
        max={max}
        step={0.1}
        size={56}
        format={seconds}
        onChange={(next) => set(setting, next)}
        onDoubleClick={() => set(setting, 0)}
      />
    </div>
  );
}

export function AudioSettings() {
  const settings = useSettings();
  const { set } = settings;

  return (
    <>
      <SettingsSection title="Volume">
        <div className="flex flex-col gap-2">
          <SliderRow
            label="Music"
            reading={percent(settings.musicVolume)}
            value={settings.musicVolume * 100}
            min={0}
            max={100}
            onChange={(value) => setVolume("musicVolume", value / 100)}
          />
          <SliderRow
            label="SFX"
            reading={percent(settings.sfxVolume)}
            accent="cyan"
            value={settings.sfxVolume * 100}
            min={0}
            max={100}
            onChange={(value) => setVolume("sfxVolume", value / 100)}
          />
        </div>
      </SettingsSection>

      <SettingsSection title="Ducking">
        <div className="flex flex-col gap-2">
          <SliderRow
            label="Reduce by"
            reading={percent(1 - settings.duckAmount)}
            value={settings.duckAmount * 100}
            min={0}
            max={90}
            onChange={(value) => set("duckAmount", value / 100)}
          />
          <div className="grid grid-cols-2 gap-3">
            <SliderRow
              label="Attack"
              reading={milliseconds(settings.duckAttack)}
              value={settings.duckAttack * 1000}
              min={1}
              max={500}
              onChange={(value) => set("duckAttack", value / 1000)}
            />
            <SliderRow
              label="Release"
              reading={milliseconds(settings.duckRelease)}
              value={settings.duckRelease * 1000}
              min={50}
              max={2000}
              onChange={(value) => set("duckRelease", value / 1000)}
            />
          </div>
        </div>
      </SettingsSection>

      <SettingsSection title="Playback">
        <div className="flex flex-col gap-1">
          <SettingsRow label="Auto-advance to next track">
            <Toggle on={settings.autoNext} onChange={(on) => set("autoNext", on)} size="md" />
          </SettingsRow>
        </div>
      </SettingsSection>

      <SettingsSection title="Vinyl Braking (Main Player)">
        <div className="flex justify-center gap-10 p-4">
          <BrakeKnob label="Start Time" setting="vinylStartTime" max={3} />
          <BrakeKnob label="Stop Time" setting="vinylStopTime" max={5} />
        </div>
      </SettingsSection>
    </>
  );
}
