import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

// Page unit tests sit next to their modules; end-to-end tests run under `node --test`.
export default defineConfig({
  plugins: [react()],
  test: {
    environment: "happy-dom",
    include: ["ui/**/*.test.{ts,tsx}"],
    setupFiles: ["ui/testSetup.ts"],
    exclude: ["tests/e2e/**", "node_modules/**", "dist/**"],
  },
});
