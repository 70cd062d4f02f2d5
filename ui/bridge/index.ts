// The front end's bridge to the host. The rest of the page reaches the host's own services
// (window, dialogs, files, updater, events) through ui/runtime directly.

export { getAudioMetadata, getHostApi, isHostRuntime, scanAudioFolder } from "./host";
export type { AudioMetadata, HostApi } from "./host";
export { copyUserAudio, persistUserAudio, userMediaFileName, userMediaFolder } from "./userAudio";
