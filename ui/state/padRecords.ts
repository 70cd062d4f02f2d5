// The records of a pad layout, shared by the pads store, scenes, scene files and the engine.

import type { MediaReference } from "../lib/mediaTypes";

/** Pads in every bank this app creates. */
export const PAD_BANK_SIZE = 16;
/** Banks at first start, and the least number the page root keeps. */
export const PAD_NUM_BANKS = 4;

export type PadMode = "one_shot" | "hold" | "loop" | "kill" | "drop";

export interface PadSettings {
  volume: number;
  pitch: number;
  pan: number;
  reverb: number;
  fadeIn: number;
  fadeOut: number;
  attack: number;
  release: number;
  startOffset: number;
  /** End of the played region in seconds; absent means the end of the clip. */
  endOffset?: number;
}

export interface EmptyPadSource {
  kind: "empty";
}

export interface UserPadSource {
  kind: "user";
  name: string;
  /** Empty only for a pad whose audio was missing from an imported scene file. */
  dataUrl: MediaReference;
  duration: number;
  size: string;
  date: string;
  badge: string;
  /** A cached waveform, kept in memory only. */
  peaks?: number[];
}

export type PadSource = EmptyPadSource | UserPadSource;

export interface Pad {
  id: number;
  source: PadSource;
  label: string;
  color: string;
  icon: string;
  mode: PadMode;
  settings: PadSettings;
}

export type Bank = Pad[];

/** Bank number (as decimal text in JSON) to its optional name. */
export type BankMeta = Record<number, { name?: string }>;

/** Settings of every new or reset pad; always handed out as a fresh copy. */
export const DEFAULT_PAD_SETTINGS: Readonly<PadSettings> = Object.freeze({
  volume: 0.85,
  pitch: 1,
  pan: 0,
  reverb: 0,
  fadeIn: 0,
  fadeOut: 0,
  attack: 0,
  release: 0,
  startOffset: 0,
});

export const DEFAULT_PAD_COLOR = "#3B82F6";
export const DEFAULT_PAD_ICON = "•";

/** "Pad 01" to "Pad 16": the label a pad has until it is named. */
export function defaultPadLabel(id: number): string {
  return `Pad ${String(id + 1).padStart(2, "0")}`;
}

/** A pad with no audio and every default, keeping the given id. */
export function createDefaultPad(id: number): Pad {
  return {
    id,
    source: { kind: "empty" },
    label: defaultPadLabel(id),
    color: DEFAULT_PAD_COLOR,
    icon: DEFAULT_PAD_ICON,
    mode: "one_shot",
    settings: { ...DEFAULT_PAD_SETTINGS },
  };
}

/** `count` default pads with ids 0 to count-1. */
export function createDefaultPads(count: number): Pad[] {
  return Array.from({ length: count }, (_, id) => createDefaultPad(id));
}

/** `PAD_NUM_BANKS` banks of `PAD_BANK_SIZE` default pads. */
export function createDefaultBanks(): Bank[] {
  return Array.from({ length: PAD_NUM_BANKS }, () => createDefaultPads(PAD_BANK_SIZE));
}

/** A copy of a user source without its in-memory waveform; other sources unchanged. */
export function withoutPeaks(pad: Pad): Pad {
  if (pad.source.kind !== "user" || !("peaks" in pad.source)) return pad;
  const { peaks: _peaks, ...source } = pad.source;
  return { ...pad, source };
}
