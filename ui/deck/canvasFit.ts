// Drawing surfaces sized to their box times the device pixel ratio, drawn in logical pixels.

/** The display's device pixel ratio; 1 when it gives none. */
export const pixelRatio = (): number => window.devicePixelRatio || 1;

/**
 * Resizes the surface when its device size differs from `width` × `height` logical pixels and
 * gives its context scaled to logical pixels; null when there is no 2D context.
 */
export function fitCanvas(
  canvas: HTMLCanvasElement,
  width: number,
  height: number,
): CanvasRenderingContext2D | null {
  const ratio = pixelRatio();
  const deviceWidth = Math.max(0, Math.round(width * ratio));
  const deviceHeight = Math.max(0, Math.round(height * ratio));
  if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
  if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
  const ctx = canvas.getContext("2d");
  ctx?.setTransform(ratio, 0, 0, ratio, 0, 0);
  return ctx;
}

/** The theme token's value, e.g. "217 91% 60%"; empty when unset. */
export function themeToken(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim();
}
