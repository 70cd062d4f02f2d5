import { useRef, useState, type MouseEvent } from "react";
import { isHostRuntime } from "../bridge";
import { APP_VERSION } from "../lib/appFacts";
import { cn } from "../lib/helpers";
import { Icons } from "../kit/icons";
import { Logo } from "../kit/Logo";
import { TitleBarButton } from "./TitleBarButton";
import { Wordmark } from "../kit/Wordmark";
import { dragWindow, runWindowOperation } from "./windowOperations";

// Presses and double-clicks on the window buttons are theirs alone: they neither move the window
// nor toggle its maximised state.
const insideButton = (event: MouseEvent) =>
  event.target instanceof Element && event.target.closest("button") !== null;

/**
 * How far the pointer moves with the primary button held before the window moves. A move
 * started on the press itself takes the pointer from the page, so a plain click would leave the
 * window following the pointer and a double-click would never arrive.
 */
const dragThresholdPx = 4;

/** The frameless window's own title bar: it moves the window and carries its buttons. */
export function TitleBar() {
  const [dragging, setDragging] = useState(false);
  const pressedAt = useRef<{ x: number; y: number } | null>(null);

  const startDrag = () => {
    pressedAt.current = null;
    setDragging(true);
    void dragWindow().then(() => setDragging(false));
  };

  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || insideButton(event) || !isHostRuntime) return;
    pressedAt.current = { x: event.screenX, y: event.screenY };
  };

  const onMouseMove = (event: MouseEvent) => {
    const pressed = pressedAt.current;
    if (!pressed) return;
    if ((event.buttons & 1) === 0) {
      pressedAt.current = null;
      return;
    }
    const moved = Math.hypot(event.screenX - pressed.x, event.screenY - pressed.y);
    if (moved >= dragThresholdPx) startDrag();
  };

  // Leaving the bar with the button still held is a drag too, however small the move.
  const onMouseLeave = (event: MouseEvent) => {
    if (pressedAt.current && (event.buttons & 1) !== 0) startDrag();
    else pressedAt.current = null;
  };

  const onDoubleClick = (event: MouseEvent) => {
    if (!insideButton(event)) runWindowOperation("toggleMaximize");
  };

  return (
    <header
      className={cn(
        "grid h-12 shrink-0 grid-cols-[1fr_auto_1fr] items-center px-4 select-none",
        "border-b border-border bg-bg-deeper/95 backdrop-blur-xs",
        dragging ? "cursor-grabbing" : "cursor-grab",
      )}
      onMouseDown={onMouseDown}
      onMouseMove={onMouseMove}
      onMouseUp={() => {
        pressedAt.current = null;
      }}
      onMouseLeave={onMouseLeave}
      onDoubleClick={onDoubleClick}
    >
      <span className="font-mono text-[10px] text-slate-400">v{APP_VERSION}</span>
      <div className="pointer-events-none flex items-center gap-3">
        <Logo size={24} className="drop-shadow-[0_0_8px_rgba(34,211,238,0.5)]" />
        <Wordmark
          className="text-base tracking-wide text-slate-100"
          accentClassName="text-primary"
        />
      </div>
      <div className="flex items-center justify-end gap-1">
        <TitleBarButton
          label="Minimize"
          icon={<Icons.Minus size={14} />}
          onClick={() => runWindowOperation("minimize")}
        />
        <TitleBarButton
          label="Maximize"
          icon={<Icons.Grid size={11} />}
          onClick={() => runWindowOperation("toggleMaximize")}
        />
        <TitleBarButton
          label="Close"
          danger
          icon={<Icons.X size={14} />}
          onClick={() => runWindowOperation("close")}
        />
      </div>
    </header>
  );
}
