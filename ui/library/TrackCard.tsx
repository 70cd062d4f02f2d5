// One card of the library grid: a square cover area, title, artist and duration.

import { memo } from "react";
import { cn } from "../lib/helpers";
import { trackDurationText } from "../music/libraryList";
import { Icons } from "../kit/icons";
import type { Track } from "../state/library";
import { PlayTrackButton } from "./PlayTrackButton";
import { CoverPicture, trackColor } from "./TrackCover";
import type { TrackItemHandlers } from "./TrackRow";

export interface TrackCardProps {
  position: number;
  track: Track;
  selected: boolean;
  handlers: TrackItemHandlers;
}

export const TrackCard = memo(function TrackCard({
  position,
  track,
  selected,
  handlers,
}: TrackCardProps) {
  return (
    <div
      data-track-id={track.id}
      draggable
      aria-selected={selected}
      className={cn(
        "group flex cursor-default flex-col gap-1.5 rounded-lg bg-bg-card p-2",
        selected && "ring-2 ring-primary",
      )}
      onClick={(event) => handlers.onSelect(track, event)}
      onContextMenu={(event) => handlers.onMenu(track, event, "card")}
      onDragStart={(event) => handlers.onDragStart(track, event)}
    >
      <div className="relative aspect-square overflow-hidden rounded-md">
        {track.coverArt ? (
          <CoverPicture track={track} className="h-full w-full object-cover" />
        ) : (
          <div
            className="flex h-full w-full items-center justify-center"
            style={{
              background: `linear-gradient(135deg, ${trackColor(track)}, hsl(var(--bg-deeper)))`,
            }}
          >
            <Icons.Music size={56} className="text-white/15" />
            <span className="absolute top-2 left-2 text-xs font-bold text-white/70">
              #{position}
            </span>
            <div className="absolute inset-0 hidden items-center justify-center bg-black/40 group-hover:flex">
              <PlayTrackButton
                track={track}
                onPlay={handlers.onPlay}
                className="flex h-10 w-10 items-center justify-center rounded-full bg-white text-black"
                iconSize={18}
              />
            </div>
          </div>
        )}
      </div>
      <div className="truncate text-sm font-medium text-slate-100">{track.title}</div>
      <div className="truncate text-xs text-slate-400">{track.artist}</div>
      <div className="text-xs text-slate-500 tabular-nums">
        {trackDurationText(track.durationSec)}
      </div>
    </div>
  );
});
