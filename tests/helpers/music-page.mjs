// The music engine's modules in a page: a test-only bundle of ui/music, and audio files made
// with sox for it.

import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { buildPageBundle } from "./pageModule.mjs";

const entry = fileURLToPath(new URL("./music-entry.js", import.meta.url));

/** The bundle's code (built once per process); it defines window.zelvanoMusic and musicTest. */
export async function musicBundle() {
  const files = await buildPageBundle(entry, { format: "iife", name: "zelvanoMusicBundle" });
  const code = files.get("module.js");
  if (!code) throw new Error("the music bundle produced no script");
  return code;
}

/** Runs sox with a null input and the given output file and effects. */
function sox(path, { rate = 44100, channels = 2 }, effects) {
  execFileSync("sox", ["-n", "-r", String(rate), "-c", String(channels), path, ...effects]);
  return path;
}

/** A sine tone of `seconds` at `frequency` Hz and peak `level`. */
export function soxTone(path, { seconds, frequency = 440, level = 0.5, rate, channels }) {
  return sox(path, { rate, channels }, [
    "synth",
    String(seconds),
    "sine",
    String(frequency),
    "vol",
    String(level),
  ]);
}

/** Short low thumps, like a kick drum, at `bpm` for about `seconds`. */
export function soxClickTrack(path, { bpm, seconds, rate = 44100 }) {
  const beat = 60 / bpm;
  const click = 0.08;
  const beats = Math.floor(seconds / beat);
  return sox(path, { rate, channels: 1 }, [
    "synth",
    String(click),
    "sine",
    "80",
    "fade",
    "0",
    String(click),
    String(click * 0.9),
    "pad",
    "0",
    String(beat - click),
    "repeat",
    String(beats - 1),
  ]);
}
