// Runs around every page unit test.

import { afterEach } from "vitest";

// Stored documents wait for the task's end; writing them as each test ends keeps one test's
// late write out of the next test's storage.
afterEach(() => {
  if (typeof window !== "undefined") window.dispatchEvent(new Event("pagehide"));
});
