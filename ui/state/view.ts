// Which main screen is shown, kept in memory only: every start shows the pads.

import { create } from "zustand";

export type MainView = "library" | "pads" | "scenes" | "settings";
export type SettingsTab = "appearance" | "audio" | "midi" | "shortcuts" | "about";

export interface ViewState {
  view: MainView;
  /** A one-time request for the settings screen to open at this tab; it clears it. */
  settingsTab?: SettingsTab;

  /** Shows the screen; without a tab the request is cleared. */
  setView: (view: MainView, settingsTab?: SettingsTab) => void;
}

export const useView = create<ViewState>()((set) => ({
  view: "pads",
  setView: (view, settingsTab) => set({ view, settingsTab }),
}));
