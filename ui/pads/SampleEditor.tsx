import { useEffect, useRef, useState, type PointerEvent } from "react";
import { Button, Tooltip } from "../kit/controls";
import { Icons } from "../kit/icons";
import type { PadSettings, PadSource } from "../state/padRecords";
import { useSettings } from "../state/settings";
import { fitCanvas } from "../lib/canvasFit";
import { safePadColor } from "./padColor";
import { EDITOR_PREVIEW_KEY } from "../audio/padKey";
import { levelOfKey, onPadLevels } from "./padLevels";
import { EDITOR_PEAK_BUCKETS } from "./padPeaks";
import { drawMainView, drawOverview, drawPlayhead } from "./sampleEditorDraw";
import {
  draggedZoom,
  editedRegion,
  handlePatch,
  inWindow,
  overlayPercent,
  scrolledZoom,
  timeAt,
  type HandleMode,
  type StripMode,
  type ZoomWindow,
} from "./sampleEditorMath";
import { sfxEngine } from "../audio/sfxEngine";
import { StereoMeter, type StereoMeterHandle } from "./StereoMeter";
import { shownClip, usePadClip, type PadClip } from "./usePadClip";

export interface SampleEditorProps {
  source: PadSource;
  settings: PadSettings;
  color: string;
  onChange: (patch: Partial<PadSettings>) => void;
}

/** The trim and fade editor of one pad's clip, with its preview, playhead and meter. */
export function SampleEditor(props: SampleEditorProps) {
  const state = usePadClip(props.source, EDITOR_PEAK_BUCKETS);
  const clip = shownClip(state);
  if (!clip) {
    const failed = state.status === "failed" || state.status === "none";
    return (
      <div className="flex h-48 items-center justify-center rounded-md border border-border bg-black/40 text-sm text-slate-400">
        {failed ? "Could not load audio" : "Loading audio..."}
      </div>
    );
  }
  // A new clip starts with the whole of it in view.
  return <LoadedSampleEditor key={clipKey(clip.buffer)} clip={clip} {...props} />;
}

const clipKeys = new WeakMap<AudioBuffer, number>();
let nextClipKey = 1;
function clipKey(buffer: AudioBuffer): number {
  let key = clipKeys.get(buffer);
  if (key === undefined) {
    key = nextClipKey++;
    clipKeys.set(buffer, key);
  }
  return key;
}

const fixed2 = (value: number) => value.toFixed(2);

function LoadedSampleEditor({
  clip,
  settings,
  color,
  onChange,
}: SampleEditorProps & { clip: PadClip }) {
  const D = clip.buffer.duration;
  const peaks = clip.peaks.peaks;
  const [zoom, setZoom] = useState<ZoomWindow>({ zoomStart: 0, zoomEnd: D });
  // What the current drag moves, and where the pointer and the window were when it began.
  const [drag, setDrag] = useState<{
    mode: HandleMode | StripMode;
    x: number;
    zoomStart: number;
  } | null>(null);
  const dragMode = drag?.mode ?? null;
  const [halfMode, setHalfMode] = useState(false);
  const style = useSettings((s) => s.waveformStyle);
  const padColor = safePadColor(color);
  const region = editedRegion(settings, D);
  const { start, end, fadeIn: F1, fadeOut: F2 } = region;

  const mainBox = useRef<HTMLDivElement>(null);
  const mainCanvas = useRef<HTMLCanvasElement>(null);
  const overlayCanvas = useRef<HTMLCanvasElement>(null);
  const stripBox = useRef<HTMLDivElement>(null);
  const stripCanvas = useRef<HTMLCanvasElement>(null);
  const meter = useRef<StereoMeterHandle>(null);

  useEffect(() => {
    const canvas = mainCanvas.current;
    if (!canvas) return;
    const draw = () => {
      const fitted = fitCanvas(canvas);
      if (fitted) {
        drawMainView(fitted.ctx, fitted.width, fitted.height, {
          peaks,
          duration: D,
          zoom,
          region: { start, end, fadeIn: F1, fadeOut: F2 },
          halfMode,
          style,
          color: padColor,
        });
      }
    };
    draw();
    const observer = new ResizeObserver(draw);
    observer.observe(canvas);
    return () => observer.disconnect();
  }, [peaks, D, zoom, start, end, F1, F2, halfMode, style, padColor]);

  useEffect(() => {
    const canvas = stripCanvas.current;
    if (!canvas) return;
    const draw = () => {
      const fitted = fitCanvas(canvas);
      if (fitted) drawOverview(fitted.ctx, fitted.width, fitted.height, { peaks, halfMode, style });
    };
    draw();
    const observer = new ResizeObserver(draw);
    observer.observe(canvas);
    return () => observer.disconnect();
  }, [peaks, halfMode, style]);

  // The playhead and meter follow the preview voice every frame, on their own light layers.
  const pan = settings.pan ?? 0;
  const live = useRef({ start, end, zoom, pan });
  useEffect(() => {
    live.current = { start, end, zoom, pan };
  }, [start, end, zoom, pan]);
  useEffect(
    () =>
      onPadLevels((levels) => {
        const preview = [...levels.values()].some((record) => record.padId === EDITOR_PREVIEW_KEY);
        const { level, progress } = levelOfKey(levels, EDITOR_PREVIEW_KEY);
        const now = live.current;
        meter.current?.show(level, now.pan);
        const canvas = overlayCanvas.current;
        if (!canvas) return;
        const fitted = fitCanvas(canvas);
        if (!fitted || !preview) return;
        const position = now.start + progress * (now.end - now.start);
        if (!inWindow(position, now.zoom)) return;
        const x =
          ((position - now.zoom.zoomStart) / (now.zoom.zoomEnd - now.zoom.zoomStart)) *
          fitted.width;
        drawPlayhead(fitted.ctx, x, fitted.height);
      }),
    [],
  );

  const beginDrag = (mode: HandleMode | StripMode) => (event: PointerEvent<HTMLElement>) => {
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture(event.pointerId);
    setDrag({ mode, x: event.clientX, zoomStart: zoom.zoomStart });
  };
  const endDrag = (event: PointerEvent<HTMLElement>) => {
    const target = event.target as Element;
    if (target.hasPointerCapture?.(event.pointerId)) target.releasePointerCapture(event.pointerId);
    setDrag(null);
  };
  const pointerOffset = (box: HTMLDivElement | null, event: PointerEvent) => {
    const rect = box?.getBoundingClientRect();
    return rect ? { c: event.clientX - rect.left, width: rect.width } : null;
  };

  const onMainMove = (event: PointerEvent) => {
    if (
      dragMode !== "start" &&
      dragMode !== "end" &&
      dragMode !== "fadeIn" &&
      dragMode !== "fadeOut"
    )
      return;
    const at = pointerOffset(mainBox.current, event);
    if (!at || at.width <= 0) return;
    onChange(handlePatch(dragMode, timeAt(at.c, at.width, zoom), region, D));
  };
  const onStripMove = (event: PointerEvent) => {
    if (dragMode !== "scroll" && dragMode !== "zoomLeft" && dragMode !== "zoomRight") return;
    const at = pointerOffset(stripBox.current, event);
    if (!at || at.width <= 0) return;
    if (dragMode === "scroll") {
      const shift = ((event.clientX - drag!.x) / at.width) * D;
      setZoom(scrolledZoom(drag!.zoomStart, zoom.zoomEnd - zoom.zoomStart, shift, D));
    } else {
      const u = (Math.min(at.width, Math.max(0, at.c)) / at.width) * D;
      setZoom(draggedZoom(dragMode, u, zoom, D));
    }
  };

  const p = (t: number) => `${overlayPercent(t, zoom)}%`;
  const play = () => {
    sfxEngine.stopSfxByPadId(EDITOR_PREVIEW_KEY);
    sfxEngine.playSfx(clip.buffer, settings, "one_shot", EDITOR_PREVIEW_KEY);
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-2" data-sample-editor="">
      <div className="flex items-center justify-between">
        <span className="font-mono text-[10px] text-slate-500">
          Zoom: {fixed2(zoom.zoomStart)}s - {fixed2(zoom.zoomEnd)}s
        </span>
        <span
          data-region=""
          className="rounded bg-black/60 px-2 py-0.5 font-mono text-[10px] font-bold text-slate-200"
        >
          Region: {fixed2(start)}s - {fixed2(end)}s
        </span>
      </div>

      <div
        ref={mainBox}
        data-main-view=""
        className="relative min-h-[200px] flex-1 cursor-crosshair overflow-hidden rounded-md border border-border bg-black/40"
        onPointerMove={onMainMove}
        onPointerUp={endDrag}
        onLostPointerCapture={() => setDrag(null)}
      >
        <canvas ref={mainCanvas} className="absolute inset-0 h-full w-full" />
        {start > zoom.zoomStart && (
          <div className="absolute inset-y-0 left-0 bg-black/50" style={{ width: p(start) }} />
        )}
        {end < zoom.zoomEnd && (
          <div className="absolute inset-y-0 right-0 bg-black/50" style={{ left: p(end) }} />
        )}
        {inWindow(start, zoom) && (
          <EdgeHandle
            name="start"
            left={p(start)}
            chevron="right"
            onPointerDown={beginDrag("start")}
          />
        )}
        {inWindow(end, zoom) && (
          <EdgeHandle name="end" left={p(end)} chevron="left" onPointerDown={beginDrag("end")} />
        )}
        {inWindow(start + F1, zoom) && (
          <FadeHandle name="fadeIn" left={p(start + F1)} onPointerDown={beginDrag("fadeIn")} />
        )}
        {inWindow(end - F2, zoom) && (
          <FadeHandle name="fadeOut" left={p(end - F2)} onPointerDown={beginDrag("fadeOut")} />
        )}
        <canvas
          ref={overlayCanvas}
          className="pointer-events-none absolute inset-0 h-full w-full"
        />
      </div>

      <div
        ref={stripBox}
        data-overview=""
        className="relative h-12 shrink-0 overflow-hidden rounded-md border border-border bg-black/40"
        onPointerMove={onStripMove}
        onPointerUp={endDrag}
        onLostPointerCapture={() => setDrag(null)}
      >
        <canvas ref={stripCanvas} className="absolute inset-0 h-full w-full" />
        <div
          className="absolute inset-y-0 left-0 bg-black/60"
          style={{ width: `${(zoom.zoomStart / D) * 100}%` }}
        />
        <div
          className="absolute inset-y-0 right-0 bg-black/60"
          style={{ left: `${(zoom.zoomEnd / D) * 100}%` }}
        />
        <div
          data-zoom-window=""
          className="absolute inset-y-0 cursor-grab border border-primary-highlight/50 bg-primary-highlight/10 hover:bg-primary-highlight/20"
          style={{
            left: `${(zoom.zoomStart / D) * 100}%`,
            width: `${((zoom.zoomEnd - zoom.zoomStart) / D) * 100}%`,
          }}
          onPointerDown={beginDrag("scroll")}
        />
        <ZoomGrip
          name="zoomLeft"
          left={`${(zoom.zoomStart / D) * 100}%`}
          onPointerDown={beginDrag("zoomLeft")}
        />
        <ZoomGrip
          name="zoomRight"
          left={`${(zoom.zoomEnd / D) * 100}%`}
          onPointerDown={beginDrag("zoomRight")}
        />
      </div>

      <div className="flex shrink-0 items-center gap-3 border-t border-border pt-3">
        <div className="flex">
          <Tooltip label="Play Preview">
            <Button
              variant="primary"
              aria-label="Play Preview"
              className="h-10 rounded-r-none px-4"
              onClick={play}
            >
              <Icons.Play size={14} />
            </Button>
          </Tooltip>
          <Tooltip label="Stop Preview">
            <Button
              variant="secondary"
              aria-label="Stop Preview"
              className="h-10 rounded-l-none px-4"
              onClick={() => sfxEngine.stopSfxByPadId(EDITOR_PREVIEW_KEY)}
            >
              <Icons.Stop size={14} />
            </Button>
          </Tooltip>
        </div>
        <StereoMeter ref={meter} />
        <div className="flex-1" />
        <Tooltip label="Toggle Half Waveform Mode">
          <Button
            variant={halfMode ? "primary" : "outline"}
            size="sm"
            onClick={() => setHalfMode(!halfMode)}
          >
            {halfMode ? "Half Mode" : "Mirror Mode"}
          </Button>
        </Tooltip>
        <Button
          variant="outline"
          size="sm"
          onClick={() => onChange({ startOffset: 0, endOffset: undefined, fadeIn: 0, fadeOut: 0 })}
        >
          Reset All Edits
        </Button>
      </div>
    </div>
  );
}

interface HandleProps {
  name: string;
  left: string;
  onPointerDown: (event: PointerEvent<HTMLElement>) => void;
}

/** The region's start or end: a full-height glowing line with a grip on hover. */
function EdgeHandle({
  name,
  left,
  chevron,
  onPointerDown,
}: HandleProps & { chevron: "left" | "right" }) {
  return (
    <div
      data-handle={name}
      className="group/handle absolute inset-y-0 z-10 w-6 -translate-x-1/2 cursor-col-resize"
      style={{ left }}
      onPointerDown={onPointerDown}
    >
      <div className="absolute inset-y-0 left-1/2 w-0.5 -translate-x-1/2 bg-white shadow-[0_0_10px_white]" />
      <div className="absolute top-1/2 left-1/2 hidden h-8 w-5 -translate-x-1/2 -translate-y-1/2 items-center justify-center rounded bg-white text-black group-hover/handle:flex">
        {chevron === "right" ? <Icons.ChevronRight size={12} /> : <Icons.ChevronLeft size={12} />}
      </div>
    </div>
  );
}

/** The end of the fade-in or start of the fade-out: a dot at the top, above the edges. */
function FadeHandle({ name, left, onPointerDown }: HandleProps) {
  return (
    <div
      data-handle={name}
      className="group/handle absolute top-0 z-20 flex h-8 w-8 -translate-x-1/2 cursor-ew-resize items-start justify-center pt-1"
      style={{ left }}
      onPointerDown={onPointerDown}
    >
      <div className="h-3 w-3 rounded-full border border-black/40 bg-white transition-transform group-hover/handle:scale-125" />
      <div className="pointer-events-none absolute top-4 left-1/2 hidden h-[calc(100vh)] border-l border-dashed border-white/40 group-hover/handle:block" />
    </div>
  );
}

function ZoomGrip({ name, left, onPointerDown }: HandleProps) {
  return (
    <div
      data-grip={name}
      className="group/grip absolute inset-y-0 z-10 flex w-5 -translate-x-1/2 cursor-ew-resize justify-center"
      style={{ left }}
      onPointerDown={onPointerDown}
    >
      <div className="h-full w-1.5 rounded bg-primary-highlight/60 group-hover/grip:bg-primary-highlight" />
    </div>
  );
}
