import { useEffect, useState } from "react";
import { watchHostConnection } from "../runtime/hostConnection";

/** The notice's words: what happened, what no longer works, and how to get going again. */
export const hostGoneTitle = "Zelvano has quit";
export const hostGoneText =
  "This page is no longer connected to Zelvano: pads, music and files will not work from here. Start Zelvano again and open the address it prints.";

/**
 * Covers the page once the host serving it has gone, so a tab left open never looks alive.
 * It lies above everything, the splash included, and goes again if the host answers again.
 */
export function HostGoneNotice() {
  const [connected, setConnected] = useState(true);
  useEffect(() => watchHostConnection(setConnected), []);
  if (connected) return null;
  return (
    <div className="fixed inset-0 z-[10000] flex items-center justify-center bg-black/80 p-4 backdrop-blur-xs">
      <section
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="host-gone-title"
        aria-describedby="host-gone-text"
        className="w-full max-w-md rounded-xl border border-border bg-bg-surface p-6 shadow-2xl"
      >
        <h2 id="host-gone-title" className="text-lg font-semibold text-slate-100">
          {hostGoneTitle}
        </h2>
        <p id="host-gone-text" className="mt-3 text-sm text-slate-300">
          {hostGoneText}
        </p>
      </section>
    </div>
  );
}
