import { afterEach, describe, expect, it, vi } from "vitest";
import { loadableUrl } from "./assetUrl";

describe("loadableUrl", () => {
  afterEach(() => {
    delete window.__ZELVANO_INTERNALS__;
  });

  it("re-homes an asset URL from the other transport to this run's asset base", async () => {
    // Whether the page is in the host is fixed when it loads: a fresh module, as at a page load.
    vi.resetModules();
    window.__ZELVANO_INTERNALS__ = {
      assetBase: "http://127.0.0.1:4000/__asset/",
    } as NonNullable<Window["__ZELVANO_INTERNALS__"]>;
    const { loadableUrl } = await import("./assetUrl");
    expect(loadableUrl("asset://localhost/%2Fm%2Fa%20b.wav")).toBe(
      "http://127.0.0.1:4000/__asset/%2Fm%2Fa%20b.wav",
    );
    expect(loadableUrl("blob:x")).toBe("blob:x");
  });

  it("leaves every reference alone outside the host", () => {
    expect(loadableUrl("asset://localhost/%2Fm.wav")).toBe("asset://localhost/%2Fm.wav");
  });
});
