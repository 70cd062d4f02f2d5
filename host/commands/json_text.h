#pragma once
// Pieces of compact JSON text where the number form is ours to fix: a 32-bit float goes out in
// the shortest decimal that reads back as the same value (0.85, never 0.8500000238418579).

#include <string>
#include <string_view>

namespace zelvano::commands {

/// The shortest decimal that reads back as the same float, always with a fraction or an
/// exponent (1.0, 0.85, 1e-7); "null" when the value is not finite.
std::string float_text(float value);

/// The same for a double ("1.5", "1e40").
std::string double_text(double value);

/// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
/// Invalid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view text);

}  // namespace zelvano::commands
