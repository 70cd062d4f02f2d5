// Events between page and host: the page registers its listeners here, so the host knows
// who listens, and may emit events of its own to every listener.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

std::unique_ptr<Service> make_event_service() {
  std::map<std::string, CommandService::Handler, std::less<>> commands = {
      {"listen",
       [](const ServiceCall& call) {
         return Reply::json(call.app.add_listener(required_string(call_args(call), "event")));
       }},
      {"unlisten",
       [](const ServiceCall& call) {
         const auto& args = call_args(call);
         if (!args.contains("eventId") || !args["eventId"].is_number_integer()) {
           throw ArgumentError("missing required argument `eventId`");
         }
         call.app.remove_listener(args["eventId"].get<int>());
         return Reply::json(nullptr);
       }},
      {"emit",
       [](const ServiceCall& call) {
         const auto& args = call_args(call);
         call.app.emit(required_string(args, "event"), args.value("payload", nlohmann::json()));
         return Reply::json(nullptr);
       }},
      {"emit_to",
       [](const ServiceCall& call) {
         const auto& args = call_args(call);
         call.app.emit(required_string(args, "event"), args.value("payload", nlohmann::json()));
         return Reply::json(nullptr);
       }},
  };
  return std::make_unique<CommandService>("event", std::move(commands));
}

}  // namespace zelvano::runtime
