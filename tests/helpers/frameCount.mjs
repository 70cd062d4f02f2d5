// Counting the animation frames a page asks for: a page at rest should ask for none.

/** In the page: counts the animation frames asked for from now on, in `window.framesAsked`. */
export function countFrames() {
  const ask = window.requestAnimationFrame.bind(window);
  window.framesAsked = 0;
  window.requestAnimationFrame = (callback) => {
    window.framesAsked++;
    return ask(callback);
  };
}

/**
 * In the page: counts the frames it draws from now on, in `window.framesDrawn`, with the page's
 * clock at the start in `window.framesSince`. It keeps asking for frames itself, so it suits a
 * page that draws every frame anyway (a show with the music playing), not a page at rest.
 */
export function countDrawnFrames() {
  window.framesDrawn = 0;
  window.framesSince = performance.now();
  const tick = () => {
    window.framesDrawn++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
