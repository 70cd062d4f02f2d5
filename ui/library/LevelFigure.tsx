// The playing row's moving level bars, drawn on one canvas: a frame that moves all four
// repaints one small area of the window, not four.

import { useEffect, useRef } from "react";
import { fitCanvas } from "../lib/canvasFit";
import { onEveryFrame } from "../lib/frameLoop";
import { barScale, LEVEL_BARS } from "./levelFigureMotion";

const BAR_WIDTH = 2;
const BAR_GAP = 2;
const HEIGHT = 12;
const WIDTH = LEVEL_BARS.length * BAR_WIDTH + (LEVEL_BARS.length - 1) * BAR_GAP;

export function LevelFigure() {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const element = canvas.current;
    if (!element) return;
    // The canvas takes the primary colour as its text colour from the theme.
    const color = getComputedStyle(element).color;
    let start: number | null = null;
    return onEveryFrame((time) => {
      start ??= time;
      const drawn = fitCanvas(element, { width: WIDTH, height: HEIGHT });
      if (!drawn) return false;
      const { ctx } = drawn;
      ctx.fillStyle = color;
      LEVEL_BARS.forEach((bar, index) => {
        const height = bar.height * HEIGHT * barScale(bar, (time - start!) / 1000);
        ctx.beginPath();
        ctx.roundRect(index * (BAR_WIDTH + BAR_GAP), HEIGHT - height, BAR_WIDTH, height, 1);
        ctx.fill();
      });
      return true;
    });
  }, []);
  return (
    <canvas
      ref={canvas}
      aria-hidden="true"
      data-testid="level-figure"
      className="shrink-0 text-primary"
      style={{ width: WIDTH, height: HEIGHT }}
    />
  );
}
