// The queue and playlists panel in the real app, in Chromium against the real host: library
// rows dragged onto it, rows played, reordered by dragging and labelled, the queue cleared,
// playlists made, filled, played, renamed and deleted, and the transition control.

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { eventually, makeTempDir } from "../helpers/host.mjs";
import { openToneLibrary } from "../helpers/taggedAudio.mjs";

const files = makeTempDir("zelvano-queue-");
after(() => files.remove());

const seeds = [
  { id: "t1", title: "Opening Fanfare", artist: "Brass Unit", album: "Show", frequency: 440 },
  { id: "t2", title: "Walk In", artist: "DJ Ceremony", album: "Show", frequency: 550 },
  { id: "t3", title: "Anthem", artist: "Choir", album: "Show", frequency: 660 },
  { id: "t4", title: "Break", artist: "Band", album: "Show", frequency: 770 },
];

describe("the queue and playlists panel", () => {
  let page;
  const ends = [];
  after(async () => {
    for (const end of ends.reverse()) await end();
  });

  before(async () => {
    // Tones long enough that a slow drag ends before the playing entry does.
    ({ page } = await openToneLibrary({ after: (end) => ends.push(end) }, files.dir, seeds, {
      seconds: 60,
    }));
  });

  const stored = (key) =>
    page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);
  const queueState = async () => {
    const { queue, queueIndex, isPlaying } = await stored("zelvano-playlists-v2");
    return { queue, queueIndex, isPlaying };
  };
  const libraryRow = (title) => page.locator("tbody tr[data-track-id]", { hasText: title });
  const panel = () => page.locator("[data-view=QueuePanel]");
  const content = () => page.locator("[data-queue-content]");
  const panelRows = () =>
    page.evaluate(() =>
      [...document.querySelectorAll("[data-queue-content] [data-row-id]")].map((row) => ({
        track: row.dataset.trackId,
        playing: row.dataset.playing === "true",
        text: row.querySelector("[data-row-body]").textContent,
      })),
    );
  const panelRow = (n) => page.locator("[data-queue-content] [data-row-id]").nth(n);
  const dialog = () => page.locator("[role=dialog]");

  /** A pointer drag of a row's body onto another row, past the 4-pixel start. */
  async function dragRow(from, to) {
    const source = await panelRow(from).locator("[data-row-body]").boundingBox();
    const target = await panelRow(to).boundingBox();
    await page.mouse.move(source.x + 20, source.y + source.height / 2);
    await page.mouse.down();
    await page.mouse.move(source.x + 20, source.y + source.height / 2 + 8, { steps: 4 });
    await page.mouse.move(source.x + 20, target.y + target.height / 2, { steps: 12 });
    await page.mouse.up();
  }

  it("takes library rows dropped on it; the first becomes current without playing", async () => {
    await content().getByText("Drag tracks from Music Library to build the queue").waitFor();
    await libraryRow("Walk In").dragTo(content());
    await eventually(async () => (await queueState()).queue.length === 1, "one entry");
    // A drag from a selected row carries the selection in the order it was made.
    await libraryRow("Anthem").click();
    await libraryRow("Opening Fanfare").click({ modifiers: ["Control"] });
    await libraryRow("Opening Fanfare").dragTo(content());
    await eventually(async () => (await queueState()).queue.length === 3, "three entries");
    assert.deepEqual(await queueState(), {
      queue: ["t2", "t3", "t1"],
      queueIndex: 0,
      isPlaying: false,
    });
    // The add button queues the library's selected track.
    await libraryRow("Walk In").click();
    await panel().getByTitle("Queue selected track").click();
    await eventually(async () => (await queueState()).queue.length === 4, "four entries");
    const rows = await panelRows();
    assert.deepEqual(
      rows.map((row) => row.text),
      ["Walk InDJ Ceremony", "AnthemChoir", "Opening FanfareBrass Unit", "Walk InDJ Ceremony"],
    );
  });

  it("plays a repeated track from the row clicked, and shows only that row playing", async () => {
    await panelRow(3)
      .locator("[data-row-body]")
      .click({ position: { x: 10, y: 8 } });
    await eventually(async () => (await queueState()).isPlaying, "playing");
    assert.equal((await queueState()).queueIndex, 3);
    assert.equal((await stored("zelvano-cues-v2")).currentTrackId, "t2");
    assert.deepEqual(
      (await panelRows()).map((row) => row.playing),
      [false, false, false, true],
    );
  });

  it("moves a dragged row and keeps the playing entry current, even for a track queued twice", async () => {
    // The first Walk In goes behind the playing one's neighbour: the current entry is still
    // the one that plays, not the first Walk In the new order meets.
    await dragRow(0, 2);
    await eventually(
      async () => (await queueState()).queue.join() === "t3,t1,t2,t2",
      "the new order",
    );
    assert.equal((await queueState()).queueIndex, 3);
    assert.deepEqual(
      (await panelRows()).map((row) => row.playing),
      [false, false, false, true],
    );
  });

  it("labels a track on every row of it; an empty label shows the artist again", async () => {
    await panelRow(2).locator("[data-label-button]").click();
    const field = panel().getByLabel("Label");
    await field.fill("MC Anna");
    await field.press("Enter");
    await eventually(
      async () => (await stored("zelvano-library-v2")).tracks[1].label === "MC Anna",
      "the label stored",
    );
    const texts = (await panelRows()).map((row) => row.text);
    assert.deepEqual(texts.slice(2), ["Walk InMC Anna", "Walk InMC Anna"]);
    await panelRow(3).locator("[data-label-button]").click();
    await panel().getByLabel("Label").fill("");
    await panel().getByLabel("Label").blur();
    await eventually(
      async () => !("label" in (await stored("zelvano-library-v2")).tracks[1]),
      "the label cleared",
    );
    assert.equal((await panelRows())[3].text, "Walk InDJ Ceremony");
  });

  it("asks before clearing the queue", async () => {
    await panel().getByTitle("Clear queue").click();
    await dialog().getByText("Clear queue?").waitFor();
    await dialog().getByRole("button", { name: "Cancel" }).click();
    assert.equal((await queueState()).queue.length, 4);
    await panel().getByTitle("Clear queue").click();
    await dialog().getByRole("button", { name: "Clear queue" }).click();
    await eventually(async () => (await queueState()).queueIndex === -1, "an empty queue");
    assert.deepEqual((await queueState()).queue, []);
  });

  it("creates, fills, plays, renames and deletes playlists", async () => {
    await panel().getByRole("button", { name: "Playlists" }).click();
    await content().getByText("Drop tracks here to create a playlist").waitFor();
    await libraryRow("Break").click();
    await libraryRow("Break").dragTo(content());
    await panel().getByText("New Playlist").waitFor();

    await panel().getByTitle("New Playlist").click();
    await dialog().getByText("Enter a name for your playlist").waitFor();
    await dialog().getByPlaceholder("Playlist name").fill("   ");
    await dialog().getByRole("button", { name: "Create" }).click();
    assert.equal(await dialog().count(), 1, "a blank name is refused");
    await dialog().getByPlaceholder("Playlist name").fill("  Warmup ");
    await dialog().getByPlaceholder("Playlist name").press("Enter");
    await panel().getByText("0 tracks • 0:00").waitFor();

    for (const title of ["Opening Fanfare", "Walk In", "Opening Fanfare"]) {
      await libraryRow(title).click();
      await libraryRow(title).dragTo(content());
    }
    await panel().getByText("3 tracks • 3:00").waitFor();
    const playlists = (await stored("zelvano-playlists-v2")).playlists;
    assert.deepEqual(
      playlists.map((playlist) => [playlist.name, playlist.items.map((item) => item.trackId)]),
      [
        ["New Playlist", ["t4"]],
        ["Warmup", ["t1", "t2", "t1"]],
      ],
    );

    // The third row plays from its own place in the queue it builds.
    await panelRow(2).getByRole("button", { name: "Play" }).click();
    await eventually(async () => (await queueState()).queueIndex === 2, "the third entry");
    assert.deepEqual((await queueState()).queue, ["t1", "t2", "t1"]);

    // A search numbers the rows it shows from 1.
    await panel().getByPlaceholder("Search playlist…").fill("walk");
    await eventually(async () => (await panelRows()).length === 1, "one row shown");
    await panel().getByPlaceholder("Search playlist…").fill("");

    await panel().locator("[data-playlist-toggle]").click();
    const line = (name) => panel().locator(`[data-playlist-line="${name}"]`);
    await line("Warmup").getByTitle("Rename Playlist").click();
    await panel().getByLabel("Playlist name").fill("Scrapped");
    await panel().getByLabel("Playlist name").press("Escape");
    await line("Warmup").getByTitle("Rename Playlist").click();
    await panel().getByLabel("Playlist name").fill("Doors Open");
    await panel().getByLabel("Playlist name").press("Enter");
    await line("Doors Open").waitFor();

    await line("Doors Open").getByTitle("Delete Playlist").click();
    await dialog().getByText("Delete playlist?").waitFor();
    await dialog().getByRole("button", { name: "Delete Playlist" }).click();
    await eventually(
      async () => (await stored("zelvano-playlists-v2")).playlists.length === 1,
      "one playlist left",
    );
    // The first remaining playlist is shown.
    await panel().getByText("1 track • 1:00").waitFor();
  });

  it("steps the transition mode and shows its duration only while one is set", async () => {
    const mode = panel().getByTitle("Transition Mode");
    const duration = panel().getByTitle("Transition Duration");
    const steps = [];
    for (let click = 0; click < 3; click++) {
      await mode.click();
      steps.push([
        (await stored("zelvano-settings-v2")).transitionMode,
        await mode.textContent(),
        await duration.count(),
      ]);
      if (click === 0) await duration.selectOption("8");
    }
    assert.deepEqual(steps, [
      ["fade", "FADE", 1],
      ["crossfade", "CROSSFADE", 1],
      ["none", "NONE", 0],
    ]);
    assert.equal((await stored("zelvano-settings-v2")).transitionDuration, 8);
  });
});
