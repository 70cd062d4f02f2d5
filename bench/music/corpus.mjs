// Tracks shaped like what operators play, for the tempo figures: drum hits and a pad made with
// sox, laid on a beat grid here, written as WAV (long tracks as MP3 through ffmpeg).

import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { floatWav } from "../../tests/helpers/wav.mjs";

const RATE = Number(process.env.CORPUS_RATE ?? 44100);

/** One mono sound from sox's synth, as float samples. */
function soxSound(effects) {
  const raw = execFileSync("sox", [
    "-n",
    "-r",
    String(RATE),
    "-c",
    "1",
    "-t",
    "f32",
    "-",
    ...effects,
  ]);
  return new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
}

function sounds() {
  return {
    kick: soxSound(["synth", "0.15", "sine", "110:45", "fade", "q", "0.002", "0.15", "0.12"]),
    snare: soxSound([
      "synth",
      "0.18",
      "whitenoise",
      "synth",
      "0.18",
      "sine",
      "mix",
      "185",
      "fade",
      "q",
      "0.001",
      "0.18",
      "0.17",
      "gain",
      "-4",
    ]),
    hat: soxSound([
      "synth",
      "0.04",
      "whitenoise",
      "gain",
      "-8",
      "highpass",
      "7000",
      "fade",
      "q",
      "0.001",
      "0.04",
      "0.035",
    ]),
    bass: soxSound([
      "synth",
      "0.2",
      "sine",
      "55",
      "fade",
      "q",
      "0.005",
      "0.2",
      "0.1",
      "gain",
      "-4",
    ]),
    pad: soxSound([
      "synth",
      "4",
      "sawtooth",
      "110",
      "lowpass",
      "800",
      "fade",
      "h",
      "1",
      "4",
      "1",
      "gain",
      "-12",
    ]),
  };
}

/**
 * The patterns, each a function of the beat index within a bar and the section, listing
 * [sound, offset in beats] hits. Sections: "drums", "quiet" (pad only: intros, breakdowns).
 */
const PATTERNS = {
  "kick/snare/hats": (beat) => [
    ["kick", 0],
    ...(beat % 2 ? [["snare", 0]] : []),
    ["hat", 0],
    ["hat", 0.5],
  ],
  backbeat: (beat) => [
    [beat % 2 ? "snare" : "kick", 0],
    ...(beat === 2 ? [["kick", 0.5]] : []),
    ["hat", 0],
    ["hat", 0.5],
  ],
  swung: (beat) => [
    ["kick", 0],
    ...(beat % 2 ? [["snare", 0]] : []),
    ["hat", 0],
    ["hat", 2 / 3],
    ...(beat === 3 ? [["kick", 2 / 3]] : []),
  ],
  "off-beat bass": (beat) => [
    ["kick", 0],
    ["bass", 0.5],
    ["hat", 0.5],
    ...(beat % 2 ? [["snare", 0]] : []),
  ],
};

/**
 * Shares of the bars with the pad alone at the start and after the middle, and seconds of
 * silence before everything.
 */
const FORMS = {
  plain: { lead: 0, intro: 0, breakdown: 0 },
  "silent start": { lead: 2.7, intro: 0, breakdown: 0 },
  "intro and breakdown": { lead: 0, intro: 0.15, breakdown: 0.15 },
};

function render({ bpm, pattern, form, seconds }, kit) {
  const data = new Float32Array(Math.round(seconds * RATE));
  const add = (sound, at, level = 1) => {
    const from = Math.round(at * RATE);
    for (let i = 0; i < sound.length && from + i < data.length; i++)
      data[from + i] += level * sound[i];
  };
  const { lead, intro, breakdown } = FORMS[form];
  const beat = 60 / bpm;
  const bars = Math.floor((seconds - lead) / (4 * beat));
  const breakFrom = Math.floor(bars / 2);
  const introBars = Math.round(intro * bars);
  const breakBars = Math.round(breakdown * bars);
  for (let bar = 0; bar < bars; bar++) {
    const start = lead + bar * 4 * beat;
    // The pad chord is held over every second bar, on no particular beat of its own.
    if (bar % 2 === 0) add(kit.pad, start + 0.37 * beat);
    const quiet = bar < introBars || (bar >= breakFrom && bar < breakFrom + breakBars);
    if (quiet) continue;
    for (let b = 0; b < 4; b++) {
      for (const [sound, offset] of PATTERNS[pattern](b))
        add(kit[sound], start + (b + offset) * beat);
    }
  }
  return data;
}

/** 60-180 BPM every 4 BPM, each with two pattern/form pairs in turn, 30 s each. */
function shortTracks() {
  const patterns = Object.keys(PATTERNS);
  const forms = Object.keys(FORMS);
  const tracks = [];
  let turn = 0;
  for (let bpm = 60; bpm <= 180; bpm += 4) {
    for (let i = 0; i < 2; i++, turn++) {
      tracks.push({
        bpm,
        pattern: patterns[turn % patterns.length],
        form: forms[Math.floor(turn / patterns.length) % forms.length],
        seconds: 30,
      });
    }
  }
  return tracks;
}

/** A few tracks of real-world length, with intros and breakdowns. */
const LONG_TRACKS = [
  { bpm: 122, pattern: "off-beat bass", form: "intro and breakdown", seconds: 200 },
  { bpm: 87, pattern: "swung", form: "silent start", seconds: 300 },
  { bpm: 150, pattern: "kick/snare/hats", form: "intro and breakdown", seconds: 420 },
];

/**
 * Writes the corpus into `folder`; returns [{ path, bpm, name, seconds }]. MP3 for the long
 * tracks, so that the decoder's delay is part of what is measured.
 */
export function writeTempoCorpus(folder) {
  const kit = sounds();
  return [...shortTracks(), ...LONG_TRACKS].map((track, index) => {
    const name = `${track.bpm} BPM ${track.pattern}, ${track.form}, ${track.seconds} s`;
    const wav = join(folder, `tempo ${index}.wav`);
    writeFileSync(wav, floatWav([render(track, kit)], RATE));
    if (track.seconds < 60) return { ...track, name, path: wav };
    const mp3 = join(folder, `tempo ${index}.mp3`);
    execFileSync("ffmpeg", ["-v", "error", "-y", "-i", wav, "-b:a", "192k", mp3]);
    return { ...track, name, path: mp3 };
  });
}
