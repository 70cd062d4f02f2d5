import { useEffect, useRef } from "react";
import { levelOfKey, onPadLevels } from "./padLevels";
import { CELL_METER_SEGMENTS, cellSegmentColor, cellSegmentLit } from "./padMeter";
import { progressDrift } from "./progressSync";

const SEGMENTS = Array.from({ length: CELL_METER_SEGMENTS }, (_, t) => t);

function paintSegment(element: HTMLElement, segment: number, lit: boolean): void {
  const color = cellSegmentColor(segment);
  element.dataset.lit = lit ? "true" : "false";
  element.style.backgroundColor = lit ? color : "rgba(31, 45, 69, 0.6)";
  element.style.opacity = lit ? "1" : "0.4";
  element.style.boxShadow = lit ? `0 0 4px ${color}88` : "none";
}

export interface PadMeterProps {
  /** The pad key whose voices it follows. */
  voiceKey: string;
  /** Whether the playhead line over the waveform is drawn. */
  showPlayhead: boolean;
  /** One pass of the voice in ms, when known; the engine reports its progress against it. */
  cycleMs: number | null;
  loop: boolean;
}

/** Keyframes of the progress fill and the playhead over one pass. */
const fillFrames = [{ transform: "scaleX(0)" }, { transform: "scaleX(1)" }];
const headFrames = [{ transform: "translateX(0%)" }, { transform: "translateX(100%)" }];

/**
 * The live parts of a sounding pad cell: its 14-segment meter, progress bar and playhead.
 * Mounted only while the pad sounds. The meter follows the engine's level every frame, and
 * only a segment that changes is written. Progress and playhead run as compositor animations
 * over the pass's known length, set to the engine's progress and set again only when they
 * drift from it (a retriggered pad starts over), so sixteen sounding pads cost the page no
 * layout or style work per frame.
 */
export function PadMeter({ voiceKey, showPlayhead, cycleMs, loop }: PadMeterProps) {
  const segments = useRef<Array<HTMLDivElement | null>>([]);
  const progressFill = useRef<HTMLDivElement>(null);
  const playhead = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const lit: boolean[] = [];
    const movers = [progressFill.current, playhead.current].filter(
      (element): element is HTMLDivElement => element !== null,
    );
    const timing: KeyframeAnimationOptions = {
      duration: cycleMs ?? 1,
      iterations: loop ? Infinity : 1,
      easing: "linear",
      fill: "forwards",
    };
    const animations =
      cycleMs === null
        ? []
        : movers.map((element) =>
            element.animate(element === progressFill.current ? fillFrames : headFrames, timing),
          );
    let placed = false;
    const stop = onPadLevels((levels) => {
      const { level, progress } = levelOfKey(levels, voiceKey);
      SEGMENTS.forEach((t) => {
        const on = cellSegmentLit(level, t);
        const element = segments.current[t];
        if (element && lit[t] !== on) paintSegment(element, t, on);
        lit[t] = on;
      });
      if (cycleMs === null) {
        // Without the pass's length, the engine's progress is written each frame.
        if (progressFill.current) progressFill.current.style.transform = `scaleX(${progress})`;
        if (playhead.current) playhead.current.style.transform = `translateX(${progress * 100}%)`;
        return;
      }
      const shown = Number(animations[0]?.currentTime ?? 0);
      if (!placed || progressDrift(shown, progress, cycleMs, loop)) {
        for (const animation of animations) animation.currentTime = progress * cycleMs;
        placed = true;
      }
    });
    return () => {
      stop();
      for (const animation of animations) animation.cancel();
    };
  }, [voiceKey, cycleMs, loop]);

  return (
    <>
      {showPlayhead && (
        <div className="pointer-events-none absolute inset-x-3 top-8 bottom-8">
          <div
            ref={playhead}
            className="absolute inset-0 border-l border-white/80"
            style={{ transform: "translateX(0%)" }}
          />
        </div>
      )}
      <div
        data-pad-meter=""
        className="pointer-events-none absolute inset-x-2 bottom-6 flex h-1.5 items-end gap-0.5"
      >
        {SEGMENTS.map((t) => (
          <div
            key={t}
            ref={(element) => {
              segments.current[t] = element;
              if (element && element.dataset.lit === undefined) paintSegment(element, t, false);
            }}
            className="flex-1 rounded-[1px]"
            style={{ height: `${30 + 70 * ((t + 1) / CELL_METER_SEGMENTS)}%` }}
          />
        ))}
      </div>
      <div className="pointer-events-none absolute inset-x-0 bottom-0 h-0.5 bg-bg-deeper">
        <div
          ref={progressFill}
          data-progress=""
          className="h-full origin-left bg-success"
          style={{ transform: "scaleX(0)" }}
        />
      </div>
    </>
  );
}
