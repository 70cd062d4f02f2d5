// Whether the host that serves the page is still there. In serve mode a browser tab outlives
// the host: after Zelvano quits the page would look alive while nothing it asks of the host
// happens. The window's page ends with its host, so there is nothing to watch there.

import { eventStream } from "./event";
import { hostInternals, isHostRuntime } from "./host";

/**
 * Calls `onChange(false)` when the host has gone and `onChange(true)` if it answers again.
 * A broken event stream alone is not proof: the page's own address is asked first, and only a
 * refused connection or a refusal (a new host does not know this page's session) counts.
 * Returns the function that stops watching.
 */
export function watchHostConnection(onChange: (connected: boolean) => void): () => void {
  const stream = isHostRuntime ? eventStream(hostInternals()) : null;
  if (!stream) return () => {};
  let connected = true;
  let checking = false;
  const report = (now: boolean) => {
    if (now === connected) return;
    connected = now;
    onChange(now);
  };
  const check = async () => {
    if (checking) return;
    checking = true;
    try {
      const answer = await fetch(location.origin + "/", { method: "HEAD", cache: "no-store" });
      report(answer.ok);
    } catch {
      report(false);
    } finally {
      checking = false;
    }
  };
  const opened = () => report(true);
  const broken = () => void check();
  stream.addEventListener("open", opened);
  stream.addEventListener("error", broken);
  return () => {
    stream.removeEventListener("open", opened);
    stream.removeEventListener("error", broken);
  };
}
