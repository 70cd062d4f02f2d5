// Damaged or hand-edited stored documents in the real page, on both carriers: the app starts,
// every view and settings tab draws, each damaged value reads back repaired, and every
// document that was replaced is first saved under backups/ in the app data folder.

import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import http from "node:http";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { eventually, returningOperator } from "../helpers/host.mjs";
import { padRecord } from "../helpers/padBoard.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";

const doc = (state) => JSON.stringify({ state, version: 0 });
const pad = (id, settings = {}) => padRecord(id, { label: `Pad ${id}`, settings });
const binding = (id, extra = {}) => ({
  id,
  deviceName: "Pads",
  kind: "note",
  number: 36,
  channel: 0,
  action: "stop",
  ...extra,
});
const playlist = (id, name) => ({
  id,
  name,
  color: "#22D3EE",
  folderId: null,
  createdAt: 1,
  items: [
    { id: "i", trackId: "t", addedAt: 1 },
    { id: "i", trackId: "t", addedAt: 2 },
  ],
});
const settingsBase = { hasSeenWelcome: true, hasLoadedDefaultScene: true };

// Each show is one start: [name, documents by key, checks of the stored states once repaired].
const shows = [
  [
    "values that blanked or froze the page",
    {
      "zelvano-settings-v2":
        '{"state":{"hasSeenWelcome":true,"hasLoadedDefaultScene":true,"themeColor":"neon glow",' +
        '"masterVolume":1e999,"musicVolume":1e39,"effectBeat":-1e999,"sfxVolume":-3,' +
        '"transitionDuration":-5},"version":0}',
      "zelvano-library-v2": doc({
        tracks: [
          {
            id: "t",
            title: "Fast",
            artist: "",
            album: "",
            url: "/none.mp3",
            source: "imported",
            addedAt: 1,
            bpm: 1e9,
          },
        ],
      }),
      "zelvano-pads-v3": doc({
        banks: [[pad(3, { pitch: 0, volume: 4 }), pad("x"), pad(1), pad(1), pad(40)]],
        bankMeta: {},
        activeBank: 0,
      }),
      "zelvano-playlists-v2": doc({ playlists: [playlist("p", "One"), playlist("p", "Two")] }),
      "zelvano-midi-v2": doc({
        bindings: [
          binding("a"),
          binding("a", { action: "next", number: 37 }),
          binding("c", { action: "prev", number: 128 }),
          binding("d", { action: "play_pause", kind: "sysex" }),
          binding("e", { action: "fade_out", number: 1e300 }),
        ],
        enabled: true,
        presets: [],
      }),
      "zelvano-shortcuts-v2": doc({
        bindings: [
          { id: "stop", action: "stop", key: "KeyS" },
          { id: "next", action: "next", key: "KeyS" },
        ],
      }),
      "zelvano-cues-v2": "[1,2,3]",
    },
    {
      "zelvano-settings-v2": (state) => {
        assert.equal(state.themeColor, "blue");
        assert.equal(state.masterVolume, 0.85);
        assert.equal(state.musicVolume, 1);
        assert.equal(state.effectBeat, 0.5);
        assert.equal(state.sfxVolume, 0);
        assert.equal(state.transitionDuration, 1);
      },
      "zelvano-library-v2": (state) => assert.equal(state.tracks[0].bpm, undefined),
      "zelvano-pads-v3": (state) => {
        const [bank] = state.banks;
        assert.deepEqual(bank[0].settings.pitch, 0.5);
        assert.deepEqual(bank[0].settings.volume, 1);
        assert.equal(new Set(bank.map((entry) => entry.id)).size, bank.length);
        assert.ok(bank.every((entry) => Number.isInteger(entry.id) && entry.id <= 15));
      },
      "zelvano-playlists-v2": (state) => {
        assert.equal(new Set(state.playlists.map((entry) => entry.id)).size, 2);
        assert.equal(new Set(state.playlists[0].items.map((entry) => entry.id)).size, 2);
      },
      "zelvano-midi-v2": (state) => {
        assert.deepEqual(
          state.bindings.map((entry) => entry.action),
          ["stop", "next"],
        );
        assert.equal(new Set(state.bindings.map((entry) => entry.id)).size, 2);
      },
      "zelvano-shortcuts-v2": (state) =>
        assert.deepEqual(
          state.bindings.map(({ action, key }) => [action, key]),
          [
            ["stop", "KeyS"],
            ["next", ""],
          ],
        ),
      "zelvano-cues-v2": (state) => assert.deepEqual(state.cuesByTrack, {}),
    },
  ],
  [
    "a custom theme colour that is no colour, and a scene with an object for an icon",
    {
      "zelvano-settings-v2": doc({
        ...settingsBase,
        themeColor: "custom",
        customThemeColor: "#12345",
      }),
      "zelvano-scenes-v2": doc({
        scenes: [
          {
            id: "s",
            name: "Odd",
            description: "",
            icon: { glyph: "x" },
            color: "url(http://127.0.0.1:9/x.png)",
            category: "",
            pads: [pad(0)],
            createdAt: 1,
          },
        ],
        activeSceneId: null,
      }),
    },
    {
      "zelvano-settings-v2": (state) => {
        assert.equal(state.themeColor, "custom");
        assert.equal(state.customThemeColor, "#3B82F6");
      },
      "zelvano-scenes-v2": (state) => {
        assert.equal(state.scenes[0].icon, "");
        assert.equal(state.scenes[0].color, "");
      },
    },
  ],
];

const views = ["Music", "Pads", "Scenes", "Settings"];
const settingsTabs = ["Appearance", "Audio", "MIDI", "Shortcuts", "About"];
const failureShown = { css: '[role="alert"]', text: /could not be shown|ran into a problem/ };

const storedState = (page, key) =>
  page.evaluate((name) => JSON.parse(localStorage.getItem(name) ?? "null")?.state, key);

/** Names of the saved copies, once one per key is there. */
function backupsFor(appDataDir, keys) {
  return eventually(
    () => {
      let names = [];
      try {
        names = readdirSync(join(appDataDir, "backups"));
      } catch {
        return null;
      }
      return keys.every((key) => names.some((name) => name.startsWith(`${key}-`))) ? names : null;
    },
    `backups of ${keys.join(", ")}`,
  );
}

/** A server on another loopback port that counts what it is asked for. */
async function countingServer(t) {
  const server = http.createServer((_request, response) => {
    server.requests++;
    response.writeHead(404);
    response.end();
  });
  server.requests = 0;
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  t.after(() => new Promise((closed) => server.close(closed)));
  return server;
}

for (const carrier of carriers) {
  describe(`damaged stored documents (${carrier})`, () => {
    after(stopDesktop);

    it("never fetches a stored cover from elsewhere: the track shows its placeholder", async (t) => {
      const elsewhere = await countingServer(t);
      const cover = `http://127.0.0.1:${elsewhere.address().port}/cover.png`;
      const track = { id: "t", title: "Far", artist: "", album: "", url: "/none.mp3" };
      const page = await openDriver(carrier, t, {
        storage: {
          ...returningOperator(),
          "zelvano-library-v2": doc({
            tracks: [{ ...track, source: "imported", addedAt: 1, coverArt: cover }],
          }),
        },
      });
      await page.click({ role: "button", name: "Music", within: "nav" });
      await page.waitForTarget({ css: '[data-track-id="t"]', text: "Far" });
      await page.frames(5);
      assert.equal(await page.count('[data-track-id="t"] img'), 0);
      // The repaired library is written back once the start-up's work is done.
      await eventually(
        async () => !("coverArt" in (await storedState(page, "zelvano-library-v2")).tracks[0]),
        "the stored cover dropped",
      );
      assert.equal(elsewhere.requests, 0);
    });

    for (const [name, documents, checks] of shows) {
      it(`start with ${name}, draw every view and read back repaired`, async (t) => {
        const storage = { "zelvano-cleaned-v2": "true", ...documents };
        const page = await openDriver(carrier, t, { storage });
        await page.waitForTarget("nav");

        for (const view of views) {
          await page.click({ role: "button", name: view, within: "nav" });
          assert.equal(await page.count(failureShown), 0, `the ${view} view draws`);
        }
        for (const tab of settingsTabs) {
          await page.click({ role: "tab", name: tab });
          await page.waitForTarget({ role: "tab", name: tab, css: '[aria-selected="true"]' });
          assert.equal(await page.count(failureShown), 0, `the ${tab} tab draws`);
        }

        // The replaced documents are saved aside, then rewritten repaired.
        await backupsFor(page.host.appDataDir, Object.keys(documents));
        for (const [key, check] of Object.entries(checks)) {
          await eventually(
            async () =>
              (await page.evaluate((name) => localStorage.getItem(name), key)) !== documents[key],
            `${key} rewritten`,
          );
          check(await storedState(page, key));
        }
      });
    }
  });
}
