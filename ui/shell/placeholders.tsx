// Empty stand-ins for the views of the music player that are not
// built yet; each keeps its place in the layout and is replaced by the real view of its name.

function EmptyView({ name }: { name: string }) {
  return <div data-placeholder={name} />;
}

export const MusicLibraryView = () => <EmptyView name="MusicLibraryView" />;
export const PlayerDeck = () => <EmptyView name="PlayerDeck" />;
export const QueuePanel = () => <EmptyView name="QueuePanel" />;
export const MixerBar = () => <EmptyView name="MixerBar" />;
