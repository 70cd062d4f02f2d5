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
