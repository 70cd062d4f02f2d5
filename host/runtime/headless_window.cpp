/*
 * Stands in for a real window by keeping a WindowState in memory, which the operations edit
 * through change_state under mutex_ and state() copies out.
 */
#include "runtime/headless_window.h"

namespace zelvano::runtime {

HeadlessWindow::HeadlessWindow(App& app) : app_(app) {
  const auto& config = app.context().window;
  state_.label = config.label;
  state_.title = config.title;
  // With no frame to measure, the outer size equals the inner one.
  state_.width = state_.outer_width = static_cast<int>(config.width);
  state_.height = state_.outer_height = static_cast<int>(config.height);
  state_.decorated = config.decorations;
  state_.resizable = config.resizable;
  state_.visible = config.visible;
}

void HeadlessWindow::show() {
  change_state([](WindowState& state) {
    state.visible = true;
    state.minimized = false;
    state.focused = true;
  });
}

void HeadlessWindow::hide() {
  change_state([](WindowState& state) { state.visible = false; });
}

void HeadlessWindow::minimize() {
  change_state([](WindowState& state) { state.minimized = true; });
}

void HeadlessWindow::toggle_maximize() {
  // The flip reads and writes under one lock, so two concurrent toggles cancel out.
  change_state([](WindowState& state) { state.maximized = !state.maximized; });
}

// Dispatches without holding mutex_, which is not recursive, so a handler can call state() or
// hide() without deadlocking.
void HeadlessWindow::request_close() {
  WindowEvent event(WindowEventKind::CloseRequested);
  app_.dispatch_window_event(event);
}

WindowState HeadlessWindow::state() {
  std::lock_guard lock(mutex_);
  return state_;
}

}  // namespace zelvano::runtime
