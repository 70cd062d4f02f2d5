// Stopping and disconnecting nodes that may have stopped or been disconnected already: the
// platform throws then, and here that is no news.

/** Stops a source without its end callback firing. */
export function stopQuietly(source: AudioScheduledSourceNode | null, when?: number): void {
  if (!source) return;
  source.onended = null;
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
