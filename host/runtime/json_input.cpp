/*
 * Scans the text once, counting open brackets, and hands it to the recursive parser only if the
 * count stays within the limit.
 */
#include "runtime/json_input.h"

namespace zelvano::runtime {

bool json_depth_within(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer is skipped, as the unsigned depth would wrap; the parser rejects such text.
      --depth;
    }
  }
  return true;
}

nlohmann::json parse_outside_json(std::string_view text) {
  if (!json_depth_within(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
  // The false turns exceptions off, so bad syntax yields a discarded value.
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace zelvano::runtime
