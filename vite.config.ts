import { createHash } from "node:crypto";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, runnerImport, type Plugin } from "vite";

const fromRoot = (relative: string) => fileURLToPath(new URL(relative, import.meta.url));

const defaultSceneFileName = "default_scene.zelvano";
const defaultSceneEntry = fromRoot("./resources/default-scene/defaultScene.ts");
/** What the host embeds. */
const pageDir = fromRoot("./dist");
/** Kept between builds: the synthesised scene, and each page build before it reaches dist/. */
const cacheDir = fromRoot("./node_modules/.cache/zelvano");
const stagedPageDir = join(cacheDir, "page");

type DefaultSceneModule = typeof import("./resources/default-scene/defaultScene");

/** The default scene's archive from its generator (TypeScript, so loaded through Vite). */
async function buildDefaultScene(): Promise<{ bytes: Uint8Array; sources: string[] }> {
  const { module, dependencies } = await runnerImport<DefaultSceneModule>(defaultSceneEntry, {
    configFile: false,
    logLevel: "warn",
  });
  const bytes = await module.buildDefaultScene();
  return { bytes, sources: [defaultSceneEntry, ...dependencies, fromRoot("./package-lock.json")] };
}

const contentHash = (file: string) => createHash("sha256").update(readFileSync(file)).digest("hex");

/**
 * The default scene, synthesised again only when a file it is made from changed: making it
 * takes seconds, and it carries the time it was made, so a new one would change the page.
 */
async function cachedDefaultScene(): Promise<Uint8Array> {
  const sceneFile = join(cacheDir, defaultSceneFileName);
  const sourcesFile = `${sceneFile}.sources.json`;
  try {
    const hashes = JSON.parse(readFileSync(sourcesFile, "utf8")) as Record<string, string>;
    if (Object.entries(hashes).every(([file, hash]) => contentHash(file) === hash)) {
      return readFileSync(sceneFile);
    }
  } catch {
    // No cache yet, or a source is gone: make it anew.
  }
  const { bytes, sources } = await buildDefaultScene();
  mkdirSync(cacheDir, { recursive: true });
  writeFileSync(sceneFile, bytes);
  const hashes = Object.fromEntries(sources.map((file) => [file, contentHash(file)]));
  writeFileSync(sourcesFile, JSON.stringify(hashes, null, 2));
  return bytes;
}

// The built-in default scene is served beside the page's assets (the development server makes
// it on first request).
function defaultScene(): Plugin {
  let built: Promise<Uint8Array> | null = null;
  return {
    name: "zelvano-default-scene",
    async generateBundle() {
      const source = await cachedDefaultScene();
      this.emitFile({ type: "asset", fileName: defaultSceneFileName, source });
    },
    configureServer(server) {
      server.middlewares.use(`/${defaultSceneFileName}`, (_request, response, next) => {
        built ??= cachedDefaultScene();
        built.then((bytes) => {
          response.setHeader("Content-Type", "application/octet-stream");
          response.end(bytes);
        }, next);
      });
    },
  };
}

/** Every file below `dir`, relative to it. */
function filesBelow(dir: string): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)));
}

function sameBytes(a: string, b: string): boolean {
  if (!existsSync(b) || statSync(a).size !== statSync(b).size) return false;
  return readFileSync(a).equals(readFileSync(b));
}

/** Makes `to` hold exactly the files of `from`, writing only those whose bytes differ. */
function mirrorChangedFiles(from: string, to: string): void {
  const files = filesBelow(from);
  for (const file of files) {
    if (sameBytes(join(from, file), join(to, file))) continue;
    mkdirSync(dirname(join(to, file)), { recursive: true });
    copyFileSync(join(from, file), join(to, file));
  }
  const kept = new Set(files);
  for (const file of filesBelow(to)) if (!kept.has(file)) rmSync(join(to, file));
}

// The host build embeds dist/ and embeds again whatever is newer there. Vite writes every file
// of every build, so it builds into a staging folder and only changed files move on.
function publishChangedFiles(): Plugin {
  return {
    name: "zelvano-publish-changed",
    apply: "build",
    writeBundle() {
      mirrorChangedFiles(stagedPageDir, pageDir);
    },
  };
}

// The page lives in resources/ so that dist/index.html lands at the root the host serves;
// its scripts are under ui/, reached as "/ui/..." through the alias below.
export default defineConfig({
  root: fromRoot("./resources"),
  base: "/",
  publicDir: false,
  plugins: [react(), tailwindcss(), defaultScene(), publishChangedFiles()],
  resolve: {
    alias: [{ find: /^\/ui\//, replacement: `${fromRoot("./ui")}/` }],
  },
  build: {
    outDir: stagedPageDir,
    emptyOutDir: true,
  },
  server: {
    // `zelvano --dev` loads the page from exactly this address.
    host: "127.0.0.1",
    port: 5173,
    strictPort: true,
    fs: { allow: [fromRoot(".")] },
  },
});
