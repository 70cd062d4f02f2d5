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
const settingNumbers = Object.keys(DEFAULT_PAD_SETTINGS) as Array<keyof PadSettings>;

/** A play mode, or `one_shot` for anything else. */
export const padModeOr = (value: unknown): PadMode =>
  padModes.has(value) ? (value as PadMode) : "one_shot";

/** Settings with every number that is not finite at its default; other members kept. */
export function storedPadSettings(value: unknown): PadSettings {
  if (!isRecord(value)) return { ...DEFAULT_PAD_SETTINGS };
  const settings: JsonRecord = { ...value };
  for (const key of settingNumbers) {
    if (!isFiniteNumber(settings[key])) settings[key] = DEFAULT_PAD_SETTINGS[key];
  }
  // Absent means "to the end of the clip"; anything but a number reads as that.
  if ("endOffset" in settings && !isFiniteNumber(settings.endOffset)) delete settings.endOffset;
  return settings as unknown as PadSettings;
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
  return Array.isArray(value) ? value.map(storedPad) : createDefaultPads(PAD_BANK_SIZE);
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
