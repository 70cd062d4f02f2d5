// The deck across the top of the content column: what is loaded, its times and tempo, the
// transport, both waveforms, the performance strip and the master meter. It reads the player
// controller's status; the controller, not the deck, listens to the player.

import { formatTime } from "../lib/helpers";
import { usePlayerStatus } from "../music";
import { Marquee } from "../kit/controls";
import { useLibrary } from "../state/library";
import { usePlaylists } from "../state/playlists";
import { AlbumArt } from "./AlbumArt";
import { tempoText, timeLabels } from "./deckMath";
import { EffectControls } from "./EffectControls";
import { FilterKnob } from "./FilterKnob";
import { HotcueStrip } from "./HotcueStrip";
import { LoopControls } from "./LoopControls";
import { MasterVuMeter } from "./MasterVuMeter";
import { OverviewWaveform } from "./OverviewWaveform";
import { StripDivider } from "./StripButton";
import { TransportButtons } from "./TransportButtons";
import { ZoomWaveform } from "./ZoomWaveform";
import { trackIndex } from "../library/trackIndex";

/** The duration to show: the player's, else the track's own, else 0. */
function useShownDuration(): number {
  return usePlayerStatus((status) => status.duration || status.track?.durationSec || 0);
}

/** The track's label, else the active playlist's name, else the album. */
function useSubtitle(trackId: string | null, album: string): string {
  const label = useLibrary((state) =>
    trackId === null ? undefined : trackIndex(state.tracks).get(trackId)?.label,
  );
  const playlistName = usePlaylists(
    (state) => state.playlists.find((playlist) => playlist.id === state.activePlaylistId)?.name,
  );
  return label || playlistName || album;
}

/** The loaded track's tempo; the library's once the background detection has found one. */
function useShownTempo(trackId: string | null, loadedBpm: number | undefined): number {
  const libraryBpm = useLibrary((state) =>
    trackId === null ? undefined : trackIndex(state.tracks).get(trackId)?.bpm,
  );
  return loadedBpm || libraryBpm || 0;
}

function NowPlaying() {
  const track = usePlayerStatus((status) => status.track);
  const error = usePlayerStatus((status) => status.error);
  const duration = useShownDuration();
  const trackId = track?.id || null;
  const subtitle = useSubtitle(trackId, track?.album ?? "");
  const bpm = useShownTempo(trackId, track?.bpm);
  return (
    <div className="flex min-w-0 flex-col justify-center gap-0.5" data-testid="now-playing">
      <span className="text-[9px] font-bold tracking-wider text-primary-highlight uppercase">
        Now Playing
      </span>
      <Marquee className="text-sm font-semibold text-slate-100">
        {track ? track.title : "No track loaded"}
      </Marquee>
      <span className="truncate text-xs text-slate-400" data-testid="deck-subtitle">
        {track ? subtitle : "Click a track in the library or press Ctrl+1"}
      </span>
      {error && (
        <span role="alert" className="truncate text-xs font-medium text-danger">
          {error}
        </span>
      )}
      <span className="font-mono text-[11px] text-slate-400" data-testid="deck-tempo">
        {tempoText(bpm)} · {formatTime(duration)}
      </span>
    </div>
  );
}

/** Elapsed and remaining time over the overview's bottom corners, while a track is loaded. */
function OverviewTimes() {
  const loaded = usePlayerStatus((status) => status.track !== null);
  const duration = useShownDuration();
  // The labels' texts, not the time: the position moves every frame, the texts once a second.
  const elapsed = usePlayerStatus((status) => timeLabels(status.currentTime, duration).elapsed);
  const left = usePlayerStatus((status) => timeLabels(status.currentTime, duration).left);
  if (!loaded) return null;
  const corner =
    "pointer-events-none absolute bottom-0.5 rounded bg-black/50 px-1 font-mono text-[10px] text-slate-200";
  return (
    <>
      <span className={`${corner} left-1`} data-testid="elapsed-time">
        {elapsed}
      </span>
      <span className={`${corner} right-1`} data-testid="remaining-time">
        {left}
      </span>
    </>
  );
}

export function PlayerDeck() {
  const track = usePlayerStatus((status) => status.track);
  const playing = usePlayerStatus((status) => status.state === "playing");
  const trackId = track?.id || null;
  return (
    <div className="flex gap-3 p-3" data-view="PlayerDeck">
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="grid items-center gap-3 [grid-template-columns:64px_minmax(200px,320px)_minmax(0,1fr)_auto]">
          <AlbumArt track={track} playing={playing} size={64} />
          <NowPlaying />
          <div className="relative" style={{ height: 56 }}>
            <OverviewWaveform trackId={trackId} height={56} />
            <OverviewTimes />
          </div>
          <TransportButtons />
        </div>
        <div style={{ height: 120 }}>
          <ZoomWaveform trackId={trackId} height={120} zoomDuration={7} />
        </div>
        <div
          className="flex min-h-[52px] flex-wrap items-end gap-3"
          data-testid="performance-strip"
        >
          <HotcueStrip />
          <LoopControls />
          <EffectControls />
          <StripDivider />
          <FilterKnob />
        </div>
      </div>
      <div className="shrink-0 self-stretch">
        <MasterVuMeter />
      </div>
    </div>
  );
}
