/*
 * Converts the settings record to and from JSON. Reading takes raw text through checks for a
 * byte-order mark, nesting depth and repeated members, then hands the parsed value to
 * settings_from_json, which stores each member by its index in kMembers. Writing formats the four
 * values in one shared step, so the file form and the reply form differ only in white space. The
 * order of kMembers governs both directions.
 */
#include "commands/settings_format.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "commands/arguments.h"
#include "commands/json_text.h"
#include "runtime/json_input.h"

namespace zelvano::commands {

namespace {

// read_member and written_values rely on these positions: 0 to 2 are numbers, 3 is the folder
// text. Reordering or adding a name means changing both functions as well.
constexpr std::array<std::string_view, 4> kMembers = {"music_volume", "sfx_volume", "duck_amount",
                                                      "last_folder"};
constexpr std::string_view kRecordName = "struct AppSettings";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The float nearest to a double, infinite beyond the float range (as IEEE rounding gives).
float nearest_float(double value) {
  // Halfway between FLT_MAX and the next power of two: from here on the nearest is infinity.
  const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  // Casting a double far outside the float range is undefined in C++, so overflow is turned into
  // infinity by hand: 1e39 gives INFINITY, -1e39 gives -INFINITY. The bound itself counts as
  // overflow because a tie rounds to even.
  if (std::isfinite(value) && std::fabs(value) >= overflow) {
    return std::signbit(value) ? -INFINITY : INFINITY;
  }
  return static_cast<float>(value);
}

Result<std::optional<float>> read_float(const nlohmann::json& value) {
  // A null is no error: it reads as an absent member, which matches the "null" that float_or_null
  // writes for one.
  if (value.is_null()) return std::optional<float>();
  if (value.is_number_integer())
    return std::optional<float>(static_cast<float>(value.get<std::int64_t>()));
  if (value.is_number_unsigned())
    return std::optional<float>(static_cast<float>(value.get<std::uint64_t>()));
  if (value.is_number_float()) return std::optional<float>(nearest_float(value.get<double>()));
  return Failure{invalid_type_reason(value, "f32")};
}

Result<std::optional<std::string>> read_text(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::string>();
  if (value.is_string()) return std::optional<std::string>(value.get<std::string>());
  return Failure{invalid_type_reason(value, "a string")};
}

/// Sets member `index` (in kMembers order) from a value.
std::optional<Failure> read_member(AppSettings& settings, std::size_t index,
                                   const nlohmann::json& value) {
  if (index == 3) {
    auto text = read_text(value);
    if (auto* failed = failure_of(text)) return *failed;
    settings.last_folder = std::get<0>(std::move(text));
    return std::nullopt;
  }
  auto number = read_float(value);
  if (auto* failed = failure_of(number)) return *failed;
  // Same order as the first three names of kMembers, so index 1 sets sfx_volume. Index 3 has
  // already returned above and must not reach this table.
  std::optional<float>* floats[] = {&settings.music_volume, &settings.sfx_volume,
                                    &settings.duck_amount};
  *floats[index] = std::get<0>(number);
  return std::nullopt;
}

std::optional<std::size_t> member_index(std::string_view name) {
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (kMembers[i] == name) return i;
  }
  return std::nullopt;
}

std::string float_or_null(const std::optional<float>& value) {
  return value ? float_text(*value) : "null";
}

/// The four values as written, in member order.
std::array<std::string, 4> written_values(const AppSettings& settings) {
  return {float_or_null(settings.music_volume), float_or_null(settings.sfx_volume),
          float_or_null(settings.duck_amount),
          settings.last_folder ? json_string(*settings.last_folder) : "null"};
}

}  // namespace

Result<AppSettings> settings_from_json(const nlohmann::json& value) {
  AppSettings settings;
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      const auto index = member_index(name);
      if (!index) continue;
      if (auto failed = read_member(settings, *index, member)) return *failed;
    }
    return settings;
  }
  if (value.is_array()) {
    const std::size_t count = value.size();
    // Elements are read before the length is judged, so a wrong type is reported first: ["x"]
    // fails on the type of its element, while [0.5, 0.5] fails with "invalid length 2".
    for (std::size_t i = 0; i < std::min(count, kMembers.size()); ++i) {
      if (auto failed = read_member(settings, i, value[i])) return *failed;
    }
    if (count < kMembers.size()) {
      return Failure{"invalid length " + std::to_string(count) + ", expected " +
                     std::string(kRecordName) + " with 4 elements"};
    }
    if (count > kMembers.size()) {
      return Failure{"invalid length " + std::to_string(count) +
                     ", expected fewer elements in array"};
    }
    return settings;
  }
  return Failure{invalid_type_reason(value, kRecordName)};
}

Result<AppSettings> settings_from_text(std::string_view text) {
  // The JSON reader would skip a byte-order mark; the file's form has none.
  if (text.starts_with(kByteOrderMark)) return Failure{"expected value at line 1 column 1"};
  // Runs before the parse, so text nested too deeply is turned away without building a value from
  // it.
  if (!runtime::json_depth_within(text)) return Failure{"recursion limit exceeded"};
  // Each record member may appear once in the top-level object.
  std::set<std::string> seen;
  std::string duplicate;
  // A parsed object keeps one value per name, so repeats must be caught while parsing. Depth 1 is
  // a key of the top-level object; keys of nested objects arrive with a greater depth and are
  // ignored.
  const nlohmann::json::parser_callback_t once = [&](int depth, nlohmann::json::parse_event_t event,
                                                     nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      const auto& name = parsed.get_ref<const std::string&>();
      // Remembers the first repeated record member. Unknown names may repeat freely, since
      // member_index finds nothing for them.
      if (member_index(name) && !seen.insert(name).second && duplicate.empty()) duplicate = name;
    }
    return true;
  };
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text, once);
  } catch (const nlohmann::json::exception& error) {
    return Failure{error.what()};
  }
  // Checked after the parse, so a syntax error is reported ahead of a duplicate, and a duplicate
  // ahead of a wrong member type.
  if (!duplicate.empty()) return Failure{"duplicate field `" + duplicate + "`"};
  return settings_from_json(value);
}

std::string settings_file_text(const AppSettings& settings) {
  const auto values = written_values(settings);
  std::string text = "{\n";
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    text += "  \"" + std::string(kMembers[i]) + "\": " + values[i];
    text += i + 1 < kMembers.size() ? ",\n" : "\n";
  }
  return text + "}";
}

std::string settings_reply_text(const AppSettings& settings) {
  const auto values = written_values(settings);
  std::string text = "{";
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    if (i > 0) text += ",";
    text += "\"" + std::string(kMembers[i]) + "\":" + values[i];
  }
  return text + "}";
}

}  // namespace zelvano::commands
