#include "window_events.h"

namespace zelvano {

void handle_window_event(runtime::App& app, runtime::WindowEvent& event) {
  if (event.kind() != runtime::WindowEventKind::CloseRequested) return;
  // With no page listening (it failed to load, or crashed) nobody could ever confirm the
  // exit, so the window closes as the operator asked.
  if (!app.has_listener(kCloseRequestedEvent)) return;
  event.prevent_close();
  app.emit(kCloseRequestedEvent, nullptr);
}

}  // namespace zelvano
