#pragma once
// The one window as the runtime drives it. A carrier (GTK window, or the headless stand-in
// of serve mode) implements it; services and the close handshake only see this interface.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace zelvano::runtime {

/// Snapshot of the window for the read-only window queries.
struct WindowState {
  std::string label = "main";
  std::string title;
  bool visible = false;
  bool maximized = false;
  bool minimized = false;
  bool focused = false;
  bool fullscreen = false;
  bool decorated = false;
  bool resizable = true;
  int x = 0, y = 0;           // outer position, physical pixels
  int width = 0, height = 0;  // inner size, physical pixels
  int outer_width = 0, outer_height = 0;
  double scale_factor = 1.0;
  std::string theme = "dark";
};

/// Window events the carrier reports to the window-event handler.
enum class WindowEventKind { CloseRequested, Resized, Moved, Focused, Destroyed, ThemeChanged };

/// One window event; a handler may cancel a close request.
class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  /// Keeps the window open after a close request.
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

/// Operations on the window. Every method may be called from any thread; carriers post
/// UI work to their own loop and wait for it where a result is needed.
class WindowCarrier {
 public:
  virtual ~WindowCarrier() = default;
  /// Makes the window visible and gives it focus.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  /// Raises a close request, exactly as the system's close button does.
  virtual void request_close() = 0;
  /// Starts a window move driven by the pointer that is down.
  virtual void start_dragging() = 0;
  virtual WindowState state() = 0;
  /// Delivers an event to the page's listeners.
  virtual void deliver_event(const std::string& name, const nlohmann::json& payload) = 0;
  /// Returns once what the page has stored (its local storage) is on disk, before the process
  /// ends; the window may disappear first. Nothing to do where the page lives in a browser.
  virtual void flush_before_exit() {}
};

}  // namespace zelvano::runtime
