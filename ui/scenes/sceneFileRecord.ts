// The scene record of a scene file comes from outside. It is refused when its pads cannot be
// walked at all; members the views rely on that are missing or of the wrong type take their
// defaults, so one bad file cannot break the scenes and pads views at every start. Every other
// member, known or not, is carried through as the file has it, in the file's order.

import {
  DEFAULT_PAD_COLOR,
  DEFAULT_PAD_SETTINGS,
  defaultPadLabel,
  type Bank,
  type BankMeta,
  type Pad,
  type PadMode,
  type PadSettings,
} from "../state/padRecords";
import type { SceneDraft } from "../state/scenes";

/** A scene record without a name of its own is called this. */
const unnamedScene = "Untitled Scene";

type JsonRecord = Record<string, unknown>;

const padModes: ReadonlySet<unknown> = new Set<PadMode>([
  "one_shot",
  "hold",
  "loop",
  "kill",
  "drop",
]);
const settingNumbers = Object.keys(DEFAULT_PAD_SETTINGS) as Array<keyof PadSettings>;

function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

const textOr = (value: unknown, fallback: string): string =>
  typeof value === "string" ? value : fallback;

function settingsFromFile(value: unknown): PadSettings {
  if (!isRecord(value)) return { ...DEFAULT_PAD_SETTINGS };
  const settings: JsonRecord = { ...value };
  for (const key of settingNumbers) {
    if (!isFiniteNumber(settings[key])) settings[key] = DEFAULT_PAD_SETTINGS[key];
  }
  // Absent means "to the end of the clip"; anything but a number reads as that.
  if ("endOffset" in settings && !isFiniteNumber(settings.endOffset)) delete settings.endOffset;
  return settings as unknown as PadSettings;
}

function padFromFile(value: unknown, position: number, where: string): Pad {
  if (!isRecord(value) || !isRecord(value.source)) {
    throw new Error(`${where}: pad ${position} is not a record with a source record`);
  }
  const labelId =
    typeof value.id === "number" && Number.isInteger(value.id) && value.id >= 0
      ? value.id
      : position;
  return {
    ...value,
    label: textOr(value.label, defaultPadLabel(labelId)),
    color: textOr(value.color, DEFAULT_PAD_COLOR),
    mode: padModes.has(value.mode) ? value.mode : "one_shot",
    settings: settingsFromFile(value.settings),
  } as unknown as Pad;
}

function padsFromFile(value: unknown, where: string): Pad[] {
  if (!Array.isArray(value)) throw new Error(`${where} is not a list of pads`);
  return value.map((pad, position) => padFromFile(pad, position, where));
}

/** Bank names: entries that are not records go, and so does a `name` that is not text. */
function bankMetaFromFile(value: JsonRecord): BankMeta {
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

/**
 * The scene record of a parsed "scene.json", checked and completed; throws when it is no record,
 * when `pads` is not a list, when `banks` is neither absent, null nor a list of lists, or when a
 * pad is not a record with a `source` record.
 */
export function sceneFromFile(value: unknown): SceneDraft {
  if (!isRecord(value)) throw new Error("scene.json does not hold a scene record");
  const scene: JsonRecord = {
    ...value,
    name: textOr(value.name, unnamedScene),
    description: textOr(value.description, ""),
    category: textOr(value.category, ""),
    pads: padsFromFile(value.pads, "pads"),
  };
  if (value.banks !== undefined && value.banks !== null) {
    if (!Array.isArray(value.banks)) throw new Error("banks is not a list of banks");
    scene.banks = value.banks.map((bank, index): Bank => padsFromFile(bank, `bank ${index}`));
  }
  // A scene without bank names names the banks after itself when loaded: keep that case.
  if (isRecord(value.bankMeta)) scene.bankMeta = bankMetaFromFile(value.bankMeta);
  else delete scene.bankMeta;
  return scene as unknown as SceneDraft;
}
