import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "../kit/testRender";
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
});
