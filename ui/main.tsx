// The stores come first: each reads its stored document as it is created, in their set order.
import { resetStorageOnce } from "./state";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/App";
import { AppErrorBoundary } from "./app/AppErrorBoundary";
import { handEnginesToControl } from "./app/controlTargets";
import { showStorageFullNotices } from "./app/storageFullNotice";

// Every store has read its document by now; the reset must run before the first render.
resetStorageOnce();
// Stores that filled storage while loading are reported at once, through the dialog App mounts.
showStorageFullNotices();
// Keys and MIDI are listened to from the first render on; the actions they run need engines.
handEnginesToControl();

const root = document.getElementById("root");
if (!root) throw new Error("index.html has no #root element");
createRoot(root).render(
  <StrictMode>
    <AppErrorBoundary>
      <App />
    </AppErrorBoundary>
  </StrictMode>,
);
