// Empty stand-ins for the views of the music player that are not
// built yet; each keeps its place in the layout and is replaced by the real view of its name.

function EmptyView({ name }: { name: string }) {
  return <div data-placeholder={name} />;
}

export { MusicLibraryView } from "../library/MusicLibraryView";
// The deck bar is not built yet: its instruments stand in its place.
export { DeckViews as PlayerDeck } from "../deck/DeckViews";
export { QueuePanel } from "../library/QueuePanel";
export const MixerBar = () => <EmptyView name="MixerBar" />;
