// Grid start, snap and the auto loop of the loaded track.

import { useState } from "react";
import { autoLoopBars, findAutoLoop, useCues } from "../state/cues";
import { useSettings } from "../state/settings";
import { Icons } from "../kit/icons";
import { loopSizeLabel, steppedLoopSize } from "./deckMath";
import { makeAutoLoop, removeAutoLoop, setGridStartAtPlayhead } from "./loopActions";
import { StripButton, StripCaption, StripDivider } from "./StripButton";

const INITIAL_LOOP_BARS = 4;

const activeLoopStyle = {
  background: "hsl(var(--accent-cyan) / 0.15)",
  borderColor: "hsl(var(--accent-cyan) / 0.45)",
  color: "hsl(var(--accent-cyan))",
};

export function LoopControls() {
  const quantize = useSettings((state) => state.quantizeEnabled);
  const autoLoop = useCues((state) =>
    state.currentTrackId === null
      ? undefined
      : findAutoLoop(state.loopsByTrack[state.currentTrackId]),
  );
  const [selectedBars, setSelectedBars] = useState(INITIAL_LOOP_BARS);
  const shownBars = (autoLoop && autoLoopBars(autoLoop.name)) ?? selectedBars;

  const remake = (bars: number) => {
    const made = makeAutoLoop(bars);
    if (made !== null) setSelectedBars(made);
  };
  const step = (steps: number) => {
    const bars = steppedLoopSize(shownBars, steps);
    if (autoLoop) remake(bars);
    else setSelectedBars(bars);
  };

  return (
    <div
      className="flex items-end gap-2 border-l border-border/70 pl-3"
      data-testid="loop-controls"
    >
      <div className="flex flex-col items-center gap-1">
        <StripCaption>Grid</StripCaption>
        <StripButton
          tip="Set First Beat (Grid Offset) at playhead"
          onClick={setGridStartAtPlayhead}
        >
          SET 1.1
        </StripButton>
      </div>
      <StripDivider />
      <div className="flex flex-col items-center gap-1">
        <StripCaption>Snap</StripCaption>
        <StripButton
          tip="Quantize loops to beat grid"
          lit={quantize}
          aria-pressed={quantize}
          onClick={() => useSettings.getState().set("quantizeEnabled", !quantize)}
        >
          Q
        </StripButton>
      </div>
      <div className="flex flex-col items-center gap-1">
        <StripCaption>Loop</StripCaption>
        <div className="flex gap-1">
          <StripButton tip="Shorter loop" onClick={() => step(-1)}>
            <Icons.ChevronLeft size={14} />
          </StripButton>
          <StripButton
            tip={autoLoop ? "Deactivate loop" : "Activate loop"}
            aria-pressed={autoLoop !== undefined}
            className="min-w-10"
            style={autoLoop ? activeLoopStyle : undefined}
            onClick={() => (autoLoop ? removeAutoLoop() : remake(shownBars))}
          >
            {loopSizeLabel(shownBars)}
          </StripButton>
          <StripButton tip="Longer loop" onClick={() => step(1)}>
            <Icons.ChevronRight size={14} />
          </StripButton>
        </div>
      </div>
    </div>
  );
}
