// The library view's multiple selection: which tracks a click selects, and what a drag carries.

/** Selected ids in the order they were added, and the track a Shift-click extends from. */
export interface LibrarySelection {
  ids: string[];
  anchor: string | null;
}

export interface ClickModifiers {
  /** Ctrl or Meta held. */
  toggle: boolean;
  /** Shift held. */
  range: boolean;
}

export interface ClickOutcome {
  selection: LibrarySelection;
  /** Set when the click also makes the track the store's selected track. */
  storeSelect: string | null;
}

export const emptySelection: LibrarySelection = { ids: [], anchor: null };

/**
 * The selection after a click on `trackId`; `shownIds` is the filtered list in list order.
 * Ctrl/Meta toggles the track; Shift with an anchor adds the shown range between them; a plain
 * click selects the track alone and makes it the store's selected track.
 */
export function clickSelection(
  current: LibrarySelection,
  trackId: string,
  modifiers: ClickModifiers,
  shownIds: readonly string[],
): ClickOutcome {
  if (modifiers.toggle) {
    const ids = current.ids.includes(trackId)
      ? current.ids.filter((id) => id !== trackId)
      : [...current.ids, trackId];
    return { selection: { ids, anchor: trackId }, storeSelect: null };
  }
  if (modifiers.range && current.anchor !== null) {
    const from = shownIds.indexOf(current.anchor);
    const to = shownIds.indexOf(trackId);
    const ids = [...current.ids];
    if (from >= 0 && to >= 0) {
      for (const id of shownIds.slice(Math.min(from, to), Math.max(from, to) + 1)) {
        if (!ids.includes(id)) ids.push(id);
      }
    }
    return { selection: { ids, anchor: trackId }, storeSelect: null };
  }
  return { selection: { ids: [trackId], anchor: trackId }, storeSelect: trackId };
}

/** What a drag from `trackId` carries: the whole selection when it holds the track. */
export function draggedTrackIds(selection: LibrarySelection, trackId: string): string[] {
  return selection.ids.includes(trackId) ? [...selection.ids] : [trackId];
}

/** Selected ids that the current search or category hides. */
export function hiddenSelectedIds(
  selection: LibrarySelection,
  shownIds: ReadonlySet<string>,
): string[] {
  return selection.ids.filter((id) => !shownIds.has(id));
}
