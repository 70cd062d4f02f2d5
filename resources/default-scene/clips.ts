// The clips of the built-in default scene, synthesised with sox at build time: short sound
// effects and four drum hits. Each clip is one or more parts made from silence by sox effects,
// joined end to end (or mixed), then brought to a common peak level.

import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

const sampleRate = "44100";
// Repeatable mode: the noise generators give the same clips at every build.
const soxNew = ["-R", "-n", "-r", sampleRate, "-c", "1", "-b", "16"];
const peakLevelDb = "-3";

interface ClipRecipe {
  /** The clip's file name without extension; also its pad source's name. */
  name: string;
  /** Each part is a list of sox effects applied to silence. */
  parts: string[][];
  /** Mix the parts instead of joining them end to end. */
  mix?: boolean;
}

/** sox effects written as one line: words separated by blanks. */
const fx = (line: string) => line.trim().split(/\s+/);

const silence = (seconds: number) => fx(`trim 0 ${seconds}`);

/** Three detuned sawtooth voices, throbbing like a compressed-air horn. */
const hornBlast = (seconds: number) =>
  fx(`synth ${seconds} sawtooth 233 synth ${seconds} sawtooth mix 294
      synth ${seconds} sawtooth mix 349 lowpass 2800 tremolo 30 15
      fade t 0.02 ${seconds} 0.08`);

/** A pitched drum: a falling tone that dies away. */
const drum = (seconds: number, from: number, to: number, wave = "sine") =>
  fx(`synth ${seconds} ${wave} ${from}:${to} fade q 0.002 ${seconds} ${seconds - 0.01}`);

const cymbal = (seconds: number) =>
  fx(`synth ${seconds} whitenoise highpass 6000 fade l 0.001 ${seconds} ${seconds - 0.02}`);

const zap = (seconds: number) =>
  fx(`synth ${seconds} square 1800:200 lowpass 5000 fade t 0 ${seconds} ${seconds * 0.4}`);

/** One siren sweep, eased at both ends so the joins do not click. */
const sweep = (seconds: number, from: number, to: number) =>
  fx(`synth ${seconds} sine ${from}/${to} fade t 0.005 ${seconds} 0.005`);

const bell = (seconds: number, hz: number) =>
  fx(`synth ${seconds} sine ${hz} synth ${seconds} sine mix ${hz * 2}
      fade q 0.003 ${seconds} ${seconds - 0.004}`);

/** A brass-like note: two slightly detuned sawtooths through a low-pass. */
const brass = (seconds: number, hz: number) =>
  fx(`synth ${seconds} sawtooth ${hz} synth ${seconds} sawtooth mix ${hz * 1.004}
      lowpass 2200 fade t 0.02 ${seconds} 0.06`);

const G4 = 392;
const C5 = 523.25;
const D5 = 587.33;
const E5 = 659.26;
const G5 = 783.99;

export const CLIP_RECIPES: readonly ClipRecipe[] = [
  { name: "air_horn", parts: [hornBlast(0.45), silence(0.08), hornBlast(1.3)] },
  {
    name: "applause",
    parts: [
      fx("synth 3.5 pinknoise band 2000 1500 tremolo 17 60 tremolo 5.3 40 fade t 0.3 3.5 1.2"),
    ],
  },
  { name: "rimshot", parts: [drum(0.16, 180, 120), drum(0.24, 140, 90), cymbal(1.3)] },
  { name: "laser", parts: [zap(0.35), silence(0.05), zap(0.35)] },
  {
    name: "siren",
    parts: [
      sweep(0.7, 600, 1200),
      sweep(0.7, 1200, 600),
      sweep(0.7, 600, 1200),
      sweep(0.7, 1200, 600),
    ],
  },
  {
    name: "wrong_buzzer",
    parts: [fx("synth 0.9 square 110 synth 0.9 square mix 116 lowpass 1800 fade t 0.01 0.9 0.08")],
  },
  { name: "correct_ding", parts: [bell(0.16, 1046.5), bell(1.3, 1568)] },
  {
    name: "drum_roll",
    parts: [
      fx("synth 2.6 whitenoise band 3000 2500 tremolo 22 90 fade t 2.3 2.6 0.02"),
      cymbal(1.6),
    ],
  },
  {
    // Two phrases: the first from 0.288 s to 4.009 s, the second from 4.041 s to 7.192 s.
    name: "fanfare",
    parts: [
      silence(0.288),
      brass(0.3, G4),
      brass(0.3, G4),
      brass(0.3, G4),
      brass(2.821, C5),
      silence(0.032),
      brass(0.35, E5),
      brass(0.35, D5),
      brass(0.35, C5),
      brass(2.101, G5),
      silence(0.2),
    ],
  },
  { name: "boing", parts: [fx("synth 0.9 sine 160:480 tremolo 11 60 fade q 0.005 0.9 0.7")] },
  {
    // The strike comes after a short lead-in, which its pad skips.
    name: "gong",
    parts: [
      silence(0.133),
      fx(`synth 3.5 sine 110 synth 3.5 sine mix 157 synth 3.5 sine mix 243
          synth 3.5 sine mix 371 tremolo 4 20 fade t 0.005 3.5 3.4`),
    ],
  },
  {
    name: "crickets",
    parts: [fx("synth 2.5 sine 4600 tremolo 28 100 tremolo 2.5 100 fade t 0.1 2.5 0.3")],
  },
  {
    name: "record_scratch",
    parts: [
      fx("synth 0.16 sawtooth 300:1500 lowpass 3500"),
      fx("synth 0.3 sawtooth 1500:150 lowpass 3500 fade t 0 0.3 0.1"),
    ],
  },
  {
    name: "power_down",
    parts: [fx("synth 1.6 sawtooth 880-40 lowpass 1500 fade t 0 1.6 0.6")],
  },
  {
    name: "rewind",
    parts: [fx("synth 1.4 sawtooth 180/2600 tremolo 30 60 lowpass 4000 fade t 0.05 1.4 0.2")],
  },
  { name: "tam_low", parts: [drum(0.75, 130, 60)] },
  { name: "tam_mid", parts: [drum(0.55, 200, 90)] },
  { name: "tam_high", parts: [drum(0.5, 240, 120, "triangle")] },
  {
    // A hit with a noisy stick attack on top of the drum.
    name: "tam_rim",
    parts: [drum(0.5, 170, 80), fx("synth 0.03 whitenoise fade t 0 0.03 0.03")],
    mix: true,
  },
];

async function renderClip(recipe: ClipRecipe, folder: string): Promise<Uint8Array> {
  const partFiles: string[] = [];
  for (const [index, effects] of recipe.parts.entries()) {
    const file = join(folder, `${recipe.name}.part${index}.wav`);
    await run("sox", [...soxNew, file, ...effects]);
    partFiles.push(file);
  }
  const clip = join(folder, `${recipe.name}.wav`);
  await run("sox", [
    "-R",
    ...(recipe.mix ? ["-m"] : []),
    ...partFiles,
    clip,
    "gain",
    "-n",
    peakLevelDb,
  ]);
  return new Uint8Array(await readFile(clip));
}

/** Every clip's wav bytes by name, rendered in `folder`. */
export async function renderClips(folder: string): Promise<Map<string, Uint8Array>> {
  const rendered = await Promise.all(CLIP_RECIPES.map((recipe) => renderClip(recipe, folder)));
  return new Map(CLIP_RECIPES.map((recipe, index) => [recipe.name, rendered[index]!]));
}
