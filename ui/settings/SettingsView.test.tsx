import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { musicPlayer } from "../music";
import { sfxEngine } from "../audio/sfxEngine";
import { cleanup, render } from "../kit/testRender";
import { useSettings } from "../state/settings";
import { useView } from "../state/view";
import { SettingsView } from "./SettingsView";

afterEach(cleanup);

const selectedTab = (container: HTMLElement) =>
  container.querySelector('[role="tab"][aria-selected="true"]')?.textContent;

describe("settings screen", () => {
  it("opens a named tab once and clears the request, also while shown", () => {
    useView.setState({ view: "settings", settingsTab: "shortcuts" });
    const { container } = render(<SettingsView />);
    expect(selectedTab(container)).toBe("Shortcuts");
    expect(useView.getState().settingsTab).toBeUndefined();
    expect(useView.getState().view).toBe("settings");

    act(() => useView.getState().setView("settings", "audio"));
    expect(selectedTab(container)).toBe("Audio");
    expect(useView.getState().settingsTab).toBeUndefined();
  });

  it("copies the stored ducking and vinyl times into the engines while shown", () => {
    useView.setState({ view: "settings", settingsTab: undefined });
    useSettings.setState({ duckAmount: 0.2, duckAttack: 0.01, duckRelease: 1.5 });
    render(<SettingsView />);
    expect([sfxEngine.duckAmount, sfxEngine.duckAttack, sfxEngine.duckRelease]).toEqual([
      0.2, 0.01, 1.5,
    ]);
    act(() => useSettings.getState().set("duckAmount", 0.6));
    expect(sfxEngine.duckAmount).toBe(0.6);
    act(() => useSettings.getState().set("vinylStopTime", 0));
    expect(musicPlayer.vinylStopTime).toBe(0);
    act(() => useSettings.setState({ vinylStartTime: undefined as unknown as number }));
    expect(musicPlayer.vinylStartTime).toBe(0.3);
  });
});
