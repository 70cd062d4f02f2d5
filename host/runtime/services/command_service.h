#pragma once
// A service as a table of named commands, and the argument readers they share.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/service.h"

namespace zelvano::runtime {

/// A service whose commands are handlers in a table; unknown names are refused.
class CommandService : public Service {
 public:
  using Handler = std::function<Reply(const ServiceCall&)>;

  CommandService(std::string key, std::map<std::string, Handler, std::less<>> commands,
                 std::map<std::string, CallLane, std::less<>> lanes = {})
      : key_(std::move(key)), commands_(std::move(commands)), lanes_(std::move(lanes)) {}

  std::string_view key() const override { return key_; }
  Reply call(const ServiceCall& call) override;
  CallLane lane(std::string_view command) const override {
    const auto found = lanes_.find(command);
    return found == lanes_.end() ? CallLane::Shared : found->second;
  }

 private:
  std::string key_;
  std::map<std::string, Handler, std::less<>> commands_;
  std::map<std::string, CallLane, std::less<>> lanes_;
};

/// Thrown by argument readers; the service rejects the call with its text. The text is kept
/// whole, NUL bytes included (what() would end at the first one).
struct ArgumentError : std::runtime_error {
  explicit ArgumentError(const std::string& text) : std::runtime_error(text), text(text) {}
  std::string text;
};

/// The arguments object of a call (for raw calls, the Zelvano-Args object).
const nlohmann::json& call_args(const ServiceCall& call);
/// A required text argument.
std::string required_string(const nlohmann::json& args, std::string_view key);
/// An optional boolean member of args[object][key]; false when absent.
bool optional_flag(const nlohmann::json& args, std::string_view object, std::string_view key);
/// "<description> (os error N)", the form every file error takes.
std::string os_error_text(const std::error_code& error);
/// The same from errno.
std::string os_error_text(int errno_value);

}  // namespace zelvano::runtime
