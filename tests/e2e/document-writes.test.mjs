// When the page writes its stored documents, in both carriers: a change that touches no stored
// field writes nothing, and a change made in the same moment as the quit is there after it.

import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import { carriers, clickByText, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";

after(stopDesktop);

const searchField = 'input[placeholder="Search tracks, artists, albums…"]';

/** The page on the library view, welcome card dismissed. */
async function openLibrary(page) {
  await page.waitFor(() => document.querySelector("nav[aria-label=Views]") !== null);
  if (await page.evaluate(() => document.body.textContent.includes("Enter Workspace"))) {
    await page.evaluate(clickByText, { text: "Enter Workspace" });
    await page.waitFor(() => !document.body.textContent.includes("Enter Workspace"));
  }
  await page.evaluate(clickByText, { text: "Music", scope: "nav[aria-label=Views]" });
  await page.waitFor(() => document.querySelector("[data-view=MusicLibraryView]") !== null);
}

/** Counts the page's writes to local storage by key from now on. */
function countWrites() {
  const writes = {};
  const write = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    writes[key] = (writes[key] ?? 0) + 1;
    return write.call(this, key, value);
  };
  window.__documentWrites = writes;
}

/** The writes so far, once two more frames have passed (a waiting write is made sooner). */
function writesAfterTwoFrames() {
  return new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done(window.__documentWrites))),
  );
}

const storedPanelMode = () =>
  JSON.parse(localStorage.getItem("zelvano-playlists-v2") ?? "null")?.state?.panelMode ?? null;

for (const carrier of carriers) {
  describe(`stored documents in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    it("are not written for a change outside them, and a change just before the quit is kept", async (t) => {
      const page = await openDriver(carrier, t);
      await openLibrary(page);
      await page.evaluate(countWrites);

      // The search text is no stored field: typing writes nothing.
      await page.fill(searchField, "no such track");
      await page.waitFor((text) => document.body.textContent.includes(text), "No tracks match");
      const quiet = await page.evaluate(writesAfterTwoFrames);
      assert.deepEqual(quiet, {}, JSON.stringify(quiet));

      // A stored change and the quit in one task: nothing else runs between them.
      assert.notEqual(await page.evaluate(storedPanelMode), "playlist");
      await page.click('header button[aria-label="Close"]');
      await page.waitForTarget({ role: "button", name: "Quit Zelvano", exact: true });
      await page
        .evaluate(() => {
          const press = (scope, text) => {
            const button = [...document.querySelectorAll(`${scope} button`)].find(
              (candidate) => candidate.textContent.trim() === text,
            );
            button?.click();
            return Boolean(button);
          };
          return press("[data-view=QueuePanel]", "Playlists") && press("body", "Quit Zelvano");
        })
        .catch(() => {});
      const { code } = await page.host.exited;
      assert.equal(code, 0, page.host.stderr());

      const again = await page.relaunch();
      await again.waitFor(() => document.querySelector("nav[aria-label=Views]") !== null);
      assert.equal(await again.evaluate(storedPanelMode), "playlist");
    });
  });
}
