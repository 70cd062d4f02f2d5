#pragma once
// The host's settings record and its two text forms: the file settings.json and the compact
// reply. Reading is strict, so a damaged file reads as no file at all.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "commands/result.h"

namespace zelvano::commands {

/// The host's own settings; every member may be absent.
struct AppSettings {
  std::optional<float> music_volume;
  std::optional<float> sfx_volume;
  std::optional<float> duck_amount;
  std::optional<std::string> last_folder;

  bool operator==(const AppSettings&) const = default;
};

/// Reads a record from a JSON value: an object (unknown members skipped) or an array of the
/// four members in order. The failure text is the reason of the rejection.
Result<AppSettings> settings_from_json(const nlohmann::json& value);

/// Reads the file's text: one JSON value with nothing but white space around it (no
/// byte-order mark), no member of the record given twice.
Result<AppSettings> settings_from_text(std::string_view text);

/// The file's form: one member a line, indented by two spaces, no line break at the end.
std::string settings_file_text(const AppSettings& settings);

/// The reply's form: compact JSON, members in the same order.
std::string settings_reply_text(const AppSettings& settings);

}  // namespace zelvano::commands
