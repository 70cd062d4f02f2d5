// Whether a file handed to a pad holds audio this page can play, before it is copied and
// assigned: a file that neither the audio graph nor a media element can open would give a pad
// that shows as sounding and stays silent.

import { getAudioContext } from "../audio/audioContext";
import { DECODE_FAILED, DECODE_LIMIT_MS, decodeGuarded } from "../audio/audioLoader";

/** What the check found: the decoded clip, a clip only a media element plays, or nothing. */
export type ClipCheck = { playable: true; buffer: AudioBuffer | null } | { playable: false };

/**
 * Decodes the file as a press would; when the graph refuses it, a media element is asked to
 * open it, as the press's fallback voice would.
 */
export async function checkClip(file: File): Promise<ClipCheck> {
  try {
    const buffer = await decodeGuarded(getAudioContext(), await file.arrayBuffer(), DECODE_FAILED);
    return { playable: true, buffer };
  } catch {
    return (await mediaElementOpens(file)) ? { playable: true, buffer: null } : { playable: false };
  }
}

/** True once an element has read the file's header; false on its error or after the limit. */
function mediaElementOpens(file: Blob): Promise<boolean> {
  const url = URL.createObjectURL(file);
  const element = new Audio();
  element.preload = "metadata";
  let timer: ReturnType<typeof setTimeout> | undefined;
  const opened = new Promise<boolean>((settle) => {
    timer = setTimeout(() => settle(false), DECODE_LIMIT_MS);
    element.addEventListener("loadedmetadata", () => settle(true), { once: true });
    element.addEventListener("error", () => settle(false), { once: true });
    element.src = url;
    element.load();
  });
  // Whatever settled it, the element lets go of the file.
  return opened.finally(() => {
    clearTimeout(timer);
    element.removeAttribute("src");
    element.load();
    URL.revokeObjectURL(url);
  });
}
