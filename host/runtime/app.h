#pragma once
// The running application: the context, the services, the command and window-event
// handlers, and what services share (app data folder, run-time file scope, events, effects).

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "context/application_context.h"
#include "runtime/acl.h"
#include "runtime/dialogs.h"
#include "runtime/effects.h"
#include "runtime/launch_options.h"
#include "runtime/path_scope.h"
#include "runtime/reply.h"
#include "runtime/service.h"
#include "runtime/task_queue.h"
#include "runtime/window_carrier.h"

namespace zelvano::runtime {

class App;

/// A call of one of the system's own commands, as the command handler sees it.
struct CommandCall {
  std::string name;
  const Payload& payload;  // the call's own, never copied
  std::string window_label;
  App& app;  // the injected application handle
};

/// Answers a system command, or nullopt when the name is not one of ours.
using CommandHandler = std::function<std::optional<Reply>(const CommandCall&)>;
/// Sees every window event; may cancel a close request.
using WindowEventHandler = std::function<void(App&, WindowEvent&)>;

/// One call from the page, before it is routed.
struct PageCall {
  std::string name;  // "force_exit", or "<service>|<command>"
  Payload payload;
  Caller caller;
};

class App {
 public:
  App(context::ApplicationContext context, LaunchOptions options,
      std::vector<std::unique_ptr<Service>> services, CommandHandler command_handler,
      std::set<std::string, std::less<>> file_reading_commands,
      std::vector<WindowEventHandler> window_event_handlers);
  ~App();

  /// Runs the carrier the options ask for; returns the process exit code.
  int run();

  const context::ApplicationContext& context() const { return context_; }
  const LaunchOptions& options() const { return options_; }
  /// The per-user app data folder ($APPDATA in the file scopes); empty when it is unknown.
  const std::filesystem::path& app_data_dir() const { return app_data_dir_; }
  RuntimeFileScope& file_scope() { return file_scope_; }
  EffectSink& effects() { return *effects_; }
  DialogProvider& dialogs();
  WindowCarrier& window();

  /// Routes one page call: system commands run one at a time on the command thread (those that
  /// read whole files on a reading thread of their own, so the rest keep answering); service
  /// commands are access-checked and run on the worker pool, or on threads of their own when
  /// they wait on a remote server or run long. `done` runs exactly once.
  void invoke(PageCall call, std::function<void(Reply)> done);
  /// Emits an event to every listener of the page.
  void emit(const std::string& event, const nlohmann::json& payload);
  /// Reports a window event to the handlers; returns true when a close was prevented.
  bool dispatch_window_event(WindowEvent& event);
  /// Records that the page listens to an event (event|listen), or stops (event|unlisten).
  int add_listener(const std::string& event);
  void remove_listener(int id);
  /// True when the page has a listener for the event.
  bool has_listener(const std::string& event) const;
  /// Forgets every listener: the page that registered them is gone (reloaded or crashed).
  void clear_listeners();

  /// Ends the process at once.
  [[noreturn]] void exit(int code);
  /// Ends the process once the page's stored data and every file write in progress are on
  /// disk.
  [[noreturn]] void exit_after_flush(int code);

  /// Carriers install themselves (window or headless) and their dialogs before the page starts.
  void attach_window(WindowCarrier* window) { window_ = window; }
  void attach_dialogs(std::unique_ptr<DialogProvider> dialogs);

 private:
  Reply call_service(const PageCall& call);

  context::ApplicationContext context_;
  LaunchOptions options_;
  std::filesystem::path app_data_dir_;
  std::map<std::string, std::unique_ptr<Service>, std::less<>> services_;
  CommandHandler command_handler_;
  std::vector<WindowEventHandler> window_event_handlers_;
  RuntimeFileScope file_scope_;
  std::unique_ptr<EffectSink> effects_;
  std::unique_ptr<DialogProvider> dialogs_;
  WindowCarrier* window_ = nullptr;  // the carrier's window while one runs
  std::unique_ptr<WindowCarrier> headless_window_;
  /// The queue a call runs on: see invoke.
  TaskQueue& queue_for(const PageCall& call);

  std::set<std::string, std::less<>> file_reading_commands_;
  TaskQueue command_thread_{1, "zelvano-cmd"};
  TaskQueue file_reads_{1, "zelvano-read"};
  TaskQueue worker_pool_{4, "zelvano-worker"};
  TaskQueue network_calls_{2, "zelvano-net"};
  TaskQueue long_calls_{1, "zelvano-long"};
  mutable std::mutex listeners_mutex_;
  std::map<int, std::string> listeners_;
  int next_listener_id_ = 1;
};

/// Assembles an App: the services in registration order, the command handler, the
/// window-event listeners.
class Builder {
 public:
  /// Registers a service; the page reaches it as "<key>|<command>".
  Builder& plugin(std::unique_ptr<Service> service);
  /// Sets the handler of the system's own commands; those named in `file_reading_commands`
  /// read whole files and run beside the others, one at a time among themselves.
  Builder& invoke_handler(CommandHandler handler,
                          std::set<std::string, std::less<>> file_reading_commands = {});
  /// Adds a window-event listener.
  Builder& on_window_event(WindowEventHandler handler);
  /// Builds the application from the context; the core services are added here.
  std::unique_ptr<App> build(context::ApplicationContext context, LaunchOptions options);

 private:
  std::vector<std::unique_ptr<Service>> services_;
  CommandHandler command_handler_;
  std::set<std::string, std::less<>> file_reading_commands_;
  std::vector<WindowEventHandler> window_event_handlers_;
};

/// The app data folder for an identifier: ${XDG_DATA_HOME:-$HOME/.local/share}/<identifier>;
/// empty when neither is set.
std::filesystem::path app_data_dir_for(const std::string& identifier);

}  // namespace zelvano::runtime
