/*
 * Builds payloads in memory, asks CommandArguments for the text under a key, and compares the
 * value or the whole failure message. The rejection helper folds both outcomes into one string, so
 * a test needs a single comparison. The last test calls unexpected_text directly, for values whose
 * printed form is easy to get wrong.
 */
#include <gtest/gtest.h>

#include "commands/arguments.h"

namespace zelvano::commands {
namespace {

using nlohmann::json;

runtime::Payload json_payload(json value) { return runtime::Payload{std::move(value), {}}; }

// An accepted value gets the prefix "accepted: ", so a success cannot pass for one of the expected
// failure texts.
std::string rejection(const Result<std::string>& result) {
  const Failure* failed = failure_of(result);
  return failed ? failed->text : "accepted: " + std::get<std::string>(result);
}

TEST(CommandArguments, RejectsEachWayATextArgumentCanBeWrong) {
  const auto prefix = std::string("invalid args `path` for command `read_text_file`: ");
  // Keys are matched by case, so `Path` counts as missing, and so does an array, which has no
  // keys. 2.0 must stay `2.0`: printed as `2` it would look like an integer.
  const std::pair<json, std::string> cases[] = {
      {json::object(), "command read_text_file missing required key path"},
      {json{{"Path", "x"}}, "command read_text_file missing required key path"},
      {json::array({"x"}), "command read_text_file missing required key path"},
      {json{{"path", 5}}, "invalid type: integer `5`, expected a string"},
      {json{{"path", -5}}, "invalid type: integer `-5`, expected a string"},
      {json{{"path", 1.5}}, "invalid type: floating point `1.5`, expected a string"},
      {json{{"path", 2.0}}, "invalid type: floating point `2.0`, expected a string"},
      {json{{"path", true}}, "invalid type: boolean `true`, expected a string"},
      {json{{"path", nullptr}}, "invalid type: null, expected a string"},
      {json{{"path", json::array()}}, "invalid type: sequence, expected a string"},
      {json{{"path", json::object()}}, "invalid type: map, expected a string"},
  };
  for (const auto& [args, reason] : cases) {
    const auto payload = json_payload(args);
    EXPECT_EQ(rejection(CommandArguments("read_text_file", payload).text("path")), prefix + reason)
        << args.dump();
  }
}

TEST(CommandArguments, RefusesRawBytesForANamedArgument) {
  const runtime::Payload raw{runtime::RawBody{"\x01\x02\x03"}, {}};
  EXPECT_EQ(rejection(CommandArguments("read_audio_file", raw).text("path")),
            "invalid args `path` for command `read_audio_file`: command read_audio_file expected a "
            "value for key path but the IPC call used a bytes payload");
}

TEST(CommandArguments, TakesTheTextAndIgnoresOtherMembers) {
  const auto payload = json_payload(json{{"path", "a \"b\" é"}, {"app", 1}, {"extra", nullptr}});
  EXPECT_EQ(rejection(CommandArguments("get_audio_metadata", payload).text("path")),
            "accepted: a \"b\" é");
}

TEST(CommandArguments, NamesAMismatchedTextTheWayItWasSent) {
  EXPECT_EQ(unexpected_text(json("say \"hi\"\n\\")), R"(string "say \"hi\"\n\\")");
  EXPECT_EQ(unexpected_text(json(false)), "boolean `false`");
  EXPECT_EQ(unexpected_text(json(1e40)), "floating point `1e40`");
  // This is 2^64 - 1, which a signed 64-bit integer cannot hold, so it must be printed from the
  // unsigned form.
  EXPECT_EQ(unexpected_text(json(18446744073709551615ull)), "integer `18446744073709551615`");
}

}  // namespace
}  // namespace zelvano::commands
