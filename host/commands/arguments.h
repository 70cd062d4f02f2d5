#pragma once
// Taking a command's arguments from the page's call, with the exact texts of a rejection.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "commands/result.h"
#include "runtime/reply.h"

namespace zelvano::commands {

/// The arguments of one call of one command.
class CommandArguments {
 public:
  CommandArguments(std::string_view command, const runtime::Payload& payload)
      : command_(command), payload_(payload) {}

  /// The member at `key`; fails when the call carried raw bytes or has no such member.
  Result<const nlohmann::json*> member(std::string_view key) const;
  /// A text argument; null and every other type fail.
  Result<std::string> text(std::string_view key) const;
  /// A path argument: a text as `text` takes it, then refused as "forbidden path: <path>"
  /// unless it is absolute and free of NUL bytes.
  Result<std::string> path(std::string_view key) const;
  /// The rejection "invalid args `<key>` for command `<name>`: <reason>".
  Failure invalid(std::string_view key, std::string_view reason) const;

 private:
  std::string_view command_;
  const runtime::Payload& payload_;
};

/// How a JSON value is named in a type mismatch: null, boolean `true`, integer `5`,
/// floating point `1.5`, string "x", sequence, map.
std::string unexpected_text(const nlohmann::json& found);

/// "invalid type: <found>, expected <wanted>".
std::string invalid_type_reason(const nlohmann::json& found, std::string_view wanted);

}  // namespace zelvano::commands
