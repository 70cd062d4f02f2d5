// Keyboard bindings: which key fires which control action. One rule lives here: a key names at
// most one action.

import { createPersistedStore } from "./persistence";
import { newId } from "../lib/helpers";
import {
  isRecord,
  listOf,
  textOr,
  textOrNull,
  withoutInvalid,
  withUniqueIds,
} from "./storedShapes";

export interface ShortcutBinding {
  /** Equal to `action` for every binding the app creates. */
  id: string;
  /** An action id: a fixed name, `pad_<position>` or `cue_<cue id>`. */
  action: string;
  /** The key's name exactly as the keyboard event reports it; "" when unbound. */
  key: string;
  /** Shown for the binding; views show the action id when it is absent. */
  label?: string;
}

const defaultBinding = (action: string, key: string, label: string): ShortcutBinding =>
  Object.freeze({ id: action, action, key, label });

export const DEFAULT_SHORTCUTS: readonly ShortcutBinding[] = Object.freeze([
  defaultBinding("play_pause", " ", "Play / Pause"),
  defaultBinding("stop", "Escape", "Stop"),
  defaultBinding("next", "n", "Next Track"),
  defaultBinding("prev", "p", "Previous Track"),
  defaultBinding("stop_all", "Delete", "Stop All"),
  defaultBinding("fade_out", "f", "Fade Out"),
  defaultBinding("loop_toggle", "l", "Loop"),
  defaultBinding("shuffle_toggle", "s", "Shuffle"),
  defaultBinding("repeat_toggle", "r", "Repeat"),
  defaultBinding("music_vol_up", "]", "Volume Up"),
  defaultBinding("music_vol_down", "[", "Volume Down"),
  defaultBinding("music_mute", "m", "Mute"),
  defaultBinding("bank_next", "ArrowRight", "Next Bank"),
  defaultBinding("bank_prev", "ArrowLeft", "Previous Bank"),
]);

const defaultBindings = (): ShortcutBinding[] =>
  DEFAULT_SHORTCUTS.map((binding) => ({ ...binding }));

export interface ShortcutsState {
  bindings: ShortcutBinding[];
  /** The action waiting for a key in the shortcuts settings tab; survives a restart. */
  learnTarget: string | null;

  /** Binds the key to the action, taking it from any other binding that held it. */
  setBinding: (action: string, key: string, label?: string | null) => void;
  /** Removes every binding of the action, default ones included. */
  removeBinding: (action: string) => void;
  setLearnTarget: (action: string | null) => void;
  /** Puts back the 14 default bindings; `learnTarget` stays. */
  resetDefaults: () => void;
}

function withKeyBound(
  bindings: ShortcutBinding[],
  action: string,
  key: string,
  label: string | null | undefined,
): ShortcutBinding[] {
  const freed = bindings.map((binding) =>
    binding.key === key ? { ...binding, key: "" } : binding,
  );
  const labelled = label == null ? {} : { label };
  if (!freed.some((binding) => binding.action === action)) {
    return [...freed, { id: action, action, key, ...labelled }];
  }
  return freed.map((binding) =>
    binding.action === action ? { ...binding, key, ...labelled } : binding,
  );
}

// A binding without an action fires nothing: it goes.
function storedBinding(value: unknown): ShortcutBinding | null {
  if (!isRecord(value) || typeof value.action !== "string") return null;
  const binding = { ...value, id: textOr(value.id, value.action), key: textOr(value.key, "") };
  return withoutInvalid(
    binding,
    ["label"],
    (label) => typeof label === "string",
  ) as unknown as ShortcutBinding;
}

/**
 * Stored bindings with a key naming one action only: a later binding of a key already taken is
 * kept unbound (as the settings would show it), and ids are made unique.
 */
function storedBindings(value: unknown): ShortcutBinding[] {
  const taken = new Set<string>();
  const bindings = listOf(value, storedBinding).map((binding) => {
    if (binding.key === "") return binding;
    if (taken.has(binding.key)) return { ...binding, key: "" };
    taken.add(binding.key);
    return binding;
  });
  return withUniqueIds(bindings, newId);
}

export const useShortcuts = createPersistedStore<ShortcutsState>(
  "zelvano-shortcuts-v2",
  (set) => ({
    bindings: defaultBindings(),
    learnTarget: null,

    setBinding: (action, key, label) =>
      set((state) => ({ bindings: withKeyBound(state.bindings, action, key, label) })),
    removeBinding: (action) =>
      set((state) => ({ bindings: state.bindings.filter((binding) => binding.action !== action) })),
    setLearnTarget: (action) => set({ learnTarget: action }),
    resetDefaults: () => set({ bindings: defaultBindings() }),
  }),
  {
    normalise: (state) => ({
      ...state,
      bindings: storedBindings(state.bindings),
      learnTarget: textOrNull(state.learnTarget),
    }),
  },
);
