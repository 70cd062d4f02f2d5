import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "../kit/testRender";
import { DEFAULT_SETTINGS, useSettings, type WaveformStyle } from "../state/settings";
import { AppearanceSettings } from "./AppearanceSettings";

afterEach(() => {
  cleanup();
  useSettings.setState({ waveformStyle: DEFAULT_SETTINGS.waveformStyle });
});

const chosenStyles = (container: HTMLElement) =>
  [...container.querySelectorAll('button[aria-pressed="true"]')]
    .map((button) => button.textContent)
    .filter((text) => ["Solid Theme", "Spectral", "3-Band", "Fire", "Ice"].includes(text ?? ""));

describe("waveform style choice", () => {
  it.each([
    ["prism", "Spectral"], // the stored default draws as spectral, so it shows as that
    ["", "Spectral"],
    ["unknown", "Spectral"],
    ["fire", "Fire"],
    ["solid", "Solid Theme"],
  ])("stored %j shows %s chosen", (stored, shown) => {
    act(() => useSettings.setState({ waveformStyle: stored as WaveformStyle }));
    const { container } = render(<AppearanceSettings />);
    expect(chosenStyles(container)).toEqual([shown]);
  });
});
