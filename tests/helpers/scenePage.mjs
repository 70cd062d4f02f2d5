// The scene-file side of a host page: what the page has stored, the built-in scene's import at
// start-up, the copies in user_media, and the scene-file operations (built by Vite) imported
// into the page for a test to call.

import { readdirSync } from "node:fs";
import { join } from "node:path";
import { servePageModule } from "./pageModule.mjs";

/** What the page has stored under a store's key: the document's `state`. */
export function storedState(page, key) {
  return page.evaluate((key) => {
    try {
      return JSON.parse(localStorage.getItem(key) ?? "null")?.state;
    } catch {
      return undefined; // a damaged document, until its store writes it again
    }
  }, key);
}

// Copying the default scene's 36 clips takes seconds; a loaded machine may take many more
// than `eventually` waits, so this wait only gives up far beyond any healthy run.
const defaultSceneGiveUpMs = 120_000;

/** Resolves once the page's own start-up has imported the default scene. */
export async function defaultSceneImported(page) {
  const deadline = Date.now() + defaultSceneGiveUpMs;
  while (!(await storedState(page, "zelvano-settings-v2"))?.hasLoadedDefaultScene) {
    if (Date.now() > deadline) throw new Error("gave up waiting for the default scene import");
    await new Promise((later) => setTimeout(later, 100));
  }
}

/** The folder of the copies, under a host's app data folder. */
export const userMediaOf = (host) => join(host.appDataDir, "user_media");

/** Every entry of user_media (copies and anything else), sorted; none when it does not exist. */
export function userMediaEntries(host) {
  try {
    return readdirSync(userMediaOf(host)).sort();
  } catch {
    return [];
  }
}

let scenesModule = null;

/** Serves the scene-file operations for `inScenesPage`; close it after the tests. */
export async function serveScenesModule() {
  scenesModule = await servePageModule("tests/helpers/scenes-entry.ts");
  return scenesModule;
}

/** Runs `body(arg)` in the page once the scenes module is imported there as `window.scenesTest`. */
export async function inScenesPage(page, body, arg) {
  if (!scenesModule) throw new Error("serveScenesModule() first");
  await page.evaluate(async (moduleUrl) => {
    window.scenesTest ??= await import(moduleUrl);
  }, scenesModule.url);
  return page.evaluate(body, arg);
}
