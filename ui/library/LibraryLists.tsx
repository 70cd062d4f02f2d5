// The library's list area: the empty notice, the table and the grid. Both lists draw only the
// rows in view, so a library of thousands of tracks stays quick to search and scroll.

import { useEffect, useRef, useState, type RefObject } from "react";
import { cn } from "../lib/helpers";
import { Button } from "../kit/controls";
import { Icons } from "../kit/icons";
import type { Track } from "../state/library";
import { TrackCard } from "./TrackCard";
import { TRACK_COLUMNS, TRACK_ROW_HEIGHT, TrackRow, type TrackItemHandlers } from "./TrackRow";
import { positionsBySlot, useWindowedRows } from "./useWindowedRows";

export function LibraryEmpty({
  searching,
  onChoose,
}: {
  searching: boolean;
  onChoose: () => void;
}) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
      <div className="flex h-16 w-16 items-center justify-center rounded-full bg-bg-elevated text-slate-400">
        <Icons.Music size={28} />
      </div>
      <h3 className="text-base font-semibold text-slate-200">
        {searching ? "No tracks match your search" : "Drop audio files to import"}
      </h3>
      <p className="text-sm text-slate-500">Supports MP3, WAV, FLAC, OGG, AAC, M4A</p>
      <Button variant="primary" onClick={onChoose}>
        <Icons.Upload size={14} />
        Choose Files
      </Button>
    </div>
  );
}

interface ListProps {
  tracks: Track[];
  selectedIds: ReadonlySet<string>;
  handlers: TrackItemHandlers;
  /** The scrolling list area the list sits in. */
  scrollBox: RefObject<HTMLElement | null>;
}

const headings = ["#", "Title", "Artist", "BPM", "Time", "Source"];

/**
 * The table's rows are fixed-height flex boxes that contain their own layout and paint, each
 * placed at its position's height in a body as tall as all rows. A drawn row keeps its slot
 * (`position % slots`) and its place in the document: a scroll refills the slots of the rows
 * it uncovers, in place, and a new search refills them all, so rows are neither made nor moved
 * (a moved element is styled and laid out again from scratch).
 */
export function TrackTable({ tracks, selectedIds, handlers, scrollBox }: ListProps) {
  const rows = useWindowedRows(scrollBox, tracks.length, TRACK_ROW_HEIGHT);
  const drawn = positionsBySlot(rows);
  return (
    <table className="block w-full" aria-rowcount={tracks.length + 1}>
      <thead className="sticky top-0 z-10 block bg-bg-surface">
        <tr
          className="flex h-8 items-center text-left text-[10px] font-semibold tracking-wider text-slate-500 uppercase"
          aria-rowindex={1}
        >
          {headings.map((heading, index) => (
            <th key={heading} className={cn("block", TRACK_COLUMNS[index])}>
              {heading}
            </th>
          ))}
        </tr>
      </thead>
      <tbody className="relative block" style={{ height: tracks.length * TRACK_ROW_HEIGHT }}>
        {drawn.map((position) => {
          const track = tracks[position]!;
          return (
            <TrackRow
              key={position % rows.slots}
              position={position + 1}
              track={track}
              selected={selectedIds.has(track.id)}
              handlers={handlers}
            />
          );
        })}
      </tbody>
    </table>
  );
}

/** Columns of the grid by window width: 2, then 3 from 768 px, 4 from 1024, 5 from 1280. */
export function gridColumns(windowWidth: number): number {
  if (windowWidth >= 1280) return 5;
  if (windowWidth >= 1024) return 4;
  if (windowWidth >= 768) return 3;
  return 2;
}

const GRID_GAP = 16;
const GRID_PADDING = 16;
/** Title, artist and duration under the cover, with the card's padding. */
const CARD_TEXT_HEIGHT = 80;

function useSize(element: RefObject<HTMLElement | null>) {
  const [size, setSize] = useState({ width: 0, windowWidth: window.innerWidth });
  useEffect(() => {
    const target = element.current;
    if (!target) return;
    const measure = () => setSize({ width: target.clientWidth, windowWidth: window.innerWidth });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(target);
    window.addEventListener("resize", measure);
    return () => {
      observer.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [element]);
  return size;
}

export function TrackGrid({ tracks, selectedIds, handlers, scrollBox }: ListProps) {
  const grid = useRef<HTMLDivElement>(null);
  const { width, windowWidth } = useSize(grid);
  const columns = gridColumns(windowWidth);
  const cardWidth = Math.max(0, (width - 2 * GRID_PADDING - (columns - 1) * GRID_GAP) / columns);
  const rowHeight = cardWidth + CARD_TEXT_HEIGHT + GRID_GAP;
  const rows = useWindowedRows(scrollBox, Math.ceil(tracks.length / columns), rowHeight);
  const first = rows.start * columns;
  return (
    <div ref={grid} style={{ padding: GRID_PADDING }}>
      <div
        className="grid"
        style={{
          gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
          gap: GRID_GAP,
          paddingTop: rows.padTop,
          paddingBottom: rows.padBottom,
        }}
      >
        {tracks.slice(first, rows.end * columns).map((track, offset) => (
          <TrackCard
            key={track.id}
            position={first + offset + 1}
            track={track}
            selected={selectedIds.has(track.id)}
            handlers={handlers}
          />
        ))}
      </div>
    </div>
  );
}
