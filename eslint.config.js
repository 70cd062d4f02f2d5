import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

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
