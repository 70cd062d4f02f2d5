// A queue or playlist row's label: written on its library track, cleared by an empty text.

import { useLibrary, type Track } from "../state/library";

export function setLabel(track: Track | undefined, text: string) {
  if (!track) return;
  useLibrary.getState().updateTrack(track.id, { label: text === "" ? undefined : text });
}
