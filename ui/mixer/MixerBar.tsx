// The bar along the bottom of the content column: master, music and pad volumes, and the stop
// of everything. The faders show the stored volumes, so a change made anywhere shows here.

import { setVolume } from "../control/actions";
import { toggledMute, type VolumeField } from "../control/volume";
import { musicPlayer } from "../music";
import { sfxEngine } from "../audio/sfxEngine";
import { Knob, Slider } from "../kit/controls";
import { Icons } from "../kit/icons";
import { useSettings } from "../state/settings";

/** How fast the pads fade when everything stops. */
const STOP_ALL_FADE = 0.05;

const CHANNELS: ReadonlyArray<[VolumeField, string]> = [
  ["masterVolume", "Master Volume"],
  ["musicVolume", "Music Volume"],
  ["sfxVolume", "SFX Volume"],
];

const hidden = () => null;

function VolumeChannel({ field, label }: { field: VolumeField; label: string }) {
  const value = useSettings((state) => state[field]);
  const percent = Math.round(value * 100);
  const fromPercent = (p: number) => setVolume(field, p / 100);
  const muted = value === 0;
  return (
    <div className="flex items-center gap-2 px-3" role="group" aria-label={label}>
      <span className="text-[10px] font-bold tracking-wider text-slate-400 uppercase lg:w-28">
        <span className="lg:hidden">{label.split(" ")[0]}</span>
        <span className="hidden lg:inline">{label}</span>
      </span>
      <button
        type="button"
        aria-label={muted ? `Unmute ${label}` : `Mute ${label}`}
        onClick={() => setVolume(field, toggledMute(field, value))}
        className="flex h-7 w-7 shrink-0 items-center justify-center rounded-md border border-border bg-bg-elevated text-slate-300 hover:text-white sm:h-8 sm:w-8"
      >
        {muted ? <Icons.Mute size={14} /> : <Icons.Volume size={14} />}
      </button>
      <div className="hidden w-32 xl:block">
        <Slider value={percent} min={0} max={100} step={1} onChange={fromPercent} />
      </div>
      <div className="xl:hidden">
        <Knob
          value={percent}
          min={0}
          max={100}
          step={1}
          size={34}
          format={hidden}
          onChange={fromPercent}
        />
      </div>
      <span className="hidden w-10 text-right font-mono text-xs text-slate-300 md:inline">
        {percent}%
      </span>
    </div>
  );
}

function stopAll() {
  musicPlayer.stop();
  sfxEngine.stopAllSfx(STOP_ALL_FADE);
}

export function MixerBar() {
  return (
    <div
      className="flex h-16 shrink-0 items-center justify-between gap-3 border-t border-border bg-bg-surface/60 px-3"
      data-view="MixerBar"
    >
      <div className="flex items-center divide-x divide-border rounded-lg border border-border bg-bg-card/50 py-1">
        {CHANNELS.map(([field, label]) => (
          <VolumeChannel key={field} field={field} label={label} />
        ))}
      </div>
      <button
        type="button"
        onClick={stopAll}
        className="flex h-10 items-center gap-2 rounded-lg bg-gradient-to-b from-red-500 to-red-700 px-4 text-sm font-bold text-white shadow-md hover:from-red-400"
      >
        <Icons.StopCircle size={16} />
        <span className="sm:hidden">Stop</span>
        <span className="hidden sm:inline">Stop All</span>
      </button>
    </div>
  );
}
