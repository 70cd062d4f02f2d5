/*
 * Holds JSON nesting to a limit from two sides: json_depth_within judges raw text against a bound
 * of 4, and parse_outside_json is given whole documents, up to one exactly kMaxJsonDepth deep.
 * Both tests build their bracket towers with nested, whose argument is the depth itself, so
 * nested(2) is "[[]]".
 */
#include "runtime/json_input.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvano::runtime {
namespace {

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  struct Row {
    const char* name;
    std::string text;
    bool within;
  };
  const Row rows[] = {
      {"flat object", R"({"a":1,"b":[1,2]})", true},
      {"at the bound", nested(4), true},
      {"past the bound", nested(5), false},
      {"objects count too", R"({"a":{"b":{"c":{"d":{"e":1}}}}})", false},
      {"brackets inside a string", R"(["[[[[[[[[[[[[", "{{{{{{{{{{"])", true},
      {"an escaped quote keeps the string open", R"(["\"[[[[[[[[[["])", true},
      {"an escaped backslash ends before the quote", R"(["\\", [[[[[]]]]]])", false},
      {"siblings do not add up", "[[],[],[],[],[],[],[]]", true},
      {"stray closers are not credit", "]]]]]]" + nested(5), false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(json_depth_within(row.text, 4), row.within) << row.name;
  }
}

TEST(JsonDepth, ParsesOnlyWhatIsValidAndShallowEnough) {
  EXPECT_EQ(parse_outside_json(R"({"path":"/a"})")["path"], "/a");
  EXPECT_TRUE(parse_outside_json("{not json").is_discarded());
  // This tower is balanced, valid JSON, so only its depth can get it discarded. The next line
  // shows that the bound itself is still accepted.
  EXPECT_TRUE(parse_outside_json(nested(100'000)).is_discarded());
  EXPECT_FALSE(parse_outside_json(nested(kMaxJsonDepth)).is_discarded());
}

}  // namespace
}  // namespace zelvano::runtime
