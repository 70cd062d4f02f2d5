import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

const fromRoot = (relative: string) => fileURLToPath(new URL(relative, import.meta.url));

// The page lives in resources/ so that dist/index.html lands at the root the host serves;
// its scripts are under ui/, reached as "/ui/..." through the alias below.
export default defineConfig({
  root: fromRoot("./resources"),
  base: "/",
  publicDir: false,
  plugins: [react(), tailwindcss()],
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
