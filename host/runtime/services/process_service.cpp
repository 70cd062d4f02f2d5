// Ending and restarting the process on the page's request.

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

std::unique_ptr<Service> make_process_service() {
  return std::make_unique<CommandService>(
      "process", std::map<std::string, CommandService::Handler, std::less<>>{
                     {"exit",
                      [](const ServiceCall& call) -> Reply {
                        const auto& args = call_args(call);
                        // An absent code, or one that is not an integer, such as "2" or 1.5, ends
                        // the process with 0.
                        const int code = args.is_object() && args.contains("code") &&
                                                 args["code"].is_number_integer()
                                             ? args["code"].get<int>()
                                             : 0;
                        // Neither handler returns a Reply after app.exit, so both rely on that
                        // call not coming back. The page gets no answer from them.
                        call.app.exit(code);
                      }},
                     {"restart",
                      [](const ServiceCall& call) -> Reply {
                        // The restart has to be requested first, since nothing after app.exit
                        // runs. It passes on the argv held in the app's options.
                        call.app.effects().restart(call.app.options().argv);
                        call.app.exit(0);
                      }},
                 });
}

}  // namespace zelvano::runtime
