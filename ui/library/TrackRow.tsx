// One row of the library table: position, play button, cover and title, artist, tempo,
// duration and source.

import { memo, type DragEvent, type MouseEvent } from "react";
import { cn } from "../lib/helpers";
import { trackBpmText, trackDurationText } from "../music/libraryList";
import { Badge } from "../kit/controls";
import { Icons } from "../kit/icons";
import type { Track } from "../state/library";
import { RowCover } from "./TrackCover";

/** What rows and cards report to the view. */
export interface TrackItemHandlers {
  onSelect: (track: Track, event: MouseEvent) => void;
  onPlay: (track: Track) => void;
  onMenu: (track: Track, event: MouseEvent, kind: "row" | "card") => void;
  onDragStart: (track: Track, event: DragEvent) => void;
}

/** Fixed, so that the table can draw only the rows in view. */
export const TRACK_ROW_HEIGHT = 40;

export interface TrackRowProps {
  position: number;
  track: Track;
  selected: boolean;
  handlers: TrackItemHandlers;
}

export const TrackRow = memo(function TrackRow({
  position,
  track,
  selected,
  handlers,
}: TrackRowProps) {
  return (
    <tr
      data-track-id={track.id}
      draggable
      aria-selected={selected}
      style={{ height: TRACK_ROW_HEIGHT }}
      className={cn(
        "cursor-default border-b border-border/40 text-sm",
        selected ? "bg-primary/10" : "hover:bg-white/[0.03]",
      )}
      onClick={(event) => handlers.onSelect(track, event)}
      onContextMenu={(event) => handlers.onMenu(track, event, "row")}
      onDragStart={(event) => handlers.onDragStart(track, event)}
    >
      <td className="w-10 px-3 text-xs text-slate-500 tabular-nums">{position}</td>
      <td className="max-w-0 px-2">
        <div className="flex min-w-0 items-center gap-2">
          <button
            type="button"
            aria-label="Play"
            className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-slate-300 hover:bg-primary hover:text-white"
            onClick={(event) => {
              event.stopPropagation();
              handlers.onPlay(track);
            }}
          >
            <Icons.Play size={12} />
          </button>
          <RowCover track={track} />
          <span className="truncate font-medium text-slate-100" data-cell="title">
            {track.title}
          </span>
        </div>
      </td>
      <td className="max-w-0 truncate px-2 text-slate-400" data-cell="artist">
        {track.artist}
      </td>
      <td className="w-14 px-2 text-xs text-slate-400 tabular-nums" data-cell="bpm">
        {trackBpmText(track.bpm)}
      </td>
      <td className="w-16 px-2 text-xs text-slate-400 tabular-nums" data-cell="time">
        {trackDurationText(track.durationSec)}
      </td>
      <td className="w-24 px-2">
        <Badge tone="cyan">{track.source}</Badge>
      </td>
    </tr>
  );
});
