// The music library's views, under the names the app root lays out.

export { MusicLibraryView } from "../library/MusicLibraryView";
export { QueuePanel } from "../library/QueuePanel";
