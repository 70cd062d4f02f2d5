// Kill and drop pads cut the music. The music player is not part of the page yet, so there is
// no music to stop; this one call is where the pads reach it.

/** Stops the music player for a kill or drop pad. */
export function stopMusicForPads(): void {}
