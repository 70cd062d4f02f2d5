// Drawing surfaces sized to their box times the device pixel ratio, drawn in logical pixels.

/** The display's device pixel ratio; 1 when it gives none. */
export const pixelRatio = (): number => window.devicePixelRatio || 1;

/** A canvas's 2-D context drawing in logical pixels, and the box it fills. */
export interface FittedCanvas {
  ctx: CanvasRenderingContext2D;
  width: number;
  height: number;
}

/**
 * Sizes the surface to `size` logical pixels (its own box without; a caller that knows the
 * size spares a layout read) times the device pixel ratio, scales drawing to logical pixels
 * and clears it. Null when it has no 2-D context.
 */
export function fitCanvas(
  canvas: HTMLCanvasElement,
  size?: { width: number; height: number },
): FittedCanvas | null {
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  const ratio = pixelRatio();
  const width = size?.width ?? canvas.clientWidth;
  const height = size?.height ?? canvas.clientHeight;
  const deviceWidth = Math.max(0, Math.round(width * ratio));
  const deviceHeight = Math.max(0, Math.round(height * ratio));
  if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
  if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  return { ctx, width, height };
}
