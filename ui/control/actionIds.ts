// The names of control actions: the fixed transport, mode, volume and bank names, and the
// prefixed forms that name a pad position, a scene or a cue.

export const PAD_ACTION_PREFIX = "pad_";
export const SCENE_ACTION_PREFIX = "scene_";
export const CUE_ACTION_PREFIX = "cue_";

/** Pad positions a `pad_` action can name: one bank of the board. */
export const PAD_POSITIONS = 16;

/** The music player's transport, fades, modes and volume steps: shortcuts offer all of them. */
const PLAYER_ACTIONS = [
  "play_pause",
  "stop",
  "next",
  "prev",
  "stop_all",
  "fade_out",
  "loop_toggle",
  "shuffle_toggle",
  "repeat_toggle",
  "music_vol_up",
  "music_vol_down",
  "music_mute",
] as const;

const BANK_ACTIONS = ["bank_next", "bank_prev"] as const;

export const FIXED_ACTIONS = [
  ...PLAYER_ACTIONS,
  "music_vol_abs",
  "sfx_vol_up",
  "sfx_vol_down",
  "sfx_mute",
  "sfx_vol_abs",
  "master_vol_up",
  "master_vol_down",
  "master_mute",
  "master_vol_abs",
  ...BANK_ACTIONS,
] as const;

export type FixedAction = (typeof FIXED_ACTIONS)[number];

const fixedActionSet: ReadonlySet<string> = new Set(FIXED_ACTIONS);

export function isFixedAction(action: string): action is FixedAction {
  return fixedActionSet.has(action);
}

/** The `pad_` action of a board position. */
export const padAction = (position: number) => `${PAD_ACTION_PREFIX}${position}`;

/**
 * The position a `pad_` action names, read from the leading digits ("pad_07" is 7, "pad_3x" is
 * 3); undefined for any other action or when no digit follows the prefix.
 */
export function padPosition(action: string): number | undefined {
  if (!action.startsWith(PAD_ACTION_PREFIX)) return undefined;
  const digits = /^\d+/.exec(action.slice(PAD_ACTION_PREFIX.length));
  return digits ? Number(digits[0]) : undefined;
}

/** The actions the shortcuts tab offers to add, in the order it lists them. */
export const SHORTCUT_ACTIONS: readonly string[] = [
  ...PLAYER_ACTIONS,
  ...BANK_ACTIONS,
  ...Array.from({ length: PAD_POSITIONS }, (_, position) => padAction(position)),
];
