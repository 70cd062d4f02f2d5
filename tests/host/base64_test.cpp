/*
 * Checks that append_base64 adds padded base64 after the text a string already holds, and that
 * base64_length counts the padding too.
 */
#include "commands/base64.h"

#include <gtest/gtest.h>

namespace zelvano::commands {
namespace {

std::string encoded(const std::string& bytes) {
  std::string out = "data:";
  append_base64(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return out;
}

TEST(Base64, EncodesTheStandardVectorsAfterWhatIsThere) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "data:"},
      {"f", "data:Zg=="},
      {"fo", "data:Zm8="},
      {"foo", "data:Zm9v"},
      {"foob", "data:Zm9vYg=="},
      {"fooba", "data:Zm9vYmE="},
      {"foobar", "data:Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF\x00", 4), "data:+/+/AA=="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(encoded(bytes), text);
  EXPECT_EQ(base64_length(0), 0u);
  // Four bytes fill one group of three and start a padded second, so 2 * 4 = 8 characters.
  EXPECT_EQ(base64_length(4), 8u);
}

}  // namespace
}  // namespace zelvano::commands
