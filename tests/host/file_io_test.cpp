/*
 * Checks on real temporary folders that atomic writes replace a file whole, respect its mode and
 * leave no temporaries, that start-up clears leftovers of ended writers, and that whole-file reads
 * have a size limit. The write function reports by error text, with an empty string for success.
 * The mode test has to write from a child process, because the change of user must not touch the
 * test process itself.
 */
#include "runtime/file_io.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_process.h"

namespace zelvano::runtime {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::TempDir;

using zelvano::testing::write_file;

// A missing file and an empty one both give an empty string.
std::string read(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

/// Runs `write_file_atomically` as an unprivileged user (the tests run as root, whom no
/// file's mode stops) and gives back its error text.
std::string write_as_nobody(const fs::path& path, const std::string& content) {
  // The child has its own copy of memory after the fork, so its error text has to come back
  // through a pipe.
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // The group ids go first: once the user ids are dropped, the process no longer has the right
    // to change its groups.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) _exit(2);
    const std::string error = write_file_atomically(path, content);
    (void)!::write(channel[1], error.data(), error.size());
    // The child must end here, or it would carry on with the rest of the test. _exit also skips
    // exit handlers and the flushing of output buffers copied from the parent.
    _exit(0);
  }
  ::close(channel[1]);
  std::string error;
  char buffer[256];
  // The loop ends when read gives 0, which happens only once every write end is closed. That is
  // why the parent closes its own copy first; otherwise it would wait here for good.
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    error.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // An empty text counts as a successful write, so a child that could not change its user must
  // give some other text.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? error : "the writer failed to start";
}

TEST(AtomicWrite, LeavesAReadOnlyTargetAsItWas) {
  TempDir temp("zelvano-file-io");
  // A folder anyone may change, so only the file's own mode protects it.
  fs::permissions(temp.path(), fs::perms::all);
  const fs::path locked = temp.path() / "locked.json";
  const fs::path open = temp.path() / "open.json";
  write_file(locked, "old");
  write_file(open, "old");
  // Read-only for everyone. Renaming over a file needs rights on the folder, not on the file, so
  // the writer has to check the target's mode itself.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(open, fs::perms::all);

  EXPECT_EQ(write_as_nobody(locked, "new"), "Permission denied (os error 13)");
  EXPECT_EQ(read(locked), "old");
  EXPECT_EQ(write_as_nobody(open, "new"), "");
  EXPECT_EQ(read(open), "new");
  EXPECT_EQ(write_as_nobody(temp.path() / "fresh.json", "new"), "") << "a new file needs no check";
  // The three entries are locked.json, open.json and fresh.json.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 3)
      << "no temporary file is left behind";
}

TEST(AtomicWrite, StartUpRemovesOnlyTheTemporariesOfEndedWriters) {
  TempDir temp("zelvano-file-io");
  const fs::path root = temp.path();
  // 99999999 is above any process id the kernel hands out.
  const std::string stale[] = {".zelvano-write-99999999-123",
                               "user_media/.zelvano-write-99999998-7"};
  // Ours still being written, and the page's own files whatever their names look like.
  const std::string kept[] = {".zelvano-write-" + std::to_string(::getpid()) + "-5",
                              "x.tmp-99999999-1",
                              "settings.json.tmp-99999999-123",
                              "notes.zelvano-write-99999999-1",
                              ".zelvano-write-99999999",
                              "settings.json"};
  // user_media is not created here, so this relies on write_file to make the parent folder.
  for (const auto& name : stale) write_file(root / name, "partial");
  for (const auto& name : kept) write_file(root / name, "keep");

  // One leftover lies in the root and one in user_media, so a count of 2 shows that the search
  // goes into subfolders.
  EXPECT_EQ(remove_stale_temporary_files(root), 2u);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(root / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(root / name)) << name;
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(remove_stale_temporary_files(root / "missing"), 0u);
}

TEST(AtomicWrite, TakesNamesUpToTheSystemsLimitAndLeavesNothingBeside) {
  TempDir temp("zelvano-file-io");
  const fs::path folder = temp.path() / "data";
  fs::create_directories(folder);
  // 255 bytes is the longest file name Linux file systems usually take, so a temporary named after
  // the target with something added would be too long.
  const fs::path longest = folder / std::string(255, 'n');
  EXPECT_EQ(write_file_atomically(longest, "first"), "");
  EXPECT_EQ(write_file_atomically(longest, "second"), "");
  EXPECT_EQ(read(longest), "second");
  // A write to the folder's own path fails, and leaves nothing beside the folder either.
  EXPECT_NE(write_file_atomically(folder, "x"), "");
  // Lists the parent folder, since a temporary for a write to the folder's own path would be
  // placed beside it.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"data"});
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(WholeFileRead, RefusesAFileTooLargeBeforeReadingIt) {
  TempDir temp("zelvano-file-io");
  const fs::path huge = temp.path() / "huge.wav";
  write_file(huge, "");
  fs::resize_file(huge, std::uint64_t{1} << 40);  // sparse: a terabyte that takes no space
  const auto result = read_whole_file(huge);
  // Alternative 1 holds the error text. This assertion comes first because std::get<1> throws when
  // the other one is held.
  ASSERT_EQ(result.index(), 1u);
  EXPECT_EQ(std::get<1>(result), "File too large (os error 27)");

  const fs::path limit = temp.path() / "limit.wav";
  write_file(limit, "");
  fs::resize_file(limit, kMaxWholeFileRead + 1);
  EXPECT_EQ(read_whole_file(limit).index(), 1u) << "one byte past the limit is refused";
}

}  // namespace
}  // namespace zelvano::runtime
