// Pads, banks and bank names as read from a stored document or a scene file: an element of the
// wrong type takes its default, the rest of the operator's layout is kept as stored.

import {
  createDefaultPad,
  createDefaultPads,
  DEFAULT_PAD_SETTINGS,
  PAD_BANK_SIZE,
  type Bank,
  type BankMeta,
  type Pad,
  type PadMode,
  type PadSettings,
  type PadSource,
} from "./padRecords";
import {
  isFiniteNumber,
  isIndex,
  isRecord,
  numberOr,
  numberWithin,
  textOr,
  type JsonRecord,
} from "./storedShapes";

const padModes: ReadonlySet<unknown> = new Set<PadMode>([
  "one_shot",
  "hold",
  "loop",
  "kill",
  "drop",
]);
/** Playback-rate factors a pad can take: the pad editor's range. At 0 a voice would never end. */
export const PAD_PITCH_RANGE = { min: 0.5, max: 2 } as const;

// Ranges of the settings: gains 0..1, pan -1..1, times in seconds not below 0.
const settingRanges: Record<keyof PadSettings, readonly [number, number]> = {
  volume: [0, 1],
  pitch: [PAD_PITCH_RANGE.min, PAD_PITCH_RANGE.max],
  pan: [-1, 1],
  reverb: [0, 1],
  fadeIn: [0, Number.MAX_VALUE],
  fadeOut: [0, Number.MAX_VALUE],
  attack: [0, Number.MAX_VALUE],
  release: [0, Number.MAX_VALUE],
  startOffset: [0, Number.MAX_VALUE],
  endOffset: [0, Number.MAX_VALUE],
};
const settingNumbers = Object.keys(DEFAULT_PAD_SETTINGS) as Array<keyof PadSettings>;

/** A play mode, or `one_shot` for anything else. */
export const padModeOr = (value: unknown): PadMode =>
  padModes.has(value) ? (value as PadMode) : "one_shot";

/**
 * Settings with every number within its range: one out of range clamped, one that is not a
 * finite number at its default; other members kept.
 */
export function storedPadSettings(value: unknown): PadSettings {
  if (!isRecord(value)) return { ...DEFAULT_PAD_SETTINGS };
  const settings: JsonRecord = { ...value };
  for (const key of settingNumbers) {
    const [min, max] = settingRanges[key];
    settings[key] = numberWithin(settings[key], min, max, DEFAULT_PAD_SETTINGS[key] as number);
  }
  // Absent means "to the end of the clip"; anything but a number reads as that.
  if ("endOffset" in settings) {
    if (isFiniteNumber(settings.endOffset)) settings.endOffset = Math.max(0, settings.endOffset);
    else delete settings.endOffset;
  }
  return settings as unknown as PadSettings;
}

/**
 * The bank with unique pad ids, each a whole number from 0 to the bank's last place (at least
 * 15): the first pad holding such an id keeps it, any other pad (an id missing, not a number,
 * out of range or repeated) gets the lowest free one, so an edit by id reaches one pad only.
 */
export function withUniquePadIds(pads: Pad[]): Pad[] {
  const highest = Math.max(PAD_BANK_SIZE, pads.length) - 1;
  const taken = new Set<number>();
  const keeps = pads.map((pad) => {
    const keep = isIndex(pad.id) && pad.id <= highest && !taken.has(pad.id);
    if (keep) taken.add(pad.id);
    return keep;
  });
  if (keeps.every(Boolean)) return pads;
  let free = 0;
  return pads.map((pad, position) => {
    if (keeps[position]) return pad;
    while (taken.has(free)) free++;
    taken.add(free);
    return { ...pad, id: free };
  });
}

/** A user source with its texts and length checked; anything else that is not empty is empty. */
export function storedPadSource(value: unknown): PadSource {
  if (!isRecord(value) || value.kind !== "user") return { kind: "empty" };
  return {
    ...value,
    kind: "user",
    name: textOr(value.name, ""),
    dataUrl: textOr(value.dataUrl, ""),
    duration: numberOr(value.duration, 0),
    size: textOr(value.size, ""),
    date: textOr(value.date, ""),
    badge: textOr(value.badge, "audio"),
  };
}

/** The pad at `position` of a stored bank; a value that is no record is a default pad. */
export function storedPad(value: unknown, position: number): Pad {
  // A missing id is numbered by place here; a repeated or out-of-range one by the bank.
  const id = isRecord(value) && isIndex(value.id) ? value.id : position;
  const fallback = createDefaultPad(id);
  if (!isRecord(value)) return fallback;
  return {
    ...value,
    id,
    source: storedPadSource(value.source),
    label: textOr(value.label, fallback.label),
    color: textOr(value.color, fallback.color),
    icon: textOr(value.icon, fallback.icon),
    mode: padModeOr(value.mode),
    settings: storedPadSettings(value.settings),
  } as Pad;
}

/** A stored bank; a value that is no list is a bank of default pads. */
export function storedBank(value: unknown): Bank {
  return Array.isArray(value)
    ? withUniquePadIds(value.map(storedPad))
    : createDefaultPads(PAD_BANK_SIZE);
}

/** Bank names: entries that are not records go, and so does a `name` that is not text. */
export function storedBankMeta(value: unknown): BankMeta {
  if (!isRecord(value)) return {};
  const entries = Object.entries(value).filter((entry): entry is [string, JsonRecord] =>
    isRecord(entry[1]),
  );
  return Object.fromEntries(
    entries.map(([bank, entry]) => {
      const { name, ...rest } = entry;
      return [bank, name === undefined || typeof name === "string" ? entry : rest];
    }),
  );
}
