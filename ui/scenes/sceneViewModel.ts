// What the scenes view shows and makes, apart from how it draws: snapshots of the pad layout,
// the search, a card's counts and labels, and a scene colour that is safe to put in a style.

import { PAD_BANK_SIZE, type Bank, type Pad } from "../state/padRecords";
import type { PadsState } from "../state/pads";
import type { Scene, SceneDraft } from "../state/scenes";

/** The icons the edit form offers, in order; each a single code point. */
export const SCENE_ICONS = [
  "✨",
  "🔥",
  "🎧",
  "🎵",
  "🎹",
  "🥁",
  "🎸",
  "🎤",
  "🚀",
  "🌟",
  "🎉",
  "📻",
  "⚡",
  "💥",
  "🎈",
  "💎",
] as const;

/** The colours the edit form offers, in order. */
export const SCENE_COLORS = [
  "#3B82F6",
  "#8B5CF6",
  "#EC4899",
  "#EF4444",
  "#F59E0B",
  "#10B981",
  "#06B6D4",
  "#6366F1",
] as const;

export const DEFAULT_SCENE_COLOR = "#3B82F6";

const hexColor = /^#[0-9A-Fa-f]{6}$/;

/**
 * The scene's colour when it is "#" and six hex digits, else the default: it goes into style
 * values (with alpha digits appended), where any other text could break or inject styling.
 */
export function safeSceneColor(color: unknown): string {
  return typeof color === "string" && hexColor.test(color) ? color : DEFAULT_SCENE_COLOR;
}

/** A pad as a scene holds it: exactly these members, the records shared, not copied. */
export function snapshotPad(pad: Pad): Pad {
  const { id, label, color, icon, mode, source, settings } = pad;
  return { id, label, color, icon, mode, source, settings };
}

const snapshotBank = (pads: Bank | undefined): Pad[] =>
  (pads ?? []).slice(0, PAD_BANK_SIZE).map(snapshotPad);

/** The layout part of a scene: the active bank's pads, every bank, and the bank names. */
export function layoutSnapshot(
  pads: Pick<PadsState, "banks" | "bankMeta" | "activeBank">,
): Pick<Scene, "pads" | "banks" | "bankMeta"> {
  return {
    pads: snapshotBank(pads.banks[pads.activeBank]),
    banks: pads.banks.map(snapshotBank),
    bankMeta: pads.bankMeta,
  };
}

/** The scene "Save all banks as a new scene" creates, under the given "scene-<ms>" id. */
export function newSceneFromLayout(
  pads: Pick<PadsState, "banks" | "bankMeta" | "activeBank">,
  id: string,
): SceneDraft {
  const { pads: activePads, banks, bankMeta } = layoutSnapshot(pads);
  return {
    id,
    name: "Custom Scene",
    description: "User-created scene",
    icon: "✨",
    color: DEFAULT_SCENE_COLOR,
    category: "Custom",
    pads: activePads,
    banks,
    bankMeta,
    tracks: [],
    shortcuts: {},
  };
}

/** A scene with at least one bank loads all banks; any other loads into the active bank. */
export const hasBanks = (scene: Scene): scene is Scene & { banks: Bank[] } =>
  Array.isArray(scene.banks) && scene.banks.length > 0;

/** Pads with a clip of the user's, over every bank when the scene has banks. */
export function userPadCount(scene: Scene): number {
  const pads = hasBanks(scene) ? scene.banks.flat() : scene.pads;
  return pads.filter((pad) => pad?.source?.kind === "user").length;
}

/** "1 Bank", "6 Banks": the banks a load of the scene puts on the board. */
export function bankCountLabel(scene: Scene): string {
  const count = hasBanks(scene) ? scene.banks.length : 1;
  return `${count} ${count === 1 ? "Bank" : "Banks"}`;
}

/** The scenes whose name or category contains the search text, both lower-cased, untrimmed. */
export function matchingScenes(scenes: readonly Scene[], search: string): Scene[] {
  if (search === "") return [...scenes];
  const wanted = search.toLowerCase();
  return scenes.filter(
    (scene) =>
      String(scene.name ?? "")
        .toLowerCase()
        .includes(wanted) ||
      (typeof scene.category === "string" && scene.category.toLowerCase().includes(wanted)),
  );
}
