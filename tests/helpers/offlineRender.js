// Page-side helpers of the audio test bundles: acting on an OfflineAudioContext at given
// times, rendering it, and waiting in the page.

/**
 * `at(time, action)` runs `action` (it may be async) while rendering is held at `time`;
 * `render()` renders and gives every output channel as an array, or throws the first error
 * an action raised.
 */
export function offlineRender(context) {
  let failure = null;
  return {
    at(time, action) {
      context.suspend(time).then(async () => {
        try {
          await action();
        } catch (error) {
          failure ??= error;
        }
        await context.resume();
      });
    },
    async render() {
      const rendered = await context.startRendering();
      if (failure) throw failure;
      return Array.from({ length: rendered.numberOfChannels }, (_, channel) =>
        Array.from(rendered.getChannelData(channel)),
      );
    },
  };
}

export const sleep = (ms) => new Promise((later) => setTimeout(later, ms));

/** Resolves once `check` is true, asked every 10 ms; gives up after `limitMs`. */
export async function waitFor(check, what, limitMs = 10_000) {
  const deadline = performance.now() + limitMs;
  while (!check()) {
    if (performance.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await sleep(10);
  }
}
