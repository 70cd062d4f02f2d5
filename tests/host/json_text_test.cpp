/*
 * Compares numbers and strings written as JSON text with what they must look like. The table of
 * floats pins the layout (fraction, exponent, null), while the random floats must read back as the
 * same value from no more digits than std::to_chars uses.
 */
#include "commands/json_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace zelvano::commands {
namespace {

TEST(JsonText, WritesFloatsInTheirShortestFormWithAFraction) {
  const std::pair<float, std::string> cases[] = {
      {0.85f, "0.85"},
      {1.0f, "1.0"},
      {180.0f, "180.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-2.5f, "-2.5"},
      {0.3f, "0.3"},
      {3.0416667f, "3.0416667"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {0.00001f, "0.00001"},
      {1e13f, "1e13"},
      {123456792.0f, "123456790.0"},
      {3.4028235e38f, "3.4028235e38"},
      {INFINITY, "null"},
      {NAN, "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(float_text(value), text) << value;
}

TEST(JsonText, EveryFloatReadsBackFromNoMoreDigitsThanNeeded) {
  std::mt19937 random(7);
  // Drops the exponent, sign, point and outer zeros: 123456790.0 counts 8 digits, and zero counts
  // none.
  const auto significant_digits = [](std::string text) {
    text = text.substr(0, text.find('e'));
    std::string digits;
    for (char c : text) {
      if (c >= '0' && c <= '9') digits += c;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits.size();
  };
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaN are written as null, which cannot be read back.
    if (!std::isfinite(value)) continue;
    const std::string text = float_text(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    char shortest[64];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, value);
    // Fewer digits are allowed because to_chars writes large whole floats in full: 123456792.0f
    // becomes 123456792, with 9 digits where float_text needs 8.
    ASSERT_LE(significant_digits(text), significant_digits(std::string(shortest, end.ptr))) << text;
  }
}

TEST(JsonText, WritesDoublesAndStrings) {
  EXPECT_EQ(double_text(1.5), "1.5");
  EXPECT_EQ(double_text(1.0), "1.0");
  EXPECT_EQ(double_text(1e40), "1e40");
  EXPECT_EQ(double_text(0.1), "0.1");
  EXPECT_EQ(json_string("a\"b\\c\n\x01 é"), "\"a\\\"b\\\\c\\n\\u0001 é\"");
}

}  // namespace
}  // namespace zelvano::commands
