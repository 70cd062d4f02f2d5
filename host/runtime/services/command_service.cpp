/*
 * Finds a command's handler by name, runs it and turns the exceptions it expects into error
 * replies. Handlers can therefore call the argument readers inline: a bad argument throws
 * ArgumentError and unwinds to CommandService::call.
 */
#include "runtime/services/command_service.h"

#include <cstring>

namespace zelvano::runtime {

Reply not_supported(std::string_view service, std::string_view command) {
  return Reply::error(std::string(service) + "|" + std::string(command) +
                      " is not supported on this platform");
}

Reply CommandService::call(const ServiceCall& call) {
  auto handler = commands_.find(call.command);
  if (handler == commands_.end()) return not_supported(key_, call.command);
  try {
    return handler->second(call);
  } catch (const ArgumentError& error) {
    return Reply::error(error.text);
  } catch (const nlohmann::json::exception& error) {
    // Reached when a handler converts JSON of the wrong type itself, without a reader. Exceptions
    // of other types pass through to the caller.
    return Reply::error(std::string("invalid arguments: ") + error.what());
  }
}

const nlohmann::json& call_args(const ServiceCall& call) {
  return call.payload.is_raw() ? call.payload.raw_args : call.payload.json();
}

std::string required_string(const nlohmann::json& args, std::string_view key) {
  auto member = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || member == args.end()) {
    throw ArgumentError("missing required argument `" + std::string(key) + "`");
  }
  if (!member->is_string()) {
    throw ArgumentError("argument `" + std::string(key) + "` must be a string");
  }
  return member->get<std::string>();
}

// A wrong type counts as absent: {"options": {"append": 1}} gives false, not an error.
bool optional_flag(const nlohmann::json& args, std::string_view object, std::string_view key) {
  if (!args.is_object()) return false;
  auto holder = args.find(object);
  if (holder == args.end() || !holder->is_object()) return false;
  auto flag = holder->find(key);
  return flag != holder->end() && flag->is_boolean() && flag->get<bool>();
}

std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

// For example, ENOENT (2) gives "No such file or directory (os error 2)".
std::string os_error_text(int errno_value) {
  return os_error_text(std::error_code(errno_value, std::generic_category()));
}

}  // namespace zelvano::runtime
