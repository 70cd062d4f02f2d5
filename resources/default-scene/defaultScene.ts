// Builds default_scene.zelvano, the scene a first start imports: "Zelvano SFX" with a bank of
// sound effects, a bank of four drum hits ("TAM") and two empty banks, every clip packed once
// per pad that plays it.

import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  createDefaultPads,
  DEFAULT_PAD_SETTINGS,
  PAD_BANK_SIZE,
  type PadMode,
  type PadSettings,
} from "../../ui/state/padRecords";
import { SceneArchiveWriter } from "../../ui/scenes/sceneArchiveFormat";
import { renderClips } from "./clips";

const loadedPadColor = "#22D3EE";

interface ClipPad {
  id: number;
  /** A clip of clips.ts. */
  clip: string;
  label: string;
  mode?: PadMode;
  settings?: Partial<PadSettings>;
}

// The list order is the board order; ids are the pads' own.
const effectsBank: ClipPad[] = [
  { id: 0, clip: "air_horn", label: "Air Horn" },
  { id: 13, clip: "crickets", label: "Crickets" },
  { id: 7, clip: "drum_roll", label: "Drum Roll" },
  { id: 4, clip: "siren", label: "Siren" },
  { id: 2, clip: "rimshot", label: "Rimshot" },
  { id: 3, clip: "laser", label: "Laser" },
  { id: 1, clip: "applause", label: "Applause" },
  { id: 5, clip: "wrong_buzzer", label: "Wrong" },
  { id: 6, clip: "correct_ding", label: "Correct" },
  {
    id: 8,
    clip: "fanfare",
    label: "Fanfare",
    settings: { fadeIn: 0.085, fadeOut: 0.729, startOffset: 0.288, endOffset: 4.009 },
  },
  {
    id: 11,
    clip: "fanfare",
    label: "Fanfare Reprise",
    settings: { fadeOut: 0.329, startOffset: 4.041, endOffset: 7.192 },
  },
  { id: 10, clip: "boing", label: "Boing" },
  { id: 12, clip: "gong", label: "Gong", settings: { startOffset: 0.133 } },
  { id: 9, clip: "record_scratch", label: "Scratch", mode: "kill" },
  { id: 14, clip: "power_down", label: "Power Down", mode: "kill" },
  { id: 15, clip: "rewind", label: "Rewind", mode: "kill" },
];

const drumPitches = [1, 1.14, 1.34, 1.49];
const drumClips = ["tam_low", "tam_mid", "tam_high", "tam_rim"];
const hitsBank: ClipPad[] = drumClips.map((clip, id) => ({
  id,
  clip,
  label: "TAM",
  mode: "drop",
  settings: { pitch: drumPitches[id] },
}));

/** Pads in the member order of scene files. */
function emptyPads(): Record<string, unknown>[] {
  return createDefaultPads(PAD_BANK_SIZE).map(
    ({ id, label, color, icon, mode, source, settings }) => ({
      id,
      label,
      color,
      icon,
      mode,
      source,
      settings,
    }),
  );
}

function clipPad(pad: ClipPad, clip: Uint8Array, dataUrl: string, date: string) {
  return {
    id: pad.id,
    label: pad.label,
    color: loadedPadColor,
    icon: "•",
    mode: pad.mode ?? "one_shot",
    source: {
      kind: "user",
      name: pad.clip,
      dataUrl,
      duration: 0,
      size: `${Math.max(1, Math.round(clip.length / 1024))} KB`,
      date,
      badge: "audio/wav",
    },
    settings: { ...DEFAULT_PAD_SETTINGS, ...pad.settings },
  };
}

/** The default scene's archive bytes; its clips are rendered in a temporary folder. */
export async function buildDefaultScene(): Promise<Uint8Array> {
  const folder = await mkdtemp(join(tmpdir(), "zelvano-default-scene-"));
  try {
    const clips = await renderClips(folder);
    const now = new Date();
    const date = now.toISOString();
    const writer = new SceneArchiveWriter();
    // Packs each occurrence by itself, in the order of `pads`, then bank 0, then bank 1.
    const packed = (pads: ClipPad[]) =>
      pads.map((pad) => {
        const bytes = clips.get(pad.clip);
        if (!bytes) throw new Error(`No clip named ${pad.clip}`);
        return clipPad(pad, bytes, writer.addClip(pad.id, "wav", bytes), date);
      });
    const pads = packed(effectsBank);
    const effects = packed(effectsBank);
    const hits = [...packed(hitsBank), ...emptyPads().slice(hitsBank.length)];
    return await writer.finish({
      id: `scene-${now.getTime()}`,
      name: "Zelvano SFX",
      description: "Free Pack",
      icon: "🎧",
      color: "#3B82F6",
      category: "Custom",
      pads,
      banks: [effects, hits, emptyPads(), emptyPads()],
      bankMeta: { 0: { name: "Famouse sfx" }, 1: { name: "Hits" } },
      tracks: [],
      shortcuts: {},
      createdAt: now.getTime(),
    });
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
