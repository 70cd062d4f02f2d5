// A track's cover picture, or its colour gradient with a music note when it has none.

import { loadableUrl } from "../runtime/assetUrl";
import type { Track } from "../state/library";
import { Icons } from "../kit/icons";

/** The track's colour, or the theme's primary colour when it has none. */
export const trackColor = (track: Track) => track.color ?? "hsl(var(--primary))";

// The page URL of each cover file, worked out once: refilled rows ask for the same few again.
// Pictures held in the record (data: URLs) need no working out and are not kept here.
const coverUrls = new Map<string, string>();
const COVER_URLS_KEPT = 20_000;
function coverUrl(coverArt: string): string {
  if (coverArt.startsWith("data:")) return coverArt;
  let url = coverUrls.get(coverArt);
  if (url === undefined) {
    if (coverUrls.size >= COVER_URLS_KEPT) coverUrls.clear();
    url = loadableUrl(coverArt);
    coverUrls.set(coverArt, url);
  }
  return url;
}

export function CoverPicture({ track, className }: { track: Track; className?: string }) {
  return (
    <img
      src={coverUrl(track.coverArt ?? "")}
      alt=""
      draggable={false}
      loading="lazy"
      decoding="async"
      className={className}
    />
  );
}

/** The 28-pixel cover of a table row. */
export function RowCover({ track }: { track: Track }) {
  if (track.coverArt) {
    // A new picture element per picture: a refilled row never shows the last one's cover,
    // while a row without one keeps its gradient and note as they are.
    return (
      <CoverPicture
        key={track.coverArt}
        track={track}
        className="h-7 w-7 shrink-0 rounded object-cover"
      />
    );
  }
  return (
    <div
      className="flex h-7 w-7 shrink-0 items-center justify-center rounded text-white"
      style={{ background: `linear-gradient(135deg, ${trackColor(track)}, #22D3EE)` }}
    >
      <Icons.Music size={14} />
    </div>
  );
}
