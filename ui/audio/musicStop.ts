// The music's stop for the pads: a kill or drop pad stops the music, and the pad engine sits
// beside the music player, not above it. The page's player hands its stop in when it is made;
// before that there is no music to stop.

let stopTheMusic: () => void = () => {};

/** Makes `stop` what a kill or drop pad calls; the page's music player gives its own. */
export function setMusicStop(stop: () => void): void {
  stopTheMusic = stop;
}

/** Stops the music, when a player is there. */
export function stopMusic(): void {
  stopTheMusic();
}
