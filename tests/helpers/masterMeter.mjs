/**
 * In the page: the lit pixels of the master meter's "L" or "R" bar, or of both without a side.
 * Both bars share one canvas, L in its left half and R in its right.
 */
export function masterMeterLit(side = null) {
  const canvas = document.querySelector("[data-testid=meter-bars]");
  const half = Math.floor(canvas.width / 2);
  const from = side === "R" ? half : 0;
  const to = side === "L" ? half : canvas.width;
  const { data } = canvas.getContext("2d").getImageData(from, 0, to - from, canvas.height);
  let lit = 0;
  for (let i = 3; i < data.length; i += 4) if (data[i] > 200) lit++;
  return lit;
}
