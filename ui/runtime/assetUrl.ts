// URLs the page loads media from, through this run's transport.

import { assetFilePath } from "../lib/mediaReference";
import { convertFileSrc } from "./core";
import { hostInternals, isHostRuntime } from "./host";

/** The asset-protocol URL of a local file for this page's transport. */
export function assetUrlOf(path: string): string {
  return convertFileSrc(path);
}

/**
 * A URL the page can load now. An asset URL stored while the page ran under the other
 * transport (or another port) is re-homed to this run's asset base, so a show saved in the
 * window still plays when served, and the other way round.
 */
export function loadableUrl(reference: string): string {
  const path = isHostRuntime ? assetFilePath(reference) : null;
  return path === null ? reference : assetUrlOf(path);
}

/**
 * True when a media element can load `url` itself. The window's media player (GStreamer inside
 * WebKitGTK) opens only web addresses and blob: URLs, never the window's asset:// scheme, so a
 * file there must reach the element as a blob.
 */
export function mediaElementLoads(url: string): boolean {
  if (!isHostRuntime) return true;
  const host = hostInternals();
  return host.transport !== "window" || !url.startsWith(host.assetBase);
}
