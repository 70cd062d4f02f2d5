// What the operator sees at the window's default size, in serve mode and in the window with the
// same checks: every hot cue in reach, right-click menus inside the window, and light mode's
// small coloured text and option lists readable in every theme colour.

import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import { makeTempDir, returningOperator } from "../helpers/host.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { libraryTrack } from "../helpers/taggedAudio.mjs";

after(stopDesktop);

const defaultSize = { width: 1440, height: 900 };
const themeColors = ["blue", "red", "green", "purple", "orange"];
const storedDocument = (state) => JSON.stringify({ state, version: 0 });

async function openAtDefaultSize(carrier, t, storage) {
  const page = await openDriver(carrier, t, { storage });
  if (page.carrier === "serve") await page.page.setViewportSize(defaultSize);
  await page.waitFor(
    () => getComputedStyle(document.querySelector("[data-splash]")).pointerEvents === "none",
    null,
    "the splash gone",
  );
  return page;
}

const showView = (page, name) =>
  page.click({ role: "button", name, exact: true, within: { role: "navigation" } });

/**
 * In the page: the WCAG contrast of the text of each element that `selector` finds (and whose
 * text is `text`, when given) against what lies behind it, with the
 * translucent backgrounds of it and its ancestors laid over the nearest opaque one. Colours of
 * any CSS form are read back through a canvas. Self-contained: it is sent to the page.
 */
function contrastsInPage({ selector, text: only }) {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 1;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  const painted = (layers) => {
    context.globalCompositeOperation = "copy";
    context.fillStyle = "#fff";
    context.fillRect(0, 0, 1, 1);
    context.globalCompositeOperation = "source-over";
    for (const layer of layers) {
      context.fillStyle = layer;
      context.fillRect(0, 0, 1, 1);
    }
    return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  };
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((value) => {
      const share = value / 255;
      return share <= 0.03928 ? share / 12.92 : ((share + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const isOpaque = (colour) => {
    context.clearRect(0, 0, 1, 1);
    context.fillStyle = colour;
    context.fillRect(0, 0, 1, 1);
    return context.getImageData(0, 0, 1, 1).data[3] === 255;
  };
  const probe = document.body.appendChild(document.createElement("div"));
  probe.style.backgroundColor = "Canvas";
  const schemeCanvas = getComputedStyle(probe).backgroundColor;
  probe.remove();
  const layersBehind = (element) => {
    // An option list is the platform's own picker, drawn on the colour scheme's canvas.
    if (element.tagName === "OPTION") {
      return [schemeCanvas, getComputedStyle(element).backgroundColor];
    }
    const layers = [];
    for (let at = element; at; at = at.parentElement) {
      const colour = getComputedStyle(at).backgroundColor;
      layers.unshift(colour);
      if (isOpaque(colour)) break;
    }
    return layers;
  };
  const elements = [...document.querySelectorAll(selector)].filter(
    (element) => only === undefined || element.textContent.trim().toLowerCase() === only,
  );
  return elements.map((element) => {
    const backgrounds = layersBehind(element);
    const text = luminance(painted([getComputedStyle(element).color]));
    const behind = luminance(painted(backgrounds));
    const ratio = (Math.max(text, behind) + 0.05) / (Math.min(text, behind) + 0.05);
    return { text: element.textContent.trim(), ratio: Math.round(ratio * 10) / 10 };
  });
}

for (const carrier of carriers) {
  describe(`the default window size in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    it("shows all eight hot cues without scrolling", async (t) => {
      const page = await openAtDefaultSize(carrier, t, returningOperator());
      const fit = await page.evaluate(() => {
        const row = document.querySelector('[role="group"][aria-label="Hotcues"]');
        const box = row.getBoundingClientRect();
        const slots = [...row.querySelectorAll("button")].map((slot) =>
          slot.getBoundingClientRect(),
        );
        return {
          slots: slots.length,
          scrolls: row.scrollWidth > row.clientWidth,
          outside: slots.filter((slot) => slot.right > box.right + 0.5).length,
        };
      });
      assert.deepEqual(fit, { slots: 8, scrolls: false, outside: 0 });
    });

    it("opens a right-click menu near the window's bottom inside the window", async (t) => {
      const tracks = Array.from({ length: 30 }, (_, n) => libraryTrack(`t${n}`, `/no/t${n}.wav`));
      const page = await openAtDefaultSize(carrier, t, {
        ...returningOperator(),
        "zelvano-library-v2": storedDocument({ tracks }),
      });
      await showView(page, "Music");
      await page.waitForTarget("[data-view=MusicLibraryView] tbody tr[data-track-id]");
      // The lowest row the library shows whole, just above the mixer bar.
      const lowest = await page.evaluate(() => {
        const rows = [...document.querySelectorAll("tbody tr[data-track-id]")];
        const list = rows[0].closest(".overflow-y-auto, .overflow-auto").getBoundingClientRect();
        return rows.filter((row) => row.getBoundingClientRect().bottom <= list.bottom).pop().dataset
          .trackId;
      });
      await page.click(`tr[data-track-id="${lowest}"]`, { button: "right" });
      await page.waitForTarget({ role: "menu" });
      const placed = await page.evaluate(() => {
        const box = document.querySelector('[role="menu"]').getBoundingClientRect();
        return {
          inside:
            box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
          box: [box.left, box.top, box.right, box.bottom].map(Math.round),
          window: [innerWidth, innerHeight],
        };
      });
      assert.ok(placed.inside, JSON.stringify(placed));
    });

    it("keeps small coloured text and option lists readable in light mode", async (t) => {
      const files = makeTempDir("zelvano-fit-");
      t.after(files.remove);
      const library = storedDocument({
        tracks: [libraryTrack("t1", `${files.dir}/t1.wav`, { album: "Show" })],
      });
      const page = await openAtDefaultSize(carrier, t, {
        ...returningOperator({ colorMode: "light" }),
        "zelvano-library-v2": library,
      });
      const unreadable = [];
      for (const themeColor of themeColors) {
        await page.evaluate((color) => {
          const stored = JSON.parse(localStorage.getItem("zelvano-settings-v2"));
          stored.state.themeColor = color;
          localStorage.setItem("zelvano-settings-v2", JSON.stringify(stored));
        }, themeColor);
        await page.reload();
        await showView(page, "Music");
        await page.waitForTarget({ text: /^imported$/i, within: "tr[data-track-id]" });
        const shown = [
          ...(await page.evaluate(contrastsInPage, {
            selector: "tr[data-track-id] span",
            text: "imported",
          })),
          ...(await page.evaluate(contrastsInPage, { selector: "select option" })),
        ];
        assert.ok(shown.length > 3, `${themeColor}: badges and options found`);
        for (const { text, ratio } of shown) {
          if (ratio < 4.5) unreadable.push(`${themeColor} "${text}" ${ratio}:1`);
        }
      }
      assert.deepEqual(unreadable, []);
    });
  });
}
