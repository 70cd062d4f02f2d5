// A long queue and a long library in the real page: the lists draw the rows in view, every
// entry can still be reached by scrolling, and a scroll draws only the rows it brings in.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openHostPage, returningOperator } from "../helpers/host.mjs";
import { countRendersOf } from "../helpers/reactRenders.mjs";

const entries = 10_000;

const stored = (state) => JSON.stringify({ state, version: 0 });

describe("a queue of ten thousand entries", () => {
  it("draws only the rows in view, and shows the last one once scrolled to the end", async (t) => {
    const queue = Array.from({ length: entries }, (_, n) => `track-${n}`);
    const storage = {
      ...returningOperator(),
      "zelvano-playlists-v2": stored({ queue, queueIndex: 0, panelMode: "queue" }),
    };
    const { page } = await openHostPage(t, { storage });
    await page.getByRole("button", { name: "Music", exact: true }).click();
    const rows = page.locator("[data-queue-content] [data-row-id]");
    await rows.first().waitFor();
    const drawn = await rows.count();
    assert.ok(drawn > 5 && drawn < 60, `${drawn} rows drawn`);

    // A label field open on the first row stays with that row: the rows drawn in its place
    // once scrolled away show none.
    await rows.first().locator("[data-label-button]").click();
    const labelFields = page.locator("[data-queue-content] input[aria-label=Label]");
    await labelFields.waitFor();

    const content = page.locator("[data-queue-content]");
    await content.evaluate((box) => (box.scrollTop = box.scrollHeight));
    const last = page.locator(`[data-row-id="queue-${entries - 1}-track-${entries - 1}"]`);
    await last.waitFor();
    assert.equal((await last.textContent()).trim().slice(0, 5), String(entries));
    assert.ok((await rows.count()) < 60);
    assert.equal(await labelFields.count(), 0);
    // The last row ends at the end of the scrolled box.
    const gap = await content.evaluate((box) => {
      const rowBottoms = [...box.querySelectorAll("[data-row-id]")].map(
        (row) => row.getBoundingClientRect().bottom,
      );
      return box.getBoundingClientRect().bottom - Math.max(...rowBottoms);
    });
    assert.ok(gap >= 0 && gap < 20, `${gap} px below the last row`);
  });
});

const libraryTracks = () =>
  Array.from({ length: entries }, (_, n) => ({
    id: `track-${n}`,
    title: `Song ${n}`,
    artist: `Artist ${n % 97}`,
    album: `Album ${Math.floor(n / 10)}`,
    durationSec: 120 + (n % 60),
    url: `/music/song-${n}.wav`,
    source: "imported",
    addedAt: n,
  }));

/** The page with ten thousand tracks in the library and in the queue, counting renders. */
async function openLongLibrary(t) {
  const tracks = libraryTracks();
  const storage = {
    ...returningOperator(),
    "zelvano-library-v2": stored({ tracks }),
    "zelvano-playlists-v2": stored({
      queue: tracks.map((track) => track.id),
      queueIndex: 0,
      panelMode: "queue",
    }),
  };
  const { page, context } = await openHostPage(t, { storage });
  // A queue row also carries its track's id: it counts as a queue row.
  await countRendersOf(context, [
    "data-row-id",
    "data-track-id",
    "data-library-header",
    "data-queue-content",
  ]);
  await page.reload();
  await page.getByRole("button", { name: "Music", exact: true }).click();
  await page.locator("[data-queue-content] [data-row-id]").first().waitFor();
  await page.locator("tbody tr[data-track-id]").first().waitFor();
  return page;
}

describe("scrolling ten thousand tracks and a queue of them", () => {
  it("draws again only the rows that a scroll brings into view", async (t) => {
    const page = await openLongLibrary(t);

    /**
     * Scrolls the list `scroller` down by `by` pixels a few times; after each step, once a
     * row new to the list is drawn and two more frames have passed, gives how many rows came
     * into view (told apart by `attribute`) and how many rows were drawn, new or again.
     */
    const scrollSteps = (scroller, attribute, by) =>
      page.evaluate(
        async ({ scroller, attribute, by }) => {
          const box = document.querySelector(scroller);
          const drawnIds = () =>
            [...box.querySelectorAll(`[${attribute}]`)].map((row) => row.getAttribute(attribute));
          const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
          const steps = [];
          for (let step = 0; step < 4; step++) {
            const before = new Set(drawnIds());
            const renders = window.__renders[attribute];
            const log = window.__renders.drawn.length;
            box.scrollTop += by;
            while (drawnIds().every((id) => before.has(id))) await frame();
            await frame();
            await frame();
            const entered = drawnIds().filter((id) => !before.has(id)).length;
            steps.push({
              entered,
              drawn: window.__renders[attribute] - renders,
              which: window.__renders.drawn.slice(log).join(" "),
            });
          }
          return steps;
        },
        { scroller, attribute, by },
      );

    // Ten queue rows (52 px and a 4 px gap each), then twelve library rows (40 px each).
    for (const steps of [
      await scrollSteps("[data-queue-content]", "data-row-id", 10 * 56),
      await scrollSteps("[data-library-list]", "data-track-id", 12 * 40),
    ]) {
      for (const { entered, drawn, which } of steps) {
        assert.ok(entered >= 10, `${entered} rows came into view`);
        assert.equal(drawn, entered, `${drawn} rows drawn for ${entered} new ones: ${which}`);
      }
    }
  });
});

describe("typing in the search over ten thousand tracks", () => {
  it("redraws only the library rows whose track changed, never the header or the queue", async (t) => {
    const page = await openLongLibrary(t);
    const search = page.getByPlaceholder("Search tracks, artists, albums…");
    await search.fill("Son");
    await page.locator("tbody tr[data-track-id]").first().waitFor();

    /**
     * Presses `key` in the search field and, once the field shows `expected` and two frames
     * have passed, gives the renders it caused by kind and how many drawn library rows now
     * show another track (or came or went).
     */
    const press = async (key, expected) => {
      const before = await page.evaluate(() => {
        window.__shownBefore = new Map(
          [...document.querySelectorAll("tbody tr[data-track-id]")].map((row) => [
            row,
            row.dataset.trackId,
          ]),
        );
        return { ...window.__renders, drawn: window.__renders.drawn.length };
      });
      await search.press(key);
      return page.evaluate(
        async ({ before, expected }) => {
          const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
          const field = document.querySelector("input[placeholder^='Search tracks']");
          while (field.value !== expected) await frame();
          await frame();
          await frame();
          const rows = [...document.querySelectorAll("tbody tr[data-track-id]")];
          const previous = window.__shownBefore;
          const refilled =
            rows.filter((row) => previous.get(row) !== row.dataset.trackId).length +
            [...previous.keys()].filter((row) => !rows.includes(row)).length;
          const renders = Object.fromEntries(
            ["data-track-id", "data-library-header", "data-queue-content", "data-row-id"].map(
              (name) => [name, window.__renders[name] - before[name]],
            ),
          );
          return { renders, refilled, which: window.__renders.drawn.slice(before.drawn) };
        },
        { before, expected },
      );
    };

    // Every title holds both texts, so the list stays as it is; then "Song 5" narrows it.
    for (const [key, expected, changes] of [
      ["g", "Song", false],
      ["Space", "Song ", false],
      ["5", "Song 5", true],
    ]) {
      const { renders, refilled, which } = await press(key, expected);
      assert.equal(refilled > 0, changes, `${refilled} rows refilled after "${expected}"`);
      assert.deepEqual(
        renders,
        {
          "data-track-id": refilled,
          "data-library-header": 0,
          "data-queue-content": 0,
          "data-row-id": 0,
        },
        `renders after "${expected}": ${which.join(" ")}`,
      );
    }
  });
});
