/*
 * Runs settle_webview_storage against real temporary folders and checks which storage folder it
 * returns and what is left on disk. Each test builds a Layout, fills the legacy folder where it
 * needs one, snapshots it with tree, makes the call, then compares snapshots. The cases cover a
 * completed move, repeated starts, a copy that fails, leftovers of an interrupted move, and a
 * start with nothing to move.
 */
#include "runtime/webview_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host_process.h"

namespace zelvano::runtime {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::TempDir;

using zelvano::testing::write_file;

/// Every file under `root` by its relative path, with its content.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Directories and special files such as pipes are skipped, so an empty folder never shows up
    // in a comparison. Opening a pipe here would also block waiting for a writer.
    if (!entry.is_regular_file()) continue;
    std::ostringstream text;
    text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[fs::relative(entry.path(), root).string()] = text.str();
  }
  return files;
}

/// A web view store as WebKit leaves it: a salt, a database with its journal, nested folders.
void fill_storage(const fs::path& root) {
  write_file(root / "data/storage/salt", "0123456789abcdef");
  write_file(root / "data/storage/a1/b2/LocalStorage/localstorage.sqlite3",
             std::string(70000, 'd'));
  write_file(root / "data/storage/a1/b2/LocalStorage/localstorage.sqlite3-wal", "journal");
  write_file(root / "data/storage/a1/b2/origin", "zelvano://localhost");
}

// Members initialise in declaration order: home must come first, then app_data, since both storage
// paths are computed from it.
struct Layout {
  TempDir home{"zelvano-webview"};
  fs::path app_data = home.path() / "com.korvane.zelvano";
  fs::path target = webview_storage_dir(app_data);
  fs::path legacy = legacy_webview_storage_dir(app_data);
};

TEST(WebviewStorage, SitsBesideTheAppDataFolderNotInIt) {
  Layout layout;
  EXPECT_EQ(layout.target, layout.home.path() / "com.korvane.zelvano.webview");
  EXPECT_EQ(layout.legacy, layout.app_data / "webview");
}

TEST(WebviewStorage, MovesEveryStoredFileOnceAndThenChangesNothing) {
  Layout layout;
  fill_storage(layout.legacy);
  // A sibling of the legacy folder, to show that only the web view's part of the app data moves.
  write_file(layout.app_data / "user_media/clip.wav", "clip");
  const auto before = tree(layout.legacy);

  std::string warning;
  EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.target);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(tree(layout.target), before);
  EXPECT_FALSE(fs::exists(layout.legacy));
  EXPECT_FALSE(fs::exists(layout.target.string() + ".moving"));
  EXPECT_EQ(tree(layout.app_data / "user_media").at("clip.wav"), "clip");

  // Started again, and again after the web view wrote more: the same folder, nothing moved.
  write_file(layout.target / "data/storage/later", "later");
  // Taken after the extra write, so this snapshot holds five files against the four in the legacy
  // set. Replacing the target with a legacy copy would lose "later" and fail the comparisons
  // below.
  const auto settled = tree(layout.target);
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.target);
    EXPECT_EQ(tree(layout.target), settled);
    EXPECT_FALSE(fs::exists(layout.legacy));
  }

  // An old folder that appears again (an earlier version was run) is neither used nor removed.
  fill_storage(layout.legacy);
  const auto reappeared = tree(layout.legacy);
  EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.target);
  EXPECT_EQ(tree(layout.legacy), reappeared);
  EXPECT_EQ(tree(layout.target), settled);
}

TEST(WebviewStorage, KeepsTheOldFolderInUseWhenTheCopyFails) {
  Layout layout;
  fill_storage(layout.legacy);
  // Something the copy cannot take.
  ASSERT_EQ(::mkfifo((layout.legacy / "data/storage/pipe").c_str(), 0600), 0);
  // The pipe is absent from this snapshot, so it still serves as the expected result after the
  // pipe is removed; the pipe itself needs its own existence check.
  const auto before = tree(layout.legacy);

  std::string warning;
  EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.legacy);
  EXPECT_NE(warning.find("moving it failed"), std::string::npos) << warning;
  EXPECT_EQ(tree(layout.legacy), before);
  EXPECT_TRUE(fs::exists(layout.legacy / "data/storage/pipe"));
  EXPECT_FALSE(fs::exists(layout.target));
  EXPECT_FALSE(fs::exists(layout.target.string() + ".moving"));

  // Once the copy can be made, the next start moves it.
  fs::remove(layout.legacy / "data/storage/pipe");
  EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.target);
  EXPECT_EQ(tree(layout.target), before);
}

TEST(WebviewStorage, ReplacesAMoveCutShortAndStartsFreshWithNothingToMove) {
  Layout layout;
  fill_storage(layout.legacy);
  // The leftover salt holds "half" where the legacy one holds "0123456789abcdef", so a move that
  // kept the stale file would differ from the snapshot.
  write_file(layout.target.string() + ".moving/data/storage/salt", "half");
  const auto before = tree(layout.legacy);
  std::string warning;
  EXPECT_EQ(settle_webview_storage(layout.app_data, warning), layout.target);
  EXPECT_EQ(tree(layout.target), before);
  EXPECT_FALSE(fs::exists(layout.target.string() + ".moving"));

  // Nothing is created under this second home, so neither the legacy folder nor app_data exists
  // when the call is made.
  Layout fresh;
  EXPECT_EQ(settle_webview_storage(fresh.app_data, warning), fresh.target);
  EXPECT_FALSE(fs::exists(fresh.legacy));
}

}  // namespace
}  // namespace zelvano::runtime
