// The settings screen: a strip of tabs over one scrolling column.

import { useEffect, useState, type ComponentType } from "react";
import { Tab, Tabs } from "../kit/controls";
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

/** Clears a tab request once it is taken; the view stays on settings. */
const clearTabRequest = () => useView.getState().setView("settings");

export function SettingsView() {
  const [tab, setTab] = useState<SettingsTab>(() => useView.getState().settingsTab ?? "appearance");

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
