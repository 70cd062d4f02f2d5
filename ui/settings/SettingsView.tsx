// The settings screen: a strip of tabs over one scrolling column, and the engines kept in step
// with the stored ducking and vinyl times while it is shown.

import { useEffect, useState, type ComponentType } from "react";
import { musicPlayer } from "../music";
import { sfxEngine } from "../audio/sfxEngine";
import { Tab, Tabs } from "../kit/controls";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { type SettingsTab, useView } from "../state/view";
import { AboutPanel } from "./AboutPanel";
import { AppearanceSettings } from "./AppearanceSettings";
import { AudioSettings } from "./AudioSettings";
import { MidiSettings } from "./MidiSettings";
import { ShortcutSettings } from "./ShortcutSettings";

const TABS: ReadonlyArray<{ id: SettingsTab; label: string; Panel: ComponentType }> = [
  { id: "appearance", label: "Appearance", Panel: AppearanceSettings },
  { id: "audio", label: "Audio", Panel: AudioSettings },
  { id: "midi", label: "MIDI", Panel: MidiSettings },
  { id: "shortcuts", label: "Shortcuts", Panel: ShortcutSettings },
  { id: "about", label: "About", Panel: AboutPanel },
];

/**
 * Copies the stored ducking into the pad engine and the vinyl times into the music player
 * whenever they change while the screen is up. A missing vinyl time counts as the default the
 * knobs show, so the player brakes as the screen says.
 */
function useEngineSync() {
  const duckAmount = useSettings((state) => state.duckAmount);
  const duckAttack = useSettings((state) => state.duckAttack);
  const duckRelease = useSettings((state) => state.duckRelease);
  const vinylStartTime = useSettings((state) => state.vinylStartTime);
  const vinylStopTime = useSettings((state) => state.vinylStopTime);
  useEffect(() => {
    sfxEngine.duckAmount = duckAmount;
    sfxEngine.duckAttack = duckAttack;
    sfxEngine.duckRelease = duckRelease;
  }, [duckAmount, duckAttack, duckRelease]);
  useEffect(() => {
    musicPlayer.vinylStartTime = vinylStartTime ?? DEFAULT_SETTINGS.vinylStartTime;
    musicPlayer.vinylStopTime = vinylStopTime ?? DEFAULT_SETTINGS.vinylStopTime;
  }, [vinylStartTime, vinylStopTime]);
}

/** Clears a tab request once it is taken; the view stays on settings. */
const clearTabRequest = () => useView.getState().setView("settings");

export function SettingsView() {
  const [tab, setTab] = useState<SettingsTab>(() => useView.getState().settingsTab ?? "appearance");
  useEngineSync();

  // A switch that names a tab opens it once; the request is then cleared.
  useEffect(() => {
    if (useView.getState().settingsTab) clearTabRequest();
    return useView.subscribe(({ settingsTab }) => {
      if (!settingsTab) return;
      setTab(settingsTab);
      clearTabRequest();
    });
  }, []);

  const Panel = TABS.find((entry) => entry.id === tab)!.Panel;
  return (
    <div data-view="SettingsView" className="flex h-full flex-col">
      <Tabs value={tab} onChange={setTab}>
        {TABS.map((entry) => (
          <Tab key={entry.id} value={entry.id} label={entry.label} />
        ))}
      </Tabs>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="mx-auto max-w-3xl p-4">
          <Panel />
        </div>
      </div>
    </div>
  );
}
