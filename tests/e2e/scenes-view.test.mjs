// The scenes view in the real host (serve mode) and Chromium: creating scenes from the banks,
// search, load, edit, export and import through scripted dialog answers, delete, drops on the
// view, and the grid's columns at the window widths where they change.

import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import JSZip from "jszip";
import { eventually, makeTempDir, openHostPage } from "../helpers/host.mjs";
import { defaultPadSettings as defaultSettings, storedState } from "../helpers/scenePage.mjs";
import { constantWav } from "../helpers/wav.mjs";

const invalidFileMessage = "zelvano: message box: Invalid .zelvano file: failed to import.";
const defaultPad = (id, label = `Pad ${String(id + 1).padStart(2, "0")}`) => ({
  id,
  source: { kind: "empty" },
  label,
  color: "#3B82F6",
  icon: "•",
  mode: "one_shot",
  settings: defaultSettings,
});
const bank = (firstLabel) =>
  Array.from({ length: 16 }, (_, id) => defaultPad(id, id === 0 ? firstLabel : undefined));
const documentOf = (state) => JSON.stringify({ state, version: 0 });

/** A returning operator whose board holds six banks, the last one named and labelled. */
const sixBankShow = {
  "zelvano-cleaned-v2": "true",
  "zelvano-settings-v2": documentOf({ hasSeenWelcome: true, hasLoadedDefaultScene: true }),
  "zelvano-pads-v3": documentOf({
    banks: [0, 1, 2, 3, 4, 5].map((n) => bank(n === 5 ? "Finale" : `First ${n}`)),
    bankMeta: { 5: { name: "Encore" } },
    activeBank: 2,
  }),
};

async function showScenes(page) {
  await page.waitForFunction(
    () => getComputedStyle(document.querySelector("[data-splash]")).pointerEvents === "none",
  );
  await page.getByRole("navigation").getByRole("button", { name: "Scenes" }).click();
  await page.locator('[data-view="ScenesView"]').waitFor();
}

const cards = (page) => page.locator("article[data-scene-id]");
const card = (page, name) =>
  cards(page).filter({ has: page.getByRole("heading", { name, exact: true }) });
const dialog = (page) => page.getByRole("dialog");

async function openScenesPage(t, { answers = [], storage = sixBankShow } = {}) {
  const files = makeTempDir("zelvano-scenes-view-");
  t.after(files.remove);
  const answersFile = join(files.dir, "answers.json");
  writeFileSync(answersFile, JSON.stringify(answers.map((name) => join(files.dir, name))));
  const opened = await openHostPage(t, { args: ["--dialog-answers", answersFile], storage });
  await showScenes(opened.page);
  return { ...opened, files: files.dir };
}

describe("the scenes view", () => {
  it("creates, edits, finds, loads, exports, imports and deletes scenes", async (t) => {
    const { host, page, files } = await openScenesPage(t, {
      answers: ["main.zelvano", "main.zelvano", "renamed.zelvano", "full.zelvano"],
    });
    writeFileSync(join(files, "renamed.zelvano"), "just some text, renamed");
    const full = new JSZip();
    full.file("assets/a.wav", constantWav({ level: 0.5, seconds: 0.2, sampleRate: 8000 }));
    const hugeReference = `data:audio/wav;base64,${Buffer.alloc(9 << 20).toString("base64")}`;
    full.file(
      "scene.json",
      JSON.stringify({
        name: "Full",
        pads: [
          { ...defaultPad(0), source: { kind: "user", name: "a", dataUrl: "asset:assets/a.wav" } },
          { ...defaultPad(1), source: { kind: "user", name: "b", dataUrl: hugeReference } },
        ],
      }),
    );
    writeFileSync(join(files, "full.zelvano"), await full.generateAsync({ type: "nodebuffer" }));

    const create = page.getByRole("button", { name: "Save all banks as a new scene" });
    await create.click();
    await create.click();
    assert.equal(await cards(page).count(), 2);
    assert.deepEqual(await cards(page).locator("h3").allTextContents(), [
      "Custom Scene",
      "Custom Scene",
    ]);
    assert.equal(await page.locator("article[data-active]").count(), 0);
    assert.match(await cards(page).first().textContent(), /Custom • 6 Banks • 0 Pads/i);

    await cards(page).first().getByRole("button", { name: "Edit Scene" }).click();
    assert.equal(await dialog(page).getAttribute("aria-label"), 'Edit "Custom Scene"');
    await dialog(page).getByPlaceholder("E.g. Main Set, Intermission...").fill("Main Set");
    await dialog(page).getByRole("button", { name: "Icon 🔥" }).click();
    await dialog(page).getByRole("button", { name: "Color #EC4899" }).click();
    await dialog(page).getByRole("button", { name: "Save Scene" }).click();
    const main = card(page, "Main Set");
    const tile = main.locator("[data-scene-tile]");
    assert.equal(await tile.textContent(), "🔥");
    assert.match(
      await tile.evaluate((element) => getComputedStyle(element).backgroundImage),
      /rgba\(236, 72, 153, 0\.86\d*\).*rgba\(236, 72, 153, 0\.31\d*\)/,
    );

    const search = page.getByPlaceholder("Search scenes…");
    for (const [text, count] of [
      ["main", 1],
      ["CUST", 2],
      ["no such scene", 0],
      ["", 2],
    ]) {
      await search.fill(text);
      assert.equal(await cards(page).count(), count, `search ${JSON.stringify(text)}`);
    }

    // A fresh board of four banks; the scene brings back its six.
    await page.evaluate(() => localStorage.removeItem("zelvano-pads-v3"));
    await page.reload();
    await showScenes(page);
    await main.getByRole("button", { name: "Load Scene" }).click();
    assert.equal(await dialog(page).getAttribute("aria-label"), 'Load "Main Set" scene?');
    await dialog(page).getByText("This will replace all 6 banks with this scene layout.").waitFor();
    await dialog(page).getByRole("button", { name: "Load", exact: true }).click();
    await main.locator("[data-active]").or(page.locator("article[data-active]")).first().waitFor();
    assert.equal(await main.getAttribute("data-active"), "true");
    await main.getByRole("button", { name: "Reload" }).waitFor();
    const pads = await storedState(page, "zelvano-pads-v3");
    assert.equal(pads.banks.length, 6);
    assert.equal(pads.banks[5][0].label, "Finale");
    assert.equal(pads.bankMeta[5].name, "Encore");
    assert.equal(pads.activeBank, 0);

    // Export proposes the name from the scene's; the archive imports back as a card.
    const saveRequest = page.waitForRequest((request) => request.url().endsWith("dialog%7Csave"));
    await main.getByRole("button", { name: "Export (.zelvano)" }).click();
    assert.equal(
      JSON.parse((await saveRequest).postData()).options.defaultPath,
      "main_set.zelvano",
    );
    await eventually(() => existsSync(join(files, "main.zelvano")), "the exported file");
    const importButton = page.getByRole("button", { name: "Import .zelvano scene archive" });
    await importButton.click();
    await card(page, "Main Set (Imported)").waitFor();

    await importButton.click();
    await eventually(() => host.stderr().includes(invalidFileMessage), "the message box");

    // A scene too large for storage is refused, and the operator is told.
    await importButton.click();
    await dialog(page)
      .getByText(/Storage is full/)
      .waitFor();
    await eventually(
      () => host.stderr().split(invalidFileMessage).length === 3,
      "the second message box",
    );
    assert.equal(await cards(page).count(), 3);
    await dialog(page).getByRole("button", { name: "OK" }).click();

    await main.getByRole("button", { name: "Delete Scene" }).click();
    assert.equal(await dialog(page).getAttribute("aria-label"), 'Delete "Main Set"?');
    await dialog(page).getByRole("button", { name: "Delete", exact: true }).click();
    await main.waitFor({ state: "detached" });
    assert.equal((await storedState(page, "zelvano-scenes-v2")).activeSceneId, null);
    assert.equal((await storedState(page, "zelvano-pads-v3")).banks.length, 6);

    // One, two, three and four columns from 768, 1024 and 1280 px.
    const columns = () =>
      page
        .locator("[data-scene-grid]")
        .evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(" ").length);
    for (const [width, count] of [
      [767, 1],
      [768, 2],
      [1024, 3],
      [1280, 4],
    ]) {
      await page.setViewportSize({ width, height: 900 });
      assert.equal(await columns(), count, `${width} px`);
    }
  });

  it("imports scene files dropped on it and says which did not import", async (t) => {
    const { page } = await openScenesPage(t);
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
            ...defaultPad(0, "Horn"),
            source: { kind: "user", name: "h", dataUrl: "asset:clips/h.wav" },
          },
        ],
      }),
    );
    zip.file("clips/h.wav", clip);
    const archive = await zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
    await page.locator('[data-view="ScenesView"]').evaluate(
      (view, files) => {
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
    const dropped = card(page, "Dropped (Imported)");
    await dropped.waitFor();
    assert.match(await dropped.textContent(), /Tour • 1 Bank • 1 Pads/i);
    await dialog(page)
      .getByText("1 of 2 scene files could not be imported: bad.zelvano.")
      .waitFor();
  });
});
