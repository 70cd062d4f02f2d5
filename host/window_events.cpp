#include "window_events.h"

namespace zelvano {

void handle_window_event(runtime::App& app, runtime::WindowEvent& event) {
  if (event.kind() != runtime::WindowEventKind::CloseRequested) return;
  event.prevent_close();
  app.emit(kCloseRequestedEvent, nullptr);
}

}  // namespace zelvano
