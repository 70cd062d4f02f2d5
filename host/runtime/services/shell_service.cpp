// Opens web, mail and phone addresses with the system's default handler; nothing else.

#include <array>
#include <cctype>
#include <string_view>

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

// Longer than any address a person follows; checked before anything else looks at the text.
constexpr std::size_t kMaxAddressLength = 8192;
constexpr std::array<std::string_view, 4> kSchemes = {"mailto:", "tel:", "http://", "https://"};

bool is_word_character(unsigned char c) { return std::isalnum(c) || c == '_'; }

/// A scheme of kSchemes, then a word character, then at least one more character.
bool openable_address(std::string_view address) {
  if (address.size() > kMaxAddressLength) return false;
  // Whitespace and control characters have no place in an address and could smuggle a
  // second argument or header into the handler.
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  for (std::string_view scheme : kSchemes) {
    if (!address.starts_with(scheme)) continue;
    const std::string_view rest = address.substr(scheme.size());
    return rest.size() >= 2 && is_word_character(static_cast<unsigned char>(rest.front()));
  }
  return false;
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
