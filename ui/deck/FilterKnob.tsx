// The DJ filter's knob: low-pass to the left, high-pass to the right, off in the middle band.

import { applyFilter, musicPlayer, usePlayerStatus } from "../music";
import { Knob } from "../shell/controls";
import { filterLabel } from "./deckMath";
import { StripCaption } from "./StripButton";

const hidden = () => null;
const setFilter = (value: number) => applyFilter(musicPlayer, value);

export function FilterKnob() {
  const filter = usePlayerStatus((status) => status.filter);
  return (
    <div className="flex flex-col items-center gap-1" data-testid="filter-knob">
      <StripCaption>Filter</StripCaption>
      <Knob
        value={filter}
        min={0}
        max={1}
        step={0.01}
        size={30}
        format={hidden}
        onChange={setFilter}
        onDoubleClick={() => setFilter(0.5)}
      />
      <span className="font-mono text-[10px] text-primary-highlight">{filterLabel(filter)}</span>
    </div>
  );
}
