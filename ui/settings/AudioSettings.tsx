// The Audio tab: music and pad volumes, the ducking of the music under pads, auto-advance and
// the vinyl braking of the main player.

import { setVolume } from "../control/actions";
import { Knob, Slider, Toggle } from "../shell/controls";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { SettingsRow, SettingsSection } from "./SettingsLayout";

const percent = (fraction: number) => `${Math.round(fraction * 100)}%`;
const milliseconds = (seconds: number) => `${(seconds * 1000).toFixed(0)}ms`;
const seconds = (value: number) => `${value.toFixed(1)}s`;

export function AudioSettings() {
  const settings = useSettings();
  const { set } = settings;

  return (
    <>
      <SettingsSection title="Volume">
        <div className="flex flex-col gap-2">
          <SettingsRow label="Music" value={percent(settings.musicVolume)}>
            <Slider
              aria-label="Music"
              value={settings.musicVolume * 100}
              min={0}
              max={100}
              onChange={(value) => setVolume("musicVolume", value / 100)}
            />
          </SettingsRow>
          <SettingsRow label="SFX" value={percent(settings.sfxVolume)}>
            <Slider
              aria-label="SFX"
              accent="cyan"
              value={settings.sfxVolume * 100}
              min={0}
              max={100}
              onChange={(value) => setVolume("sfxVolume", value / 100)}
            />
          </SettingsRow>
        </div>
      </SettingsSection>

      <SettingsSection title="Ducking">
        <div className="flex flex-col gap-2">
          <SettingsRow label="Reduce by" value={percent(1 - settings.duckAmount)}>
            <Slider
              aria-label="Reduce by"
              value={settings.duckAmount * 100}
              min={0}
              max={90}
              onChange={(value) => set("duckAmount", value / 100)}
            />
          </SettingsRow>
          <div className="grid grid-cols-2 gap-3">
            <SettingsRow label="Attack" value={milliseconds(settings.duckAttack)}>
              <Slider
                aria-label="Attack"
                value={settings.duckAttack * 1000}
                min={1}
                max={500}
                onChange={(value) => set("duckAttack", value / 1000)}
              />
            </SettingsRow>
            <SettingsRow label="Release" value={milliseconds(settings.duckRelease)}>
              <Slider
                aria-label="Release"
                value={settings.duckRelease * 1000}
                min={50}
                max={2000}
                onChange={(value) => set("duckRelease", value / 1000)}
              />
            </SettingsRow>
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
          <div role="group" aria-label="Start Time">
            <Knob
              label="Start Time"
              value={settings.vinylStartTime ?? DEFAULT_SETTINGS.vinylStartTime}
              min={0}
              max={3}
              step={0.1}
              size={56}
              format={seconds}
              onChange={(value) => set("vinylStartTime", value)}
              onDoubleClick={() => set("vinylStartTime", 0)}
            />
          </div>
          <div role="group" aria-label="Stop Time">
            <Knob
              label="Stop Time"
              value={settings.vinylStopTime ?? DEFAULT_SETTINGS.vinylStopTime}
              min={0}
              max={5}
              step={0.1}
              size={56}
              format={seconds}
              onChange={(value) => set("vinylStopTime", value)}
              onDoubleClick={() => set("vinylStopTime", 0)}
            />
          </div>
        </div>
      </SettingsSection>
    </>
  );
}
