// The DJ filter's knob: low-pass to the left, high-pass to the right, off in the middle band.

import { applyFilter, musicPlayer, usePlayerStatus } from "../music";
import { filterLabel } from "./deckMath";
import { StripKnob } from "./StripButton";

const setFilter = (value: number) => applyFilter(musicPlayer, value);

export function FilterKnob() {
  const filter = usePlayerStatus((status) => status.filter);
  return (
    <StripKnob
      caption="Filter"
      reading={filterLabel(filter)}
      testId="filter-knob"
      value={filter}
      min={0}
      max={1}
      step={0.01}
      onChange={setFilter}
      onDoubleClick={() => setFilter(0.5)}
    />
  );
}
