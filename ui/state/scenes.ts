// Saved scenes: named snapshots of the pad layout, and which one was loaded last.
// Loading a scene copies its pads into the pads store; the scene itself never changes then.

import { newId } from "../lib/helpers";
import { withoutPeaks, type Bank, type BankMeta, type Pad } from "./padRecords";
import { createPersistedStore } from "./persistence";
import {
  isRecord,
  listOf,
  numberOr,
  textOr,
  textOrNull,
  type JsonRecord,
  isHexColor,
} from "./storedShapes";
import { storedBank, storedBankMeta, storedPad, withUniquePadIds } from "./storedPads";

/**
 * A pad layout snapshot; members in their stored order. A scene read from a scene file keeps
 * whatever other members its file holds.
 */
export interface Scene {
  /** "scene-" + creation time in ms for scenes this app makes. */
  id: string;
  name: string;
  description: string;
  /** One emoji. */
  icon: string;
  color: string;
  category: string;
  /** One bank's pads: loaded into the active bank when the scene has no banks. */
  pads: Pad[];
  /** Every bank; absent or empty for a one-bank scene. */
  banks?: Bank[];
  bankMeta: BankMeta;
  /** Carried through stored documents and scene files; nothing reads it. */
  tracks: unknown[];
  /** Carried through stored documents and scene files; nothing reads it. */
  shortcuts: Record<string, unknown>;
  /** Milliseconds since the Unix epoch, stamped by `createScene`. */
  createdAt: number;
}

/** What `createScene` takes: a scene that may lack its id and creation time. */
export type SceneDraft = Omit<Scene, "id" | "createdAt"> & {
  id?: string | null;
  createdAt?: number;
};

export interface ScenesState {
  /** In creation order, the order the scenes view lists them in. */
  scenes: Scene[];
  /** The scene loaded last; kept when the pads change afterwards. */
  activeSceneId: string | null;

  /** Appends the scene stamped with the current time and returns its id. */
  createScene: (scene: SceneDraft) => string;
  updateScene: (id: string, patch: Partial<Scene>) => void;
  deleteScene: (id: string) => void;
  setActiveScene: (id: string) => void;
}

export const scenesStorageKey = "zelvano-scenes-v2";

/**
 * A stored scene with every member the views use of the right type; a value that is no record
 * is dropped. Members a scene file brought along stay as they are.
 */
function storedScene(value: unknown): Scene | null {
  if (!isRecord(value)) return null;
  const scene: JsonRecord = {
    ...value,
    id: textOr(value.id, newId()),
    name: textOr(value.name, ""),
    description: textOr(value.description, ""),
    icon: textOr(value.icon, ""),
    // The colour reaches inline styles: only a colour passes.
    color: isHexColor(value.color) ? value.color : "",
    category: textOr(value.category, ""),
    pads: withUniquePadIds(listOf(value.pads, storedPad)),
    tracks: Array.isArray(value.tracks) ? value.tracks : [],
    shortcuts: isRecord(value.shortcuts) ? value.shortcuts : {},
    createdAt: numberOr(value.createdAt, 0),
  };
  if (Array.isArray(value.banks)) scene.banks = value.banks.map(storedBank);
  else delete scene.banks;
  // A scene without bank names names the banks after itself when loaded: keep that case.
  if (value.bankMeta !== undefined) scene.bankMeta = storedBankMeta(value.bankMeta);
  return scene as unknown as Scene;
}

export const useScenes = createPersistedStore<ScenesState>(
  scenesStorageKey,
  (set) => ({
    scenes: [],
    activeSceneId: null,

    // Ids are not compared with existing scenes: imports give each a fresh time-based id.
    createScene: (draft) => {
      const scene: Scene = { ...draft, id: draft.id ?? newId(), createdAt: Date.now() };
      set((state) => ({ scenes: [...state.scenes, scene] }));
      return scene.id;
    },

    updateScene: (id, patch) =>
      set((state) => ({
        scenes: state.scenes.map((scene) => (scene.id === id ? { ...scene, ...patch } : scene)),
      })),

    deleteScene: (id) =>
      set((state) => ({
        scenes: state.scenes.filter((scene) => scene.id !== id),
        activeSceneId: state.activeSceneId === id ? null : state.activeSceneId,
      })),

    setActiveScene: (id) => set({ activeSceneId: id }),
  }),
  {
    normalise: (state) => ({
      ...state,
      scenes: listOf(state.scenes, storedScene),
      activeSceneId: textOrNull(state.activeSceneId),
    }),
    beforeWrite: (saved) => ({
      ...saved,
      scenes: saved.scenes?.map((scene) => ({ ...scene, pads: scene.pads.map(withoutPeaks) })),
    }),
  },
);
