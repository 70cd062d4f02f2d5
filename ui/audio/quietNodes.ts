// Stopping and disconnecting nodes that may have stopped or been disconnected already: the
// platform throws then, and here that is no news.

/**
 * Stops a source at `when` (now without). Its end callback is dropped, unless the caller keeps
 * it to clean up after the source's end (a pad voice hands its nodes back there).
 */
export function stopQuietly(
  source: AudioScheduledSourceNode | null,
  when?: number,
  { keepOnEnded = false } = {},
): void {
  if (!source) return;
  if (!keepOnEnded) source.onended = null;
  try {
    source.stop(when);
  } catch {
    // already stopped
  }
}

/** Removes every output of a node, or only the one to `destination`. */
export function disconnectQuietly(
  node: AudioNode | null,
  destination?: AudioNode | AudioParam,
): void {
  try {
    if (destination instanceof AudioParam) node?.disconnect(destination);
    else if (destination) node?.disconnect(destination);
    else node?.disconnect();
  } catch {
    // not connected
  }
}
