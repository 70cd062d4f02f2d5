// The application's identity for the page.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {
// The answer to "framework_version"; "version" gives the application's own number instead.
constexpr const char* kRuntimeVersion = "1.0.0";
}

std::unique_ptr<Service> make_app_service() {
  // No handler captures anything. Identity is read through call.app when a command runs, so the
  // service can be made before it is tied to an App.
  std::map<std::string, CommandService::Handler, std::less<>> commands = {
      {"name",
       [](const ServiceCall& call) {
         return Reply::json(call.app.context().identity.product_name);
       }},
      {"version",
       [](const ServiceCall& call) { return Reply::json(call.app.context().identity.version); }},
      {"identifier",
       [](const ServiceCall& call) { return Reply::json(call.app.context().identity.identifier); }},
      {"framework_version", [](const ServiceCall&) { return Reply::json(kRuntimeVersion); }},
      {"bundle_type", [](const ServiceCall&) { return Reply::json(nullptr); }},
      {"supports_multiple_windows", [](const ServiceCall&) { return Reply::json(false); }},
      {"register_listener", [](const ServiceCall&) { return Reply::json(nullptr); }},
      {"remove_listener", [](const ServiceCall&) { return Reply::json(nullptr); }},
  };
  // With no lane table passed, lane() falls back to Shared for each of these commands, which suits
  // them because they only read values and wait on nothing.
  return std::make_unique<CommandService>("app", std::move(commands));
}

}  // namespace zelvano::runtime
