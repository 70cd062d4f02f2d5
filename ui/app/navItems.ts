import type { MainView } from "../state/view";
import { Icons } from "../kit/icons";

export interface NavItem {
  id: string;
  label: string;
  icon: (typeof Icons)[keyof typeof Icons];
  view: MainView;
}

/** The navigation's entries, in display order. */
export const NAV_ITEMS: readonly NavItem[] = [
  { id: "library", label: "Music", icon: Icons.Music, view: "library" },
  { id: "pads", label: "Pads", icon: Icons.Grid, view: "pads" },
  { id: "scenes", label: "Scenes", icon: Icons.Layers, view: "scenes" },
  { id: "settings", label: "Settings", icon: Icons.Settings, view: "settings" },
];
