#pragma once
// The window as it exists without a display: it keeps the state the page sets and turns a
// close into the same close request a real window raises. Serve mode delivers its events.

#include <mutex>

#include "runtime/app.h"
#include "runtime/window_carrier.h"

namespace zelvano::runtime {

class HeadlessWindow : public WindowCarrier {
 public:
  explicit HeadlessWindow(App& app);
  void show() override;
  void hide() override;
  void minimize() override;
  void toggle_maximize() override;
  void request_close() override;
  void start_dragging() override {}
  WindowState state() override;
  /// Events have nowhere to go without a carrier; serve mode overrides this.
  void deliver_event(const std::string&, const nlohmann::json&) override {}

 private:
  template <typename Change>
  void change_state(Change change) {
    std::lock_guard lock(mutex_);
    change(state_);
  }
  App& app_;
  std::mutex mutex_;
  WindowState state_;
};

}  // namespace zelvano::runtime
