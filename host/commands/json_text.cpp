#include "commands/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "commands/path_names.h"
#include "runtime/file_io.h"

namespace zelvano::commands {

namespace {

/// Lays out the shortest round-trip digits: plain decimals for moderate magnitudes (whole
/// values keep ".0"), scientific notation beyond them ("1e-7", "1.5e40").
/// `max_integer_digits` and `min_exponent` bound the plain form.
template <typename Float>
std::string shortest_text(Float value, int max_integer_digits, int min_exponent) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  // "-d.ddde±xx": split into sign, digits and the exponent of the first digit.
  const bool negative = scientific.front() == '-';
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponent_text = scientific.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point

  std::string out = negative ? "-" : "";
  if (point >= length && point <= max_integer_digits) {
    out += digits + std::string(static_cast<std::size_t>(point - length), '0') + ".0";
  } else if (point > 0 && point <= max_integer_digits) {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  } else if (point > min_exponent && point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(exponent);
  }
  return out;
}

}  // namespace

std::string float_text(float value) { return shortest_text(value, 13, -6); }

std::string double_text(double value) { return shortest_text(value, 16, -5); }

// Written out here rather than through the JSON library: a scan reply escapes thousands of
// texts, and the library would copy each one into a value first.
std::string json_string(std::string_view text) {
  if (!runtime::is_valid_utf8(text)) return json_string(lossy_utf8(text));
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && c != '"' && c != '\\') {
      out += c;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
      default: {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
      }
    }
  }
  out += '"';
  return out;
}

}  // namespace zelvano::commands
