import { afterEach, describe, expect, it } from "vitest";
import { Icons } from "./icons";
import { cleanup, render } from "./testRender";

afterEach(cleanup);

const names =
  `Play Pause Stop SkipBack SkipForward Volume Mute Plus Minus X Search Music Grid Settings
  ChevronLeft ChevronRight ChevronDown ChevronUp Upload Download Trash Edit Save Folder FolderPlus
  ListMusic Layers Piano AudioWave StopCircle Power Check Move AlertCircle Shuffle Repeat RepeatOne
  Star Clock Mic Mic2 Keyboard Activity Zap AlertTriangle Disc Heart Eye EyeOff ArrowRight
  MoreHorizontal Crowd Trophy Bell Sparkles TrendUp Whistle Bomb ThumbsDown Smile Bullhorn`.split(
    /\s+/,
  );

describe("Icons", () => {
  it("holds every named drawing", () => {
    expect(Object.keys(Icons).sort()).toEqual([...names].sort());
  });

  it.each(Object.entries(Icons))(
    "%s draws a 24-unit outline at 16 px by default",
    (_name, Draw) => {
      const svg = render(<Draw />).container.querySelector("svg")!;
      expect([svg.getAttribute("width"), svg.getAttribute("viewBox")]).toEqual(["16", "0 0 24 24"]);
      expect([svg.getAttribute("stroke"), svg.getAttribute("stroke-width")]).toEqual([
        "currentColor",
        "1.8",
      ]);
      expect(svg.childElementCount).toBeGreaterThan(0);
    },
  );

  it("passes further drawing properties over the wrapper's, leaving solid shapes unstroked", () => {
    const svg = render(
      <Icons.RepeatOne size={22} strokeWidth={2.2} className="text-primary" />,
    ).container.querySelector("svg")!;
    expect([svg.getAttribute("width"), svg.getAttribute("height")]).toEqual(["22", "22"]);
    expect(svg.getAttribute("stroke-width")).toBe("2.2");
    expect(svg.getAttribute("class")).toBe("text-primary");
    expect(svg.querySelector('[fill="currentColor"]')?.getAttribute("stroke")).toBe("none");
  });
});
