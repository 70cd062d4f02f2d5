// The page's half of closing: the host turns every close request of the window into an event
// and waits for the operator's answer.

import { CLOSE_REQUESTED_EVENT } from "../lib/appFacts";
import { listen, type UnlistenFn } from "../runtime";
import { useDialog } from "../kit/dialog";
import { ExitConfirmation } from "./ExitConfirmation";

/** Asks whether to quit; a second request replaces the open question, so one dialog shows. */
function showExitConfirmation(): void {
  useDialog.getState().show({
    title: "Exit Zelvano?",
    size: "sm",
    hideHeader: true,
    // A close request during the first start would otherwise wait unseen behind the welcome.
    aboveOverlays: true,
    content: <ExitConfirmation />,
  });
}

/** Answers the host's close requests until the returned function is called. */
export function listenForCloseRequests(): () => void {
  let unlisten: UnlistenFn | null = null;
  let stopped = false;
  listen(CLOSE_REQUESTED_EVENT, showExitConfirmation).then(
    (stop) => {
      // Stopped before the subscription was made: undo it now.
      if (stopped) stop().catch(() => {});
      else unlisten = stop;
    },
    (error: unknown) => console.warn("Close requests cannot be heard:", error),
  );
  return () => {
    stopped = true;
    unlisten?.().catch(() => {});
  };
}
