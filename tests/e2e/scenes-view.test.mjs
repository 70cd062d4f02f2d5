// The scenes view in the real host, in serve mode and in the window with the same checks:
// creating scenes from the banks, search, load, edit, export and import through scripted dialog
// answers, delete, and drops on the view. The grid's columns at the window widths where they
// change are the page's own layout, checked in serve mode only.

import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import JSZip from "jszip";
import { eventually, makeTempDir, returningOperator } from "../helpers/host.mjs";
import { bankOf, padRecord } from "../helpers/padBoard.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { storedState } from "../helpers/scenePage.mjs";
import { constantWav } from "../helpers/wav.mjs";

after(stopDesktop);

const invalidFileMessage = "zelvano: message box: Invalid .zelvano file: failed to import.";
const bank = (firstLabel) => bankOf({ 0: { label: firstLabel } });
const documentOf = (state) => JSON.stringify({ state, version: 0 });

/** A returning operator whose board holds six banks, the last one named and labelled. */
const sixBankShow = {
  ...returningOperator(),
  "zelvano-pads-v3": documentOf({
    banks: [0, 1, 2, 3, 4, 5].map((n) => bank(n === 5 ? "Finale" : `First ${n}`)),
    bankMeta: { 5: { name: "Encore" } },
    activeBank: 2,
  }),
};

async function showScenes(page) {
  await page.waitFor(
    () => getComputedStyle(document.querySelector("[data-splash]")).pointerEvents === "none",
    null,
    "the splash gone",
  );
  await page.click({ role: "button", name: "Scenes", within: { role: "navigation" } });
  await page.waitForTarget('[data-view="ScenesView"]');
}

const cards = "article[data-scene-id]";
const card = (name) => ({ css: cards, has: { role: "heading", name, exact: true } });
const inCard = (name, target) => ({ ...target, within: card(name) });
const button = (name, within) => ({ role: "button", name, within });
const dialog = { role: "dialog" };
const cardTitles = (page) =>
  page.evaluate(
    (selector) => [...document.querySelectorAll(`${selector} h3`)].map((h) => h.textContent),
    cards,
  );

async function openScenesPage(carrier, t, { answers = [], storage = sixBankShow } = {}) {
  const files = makeTempDir("zelvano-scenes-view-");
  t.after(files.remove);
  const answersFile = join(files.dir, "answers.json");
  writeFileSync(answersFile, JSON.stringify(answers.map((name) => join(files.dir, name))));
  const page = await openDriver(carrier, t, { args: ["--dialog-answers", answersFile], storage });
  await showScenes(page);
  return { page, files: files.dir };
}

for (const carrier of carriers) {
  describe(`the scenes view in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    it("creates, edits, finds, loads, exports, imports and deletes scenes", async (t) => {
      const { page, files } = await openScenesPage(carrier, t, {
        answers: ["main.zelvano", "main.zelvano", "renamed.zelvano", "full.zelvano"],
      });
      const { host } = page;
      writeFileSync(join(files, "renamed.zelvano"), "just some text, renamed");
      const full = new JSZip();
      full.file("assets/a.wav", constantWav({ level: 0.5, seconds: 0.2, sampleRate: 8000 }));
      const hugeReference = `data:audio/wav;base64,${Buffer.alloc(9 << 20).toString("base64")}`;
      full.file(
        "scene.json",
        JSON.stringify({
          name: "Full",
          pads: [
            {
              ...padRecord(0),
              source: { kind: "user", name: "a", dataUrl: "asset:assets/a.wav" },
            },
            { ...padRecord(1), source: { kind: "user", name: "b", dataUrl: hugeReference } },
          ],
        }),
      );
      writeFileSync(join(files, "full.zelvano"), await full.generateAsync({ type: "nodebuffer" }));

      const create = button("Save all banks as a new scene");
      await page.click(create);
      await page.click(create);
      await eventually(async () => (await page.count(cards)) === 2, "two cards");
      assert.deepEqual(await cardTitles(page), ["Custom Scene", "Custom Scene"]);
      assert.equal(await page.count("article[data-active]"), 0);
      assert.match(await page.text(cards), /Custom • 6 Banks • 0 Pads/i);

      await page.click(button("Edit Scene", { css: cards, index: 0 }));
      assert.equal(await page.attribute(dialog, "aria-label"), 'Edit "Custom Scene"');
      await page.fill(
        { placeholder: "E.g. Main Set, Intermission...", within: dialog },
        "Main Set",
      );
      await page.click(button("Icon 🔥", dialog));
      await page.click(button("Color #EC4899", dialog));
      await page.click(button("Save Scene", dialog));
      const tile = inCard("Main Set", { css: "[data-scene-tile]" });
      assert.equal(await page.text(tile), "🔥");
      const { selector } = await page.locate(tile);
      assert.match(
        await page.evaluate(
          (s) => getComputedStyle(document.querySelector(s)).backgroundImage,
          selector,
        ),
        /rgba\(236, 72, 153, 0\.86\d*\).*rgba\(236, 72, 153, 0\.31\d*\)/,
      );

      const search = { placeholder: "Search scenes…" };
      for (const [text, count] of [
        ["main", 1],
        ["CUST", 2],
        ["no such scene", 0],
        ["", 2],
      ]) {
        await page.fill(search, text);
        assert.equal(await page.count(cards), count, `search ${JSON.stringify(text)}`);
      }

      // A fresh board of four banks; the scene brings back its six.
      await page.evaluate(() => localStorage.removeItem("zelvano-pads-v3"));
      await page.reload();
      await showScenes(page);
      await page.click(inCard("Main Set", button("Load Scene")));
      assert.equal(await page.attribute(dialog, "aria-label"), 'Load "Main Set" scene?');
      await page.waitForTarget({
        text: "This will replace all 6 banks with this scene layout.",
        within: dialog,
      });
      await page.click({ role: "button", name: "Load", exact: true, within: dialog });
      await page.waitForTarget("article[data-active]");
      assert.equal(await page.attribute(card("Main Set"), "data-active"), "true");
      await page.waitForTarget(inCard("Main Set", button("Reload")));
      const pads = await storedState(page, "zelvano-pads-v3");
      assert.equal(pads.banks.length, 6);
      assert.equal(pads.banks[5][0].label, "Finale");
      assert.equal(pads.bankMeta[5].name, "Encore");
      assert.equal(pads.activeBank, 0);

      // Export proposes the name from the scene's; the archive imports back as a card.
      await page.evaluate(() => {
        // What the page asks its host for, as the host receives it.
        const fetchFromPage = window.fetch;
        window.dialogRequests = [];
        window.fetch = (url, init) => {
          if (String(url).endsWith("dialog%7Csave")) window.dialogRequests.push(init.body);
          return fetchFromPage(url, init);
        };
      });
      await page.click(inCard("Main Set", button("Export (.zelvano)")));
      const saveRequest = await page.waitFor(
        () => window.dialogRequests[0],
        null,
        "the save dialog",
      );
      assert.equal(JSON.parse(saveRequest).options.defaultPath, "main_set.zelvano");
      await eventually(() => existsSync(join(files, "main.zelvano")), "the exported file");
      const importButton = button("Import .zelvano scene archive");
      await page.click(importButton);
      await page.waitForTarget(card("Main Set (Imported)"));

      await page.click(importButton);
      await eventually(() => host.stderr().includes(invalidFileMessage), "the message box");

      // A scene too large for storage is refused, and the operator is told.
      await page.click(importButton);
      await page.waitForTarget({ text: /Storage is full/, within: dialog });
      await eventually(
        () => host.stderr().split(invalidFileMessage).length === 3,
        "the second message box",
      );
      assert.equal(await page.count(cards), 3);
      await page.click(button("OK", dialog));

      await page.click(inCard("Main Set", button("Delete Scene")));
      assert.equal(await page.attribute(dialog, "aria-label"), 'Delete "Main Set"?');
      await page.click({ role: "button", name: "Delete", exact: true, within: dialog });
      await page.waitForTarget(card("Main Set"), { gone: true });
      assert.equal((await storedState(page, "zelvano-scenes-v2")).activeSceneId, null);
      assert.equal((await storedState(page, "zelvano-pads-v3")).banks.length, 6);

      if (carrier === "serve") {
        // Up to one, two, three and four columns from 768, 1024 and 1280 px, four at full HD;
        // from the window's least width on, every card's buttons stand in one row.
        const grid = () =>
          page.evaluate(() => {
            const list = document.querySelector("[data-scene-grid]");
            const rows = [...list.querySelectorAll("article > div:last-child")];
            // A child that starts below everything before it starts a new line.
            const lines = (row) => {
              let count = 0;
              let bottom = -Infinity;
              for (const child of row.children) {
                if (child.offsetTop >= bottom) count++;
                bottom = Math.max(bottom, child.offsetTop + child.offsetHeight);
              }
              return count;
            };
            return {
              columns: getComputedStyle(list).gridTemplateColumns.split(" ").length,
              lines: Math.max(...rows.map(lines)),
            };
          });
        const windowLeastWidth = 1200;
        for (const [width, most, least] of [
          [767, 1, 1],
          [768, 2, 1],
          [1024, 3, 1],
          [1200, 4, 2],
          [1280, 4, 2],
          [1920, 4, 4],
        ]) {
          await page.page.setViewportSize({ width, height: 900 });
          const shown = await grid();
          assert.ok(
            shown.columns >= least && shown.columns <= most,
            `${width} px: ${shown.columns}`,
          );
          if (width >= windowLeastWidth) {
            assert.equal(shown.lines, 1, `${width} px: the buttons take ${shown.lines} rows`);
          }
        }
      }
    });

    it("draws every scene icon in colour, not as a missing-glyph box", async (t) => {
      const { page } = await openScenesPage(carrier, t);
      await page.click(button("Save all banks as a new scene"));
      await page.click(button("Edit Scene", { css: cards, index: 0 }));
      await page.waitForTarget(button("Icon ✨", dialog));
      // A colour glyph keeps its own colours whatever the fill; an outline glyph or a
      // missing-glyph box takes the fill. So each icon is drawn in two fills and compared.
      const uncoloured = await page.evaluate(() => {
        const size = 64;
        const canvas = document.createElement("canvas");
        canvas.width = canvas.height = size;
        const context = canvas.getContext("2d", { willReadFrequently: true });
        const drawn = (text, font, fill) => {
          context.clearRect(0, 0, size, size);
          context.fillStyle = fill;
          context.font = `40px ${font}`;
          context.fillText(text, 8, 48);
          return context.getImageData(0, 0, size, size).data;
        };
        const choices = document.querySelectorAll('[role="dialog"] button[aria-label^="Icon "]');
        const tile = document.querySelector("[data-scene-tile]");
        return [...choices, tile]
          .filter((element) => {
            const font = getComputedStyle(element).fontFamily;
            const inBlack = drawn(element.textContent, font, "#000");
            const inRed = drawn(element.textContent, font, "#f00");
            const inked = inBlack.some((value, i) => i % 4 === 3 && value > 0);
            return !inked || inBlack.some((value, i) => value !== inRed[i]);
          })
          .map((element) => element.textContent);
      });
      assert.equal(uncoloured.length === 0 ? "" : uncoloured.join(" "), "");
    });

    it("imports scene files dropped on it and says which did not import", async (t) => {
      const { page } = await openScenesPage(carrier, t);
      const clip = constantWav({ level: 0.25, seconds: 0.2, sampleRate: 8000 });
      // Made by hand, as another tool would: deflated, "./" before the record, one bank only.
      const zip = new JSZip();
      zip.file(
        "./scene.json",
        JSON.stringify({
          name: "Dropped",
          category: "Tour",
          pads: [
            {
              ...padRecord(0, { label: "Horn" }),
              source: { kind: "user", name: "h", dataUrl: "asset:clips/h.wav" },
            },
          ],
        }),
      );
      zip.file("clips/h.wav", clip);
      const archive = await zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
      await page.evaluate(
        (files) => {
          const view = document.querySelector('[data-view="ScenesView"]');
          const transfer = new DataTransfer();
          for (const { name, bytes } of files)
            transfer.items.add(new File([new Uint8Array(bytes)], name));
          view.dispatchEvent(
            new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }),
          );
          view.dispatchEvent(
            new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }),
          );
        },
        [
          { name: "show.zelvano", bytes: [...archive] },
          { name: "notes.txt", bytes: [1, 2, 3] },
          { name: "bad.zelvano", bytes: [...Buffer.from("not an archive")] },
        ],
      );
      const dropped = card("Dropped (Imported)");
      await page.waitForTarget(dropped);
      assert.match(await page.text(dropped), /Tour • 1 Bank • 1 Pads/i);
      await page.waitForTarget({
        text: "1 of 2 scene files could not be imported: bad.zelvano.",
        within: dialog,
      });
    });
  });
}
