/*
 * Routes each page call to a task queue and hands its reply to `done`, while the launch mode picks
 * the carrier that runs the window or the server. Names with a '|' go to a service after the
 * access check; other names go to the command handler. Builder gathers the parts and moves them
 * into App, which makes its dialogs and headless window before a carrier can replace them.
 * Listener records sit behind one mutex; the service map is filled in the constructor and only
 * read afterwards, so it has no lock.
 */
#include "runtime/app.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "runtime/carriers.h"
#include "runtime/file_io.h"
#include "runtime/headless_window.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

std::filesystem::path app_data_dir_for(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset. With XDG_DATA_HOME=/data the identifier "x" gives /data/x;
  // with only HOME=/home/u it gives /home/u/.local/share/x.
  if (xdg && *xdg) return std::filesystem::path(xdg) / identifier;
  const char* home = std::getenv("HOME");
  // No stand-in (a shared folder such as /tmp is anyone's to write): unknown stays unknown.
  if (!home || !*home) return {};
  return std::filesystem::path(home) / ".local/share" / identifier;
}

App::App(context::ApplicationContext context, LaunchOptions options,
         std::vector<std::unique_ptr<Service>> services, CommandHandler command_handler,
         std::set<std::string, std::less<>> file_reading_commands,
         std::vector<WindowEventHandler> window_event_handlers)
    : context_(std::move(context)),
      options_(std::move(options)),
      app_data_dir_(app_data_dir_for(context_.identity.identifier)),
      command_handler_(std::move(command_handler)),
      window_event_handlers_(std::move(window_event_handlers)),
      effects_(make_effect_sink(options_.record_effects)),
      file_reading_commands_(std::move(file_reading_commands)) {
  // The map keeps the first service of a key; a later one with the same key is dropped.
  for (auto& service : services) {
    std::string key(service->key());
    services_.emplace(std::move(key), std::move(service));
  }
  // Made here, once, so no worker thread ever creates it while a carrier attaches its own.
  dialogs_ = options_.dialog_answers ? make_queued_dialogs(*options_.dialog_answers)
                                     : make_unavailable_dialogs();
  headless_window_ = std::make_unique<HeadlessWindow>(*this);
}

App::~App() = default;

DialogProvider& App::dialogs() { return *dialogs_; }

void App::attach_dialogs(std::unique_ptr<DialogProvider> dialogs) {
  // Queued answers take precedence: when they are set, the carrier's provider is destroyed on
  // return.
  if (!options_.dialog_answers) dialogs_ = std::move(dialogs);
}

WindowCarrier& App::window() { return window_ ? *window_ : *headless_window_; }

int App::run() {
  if ((options_.mode == LaunchMode::Window || options_.mode == LaunchMode::Serve) &&
      !app_data_dir_.empty()) {
    // No write of this process has started yet; leftovers are from one that was cut short.
    remove_stale_temporary_files(app_data_dir_);
  }
  switch (options_.mode) {
    case LaunchMode::Window:
      if (!display_available()) {
        std::cerr << "Failed to setup app: no display to open the window on. Run `zelvano "
                     "--serve` to use the page in a browser instead.\n";
        return 1;
      }
      return run_window_carrier(*this);
    case LaunchMode::Serve:
      return run_serve_carrier(*this);
    default:
      // Any other mode starts no carrier and ends with code 0.
      return 0;
  }
}

TaskQueue& App::queue_for(const PageCall& call) {
  const auto separator = call.name.find('|');
  if (separator == std::string::npos) {
    return file_reading_commands_.contains(call.name) ? file_reads_ : command_thread_;
  }
  // "fs|read_file" looks up "fs", then asks that service for the lane of "read_file".
  const auto service = services_.find(std::string_view(call.name).substr(0, separator));
  // An unknown service still gets a queue, so call_service can answer the call with an error
  // there.
  if (service == services_.end()) return worker_pool_;
  switch (service->second->lane(call.name.substr(separator + 1))) {
    case CallLane::Network:
      return network_calls_;
    case CallLane::Long:
      return long_calls_;
    case CallLane::Shared:
      break;
  }
  return worker_pool_;
}

void App::invoke(PageCall call, std::function<void(Reply)> done) {
  // The queue is picked first because the choice reads the call's name, and the lambdas below move
  // the call away.
  TaskQueue& queue = queue_for(call);
  if (call.name.find('|') != std::string::npos) {
    queue.submit(
        [this, call = std::move(call), done = std::move(done)] { done(call_service(call)); });
    return;
  }
  // The system's own commands run one at a time per queue, in arrival order, never
  // access-checked.
  queue.submit([this, call = std::move(call), done = std::move(done)] {
    // The command refers to the payload held by this lambda, so a handler must not keep that
    // reference after it returns.
    CommandCall command{call.name, call.payload, call.caller.window_label, *this};
    std::optional<Reply> reply;
    try {
      reply = command_handler_ ? command_handler_(command) : std::nullopt;
    } catch (const std::exception& error) {
      // No failure of a command ends the process, nor the thread every later command needs.
      reply = Reply::error(error.what());
    }
    // `done` runs outside the try block, so an exception from it cannot lead to a second reply. An
    // unset handler and a nullopt answer both end as "not found".
    done(reply ? std::move(*reply) : Reply::error("Command " + call.name + " not found"));
  });
}

Reply App::call_service(const PageCall& call) {
  // The check comes before the service lookup, so a call to an unregistered service gets the
  // refusal text unless the table allows it.
  AccessDecision decision = check_access(context_.permissions, call.name, call.caller);
  if (const auto* refusal = std::get_if<std::string>(&decision)) return Reply::error(*refusal);
  const auto separator = call.name.find('|');
  const std::string key = call.name.substr(0, separator);
  auto service = services_.find(key);
  if (service == services_.end()) return not_supported(key, call.name.substr(separator + 1));
  // An exception becomes an error reply, so invoke still has something to pass to `done`.
  try {
    return service->second->call(ServiceCall{call.name.substr(separator + 1), call.payload,
                                             std::get<AccessGrant>(decision), *this});
  } catch (const std::exception& error) {
    return Reply::error(error.what());
  }
}

void App::emit(const std::string& event, const nlohmann::json& payload) {
  window().deliver_event(event, payload);
}

bool App::dispatch_window_event(WindowEvent& event) {
  // Every handler runs, even after an earlier one has prevented the close.
  for (auto& handler : window_event_handlers_) handler(*this, event);
  return event.close_prevented();
}

int App::add_listener(const std::string& event) {
  std::lock_guard lock(listeners_mutex_);
  // Ids keep counting up, even across clear_listeners, so a late removal from a page that is gone
  // cannot hit a listener of the new page.
  const int id = next_listener_id_++;
  listeners_.emplace(id, event);
  return id;
}

void App::remove_listener(int id) {
  std::lock_guard lock(listeners_mutex_);
  listeners_.erase(id);
}

bool App::has_listener(const std::string& event) const {
  std::lock_guard lock(listeners_mutex_);
  for (const auto& [id, name] : listeners_) {
    // One event can have several ids: if 1 and 2 both listen to it, removing 1 still leaves this
    // true.
    if (name == event) return true;
  }
  return false;
}

void App::clear_listeners() {
  std::lock_guard lock(listeners_mutex_);
  listeners_.clear();
}

void App::exit(int code) {
  // _Exit runs no destructors or exit handlers, so it does not wait for the task queues, and these
  // streams must be flushed by hand.
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(code);
}

void App::exit_after_flush(int code) {
  // Both steps must come before exit, which would cut short whatever is still under way.
  finish_writes_before_exit();
  window().flush_before_exit();
  exit(code);
}

Builder& Builder::plugin(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler,
                                 std::set<std::string, std::less<>> file_reading_commands) {
  // A second call replaces both the handler and its set of names.
  command_handler_ = std::move(handler);
  file_reading_commands_ = std::move(file_reading_commands);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  window_event_handlers_.push_back(std::move(handler));
  return *this;
}

std::unique_ptr<App> Builder::build(context::ApplicationContext context, LaunchOptions options) {
  // Core services go first, so a plugin that reuses one of their keys loses to it in App's
  // constructor.
  auto services = make_core_services();
  for (auto& service : services_) services.push_back(std::move(service));
  // The services, handlers and names are all moved out, so a builder serves for one build.
  services_.clear();
  return std::make_unique<App>(std::move(context), std::move(options), std::move(services),
                               std::move(command_handler_), std::move(file_reading_commands_),
                               std::move(window_event_handlers_));
}

}  // namespace zelvano::runtime
