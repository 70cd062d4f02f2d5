// Desktop notifications. The desktop decides whether they show, so the page is always granted.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

Reply notify(const ServiceCall& call) {
  const auto& args = call_args(call);
  // The fields may sit under `options` or directly in the arguments: {"options": {"title": "Hi"}}
  // and {"title": "Hi"} give the same notification. Once `options` is present it is the one used,
  // even if it is not an object, and the check below then throws.
  const nlohmann::json& options =
      args.is_object() && args.contains("options") ? args["options"] : args;
  if (!options.is_object() || !options.contains("title") || !options["title"].is_string()) {
    throw ArgumentError("missing required argument `title`");
  }
  // A body that is absent or not a string becomes empty text instead of an error; only the title
  // is required.
  const std::string body = options.contains("body") && options["body"].is_string()
                               ? options["body"].get<std::string>()
                               : "";
  call.app.effects().notify(options["title"].get<std::string>(), body);
  return Reply::json(nullptr);
}

}  // namespace

std::unique_ptr<Service> make_notification_service() {
  // The permission commands answer with constants and look at neither the call nor the desktop.
  // The shape differs by command: a bare string here, a boolean for is_permission_granted and an
  // object for check_permissions.
  auto granted = [](const ServiceCall&) { return Reply::json("granted"); };
  return std::make_unique<CommandService>(
      "notification",
      std::map<std::string, CommandService::Handler, std::less<>>{
          {"notify", notify},
          {"show", notify},
          {"is_permission_granted", [](const ServiceCall&) { return Reply::json(true); }},
          {"request_permission", granted},
          {"permission_state", granted},
          {"check_permissions",
           [](const ServiceCall&) {
             return Reply::json({{"display", "granted"}});
           }},
      });
}

}  // namespace zelvano::runtime
