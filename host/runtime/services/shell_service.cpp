// Opens web, mail and phone addresses with the system's default handler; nothing else.

#include <regex>

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

bool openable_address(const std::string& address) {
  static const std::regex kPattern(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  // Whitespace and control characters have no place in an address and could smuggle a
  // second argument or header into the handler.
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return std::regex_match(address, kPattern);
}

}  // namespace

std::unique_ptr<Service> make_shell_service() {
  return std::make_unique<CommandService>(
      "shell", std::map<std::string, CommandService::Handler, std::less<>>{
                   {"open", [](const ServiceCall& call) {
                      const std::string address = required_string(call_args(call), "path");
                      if (!openable_address(address)) {
                        return Reply::error("refused to open the address: " + address);
                      }
                      call.app.effects().open_url(address);
                      return Reply::json(nullptr);
                    }}});
}

}  // namespace zelvano::runtime
