// Window control for the page: the few actions it takes and the read-only queries.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

// Every window command names its window; there is only "main".
WindowCarrier& target_window(const ServiceCall& call) {
  // A label that is missing or not a string, such as 5, falls back to the configured window. A
  // string that differs from the configured label throws, so no command acts on a window the page
  // did not mean.
  const auto& args = call_args(call);
  const std::string label = args.is_object() && args.contains("label") && args["label"].is_string()
                                ? args["label"].get<std::string>()
                                : call.app.context().window.label;
  if (label != call.app.context().window.label) throw ArgumentError("window not found: " + label);
  return call.app.window();
}

// Turns a carrier method into a handler that replies null. The window is resolved first, so a
// wrong label throws before the operation runs.
CommandService::Handler action(void (WindowCarrier::*operation)()) {
  return [operation](const ServiceCall& call) {
    (target_window(call).*operation)();
    return Reply::json(nullptr);
  };
}

// Takes a new snapshot for each call. The snapshot is a temporary that ends with the statement, so
// `read` has to return a value built from it and keep no reference.
CommandService::Handler query(std::function<nlohmann::json(const WindowState&)> read) {
  return [read = std::move(read)](const ServiceCall& call) {
    return Reply::json(read(target_window(call).state()));
  };
}

nlohmann::json size_of(int width, int height) { return {{"width", width}, {"height", height}}; }

}  // namespace

// Maps command names to carrier methods and snapshot fields. `close` goes through request_close(),
// so it raises the same close request as the system's button and can be cancelled by the
// window-event handler.
std::unique_ptr<Service> make_window_service() {
  using State = const WindowState&;
  // Queries with an unnamed parameter answer with a constant, yet they still pass through
  // target_window() and reject an unknown label.
  std::map<std::string, CommandService::Handler, std::less<>> commands = {
      {"show", action(&WindowCarrier::show)},
      {"hide", action(&WindowCarrier::hide)},
      {"minimize", action(&WindowCarrier::minimize)},
      {"toggle_maximize", action(&WindowCarrier::toggle_maximize)},
      {"internal_toggle_maximize", action(&WindowCarrier::toggle_maximize)},
      {"close", action(&WindowCarrier::request_close)},
      {"start_dragging", action(&WindowCarrier::start_dragging)},
      {"is_visible", query([](State s) { return s.visible; })},
      {"is_maximized", query([](State s) { return s.maximized; })},
      {"is_minimized", query([](State s) { return s.minimized; })},
      {"is_focused", query([](State s) { return s.focused; })},
      {"is_fullscreen", query([](State s) { return s.fullscreen; })},
      {"is_decorated", query([](State s) { return s.decorated; })},
      {"is_resizable", query([](State s) { return s.resizable; })},
      {"is_maximizable", query([](State) { return true; })},
      {"is_minimizable", query([](State) { return true; })},
      {"is_closable", query([](State) { return true; })},
      {"is_enabled", query([](State) { return true; })},
      {"is_always_on_top", query([](State) { return false; })},
      {"title", query([](State s) { return s.title; })},
      {"theme", query([](State s) { return s.theme; })},
      {"scale_factor", query([](State s) { return s.scale_factor; })},
      {"inner_size", query([](State s) { return size_of(s.width, s.height); })},
      {"outer_size", query([](State s) { return size_of(s.outer_width, s.outer_height); })},
      {"inner_position", query([](State s) {
         return nlohmann::json{{"x", s.x}, {"y", s.y}};
       })},
      {"outer_position", query([](State s) {
         return nlohmann::json{{"x", s.x}, {"y", s.y}};
       })},
      {"get_all_windows", query([](State s) { return nlohmann::json::array({s.label}); })},
  };
  return std::make_unique<CommandService>("window", std::move(commands));
}

}  // namespace zelvano::runtime
