#pragma once
// JSON that comes from outside the process (page calls, command lines, files) is checked for
// its nesting before it is parsed: values nested many thousands deep would exhaust the stack in
// the recursive copies, comparisons and writers that every later step uses.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zelvano::runtime {

/// Far deeper than any document the page or the host writes, far shallower than the stack allows.
constexpr std::size_t kMaxJsonDepth = 512;

/// True when no array or object in the text lies more than `max_depth` levels deep. Brackets
/// inside strings do not count; the text need not be valid JSON.
bool json_depth_within(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

/// Parses outside JSON; a discarded value when it is not valid or nests too deep.
nlohmann::json parse_outside_json(std::string_view text);

}  // namespace zelvano::runtime
