// A long queue in the real page: the panel draws the rows in view, and every entry can still
// be reached by scrolling.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openHostPage, returningOperator } from "../helpers/host.mjs";

const entries = 10_000;

describe("a queue of ten thousand entries", () => {
  it("draws only the rows in view, and shows the last one once scrolled to the end", async (t) => {
    const queue = Array.from({ length: entries }, (_, n) => `track-${n}`);
    const storage = {
      ...returningOperator(),
      "zelvano-playlists-v2": JSON.stringify({
        state: { queue, queueIndex: 0, panelMode: "queue" },
        version: 0,
      }),
    };
    const { page } = await openHostPage(t, { storage });
    await page.getByRole("button", { name: "Music", exact: true }).click();
    const rows = page.locator("[data-queue-content] [data-row-id]");
    await rows.first().waitFor();
    const drawn = await rows.count();
    assert.ok(drawn > 5 && drawn < 60, `${drawn} rows drawn`);

    const content = page.locator("[data-queue-content]");
    await content.evaluate((box) => (box.scrollTop = box.scrollHeight));
    const last = page.locator(`[data-row-id="queue-${entries - 1}-track-${entries - 1}"]`);
    await last.waitFor();
    assert.equal((await last.textContent()).trim().slice(0, 5), String(entries));
    assert.ok((await rows.count()) < 60);
    // The last row ends at the end of the scrolled box.
    const gap = await content.evaluate((box) => {
      const row = box.querySelector("[data-row-id]:last-child").getBoundingClientRect();
      return box.getBoundingClientRect().bottom - row.bottom;
    });
    assert.ok(gap >= 0 && gap < 20, `${gap} px below the last row`);
  });
});
