import { StrictMode, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { getCurrentWindow, isHost, listen } from "./runtime";
import { resetStorageOnce } from "./state";

// Stands in for the app shell until it exists.
function Placeholder() {
  useEffect(() => {
    // The window starts hidden so that it never shows an empty frame.
    if (isHost()) void getCurrentWindow().show();
  }, []);
  return <main style={{ color: "#e6e9f0", fontFamily: "system-ui", padding: 24 }}>Zelvano</main>;
}

if (isHost()) {
  void listen("frontend-close-requested", () => {
    console.info("Close requested by the window");
  });
}

// Every store has read its document by now; the reset must run before the first render.
resetStorageOnce();

const root = document.getElementById("root");
if (!root) throw new Error("index.html has no #root element");
createRoot(root).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
