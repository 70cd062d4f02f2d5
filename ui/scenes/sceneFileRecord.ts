// The scene record of a scene file comes from outside. It is refused when its pads cannot be
// walked at all; members the views rely on that are missing or of the wrong type take their
// defaults, so one bad file cannot break the scenes and pads views at every start. Every other
// member, known or not, is carried through as the file has it, in the file's order.

import {
  DEFAULT_PAD_COLOR,
  DEFAULT_PAD_ICON,
  defaultPadLabel,
  type Bank,
  type Pad,
} from "../state/padRecords";
import type { SceneDraft } from "../state/scenes";
import { isHexColor, isRecord, textOr, type JsonRecord } from "../state/storedShapes";
import {
  padModeOr,
  storedBankMeta,
  storedPadSettings,
  withUniquePadIds,
} from "../state/storedPads";

/** A scene record without a name of its own is called this. */
const unnamedScene = "Untitled Scene";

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
    icon: textOr(value.icon, DEFAULT_PAD_ICON),
    mode: padModeOr(value.mode),
    settings: storedPadSettings(value.settings),
  } as unknown as Pad;
}

function padsFromFile(value: unknown, where: string): Pad[] {
  if (!Array.isArray(value)) throw new Error(`${where} is not a list of pads`);
  // Ids as the file gives them ("x", missing, repeated) would let one edit reach two pads.
  return withUniquePadIds(value.map((pad, position) => padFromFile(pad, position, where)));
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
    icon: textOr(value.icon, ""),
    // The colour reaches inline styles: only a colour passes.
    color: isHexColor(value.color) ? value.color : "",
    pads: padsFromFile(value.pads, "pads"),
  };
  if (value.banks !== undefined && value.banks !== null) {
    if (!Array.isArray(value.banks)) throw new Error("banks is not a list of banks");
    scene.banks = value.banks.map((bank, index): Bank => padsFromFile(bank, `bank ${index}`));
  }
  // A scene without bank names names the banks after itself when loaded: keep that case.
  if (isRecord(value.bankMeta)) scene.bankMeta = storedBankMeta(value.bankMeta);
  else delete scene.bankMeta;
  return scene as unknown as SceneDraft;
}
