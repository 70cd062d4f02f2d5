// A small live show to run for a long time: pads of several modes and lengths bound to the
// number keys, and a queue of music tracks, as stored documents for a returning operator.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { returningOperator } from "./host.mjs";
import { bankOf } from "./padBoard.mjs";

/** The show's pads: mode and clip of each slot; its key is the slot number + 1. */
const showPads = [
  { mode: "one_shot", seconds: 0.4, frequency: 880 },
  { mode: "one_shot", seconds: 1.5, frequency: 440 },
  { mode: "loop", seconds: 2, frequency: 220 },
  { mode: "hold", seconds: 3, frequency: 660 },
  { mode: "one_shot", seconds: 6, frequency: 330 },
  { mode: "loop", seconds: 0.8, frequency: 550 },
];

/** The keys that press the show's pads, in slot order. */
export const showPadKeys = showPads.map((_, slot) => String(slot + 1));

/** Music actions of the show and their default keys. */
const musicKeys = [
  ["next", "n"],
  ["play_pause", " "],
];

const storedDocument = (state) => JSON.stringify({ state, version: 0 });

/** A stereo tone of `seconds` at `frequency` Hz written by sox to `path`. */
function tone(path, seconds, frequency) {
  const args = ["-n", "-r", "44100", "-c", "2", path, "synth", String(seconds)];
  execFileSync("sox", [...args, "sine", String(frequency), "vol", "0.3"]);
  return path;
}

/**
 * Stored documents of the show, its files made in `dir`: the pads on bank 1 with their keys,
 * and with `tracks` > 0 that many tracks of `trackSeconds` in the library and the queue, of
 * tempo `bpm` (0: unknown, so each is analysed when it loads).
 */
export function liveShowStorage(dir, { tracks = 0, trackSeconds = 180, bpm = 0 } = {}) {
  const loaded = {};
  showPads.forEach(({ mode, seconds, frequency }, slot) => {
    loaded[slot] = { dataUrl: tone(join(dir, `pad${slot}.wav`), seconds, frequency), mode };
  });
  // Stored bindings replace the defaults: the music keys the show uses are kept.
  const actions = [...showPadKeys.map((key, slot) => [`pad_${slot}`, key]), ...musicKeys];
  const bindings = actions.map(([action, key]) => ({ id: action, action, key }));
  const library = Array.from({ length: tracks }, (_, index) => {
    const id = `track${index}`;
    const url = tone(join(dir, `${id}.flac`), trackSeconds, 150 + 50 * index);
    return { id, title: id, artist: "", album: "", url, source: "user", addedAt: 0, bpm };
  });
  return {
    ...returningOperator(),
    "zelvano-pads-v3": storedDocument({
      banks: [bankOf(loaded), bankOf(), bankOf()],
      bankMeta: {},
      activeBank: 0,
    }),
    "zelvano-shortcuts-v2": storedDocument({ bindings, learnTarget: null }),
    ...(tracks > 0 && {
      "zelvano-library-v2": storedDocument({ tracks: library }),
      "zelvano-playlists-v2": storedDocument({
        queue: library.map((track) => track.id),
        // Nothing current: the first Next plays the first track.
        queueIndex: -1,
      }),
    }),
  };
}
