// Audio files tagged by ffmpeg, independently of the code under test: a short tone with a
// title, artist, album and, when asked, an embedded cover picture made by ffmpeg too.

import { execFileSync } from "node:child_process";
import { join } from "node:path";

const ffmpeg = (...args) => execFileSync("ffmpeg", ["-v", "error", "-y", ...args]);

/** A JPEG picture of one colour, `width` × `height`; `noise` makes it large (hard to compress). */
export function coverPicture(path, { color = "red", width = 640, height = 480, noise = 0 } = {}) {
  const source = `color=c=${color}:s=${width}x${height}`;
  const filter = noise > 0 ? ["-vf", `noise=alls=${noise}:allf=t`] : [];
  ffmpeg("-f", "lavfi", "-i", source, ...filter, "-frames:v", "1", "-q:v", "2", path);
  return path;
}

/**
 * A tone of `seconds` in the format the extension names, tagged with the given texts; `cover`
 * (a picture file) is embedded as its attached picture. Empty texts are left out of the tag.
 */
export function taggedTrack(
  path,
  { title, artist, album, seconds = 1, frequency = 440, cover, sampleRate = 44100 } = {},
) {
  const tags = Object.entries({ title, artist, album })
    .filter(([, value]) => value)
    .flatMap(([key, value]) => ["-metadata", `${key}=${value}`]);
  const tone = ["-f", "lavfi", "-i", `sine=frequency=${frequency}:duration=${seconds}`];
  const rate = ["-ar", String(sampleRate)];
  if (cover) {
    ffmpeg(
      ...tone,
      "-i",
      cover,
      "-map",
      "0",
      "-map",
      "1",
      ...rate,
      "-c:v",
      "copy",
      "-disposition:v",
      "attached_pic",
      "-id3v2_version",
      "3",
      ...tags,
      path,
    );
  } else {
    ffmpeg(...tone, ...rate, ...tags, path);
  }
  return path;
}

/**
 * A stored library document (the text under "zelvano-library-v2") of 3-second tones made in
 * `dir`, one per seed {id, title, artist, album, frequency}, as a host import leaves them.
 */
export function toneLibraryDocument(dir, seeds) {
  const tracks = seeds.map(({ id, title, artist, album = "", frequency }) => ({
    id,
    title,
    artist,
    album,
    durationSec: 3,
    url: taggedTrack(join(dir, `${id}.wav`), { seconds: 3, frequency }),
    source: "imported",
    addedAt: 0,
  }));
  return JSON.stringify({ state: { tracks }, version: 0 });
}
