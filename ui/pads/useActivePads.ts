import { useEffect, useState } from "react";
import { activePadIds, onPadLevels } from "./padLevels";

const sameIds = (a: Set<number>, b: Set<number>) =>
  a.size === b.size && [...a].every((id) => b.has(id));

/**
 * Ids of the pads of a bank that have a voice, read every frame; the board redraws only when
 * the set changes.
 */
export function useActivePads(bankIndex: number): Set<number> {
  const [active, setActive] = useState<Set<number>>(() => new Set());
  useEffect(
    () =>
      onPadLevels((levels) => {
        const next = activePadIds(levels, bankIndex);
        setActive((current) => (sameIds(current, next) ? current : next));
      }),
    [bankIndex],
  );
  return active;
}
