// The round Play button of a library row or card: plays its track without selecting it.

import type { Track } from "../state/library";
import { Icons } from "../kit/icons";

export interface PlayTrackButtonProps {
  track: Track;
  onPlay: (track: Track) => void;
  className: string;
  iconSize: number;
}

export function PlayTrackButton({ track, onPlay, className, iconSize }: PlayTrackButtonProps) {
  return (
    <button
      type="button"
      aria-label="Play"
      className={className}
      onClick={(event) => {
        // The row or card under it selects on click; a play is not a selection.
        event.stopPropagation();
        onPlay(track);
      }}
    >
      <Icons.Play size={iconSize} />
    </button>
  );
}
