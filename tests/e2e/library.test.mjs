// The music library against the real host, with audio tagged at test time by ffmpeg. The folder
// import through the host's dialog runs on both carriers (Chromium in serve mode and the
// WebKitGTK window); drops, search, categories, selection and play run in Chromium.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { eventually, makeTempDir } from "../helpers/host.mjs";
import {
  carriers,
  clickByText,
  driverScope,
  openDriver,
  stopDesktop,
} from "../helpers/pageDriver.mjs";
import { coverPicture, openToneLibrary, taggedTrack } from "../helpers/taggedAudio.mjs";

const files = makeTempDir("zelvano-library-");
const music = join(files.dir, "music");
const empty = join(files.dir, "empty");
const missing = join(files.dir, "gone");
const loose = join(files.dir, "loose");

before(() => {
  mkdirSync(join(music, "sub", "deeper"), { recursive: true });
  mkdirSync(empty);
  mkdirSync(loose);
  const red = coverPicture(join(files.dir, "red.jpg"), { color: "red", width: 640, height: 480 });
  const tall = coverPicture(join(files.dir, "tall.jpg"), {
    color: "green",
    width: 120,
    height: 90,
  });
  taggedTrack(join(music, "a.mp3"), {
    title: "Red Song",
    artist: "The Testers",
    album: "Colours",
    seconds: 2,
    cover: red,
  });
  // The same picture on a second track of the album: one thumbnail file for both.
  taggedTrack(join(music, "sub", "b.flac"), {
    title: "Blue Song",
    artist: "Blue Band",
    album: "Colours",
    cover: red,
  });
  taggedTrack(join(music, "sub", "deeper", "plain.wav"), {});
  writeFileSync(join(music, "notes.txt"), "not audio");
  writeFileSync(join(empty, "readme.txt"), "nothing to hear");
  // Dropped files: tags read by the page itself.
  taggedTrack(join(loose, "dropped.mp3"), {
    title: "Green Song",
    artist: "Drop Crew",
    album: "Garden",
    frequency: 660,
    cover: tall,
  });
  taggedTrack(join(loose, "my.live.take.WAV"), {});
  writeFileSync(join(loose, "setlist.txt"), "1. Green Song");
});
after(async () => {
  files.remove();
  await stopDesktop();
});

/** The rows of the library table as {id, title, artist, bpm, time, source, cover}. */
function tableRows() {
  return [...document.querySelectorAll("[data-view=MusicLibraryView] tbody tr[data-track-id]")].map(
    (row) => {
      const cell = (name) => row.querySelector(`[data-cell=${name}]`)?.textContent ?? null;
      const image = row.querySelector("img");
      return {
        id: row.dataset.trackId,
        title: cell("title"),
        artist: cell("artist"),
        bpm: cell("bpm"),
        time: cell("time"),
        source: row.querySelector("td:last-child")?.textContent ?? null,
        cover: image ? { src: image.currentSrc, width: image.naturalWidth } : null,
        selected: row.getAttribute("aria-selected") === "true",
      };
    },
  );
}

const storedLibrary = () =>
  JSON.parse(localStorage.getItem("zelvano-library-v2") ?? "null")?.state?.tracks ?? [];

const bodyHas = (text) => document.body.textContent.includes(text);

/** True when a click at the centre of the button named `text` reaches it (no layer over it). */
function buttonReachable(text) {
  const button = [...document.querySelectorAll("button")].find(
    (candidate) => candidate.textContent.trim() === text,
  );
  if (!button) return false;
  const box = button.getBoundingClientRect();
  return button.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
}

/** The page ready on the library view, welcome card dismissed. */
async function openLibrary(page) {
  await page.waitFor(() => document.querySelector("nav[aria-label=Views]") !== null);
  if (await page.evaluate(bodyHas, "Enter Workspace")) {
    // The splash may still lie over the card: the button is pressed directly.
    await page.evaluate(clickByText, { text: "Enter Workspace" });
    await page.waitFor((text) => !document.body.textContent.includes(text), "Enter Workspace");
  }
  await page.evaluate(clickByText, { text: "Music", scope: "nav[aria-label=Views]" });
  await page.waitFor(() => document.querySelector("[data-view=MusicLibraryView]") !== null);
  // The welcome card and the splash fade out over the view.
  await page.waitFor(buttonReachable, "Folder", "the Folder button uncovered");
}

/** Dismisses the open message dialog with its OK button. */
async function acknowledge(page) {
  await page.evaluate(clickByText, { text: "OK" });
  await page.waitFor(() => document.querySelector("[data-dialog-backdrop]") === null);
}

const jpegSize = (path) =>
  execFileSync("ffprobe", [
    "-v",
    "error",
    "-show_entries",
    "stream=width,height",
    "-of",
    "csv=p=0",
    path,
  ])
    .toString()
    .trim();

for (const carrier of carriers) {
  describe(`the library's folder import in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    const scope = driverScope();
    let page;

    before(async () => {
      const answers = join(files.dir, `answers-${carrier}.json`);
      writeFileSync(answers, JSON.stringify([music, missing, empty]));
      page = await openDriver(carrier, scope, { args: ["--dialog-answers", answers] });
      await openLibrary(page);
    });
    after(() => scope.end());

    it("imports the audio of a picked folder with its tags, lengths and shared cover", async () => {
      await page.clickButton("Folder");
      await page.waitFor(() => document.querySelectorAll("tbody tr[data-track-id]").length >= 3);
      const rows = await page.evaluate(tableRows);
      const byTitle = Object.fromEntries(rows.map((row) => [row.title, row]));
      assert.deepEqual(Object.keys(byTitle).sort(), ["Blue Song", "Red Song", "plain"]);
      assert.deepEqual(
        ["Red Song", "Blue Song", "plain"].map((title) => [
          byTitle[title].artist,
          byTitle[title].time,
          byTitle[title].bpm,
          byTitle[title].source,
        ]),
        [
          ["The Testers", "0:02", "--", "imported"],
          ["Blue Band", "0:01", "--", "imported"],
          ["Unknown", "0:01", "--", "imported"],
        ],
      );

      // One small JPEG for the picture both covered tracks carry, shown from the app data folder.
      const tracks = await page.evaluate(storedLibrary);
      const covers = tracks.map((track) => track.coverArt).filter(Boolean);
      assert.equal(covers.length, 2);
      assert.equal(covers[0], covers[1]);
      assert.doesNotMatch(covers[0], /^data:/);
      assert.equal(tracks.find((track) => track.title === "plain").album, "Imported");
      const coverFiles = readdirSync(join(page.host.appDataDir, "covers"));
      assert.equal(coverFiles.length, 1);
      const thumbnail = join(page.host.appDataDir, "covers", coverFiles[0]);
      assert.equal(jpegSize(thumbnail), "200,150");
      assert.equal(readFileSync(thumbnail).subarray(0, 2).toString("hex"), "ffd8");
      await page.waitFor(
        () =>
          [...document.querySelectorAll("tbody img")].filter((image) => image.naturalWidth === 200)
            .length === 2,
        null,
        "both covers drawn",
      );
    });

    it("says why when the folder is gone or holds no audio, and adds nothing", async () => {
      await page.clickButton("Folder");
      await page.waitFor(bodyHas, "Folder import failed");
      assert.ok(await page.evaluate(bodyHas, `Path does not exist: ${missing}`));
      assert.ok(await page.evaluate(bodyHas, "Try drag-and-drop instead."));
      await acknowledge(page);

      await page.clickButton("Folder");
      await page.waitFor(bodyHas, "No audio found");
      assert.ok(await page.evaluate(bodyHas, `No audio file could be read in ${empty}.`));
      await acknowledge(page);
      assert.equal((await page.evaluate(storedLibrary)).length, 3);
    });
  });
}

const seeds = [
  { id: "t1", title: "Opening Fanfare", artist: "Brass Unit", album: "Ceremony", frequency: 440 },
  { id: "t2", title: "Walk In", artist: "DJ Ceremony", album: "Entrances", frequency: 550 },
  { id: "t3", title: "Anthem", artist: "Choir", album: "Entrances", frequency: 660 },
  { id: "t4", title: "Break", artist: "Band", album: "Intermission", frequency: 770 },
];

describe("the library in Chromium", () => {
  let page;
  let host;
  // Ends of the host and browser, in start order; all run when the sequence is over.
  const ends = [];
  after(async () => {
    for (const end of ends.reverse()) await end();
  });

  before(async () => {
    const answers = join(files.dir, "answers-files.json");
    const unreadable = join(files.dir, "unreadable.mp3");
    writeFileSync(unreadable, "not an mp3 at all");
    writeFileSync(
      answers,
      JSON.stringify([
        [join(music, "a.mp3"), unreadable, join(music, "sub", "deeper", "plain.wav")],
      ]),
    );
    const args = ["--dialog-answers", answers];
    const t = { after: (end) => ends.push(end) };
    ({ page, host } = await openToneLibrary(t, files.dir, seeds, { args }));
    await page.addScriptTag({ content: `window.tableRows = ${tableRows.toString()};` });
  });

  const titles = () => page.evaluate(() => tableRows().map((row) => row.title));
  const search = (text) => page.getByPlaceholder("Search tracks, artists, albums…").fill(text);
  const row = (title) => page.locator("tbody tr[data-track-id]", { hasText: title });
  const stored = (key) =>
    page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);

  it("lists in import order, finds by title, artist or album in any case, and by album", async () => {
    assert.deepEqual(await titles(), ["Opening Fanfare", "Walk In", "Anthem", "Break"]);
    await search("CEREMONY");
    await eventually(async () => (await titles()).length === 2, "the search applied");
    assert.deepEqual(await titles(), ["Opening Fanfare", "Walk In"]);
    await search("zzz");
    await page.getByText("No tracks match your search").waitFor();
    await search("");
    assert.deepEqual(await page.locator("select[aria-label=Category] option").allTextContents(), [
      "All",
      "Ceremony",
      "Entrances",
      "Intermission",
    ]);
    await page.selectOption("select[aria-label=Category]", "Entrances");
    await eventually(async () => (await titles()).length === 2, "the category applied");
    assert.deepEqual(await titles(), ["Walk In", "Anthem"]);
    await page.selectOption("select[aria-label=Category]", "All");
    await eventually(async () => (await titles()).length === 4, "every track again");
  });

  it("plays a row on the player without touching the queue", async () => {
    await row("Walk In").getByRole("button", { name: "Play" }).click();
    await eventually(
      async () => (await stored("zelvano-cues-v2"))?.currentTrackId === "t2",
      "Walk In on the deck",
    );
    await eventually(async () => (await stored("zelvano-playlists-v2"))?.isPlaying, "playing");
    const { queue, queueIndex } = await stored("zelvano-playlists-v2");
    assert.deepEqual([queue, queueIndex], [[], -1]);
  });

  it("selects with Ctrl and Shift, and asks before deleting tracks the search hides", async () => {
    await row("Walk In").click();
    await row("Break").click({ modifiers: ["Control"] });
    await page.getByText("2 selected").waitFor();
    // Ctrl takes a track out and makes it the anchor; Shift adds the shown range from there.
    await row("Walk In").click({ modifiers: ["Control"] });
    await page.getByText("1 selected").waitFor();
    await row("Anthem").click({ modifiers: ["Shift"] });
    await page.getByText("3 selected").waitFor();
    const selected = await page.evaluate(() =>
      tableRows()
        .filter((r) => r.selected)
        .map((r) => r.title),
    );
    assert.deepEqual(selected, ["Walk In", "Anthem", "Break"]);

    await search("anthem");
    await eventually(async () => (await titles()).length === 1, "the search applied");
    await page.getByRole("button", { name: "Delete", exact: true }).click();
    await page.getByText("Delete selected tracks?").waitFor();
    await page.getByRole("button", { name: "Cancel" }).click();
    assert.equal((await stored("zelvano-library-v2")).tracks.length, 4);
    await page.getByRole("button", { name: "Delete", exact: true }).click();
    await page.locator("[role=dialog]").getByRole("button", { name: "Delete" }).click();
    await search("");
    await eventually(async () => (await titles()).length === 1, "one track left");
    assert.deepEqual(await titles(), ["Opening Fanfare"]);
  });

  it("reads the tags of files dropped on the list in the page, leaving out what is not audio", async () => {
    const dropped = ["dropped.mp3", "my.live.take.WAV", "setlist.txt"].map((name) => ({
      name,
      bytes: [...readFileSync(join(loose, name))],
    }));
    const transfer = await page.evaluateHandle((entries) => {
      const data = new DataTransfer();
      for (const { name, bytes } of entries)
        data.items.add(new File([new Uint8Array(bytes)], name));
      return data;
    }, dropped);
    await page.dispatchEvent("[data-library-list]", "drop", { dataTransfer: transfer });
    await eventually(async () => (await titles()).length === 3, "two dropped tracks");

    const tracks = (await stored("zelvano-library-v2")).tracks.slice(1);
    assert.deepEqual(
      tracks.map(({ title, artist, album, source, color }) => [
        title,
        artist,
        album,
        source,
        color,
      ]),
      [
        ["Green Song", "Drop Crew", "Garden", "user", undefined],
        ["my.live.take", "Imported", "User Library", "user", undefined],
      ],
    );
    for (const track of tracks) {
      assert.ok(Math.abs(track.durationSec - 1) < 0.1, `${track.title}: ${track.durationSec}`);
      assert.match(decodeURIComponent(track.url), /user_media\/media_\d+_[0-9a-z]+\.(mp3|WAV)$/);
    }
    assert.match(decodeURIComponent(tracks[0].coverArt), /covers\/cover_[0-9a-f]{16}_\w+\.jpg$/);
    assert.equal(tracks[1].coverArt, undefined);
    const coverFiles = readdirSync(join(host.appDataDir, "covers"));
    assert.equal(coverFiles.length, 1);
    assert.equal(jpegSize(join(host.appDataDir, "covers", coverFiles[0])), "120,90");
    assert.deepEqual(await page.evaluate(() => tableRows().map((r) => r.time)), [
      "0:03",
      "0:01",
      "0:01",
    ]);
  });
  it("imports files picked in the host's dialog, counting but leaving out one it cannot read", async () => {
    await page.getByRole("button", { name: "Files", exact: true }).click();
    await eventually(async () => (await titles()).length === 5, "two more tracks");
    const tracks = (await stored("zelvano-library-v2")).tracks.slice(3);
    assert.deepEqual(
      tracks.map(({ title, artist, source, color }) => [title, artist, source, color]),
      [
        ["Red Song", "The Testers", "imported", "hsl(var(--primary))"],
        // The colour of its place in the batch: the unreadable file was counted.
        ["plain", "Unknown", "imported", "#22D3EE"],
      ],
    );
  });

  it("acts on the one track of a row's menu, and plays a covered card from its menu", async () => {
    const menu = page.locator("[role=menu]");
    const choose = async (title, item) => {
      await row(title).click({ button: "right" });
      await menu.getByRole("menuitem", { name: item }).click();
    };
    const ids = Object.fromEntries(
      (await stored("zelvano-library-v2")).tracks.map((track) => [track.title, track.id]),
    );
    await choose("Green Song", "New Playlist with this Track");
    await choose("Opening Fanfare", "Green Song");
    await choose("my.live.take", "Add to Queue");
    await choose("my.live.take", "Remove");
    await eventually(async () => (await titles()).length === 4, "the track removed");
    const { playlists, queue } = await stored("zelvano-playlists-v2");
    assert.deepEqual(
      playlists.map((list) => [list.name, list.items.map((item) => item.trackId)]),
      [["Green Song", [ids["Green Song"], ids["Opening Fanfare"]]]],
    );
    // Removing a track leaves its queue entry in place.
    assert.deepEqual(queue, [ids["my.live.take"]]);

    await page.getByRole("button", { name: "Grid", exact: true }).click();
    const card = (title) =>
      page.locator("[data-view=MusicLibraryView] div[data-track-id]", { hasText: title });
    await card("Green Song").waitFor();
    assert.deepEqual(
      [await card("Green Song").textContent(), await card("Green Song").locator("button").count()],
      ["Green SongDrop Crew0:01", 0],
    );
    assert.match(await card("Opening Fanfare").textContent(), /^#1Opening Fanfare/);
    await card("Green Song").click({ button: "right" });
    assert.deepEqual(await menu.getByRole("menuitem").allTextContents(), ["Play", "Add to Queue"]);
    await menu.getByRole("menuitem", { name: "Play" }).click();
    await eventually(
      async () => (await stored("zelvano-cues-v2"))?.currentTrackId === ids["Green Song"],
      "Green Song on the deck",
    );
    await page.getByRole("button", { name: "List", exact: true }).click();
    await row("Green Song").waitFor();
  });
});
