/*
 * Checks how app settings are parsed, written and kept in settings.json, from the bare text format
 * up to the commands of the built program. The format tests turn text or JSON values into a record
 * and back without a disk, the file tests load and save in a temporary folder, and the command
 * tests start the program with its data folder redirected and compare output, errors and the file.
 * Two rules run through them: a malformed file is read as the default record and left as it is,
 * while a malformed argument is refused with an exact reason and must not change the file.
 */
#include "commands/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "commands/settings_format.h"
#include "host_process.h"

namespace zelvano::commands {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::TempDir;

// The commands keep their file in a folder of this name below XDG_DATA_HOME. It must match the
// program's own name for it, or the command tests would look at the wrong path.
constexpr char kFolderName[] = "com.korvane.zelvano";

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folder first, so a test can plant a file before the program has ever run.
void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

/// The record a file's text reads as, in the reply's form; "rejected" when it is refused.
std::string read_as(const std::string& text) {
  const auto settings = settings_from_text(text);
  // The marker cannot be mistaken for a record, since a reply starts with a brace.
  return failure_of(settings) ? "rejected" : settings_reply_text(std::get<AppSettings>(settings));
}

// The reply for a record with nothing set: compact, in field order, with unset fields written as
// null and not left out.
constexpr char kDefault[] =
    R"({"music_volume":null,"sfx_volume":null,"duck_amount":null,"last_folder":null})";

TEST(SettingsFormat, ReadsTheFileStrictly) {
  // A repeated known key is refused, while unknown keys are skipped even when repeated or nested.
  // The array form needs exactly four elements in field order. 1e40 is beyond a float's range of
  // about 3.4e38 and becomes null, yet 7 is kept as 7.0, so volumes are not clamped here. A byte
  // order mark, a trailing comma and text after the closing brace are all refused.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"music_volume": 0.5})",
       R"({"music_volume":0.5,"sfx_volume":null,"duck_amount":null,"last_folder":null})"},
      {" \t\r\n{}\n ", kDefault},
      {"\xEF\xBB\xBF{\"music_volume\": 0.5}", "rejected"},
      {R"({"music_volume": 0.5, "music_volume": 0.6})", "rejected"},
      {R"({"other": {"x": 1, "x": 2}, "other": 1, "sfx_volume": 1})",
       R"({"music_volume":null,"sfx_volume":1.0,"duck_amount":null,"last_folder":null})"},
      {R"({"sfx_volume": "loud"})", "rejected"},
      {R"({"last_folder": 5})", "rejected"},
      {R"([0.8, null, 0.3, "C:\\Music \"live\""])",
       R"({"music_volume":0.8,"sfx_volume":null,"duck_amount":0.3,"last_folder":"C:\\Music \"live\""})"},
      {R"([0.8, null, 0.3])", "rejected"},
      {R"([0.8, null, 0.3, null, 1])", "rejected"},
      {R"({"music_volume": 1e40, "duck_amount": 0.85, "sfx_volume": 7})",
       R"({"music_volume":null,"sfx_volume":7.0,"duck_amount":0.85,"last_folder":null})"},
      {R"({"music_volume": 0.5} x)", "rejected"},
      {R"({"music_volume": 0.5,})", "rejected"},
      {"", "rejected"},
      {"null", "rejected"},
      {"\"text\"", "rejected"},
  };
  for (const auto& [text, reply] : cases) EXPECT_EQ(read_as(text), reply) << text;
}

TEST(SettingsFormat, ExplainsARejectedArgument) {
  using nlohmann::json;
  // The wording depends on the fault: three elements are measured against the record's four, while
  // five are reported as an array that should have been shorter. A wrongly typed field names the
  // value found and the type expected, but not the field.
  const std::pair<json, std::string> cases[] = {
      {json::array({0.8, nullptr, 0.3}),
       "invalid length 3, expected struct AppSettings with 4 elements"},
      {json::array({0.8, nullptr, 0.3, nullptr, 1}),
       "invalid length 5, expected fewer elements in array"},
      {json("x"), "invalid type: string \"x\", expected struct AppSettings"},
      {json(nullptr), "invalid type: null, expected struct AppSettings"},
      {json{{"music_volume", "x"}}, "invalid type: string \"x\", expected f32"},
      {json{{"duck_amount", true}}, "invalid type: boolean `true`, expected f32"},
      {json{{"last_folder", 1.5}}, "invalid type: floating point `1.5`, expected a string"},
  };
  for (const auto& [value, reason] : cases) {
    const auto settings = settings_from_json(value);
    // Must be fatal, because the next line dereferences the failure.
    ASSERT_TRUE(failure_of(settings)) << value.dump();
    EXPECT_EQ(failure_of(settings)->text, reason) << value.dump();
  }
}

TEST(SettingsFormat, WritesTwoSpaceLinesWithoutAFinalLineBreak) {
  AppSettings settings;
  // A whole number keeps its decimal point, so 1.0f is written as 1.0 and not as 1.
  settings.music_volume = 1.0f;
  // The nearest float to 0.85 is about 0.85000002. The shortest digits that read back as the same
  // float are expected, not those of the widened double.
  settings.sfx_volume = 0.85f;
  // JSON has no NaN, so it is written as null and would read back as an unset field. That is why
  // the field is emptied before the round trip below; NaN would not even equal itself.
  settings.duck_amount = std::nanf("");
  settings.last_folder = "D:\\Shows\\\"Gala\"\t2025";
  EXPECT_EQ(settings_file_text(settings),
            "{\n"
            "  \"music_volume\": 1.0,\n"
            "  \"sfx_volume\": 0.85,\n"
            "  \"duck_amount\": null,\n"
            "  \"last_folder\": \"D:\\\\Shows\\\\\\\"Gala\\\"\\t2025\"\n"
            "}");
  EXPECT_EQ(settings_file_text(AppSettings{}),
            "{\n  \"music_volume\": null,\n  \"sfx_volume\": null,\n  \"duck_amount\": null,\n"
            "  \"last_folder\": null\n}");
  // What is written reads back as the same record.
  settings.duck_amount.reset();
  const auto again = settings_from_text(settings_file_text(settings));
  ASSERT_FALSE(failure_of(again));
  // An exact comparison of floats is fair here, because the written digits must lead back to the
  // same value.
  EXPECT_EQ(std::get<AppSettings>(again), settings);
}

TEST(SettingsFile, CreatesTheFolderAndReplacesTheFileWhole) {
  TempDir temp("zelvano-settings");
  // Two levels of this path do not exist yet, so saving has to create both.
  const fs::path folder = temp.path() / "missing" / kFolderName;
  AppSettings settings;
  settings.last_folder = "/music";
  ASSERT_FALSE(failure_of(save_app_settings(folder, settings)));
  EXPECT_EQ(read_file(folder / "settings.json"),
            "{\n  \"music_volume\": null,\n  \"sfx_volume\": null,\n  \"duck_amount\": null,\n"
            "  \"last_folder\": \"/music\"\n}");
  // Loading hands back the record itself rather than a result that can fail; the malformed files
  // in the next test rely on that.
  EXPECT_EQ(load_app_settings(folder), settings);
  // Nothing but the file is left in the folder: the temporary copy was renamed over it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SettingsFile, ReadsAnythingMalformedAsTheDefaultRecord) {
  TempDir temp("zelvano-settings");
  const fs::path folder = temp.path() / kFolderName;
  // Nothing has been created yet: a missing folder counts as no settings, not as an error.
  EXPECT_EQ(load_app_settings(folder), AppSettings{});
  // Three different faults: a file cut off before its closing brace, bytes that are not UTF-8, and
  // valid JSON with a wrong type in a known field.
  const std::string texts[] = {"{\"music_volume\": 0.5", "\xFF\xFE{}", "{\"sfx_volume\": \"x\"}"};
  for (const auto& text : texts) {
    write_file(folder / "settings.json", text);
    EXPECT_EQ(load_app_settings(folder), AppSettings{}) << text;
    EXPECT_EQ(read_file(folder / "settings.json"), text) << "reading never rewrites the file";
  }
  fs::remove(folder / "settings.json");
  // A folder in the file's place has the right name but no readable content. The plain file must
  // be removed first, since both cannot have the same name.
  fs::create_directory(folder / "settings.json");
  EXPECT_EQ(load_app_settings(folder), AppSettings{});
}

// Through the real binary: the commands, their argument errors and the file they keep.
class SettingsCommands : public ::testing::Test {
 protected:
  // Has to be passed to each run; without it the program would use the account's real settings.
  std::map<std::string, std::string> env() const {
    return {{"XDG_DATA_HOME", temp_.path().string()}};
  }
  fs::path file() const { return temp_.path() / kFolderName / "settings.json"; }

  // gtest builds a new fixture for each test, so every test starts with its own folder and no
  // settings file.
  TempDir temp_{"zelvano-settings-cmd"};
};

TEST_F(SettingsCommands, SavesAndReadsBackInTheirExactForms) {
  auto got = zelvano::testing::invoke("get_app_settings", "{}", env());
  EXPECT_EQ(got.out, std::string(kDefault) + "\n");
  // The values pass through the same conversions as in a file: the integer 1 becomes 1.0 and 1e40
  // becomes null. A successful save answers with null.
  const auto saved = zelvano::testing::invoke(
      "save_app_settings",
      R"({"settings": {"music_volume": 0.85, "sfx_volume": 1, "duck_amount": 1e40, "last_folder": "/a \"b\""}})",
      env());
  EXPECT_EQ(saved.out, "null\n");
  EXPECT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(read_file(file()),
            "{\n  \"music_volume\": 0.85,\n  \"sfx_volume\": 1.0,\n  \"duck_amount\": null,\n"
            "  \"last_folder\": \"/a \\\"b\\\"\"\n}");
  // An argument the command does not know is ignored. The answer is the compact form on one line,
  // while the file holds the indented one.
  got = zelvano::testing::invoke("get_app_settings", R"({"app": "ignored"})", env());
  EXPECT_EQ(got.out,
            R"({"music_volume":0.85,"sfx_volume":1.0,"duck_amount":null,"last_folder":"/a \"b\""})"
            "\n");
}

TEST_F(SettingsCommands, LeavesTheFileAsItWasWhenTheArgumentIsRejected) {
  // The content is not valid settings on purpose: any write by the command, even of defaults,
  // would show.
  write_file(file(), "kept");
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "command save_app_settings missing required key settings"},
      {R"({"settings": [0.8, null, 0.3]})",
       "invalid length 3, expected struct AppSettings with 4 elements"},
      {R"({"settings": {"sfx_volume": "x"}})", "invalid type: string \"x\", expected f32"},
  };
  for (const auto& [args, reason] : cases) {
    const auto run = zelvano::testing::invoke("save_app_settings", args, env());
    EXPECT_EQ(run.exit_code, 1) << args;
    // A missing key and a bad value share this prefix; only the reason after it differs.
    EXPECT_EQ(run.err, "invalid args `settings` for command `save_app_settings`: " + reason + "\n");
    EXPECT_EQ(read_file(file()), "kept");
  }
}

TEST_F(SettingsCommands, RefusesToReplaceAReadOnlyFile) {
  // The tests run as root, who may write anything: save as an unprivileged user instead.
  write_file(file(), "read-only");
  fs::permissions(temp_.path(), fs::perms::all);
  // Both folders are opened to everyone, so the refusal can come only from the file's own mode. On
  // Linux, renaming over a file needs write permission on the folder, not on the file, so a save
  // that just renamed its temporary copy would succeed here.
  fs::permissions(temp_.path() / kFolderName, fs::perms::all);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // setpriv changes the user and group and drops the supplementary groups before it starts the
  // program, so no leftover group can grant access.
  const auto run = zelvano::testing::run_program(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
      {"--invoke", "save_app_settings", R"({"settings": {"music_volume": 0.5}})"}, env());
  EXPECT_EQ(run.err, "Permission denied (os error 13)\n");
  EXPECT_EQ(read_file(file()), "read-only");
}

}  // namespace
}  // namespace zelvano::commands
