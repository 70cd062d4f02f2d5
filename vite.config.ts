import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, runnerImport, type Plugin } from "vite";

const fromRoot = (relative: string) => fileURLToPath(new URL(relative, import.meta.url));

const defaultSceneFileName = "default_scene.zelvano";

type DefaultSceneModule = typeof import("./resources/default-scene/defaultScene");

/** The default scene's archive from its generator (TypeScript, so loaded through Vite). */
async function buildDefaultScene(): Promise<Uint8Array> {
  const { module } = await runnerImport<DefaultSceneModule>(
    fromRoot("./resources/default-scene/defaultScene.ts"),
    { configFile: false, logLevel: "warn" },
  );
  return module.buildDefaultScene();
}

// The built-in default scene is synthesised at build time and served beside the page's assets
// (the development server makes it on first request).
function defaultScene(): Plugin {
  let built: Promise<Uint8Array> | null = null;
  return {
    name: "zelvano-default-scene",
    async generateBundle() {
      const source = await buildDefaultScene();
      this.emitFile({ type: "asset", fileName: defaultSceneFileName, source });
    },
    configureServer(server) {
      server.middlewares.use(`/${defaultSceneFileName}`, (_request, response, next) => {
        built ??= buildDefaultScene();
        built.then((bytes) => {
          response.setHeader("Content-Type", "application/octet-stream");
          response.end(bytes);
        }, next);
      });
    },
  };
}

// The page lives in resources/ so that dist/index.html lands at the root the host serves;
// its scripts are under ui/, reached as "/ui/..." through the alias below.
export default defineConfig({
  root: fromRoot("./resources"),
  base: "/",
  publicDir: false,
  plugins: [react(), tailwindcss(), defaultScene()],
  resolve: {
    alias: [{ find: /^\/ui\//, replacement: `${fromRoot("./ui")}/` }],
  },
  build: {
    outDir: fromRoot("./dist"),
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
