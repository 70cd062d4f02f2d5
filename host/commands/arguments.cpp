/*
 * Fetches a command's arguments in layers: path builds on text, and text on member, which finds
 * the value in the payload. A failure from a lower layer is passed up unchanged, so the page sees
 * the text of the first check that failed. Rejections about a key get their frame from invalid,
 * and type mismatches get their reason from invalid_type_reason. Nothing is changed in the
 * payload, and member returns a pointer into it.
 */
#include "commands/arguments.h"

#include <cstdio>

#include "commands/json_text.h"
#include "runtime/path_scope.h"

namespace zelvano::commands {

namespace {

/// A text between double quotes with quotes, backslashes and control characters escaped.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escape[12];
          std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

Result<const nlohmann::json*> CommandArguments::member(std::string_view key) const {
  const std::string command(command_);
  if (payload_.is_raw()) {
    return invalid(key, "command " + command + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  const nlohmann::json& args = payload_.json();
  const auto found = args.is_object() ? args.find(key) : args.end();
  // A payload that is not an object gets the same "missing required key" reason as an object
  // without the key.
  if (!args.is_object() || found == args.end()) {
    return invalid(key, "command " + command + " missing required key " + std::string(key));
  }
  // No copy is made, so the pointer is good only as long as the payload. A member holding null
  // counts as present; text then rejects it by type.
  return &*found;
}

Result<std::string> CommandArguments::text(std::string_view key) const {
  auto value = member(key);
  if (auto* failed = failure_of(value)) return *failed;
  const nlohmann::json& found = *std::get<const nlohmann::json*>(value);
  // For read_text_file with 5 at "path" the page gets "invalid args `path` for command
  // `read_text_file`: invalid type: integer `5`, expected a string".
  if (!found.is_string()) return invalid(key, invalid_type_reason(found, "a string"));
  return found.get<std::string>();
}

Result<std::string> CommandArguments::path(std::string_view key) const {
  auto value = text(key);
  if (auto* failed = failure_of(value)) return *failed;
  const std::string& path = std::get<std::string>(value);
  // This failure goes out bare, without the "invalid args" frame that a missing or mistyped path
  // gets.
  if (!runtime::is_plain_absolute_path(path)) return Failure{runtime::forbidden_path_text(path)};
  return value;
}

Failure CommandArguments::invalid(std::string_view key, std::string_view reason) const {
  return Failure{"invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                 "`: " + std::string(reason)};
}

std::string unexpected_text(const nlohmann::json& found) {
  switch (found.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return found.get<bool>() ? "boolean `true`" : "boolean `false`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + found.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + double_text(found.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      return "string " + debug_quoted(found.get_ref<const std::string&>());
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    // Reached by the library's remaining kinds, binary and discarded values.
    default:
      return "unknown value";
  }
}

std::string invalid_type_reason(const nlohmann::json& found, std::string_view wanted) {
  return "invalid type: " + unexpected_text(found) + ", expected " + std::string(wanted);
}

}  // namespace zelvano::commands
