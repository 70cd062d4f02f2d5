// The command table through the real binary: names, argument errors, reply bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "host_process.h"

namespace zelvano {
namespace {

namespace fs = std::filesystem;
using testing::invoke;
using testing::TempDir;

// Building the JSON with the library escapes quotes, backslashes and control characters a path may
// contain.
std::string path_args(const fs::path& path) {
  return nlohmann::json{{"path", path.string()}}.dump();
}

// The temporary stream closes at the end of the statement, so the bytes are on file before a
// command is run on it.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CommandTable, MatchesNamesExactly) {
  // Wrong case, a trailing space, the start of a longer command name and the empty name must each
  // miss. The empty name still gets the full message, with two spaces in a row.
  for (const std::string name : {"Force_Exit", "FORCE_EXIT", "force_exit ", "scan_audio", ""}) {
    const auto run = invoke(name, "{}");
    EXPECT_EQ(run.err, "Command " + name + " not found\n");
    EXPECT_EQ(run.exit_code, 1) << "the process keeps running until it reports";
  }
}

TEST(CommandTable, ForceExitEndsTheProcessWithoutAReply) {
  // The arguments ask for code 3 and hold a mistyped path; status 0 and no error text show that
  // neither is looked at.
  const auto run = invoke("force_exit", R"({"code": 3, "path": 5})");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(CommandTable, ListsNoMidiPortsAndThreeFixedOutputs) {
  EXPECT_EQ(invoke("list_midi_ports", "{}").out, "[]\n") << "a JSON reply ends its line";
  EXPECT_EQ(invoke("list_audio_outputs", R"({"ignored": true})").out,
            R"(["Default","Built-in Output","External Interface"])"
            "\n");
}

TEST(CommandTable, RejectsMissingAndMistypedPaths) {
  for (const std::string name :
       {"read_text_file", "read_audio_file", "scan_audio_folder", "get_audio_metadata"}) {
    const std::string prefix = "invalid args `path` for command `" + name + "`: ";
    EXPECT_EQ(invoke(name, "{}").err, prefix + "command " + name + " missing required key path\n");
    EXPECT_EQ(invoke(name, R"({"path": 5})").err,
              prefix + "invalid type: integer `5`, expected a string\n");
  }
}

TEST(CommandTable, ReadsTextFilesUnchanged) {
  TempDir temp("zelvano-text");
  // The byte order mark and the CR LF ending must survive. Only JSON escaping is added: the line
  // ending becomes \r\n in escaped form, while the two UTF-8 bytes of é go out as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBFwith mark\r\n", "\"\xEF\xBB\xBFwith mark\\r\\n\""},
      {"", "\"\""},
      {"caf\xC3\xA9 \"q\"", "\"caf\xC3\xA9 \\\"q\\\"\""},
  };
  for (const auto& [content, reply] : cases) {
    write_file(temp.path() / "file.txt", content);
    EXPECT_EQ(invoke("read_text_file", path_args(temp.path() / "file.txt")).out, reply + "\n");
  }
  // 0xE9 opens a three-byte UTF-8 sequence, and nothing follows it here, so the text is invalid.
  write_file(temp.path() / "latin1.txt", "caf\xE9");
  EXPECT_EQ(invoke("read_text_file", path_args(temp.path() / "latin1.txt")).err,
            "stream did not contain valid UTF-8\n");
}

TEST(CommandTable, ReadsAudioFilesAsRawBytes) {
  TempDir temp("zelvano-bytes");
  std::string bytes;
  // 7 and 256 share no factor, so i * 7 cut to a byte runs through all 256 values, NUL and newline
  // included. The length is also above 65536, so a reply cut off at 64 KiB would show.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  write_file(temp.path() / "clip.wav", bytes);
  write_file(temp.path() / "empty.mp3", "");
  auto run = invoke("read_audio_file", path_args(temp.path() / "clip.wav"));
  EXPECT_EQ(run.exit_code, 0);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 70000 bytes.
  EXPECT_TRUE(run.out == bytes) << "the reply is the file's bytes, unchanged";
  run = invoke("read_audio_file", path_args(temp.path() / "empty.mp3"));
  EXPECT_EQ(run.exit_code, 0);
  // A raw reply gets no newline at its end, unlike a JSON reply, so an empty file gives no output
  // at all.
  EXPECT_EQ(run.out, "");
}

TEST(CommandTable, ReportsFileErrorsAsTheSystemDescribesThem) {
  TempDir temp("zelvano-errors");
  // Anything but a regular file is refused rather than read: a FIFO would block forever.
  ASSERT_EQ(::mkfifo((temp.path() / "pipe.mp3").c_str(), 0644), 0);
  const std::pair<fs::path, std::string> cases[] = {
      {temp.path() / "missing.mp3", "No such file or directory (os error 2)"},
      {temp.path(), "Is a directory (os error 21)"},
      {temp.path() / "pipe.mp3", "Invalid argument (os error 22)"},
  };
  for (const auto& [path, text] : cases) {
    for (const std::string name : {"read_text_file", "read_audio_file", "get_audio_metadata"}) {
      const auto run = invoke(name, path_args(path));
      EXPECT_EQ(run.err, text + "\n") << name << " " << path;
      EXPECT_EQ(run.exit_code, 1);
    }
  }
}

TEST(CommandTable, RefusesRelativePathsAndNulBytes) {
  TempDir temp("zelvano-paths");
  write_file(temp.path() / "n.txt", "text");
  const std::string inside = (temp.path() / "n.txt").string();
  const std::string paths[] = {"n.txt", "./n.txt", "", inside + std::string(1, '\0') + ".evil"};
  for (const std::string name :
       {"read_text_file", "read_audio_file", "scan_audio_folder", "get_audio_metadata"}) {
    for (const auto& path : paths) {
      // Run from the folder, where a relative path would find the file.
      const auto run =
          testing::run_program({"env", "-C", temp.path().string()},
                               {"--invoke", name, nlohmann::json{{"path", path}}.dump()});
      // The message repeats the path in full, its NUL included; the std::string comparison goes by
      // length and does not stop there.
      EXPECT_EQ(run.err, "forbidden path: " + path + "\n") << name << " " << path;
      EXPECT_EQ(run.exit_code, 1);
    }
  }
}

TEST(CommandTable, RefusesFilesTooLargeToReadWhole) {
  TempDir temp("zelvano-huge");
  for (const char* name : {"huge.txt", "huge.wav"}) {
    write_file(temp.path() / name, "");
    // The cast matters: shifting a 32-bit int by 40 is undefined. The result is 2^40 bytes, one
    // tebibyte.
    fs::resize_file(temp.path() / name, std::uint64_t{1} << 40);  // sparse
  }
  EXPECT_EQ(invoke("read_text_file", path_args(temp.path() / "huge.txt")).err,
            "File too large (os error 27)\n");
  EXPECT_EQ(invoke("read_audio_file", path_args(temp.path() / "huge.wav")).err,
            "File too large (os error 27)\n");
}

TEST(CommandTable, RefusesArgumentsNestedTooDeep) {
  // The brackets balance, so this is well-formed JSON and only its depth can be the reason for
  // refusal. The exit code is 2 here, while a command that fails gives 1.
  const auto run = invoke("list_midi_ports", std::string(50'000, '[') + std::string(50'000, ']'));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("nest too deep"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace zelvano
