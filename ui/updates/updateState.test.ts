import { describe, expect, it } from "vitest";
import { downloadFraction, downloadPercent } from "./updateState";

describe("download progress", () => {
  it.each([
    { name: "unknown size", downloaded: 5000, total: 0, percent: null, fraction: 0 },
    { name: "nothing yet", downloaded: 0, total: 1000, percent: 0, fraction: 0 },
    { name: "rounded to the nearest", downloaded: 335, total: 1000, percent: 34, fraction: 0.335 },
    { name: "complete", downloaded: 1000, total: 1000, percent: 100, fraction: 1 },
    // A server that sends more than it announced must not push the bar past its end.
    { name: "more than announced", downloaded: 1500, total: 1000, percent: 100, fraction: 1 },
  ])("$name", ({ downloaded, total, percent, fraction }) => {
    expect(downloadPercent(downloaded, total)).toBe(percent);
    expect(downloadFraction(downloaded, total)).toBe(fraction);
  });
});
