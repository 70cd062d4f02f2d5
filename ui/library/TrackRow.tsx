// One row of the library table: position, play button, cover and title, artist, tempo,
// duration and source.

import { memo, type DragEvent, type MouseEvent } from "react";
import { cn } from "../lib/helpers";
import { trackBpmText, trackDurationText } from "../music/libraryList";
import { Badge } from "../kit/controls";
import type { Track } from "../state/library";
import { PlayTrackButton } from "./PlayTrackButton";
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

/** Each column's width and padding, heading and rows alike: #, title, artist, BPM, time, source. */
export const TRACK_COLUMNS = [
  "w-10 shrink-0 px-3",
  "min-w-0 flex-1 px-2",
  "min-w-0 flex-1 px-2",
  "w-14 shrink-0 px-2",
  "w-16 shrink-0 px-2",
  "w-24 shrink-0 px-2",
];

export interface TrackRowProps {
  /** Counted from 1; the row stands at this place in the table's body. */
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
      aria-rowindex={position + 1}
      // Placed by a transform: a refilled row moves to its new place without a layout.
      style={{
        height: TRACK_ROW_HEIGHT,
        transform: `translateY(${(position - 1) * TRACK_ROW_HEIGHT}px)`,
      }}
      className={cn(
        "absolute inset-x-0 top-0 flex cursor-default items-center border-b border-border/40 text-sm [contain:strict]",
        selected ? "bg-primary/10" : "hover:bg-white/[0.03]",
      )}
      onClick={(event) => handlers.onSelect(track, event)}
      onContextMenu={(event) => handlers.onMenu(track, event, "row")}
      onDragStart={(event) => handlers.onDragStart(track, event)}
    >
      <td className={cn(TRACK_COLUMNS[0], "block text-xs text-slate-500 tabular-nums")}>
        {position}
      </td>
      <td className={cn(TRACK_COLUMNS[1], "flex items-center gap-2")}>
        <PlayTrackButton
          track={track}
          onPlay={handlers.onPlay}
          className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-slate-300 hover:bg-primary hover:text-white"
          iconSize={12}
        />
        <RowCover track={track} />
        <span className="truncate font-medium text-slate-100" data-cell="title">
          {track.title}
        </span>
      </td>
      <td className={cn(TRACK_COLUMNS[2], "block truncate text-slate-400")} data-cell="artist">
        {track.artist}
      </td>
      <td
        className={cn(TRACK_COLUMNS[3], "block text-xs text-slate-400 tabular-nums")}
        data-cell="bpm"
      >
        {trackBpmText(track.bpm)}
      </td>
      <td
        className={cn(TRACK_COLUMNS[4], "block text-xs text-slate-400 tabular-nums")}
        data-cell="time"
      >
        {trackDurationText(track.durationSec)}
      </td>
      <td className={cn(TRACK_COLUMNS[5], "block")}>
        <Badge tone="cyan">{track.source}</Badge>
      </td>
    </tr>
  );
});
