import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { backUpDocument } from "../state/documentBackups";
import { fromDocument } from "../state/documentFailures";
import { AppErrorBoundary } from "./AppErrorBoundary";
import { cleanup, fire, mouse, render } from "../kit/testRender";

vi.mock("../state/documentBackups", () => ({
  canBackUpDocuments: () => true,
  backUpDocument: vi.fn(async () => true),
}));

const key = "zelvano-settings-v2";
const damaged = '{"state":{"themeColor":"neon glow"},"version":0}';

function StartsWithBadTheme() {
  useEffect(() => {
    // What a browser's class list says to a name with a space.
    fromDocument(key, () => {
      throw new DOMException("The token contains whitespace.", "InvalidCharacterError");
    });
  }, []);
  return <p>app</p>;
}

function FailsToDraw(): never {
  throw new Error("no deck");
}

const buttons = (container: HTMLElement) =>
  [...container.querySelectorAll("button")].map((button) => button.textContent);

const settle = () => new Promise((done) => setTimeout(done, 0));

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem(key, damaged);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the app's recovery screen", () => {
  it("names the document a start-up effect failed on and resets only it, after saving it aside", async () => {
    localStorage.setItem("zelvano-pads-v3", "{}");
    const reload = vi.fn();
    const { container } = render(
      <AppErrorBoundary reload={reload}>
        <StartsWithBadTheme />
      </AppErrorBoundary>,
    );
    const alert = container.querySelector('[role="alert"]')!;
    expect(alert.textContent).toContain("The stored settings could not be used.");
    expect(alert.textContent).toContain("InvalidCharacterError");
    expect(buttons(container)).toEqual(["Reset settings", "Reload"]);

    fire(container.querySelector("button")!, mouse("click"));
    await vi.waitFor(() => expect(reload).toHaveBeenCalled());
    expect(backUpDocument).toHaveBeenCalledWith(key, damaged);
    expect(localStorage.getItem(key)).toBeNull();
    expect(localStorage.getItem("zelvano-pads-v3")).toBe("{}");
  });

  it("keeps the document and says so when no copy can be saved", async () => {
    vi.mocked(backUpDocument).mockResolvedValueOnce(false);
    const reload = vi.fn();
    const { container } = render(
      <AppErrorBoundary reload={reload}>
        <StartsWithBadTheme />
      </AppErrorBoundary>,
    );
    fire(container.querySelector("button")!, mouse("click"));
    await vi.waitFor(() => expect(container.textContent).toContain("so it was kept"));
    await settle();
    expect(reload).not.toHaveBeenCalled();
    expect(localStorage.getItem(key)).toBe(damaged);
  });

  it("offers only a reload for a failure no document is known for", () => {
    const { container } = render(
      <AppErrorBoundary>
        <FailsToDraw />
      </AppErrorBoundary>,
    );
    expect(container.textContent).toContain("What failed: Error: no deck");
    expect(buttons(container)).toEqual(["Reload"]);
  });
});
