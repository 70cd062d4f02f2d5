import { fileURLToPath } from "node:url";
import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";
import { pageLayersPlugin } from "./scripts/eslint-page-layers.js";

export default defineConfig(
  { ignores: ["dist/", "build*/", "node_modules/", "test-results/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    // A leading underscore marks a value left out on purpose (rest destructuring, unused params).
    rules: {
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", ignoreRestSiblings: true },
      ],
    },
  },
  {
    files: ["ui/**/*.{ts,tsx}"],
    extends: [reactHooks.configs.flat.recommended],
    languageOptions: { globals: globals.browser },
    // ui/README.md: the page's layers, lowest first; nothing imports from above its own.
    plugins: { layers: pageLayersPlugin(fileURLToPath(new URL("./ui", import.meta.url))) },
    rules: { "layers/imports": "error" },
  },
  {
    files: [
      "tests/**/*.{js,mjs,ts}",
      "*.config.{js,ts}",
      "scripts/**/*.{js,mjs}",
      "bench/**/*.{js,mjs}",
    ],
    languageOptions: { globals: globals.node },
  },
  {
    // Functions handed to page.evaluate run in the browser.
    files: ["tests/e2e/**/*.{js,mjs,ts}", "tests/helpers/**/*.{js,mjs,ts}"],
    languageOptions: { globals: globals.browser },
  },
);
