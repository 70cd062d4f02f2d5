// The deck's instruments in a plain row until the deck bar arranges them: the track's tile,
// both waveforms, the hot cues and the master meter, all following the loaded track.

import { usePlayerStatus } from "../music";
import { AlbumArt } from "./AlbumArt";
import { HotcueStrip } from "./HotcueStrip";
import { MasterVuMeter } from "./MasterVuMeter";
import { OverviewWaveform } from "./OverviewWaveform";
import { ZoomWaveform } from "./ZoomWaveform";

export function DeckViews() {
  const track = usePlayerStatus((status) => status.track);
  const playing = usePlayerStatus((status) => status.state === "playing");
  const trackId = track?.id || null;
  return (
    <div className="flex gap-3 p-3" data-view="PlayerDeck">
      <AlbumArt track={track} playing={playing} size={64} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div style={{ height: 120 }}>
          <ZoomWaveform trackId={trackId} height={120} zoomDuration={7} />
        </div>
        <div style={{ height: 56 }}>
          <OverviewWaveform trackId={trackId} height={56} />
        </div>
        <HotcueStrip />
      </div>
      <div style={{ height: 200 }}>
        <MasterVuMeter />
      </div>
    </div>
  );
}
