// The pad board in the real host's page: stored pad layouts to start from, and the gestures a
// test needs on the board (file drops, slider moves).

import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { eventually, openHostPage, returningOperator } from "./host.mjs";
import { openDriver } from "./pageDriver.mjs";

/** Every pad's settings until they are changed, as stored documents and scene files hold them. */
export const defaultPadSettings = {
  volume: 0.85,
  pitch: 1,
  pan: 0,
  reverb: 0,
  fadeIn: 0,
  fadeOut: 0,
  attack: 0,
  release: 0,
  startOffset: 0,
};

/** A pad record as the pads store keeps it; `dataUrl` makes it a loaded pad. */
export function padRecord(id, { dataUrl, label, mode = "one_shot", settings = {} } = {}) {
  const name = label ?? `Pad ${String(id + 1).padStart(2, "0")}`;
  return {
    id,
    source: dataUrl
      ? {
          kind: "user",
          name,
          dataUrl,
          duration: 0,
          size: "1 KB",
          date: "2026-01-01T00:00:00.000Z",
          badge: "audio/wav",
        }
      : { kind: "empty" },
    label: name,
    color: dataUrl ? "#22D3EE" : "#3B82F6",
    icon: "•",
    mode,
    settings: { ...defaultPadSettings, ...settings },
  };
}

/** A bank of 16 pads, with `loaded` (slot to options) loaded. */
export function bankOf(loaded = {}) {
  return Array.from({ length: 16 }, (_, id) =>
    loaded[id] ? padRecord(id, loaded[id]) : padRecord(id),
  );
}

/** Stored documents of a returning operator, with these banks when given. */
export function boardStorage(banks) {
  const storage = returningOperator();
  if (banks) {
    storage["zelvano-pads-v3"] = JSON.stringify({
      state: { banks, bankMeta: {}, activeBank: 0 },
      version: 0,
    });
  }
  return storage;
}

/** The host and its page at 1440x900 showing the pad board. */
export async function openBoard(t, { banks } = {}) {
  const opened = await openHostPage(t, { storage: boardStorage(banks) });
  await opened.page.setViewportSize({ width: 1440, height: 900 });
  await opened.page.locator('[data-view="PadBoard"]').waitFor();
  return opened;
}

/** The host on `carrier` (helpers/pageDriver.mjs) showing the pad board. */
export async function openBoardDriver(carrier, t, { banks } = {}) {
  const page = await openDriver(carrier, t, { storage: boardStorage(banks) });
  if (page.carrier === "serve") await page.page.setViewportSize({ width: 1440, height: 900 });
  await page.waitForTarget('[data-view="PadBoard"]');
  return page;
}

/**
 * Writes `files` (name to bytes) into the host's data home, stores `banks(pathOf)` as the pad
 * layout and reloads the page on it; `pathOf(name)` is the plain path of a written file.
 */
export async function seedBoard({ host, page }, { files = {}, banks }) {
  const pathOf = (name) => join(host.dataHome, name);
  for (const [name, bytes] of Object.entries(files)) writeFileSync(pathOf(name), bytes);
  const document = JSON.stringify({
    state: { banks: banks(pathOf), bankMeta: {}, activeBank: 0 },
    version: 0,
  });
  await page.evaluate((document) => localStorage.setItem("zelvano-pads-v3", document), document);
  await page.reload();
  // A page driver (helpers/pageDriver.mjs) or a Playwright page.
  if (page.waitForTarget) await page.waitForTarget('[data-view="PadBoard"]');
  else await page.locator('[data-view="PadBoard"]').waitFor();
  return pathOf;
}

/** The page's audio context rate, so fixtures need no resampling. */
export const contextRate = (page) =>
  page.evaluate(async () => {
    const context = new AudioContext();
    const rate = context.sampleRate;
    await context.close();
    return rate;
  });

export const cell = (page, slot) => page.locator(`[data-pad-slot="${slot}"]`);

/** The pad cell at a slot of the shown bank, as a page driver target. */
export const padCell = (slot) => `[data-pad-slot="${slot}"]`;

/** Whether the pad at a slot of the shown bank has a voice (through a page driver). */
export const sounding = (page, slot) =>
  page.evaluate(
    (selector) => document.querySelector(selector)?.dataset.active === "true",
    padCell(slot),
  );

/** Waits until the pad at a slot sounds (true) or is silent (false). */
export const untilSounding = (page, slot, wanted = true) =>
  eventually(
    async () => (await sounding(page, slot)) === wanted,
    `pad ${slot} ${wanted ? "sounding" : "silent"}`,
  );

/** The pads document as stored now. */
export const storedPads = (page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("zelvano-pads-v3")).state);

/**
 * Drops files ({name, base64, type}) on the element `target` names (through a page driver) the
 * way the system's drag and drop does: dragenter, dragover and drop with the files in a
 * DataTransfer.
 */
export async function dropFiles(page, target, files) {
  const { selector } = await page.locate(target);
  return page.evaluate(
    ({ selector, files }) => {
      const transfer = new DataTransfer();
      for (const { name, base64, type } of files) {
        const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
        transfer.items.add(new File([bytes], name, { type }));
      }
      const element = document.querySelector(selector);
      for (const type of ["dragenter", "dragover", "drop"]) {
        element.dispatchEvent(
          new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }),
        );
      }
    },
    { selector, files },
  );
}
