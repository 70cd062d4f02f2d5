// Services that are declared and may be granted, but have nothing to offer in this window:
// their commands answer "not supported on this platform".

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

// Of these services only "webview" has a working command. Anything else asked of them misses the
// table in CommandService::call and gets the not_supported reply.
std::vector<std::unique_ptr<Service>> make_declared_only_services() {
  std::vector<std::unique_ptr<Service>> services;
  services.push_back(std::make_unique<CommandService>(
      "webview", std::map<std::string, CommandService::Handler, std::less<>>{
                     {"get_all_webviews",
                      [](const ServiceCall& call) {
                        // The page gets an array even for one window: a label "main" answers
                        // ["main"].
                        return Reply::json(
                            nlohmann::json::array({call.app.context().window.label}));
                      }},
                 }));
  // An empty table still gives a service with a key, so "tray|new" answers "tray|new is not
  // supported on this platform".
  for (const char* key : {"image", "menu", "resources", "tray"}) {
    services.push_back(std::make_unique<CommandService>(
        key, std::map<std::string, CommandService::Handler, std::less<>>{}));
  }
  return services;
}

std::vector<std::unique_ptr<Service>> make_core_services() {
  std::vector<std::unique_ptr<Service>> services;
  services.push_back(make_path_service());
  services.push_back(make_event_service());
  services.push_back(make_window_service());
  services.push_back(make_app_service());
  // The returned vector lives until the loop ends, so its pointers can be moved out one by one.
  for (auto& service : make_declared_only_services()) services.push_back(std::move(service));
  return services;
}

}  // namespace zelvano::runtime
