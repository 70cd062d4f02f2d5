// Audio files tagged by ffmpeg, independently of the code under test: a short tone with a
// title, artist, album and, when asked, an embedded cover picture made by ffmpeg too; library
// records of such files, and the host's page opened on a library of them.

import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { openHostPage, returningOperator } from "./host.mjs";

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

/** A library track record of the file at `url`, titled `id`, as a host import leaves it. */
export const libraryTrack = (id, url, extra = {}) => ({
  id,
  title: id,
  artist: "",
  album: "",
  durationSec: 0,
  url,
  source: "imported",
  addedAt: 0,
  ...extra,
});

/**
 * A stored library document (the text under "zelvano-library-v2") of tones of `seconds` made
 * in `dir`, one per seed {id, title, artist, album, frequency}, as a host import leaves them.
 */
export function toneLibraryDocument(dir, seeds, seconds = 3) {
  const tracks = seeds.map(({ id, title, artist, album = "", frequency }) =>
    libraryTrack(id, taggedTrack(join(dir, `${id}.wav`), { seconds, frequency }), {
      title,
      artist,
      album,
      durationSec: seconds,
    }),
  );
  return JSON.stringify({ state: { tracks }, version: 0 });
}

/**
 * The host's page (openHostPage, ended through `t`) of a returning operator without vinyl
 * braking whose library holds the `seeds` tones made in `dir` (see toneLibraryDocument), shown
 * on the music screen once its rows are listed. `args` go to the host; the tones last `seconds`.
 */
export async function openToneLibrary(t, dir, seeds, { args, seconds } = {}) {
  const storage = {
    ...returningOperator({ vinylStartTime: 0, vinylStopTime: 0 }),
    "zelvano-library-v2": toneLibraryDocument(dir, seeds, seconds),
  };
  const opened = await openHostPage(t, { storage, args });
  // Room for every row below the deck.
  await opened.page.setViewportSize({ width: 1600, height: 1200 });
  await opened.page.getByRole("button", { name: "Music", exact: true }).click();
  await opened.page.waitForSelector("[data-view=MusicLibraryView] tbody tr[data-track-id]");
  return opened;
}
