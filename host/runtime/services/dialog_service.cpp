// File dialogs and message boxes. Whatever the user picks joins the file scope for the rest of
// the run, so the page may then read or write exactly that.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

// A missing "options", or one that is not an object, becomes an empty object, so the value()
// lookups in open_dialog take their defaults rather than throw.
nlohmann::json options_of(const ServiceCall& call) {
  const auto& args = call_args(call);
  return args.is_object() && args.contains("options") && args["options"].is_object()
             ? args["options"]
             : nlohmann::json::object();
}

void widen_scope(App& app, const nlohmann::json& picked, bool directory, bool recursive) {
  auto add = [&](const nlohmann::json& path) {
    // A result with nothing picked, such as null, leaves the scope as it was.
    if (!path.is_string()) return;
    if (directory) {
      app.file_scope().add_directory(path.get<std::string>(), recursive);
    } else {
      app.file_scope().add_file(path.get<std::string>());
    }
  };
  // A dialog may give one path or an array of them; both go through the same add step.
  if (picked.is_array()) {
    for (const auto& path : picked) add(path);
  } else {
    add(picked);
  }
}

Reply open_dialog(const ServiceCall& call) {
  const nlohmann::json options = options_of(call);
  try {
    nlohmann::json picked = call.app.dialogs().open(options);
    // The scope grows before the reply is returned, so the page cannot learn a path that the fs
    // commands would still refuse.
    widen_scope(call.app, picked, options.value("directory", false),
                options.value("recursive", false));
    return Reply::json(std::move(picked));
  } catch (const DialogUnavailable& error) {
    // Caught here because CommandService::call handles only ArgumentError and JSON exceptions.
    return Reply::error(error.what());
  }
}

Reply save_dialog(const ServiceCall& call) {
  try {
    nlohmann::json picked = call.app.dialogs().save(options_of(call));
    // The picked path is added as a single file, never as a directory.
    widen_scope(call.app, picked, false, false);
    return Reply::json(std::move(picked));
  } catch (const DialogUnavailable& error) {
    return Reply::error(error.what());
  }
}

Reply message_box(const ServiceCall& call) {
  try {
    // Passes the whole arguments object, not its "options" member as the other two commands do.
    call.app.dialogs().message(call_args(call));
    return Reply::json(nullptr);
  } catch (const DialogUnavailable& error) {
    return Reply::error(error.what());
  }
}

}  // namespace

std::unique_ptr<Service> make_dialog_service() {
  return std::make_unique<CommandService>(
      "dialog", std::map<std::string, CommandService::Handler, std::less<>>{
                    {"open", open_dialog}, {"save", save_dialog}, {"message", message_box}});
}

}  // namespace zelvano::runtime
