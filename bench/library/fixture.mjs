// The benchmark's music folder: `albums` folders of `tracksPerAlbum` short WAV tones (made with
// sox), each tagged with an ID3v2 chunk holding its title, artist, album and its album's cover
// (a noisy JPEG of about `coverKB` kilobytes, one distinct picture per album, made by ffmpeg).
// Built once per set of parameters and kept under /tmp; a finished folder holds ".complete".

import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

/** An ID3v2.3 text frame (ISO-8859-1). */
function textFrame(id, text) {
  const body = Buffer.concat([Buffer.from([0]), Buffer.from(text, "latin1")]);
  return frame(id, body);
}

function frame(id, body) {
  const header = Buffer.alloc(10);
  header.write(id, 0, "ascii");
  header.writeUInt32BE(body.length, 4);
  return Buffer.concat([header, body]);
}

/** An ID3v2.3 tag with the texts and one front-cover JPEG. */
function id3Tag({ title, artist, album }, jpeg) {
  const picture = frame(
    "APIC",
    Buffer.concat([
      Buffer.from([0]),
      Buffer.from("image/jpeg\0", "latin1"),
      Buffer.from([3, 0]),
      jpeg,
    ]),
  );
  const frames = Buffer.concat([
    textFrame("TIT2", title),
    textFrame("TPE1", artist),
    textFrame("TALB", album),
    picture,
  ]);
  const header = Buffer.from([0x49, 0x44, 0x33, 3, 0, 0, 0, 0, 0, 0]);
  // Synchsafe size: seven bits per byte.
  for (let i = 0; i < 4; i++) header[9 - i] = (frames.length >> (7 * i)) & 0x7f;
  return Buffer.concat([header, frames]);
}

/** The WAV with an "id3 " chunk appended and the RIFF size set again. */
function taggedWav(wav, tag) {
  const pad = tag.length % 2 === 1 ? Buffer.from([0]) : Buffer.alloc(0);
  const chunkHeader = Buffer.alloc(8);
  chunkHeader.write("id3 ", 0, "ascii");
  chunkHeader.writeUInt32LE(tag.length, 4);
  const whole = Buffer.concat([wav, chunkHeader, tag, pad]);
  whole.writeUInt32LE(whole.length - 8, 4);
  return whole;
}

export function libraryFixture({ albums = 1000, tracksPerAlbum = 10, coverKB = 300 } = {}) {
  const root = join(tmpdir(), `zelvano-bench-library-a${albums}-t${tracksPerAlbum}-c${coverKB}`);
  if (existsSync(join(root, ".complete"))) return root;
  rmSync(root, { recursive: true, force: true });
  mkdirSync(join(root, "covers"), { recursive: true });

  const base = join(root, "base.wav");
  execFileSync("sox", [
    "-n",
    "-r",
    "8000",
    "-c",
    "1",
    "-b",
    "16",
    base,
    "synth",
    "0.5",
    "sine",
    "440",
  ]);
  const wav = readFileSync(base);

  // One ffmpeg run gives every album its own picture: noise that changes frame by frame.
  // The side sets the JPEG size: about 250 KB at 600×600 with this noise.
  const side = Math.round(600 * Math.sqrt(coverKB / 250));
  execFileSync("ffmpeg", [
    "-v",
    "error",
    "-y",
    "-f",
    "lavfi",
    "-i",
    `color=c=0x3366aa:s=${side}x${side}`,
    "-vf",
    "noise=alls=60:allf=t+u",
    "-frames:v",
    String(albums),
    "-q:v",
    "2",
    join(root, "covers", "cover_%05d.jpg"),
  ]);
  const covers = readdirSync(join(root, "covers")).sort();

  const music = join(root, "music");
  for (let a = 0; a < albums; a++) {
    const albumName = `Album ${String(a + 1).padStart(4, "0")}`;
    const folder = join(music, albumName);
    mkdirSync(folder, { recursive: true });
    const jpeg = readFileSync(join(root, "covers", covers[a]));
    for (let t = 0; t < tracksPerAlbum; t++) {
      const tags = {
        title: `Track ${a * tracksPerAlbum + t + 1}`,
        artist: `Artist ${(a % 97) + 1}`,
        album: albumName,
      };
      writeFileSync(
        join(folder, `track-${String(t + 1).padStart(2, "0")}.wav`),
        taggedWav(wav, id3Tag(tags, jpeg)),
      );
    }
  }
  writeFileSync(join(root, ".complete"), "");
  return root;
}
