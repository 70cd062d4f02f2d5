// scan_audio_folder over folder trees built from the audio fixtures.

#include "commands/library_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "audio_fixtures.h"
#include "host_process.h"

namespace zelvano::commands {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::fixture;
using zelvano::testing::TempDir;

/// Copies a fixture to `to`, creating the folders on the way.
void place(const std::string& name, const fs::path& to) {
  // copy_file throws if the target already exists, so a test must give each copy a new path.
  fs::create_directories(to.parent_path());
  fs::copy_file(fixture(name), to);
}

// Keeps the order of the scan. A failed scan is recorded as a test failure before the empty list
// is returned, so a caller that expects an empty list cannot mistake an error for it.
std::vector<std::string> scanned_paths(const std::string& path) {
  auto records = scan_audio_folder(path);
  if (auto* failed = failure_of(records)) {
    ADD_FAILURE() << failed->text;
    return {};
  }
  std::vector<std::string> paths;
  for (const auto& record : std::get<0>(records)) paths.push_back(record.path);
  return paths;
}

// For tests that do not depend on the order in which the system lists a folder. A set also hides
// duplicates, so compare scanned_paths where the number of records matters.
std::set<std::string> scanned_set(const std::string& path) {
  const auto paths = scanned_paths(path);
  return {paths.begin(), paths.end()};
}

// Only a.mp3 and b.MP3 may remain, which shows that the extension is matched in either case. The
// file d.m4a.part holds readable audio, so its name alone keeps it out, while e.flac has an
// accepted extension and drops out because its content cannot be read.
TEST(LibraryScan, ListsAudioFilesByExtensionAndSkipsFailedReadings) {
  TempDir temp("zelvano-scan");
  const fs::path root = temp.path();
  place("plain.mp3", root / "a.mp3");
  place("plain.mp3", root / "b.MP3");
  place("opus_stream.ogg", root / "c.opus");
  place("plain.m4a", root / "d.m4a.part");
  place("corrupt.flac", root / "e.flac");
  place("cover.png", root / "cover.png");
  EXPECT_EQ(scanned_set(root.string()),
            (std::set<std::string>{(root / "a.mp3").string(), (root / "b.MP3").string()}));
}

// Files directly in the root are at level 1, so one/two/three/depth4.wav is at level 4 and still
// listed, and the file in four is at level 5 and left out. The 8 records are top.ogg, depth4.wav,
// three x files, two y files and z.mp3.
TEST(LibraryScan, WalksFourLevelsDeepInPreOrder) {
  TempDir temp("zelvano-scan");
  const fs::path root = temp.path();
  place("plain.ogg", root / "top.ogg");
  place("plain.wav", root / "one/two/three/depth4.wav");
  place("plain.wav", root / "one/two/three/four/depth5.wav");
  for (const char* name : {"x1.mp3", "x2.mp3", "x3.mp3"}) place("plain.mp3", root / "one" / name);
  for (const char* name : {"y1.flac", "y2.flac"}) place("plain.flac", root / "other" / name);
  place("plain.mp3", root / "other/deep/z.mp3");

  const auto paths = scanned_paths(root.string());
  const std::set<std::string> found(paths.begin(), paths.end());
  EXPECT_TRUE(found.count((root / "one/two/three/depth4.wav").string()));
  EXPECT_FALSE(found.count((root / "one/two/three/four/depth5.wav").string()));
  EXPECT_EQ(found.size(), 8u);
  // Depth first: the records inside any folder form one unbroken run.
  for (const fs::path& folder : {root / "one", root / "one/two", root / "other"}) {
    // The added slash keeps a sibling whose name merely starts the same, such as "one-more" beside
    // "one", from counting as inside.
    const auto inside = [&](const std::string& path) {
      return path.starts_with(folder.string() + "/");
    };
    const auto first = std::find_if(paths.begin(), paths.end(), inside);
    // The reverse search finds the last record inside the folder, and base() turns it into the
    // position just after it. If a record from elsewhere lies between first and last, all_of
    // fails, which is how a break in the run shows up.
    const auto last = std::find_if(paths.rbegin(), paths.rend(), inside).base();
    EXPECT_TRUE(std::all_of(first, last, inside)) << folder;
  }
}

TEST(LibraryScan, EntersNoLinkedFolderButListsLinkedFilesUnderTheLinkName) {
  TempDir temp("zelvano-scan");
  // The two folders are siblings, so outside.mp3 can be reached from the root only through a link.
  const fs::path root = temp.path() / "library";
  const fs::path elsewhere = temp.path() / "elsewhere";
  place("plain.mp3", elsewhere / "outside.mp3");
  place("plain.wav", root / "inside.wav");
  fs::create_directory_symlink(elsewhere, root / "linked");
  fs::create_symlink(elsewhere / "outside.mp3", root / "alias.mp3");
  fs::create_symlink(root / "inside.wav", root / "again.wav");
  fs::create_symlink(temp.path() / "nowhere.mp3", root / "dangling.mp3");
  // The folder link adds nothing and the dangling link is skipped without failing the scan. The
  // file inside.wav is listed beside its link again.wav, so one file under two names gives two
  // records.
  EXPECT_EQ(scanned_set(root.string()),
            (std::set<std::string>{(root / "inside.wav").string(), (root / "alias.mp3").string(),
                                   (root / "again.wav").string()}));
  // A link given as the start is followed.
  fs::create_directory_symlink(root, temp.path() / "start-link");
  // The rule against entering linked folders holds only below the start. The same three records
  // must come back through the link.
  EXPECT_EQ(scanned_set((temp.path() / "start-link").string()).size(), 3u);
}

TEST(LibraryScan, JoinsNamesToThePathAsGiven) {
  TempDir temp("zelvano-scan");
  place("plain.wav", temp.path() / "sub" / "a.wav");
  const std::string root = temp.path().string();
  EXPECT_EQ(scanned_paths(root), std::vector<std::string>{root + "/sub/a.wav"});
  // A trailing slash is not doubled when names are joined to it. The next case shows that the path
  // is otherwise left unnormalized: its "//" and ".." come back as they were given.
  EXPECT_EQ(scanned_paths(root + "/"), std::vector<std::string>{root + "/sub/a.wav"});
  EXPECT_EQ(scanned_paths(root + "//sub/../sub"),
            std::vector<std::string>{root + "//sub/../sub/a.wav"});
}

TEST(LibraryScan, TreatsAFileAsAListOfAtMostOne) {
  TempDir temp("zelvano-scan");
  // A file that gives no record, whether corrupt, a picture or of unknown extension, is an empty
  // success and not a failure. The ASSERT below must come before std::get<0>, which would throw on
  // a failure.
  const std::pair<std::string, std::size_t> cases[] = {
      {"plain.flac", 1}, {"corrupt.flac", 0}, {"cover.png", 0}, {"clip.xyz", 0}};
  for (const auto& [name, count] : cases) {
    const auto records = scan_audio_folder(fixture(name).string());
    ASSERT_FALSE(failure_of(records)) << name;
    EXPECT_EQ(std::get<0>(records).size(), count) << name;
  }
  EXPECT_TRUE(scanned_paths(temp.path().string()).empty());
}

TEST(LibraryScan, FailsOnlyWhenThePathCannotBeExamined) {
  TempDir temp("zelvano-scan");
  fs::create_symlink(temp.path() / "gone", temp.path() / "dangling");
  // A dangling link fails here because it is the start itself, whereas one met inside a folder is
  // skipped. The message ends with the path as given, so for the empty path nothing follows the
  // colon and space.
  for (const std::string& path :
       {(temp.path() / "missing").string(), (temp.path() / "dangling").string(), std::string()}) {
    const auto records = scan_audio_folder(path);
    ASSERT_TRUE(failure_of(records)) << path;
    EXPECT_EQ(failure_of(records)->text, "Path does not exist: " + path);
  }
}

// Through the real binary: the reply's bytes, the skipped names and unreadable folders.

TEST(LibraryScanCommand, RepliesWithACompactArray) {
  TempDir temp("zelvano-scan");
  EXPECT_EQ(zelvano::testing::invoke("scan_audio_folder",
                                     nlohmann::json{{"path", temp.path().string()}}.dump())
                .out,
            "[]\n");
  place("plain.wav", temp.path() / "a.wav");
  const std::string wav = (temp.path() / "a.wav").string();
  const auto scan = zelvano::testing::invoke("scan_audio_folder",
                                             nlohmann::json{{"path", temp.path().string()}}.dump());
  const auto single =
      zelvano::testing::invoke("get_audio_metadata", nlohmann::json{{"path", wav}}.dump());
  // The single reply ends in a newline, which is cut off before the brackets go round it. Both
  // commands must therefore write a record with the same bytes.
  EXPECT_EQ(scan.out, "[" + single.out.substr(0, single.out.size() - 1) + "]\n");
  const auto missing = zelvano::testing::invoke("scan_audio_folder", R"({"path": "/no/such dir"})");
  EXPECT_EQ(missing.err, "Path does not exist: /no/such dir\n");
}

TEST(LibraryScanCommand, LeavesOutNamesThatAreNotUtf8WithANote) {
  TempDir temp("zelvano-scan");
  place("plain.mp3", temp.path() / "good.mp3");
  // The bytes FF and FE never occur in UTF-8, so these names cannot go into a JSON reply
  // unchanged. The note on stderr shows U+FFFD in their place. The file inner.mp3 has a valid name
  // but is lost with its folder.
  place("plain.mp3", temp.path() / "bad\xFF.mp3");
  place("plain.mp3", temp.path() / "folder\xFE" / "inner.mp3");
  const auto run = zelvano::testing::invoke("scan_audio_folder",
                                            nlohmann::json{{"path", temp.path().string()}}.dump());
  const auto records = nlohmann::json::parse(run.out);
  ASSERT_EQ(records.size(), 1u) << run.out;
  EXPECT_EQ(records[0]["name"], "good.mp3");
  EXPECT_NE(run.err.find("bad\uFFFD.mp3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("folder\uFFFD"), std::string::npos) << run.err;
}

TEST(LibraryScanCommand, SkipsFoldersItCannotList) {
  // The tests run as root, who may list anything: scan as an unprivileged user instead.
  TempDir temp("zelvano-scan");
  const fs::path root = temp.path();
  place("plain.mp3", root / "open" / "a.mp3");
  place("plain.mp3", root / "locked" / "b.mp3");
  place("plain.mp3", root / "c.mp3");
  // mkdtemp creates the folder for its owner only, so without this the unprivileged user could not
  // enter the root at all. The loop then sets the subfolders' modes outright, whatever the umask
  // made them.
  fs::permissions(root, fs::perms::all);
  for (const char* folder : {"open", "locked"}) {
    fs::permissions(root / folder, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  }
  fs::permissions(root / "locked", fs::perms::none);
  const auto scan = [&](const fs::path& path) {
    return zelvano::testing::run_program(
        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
        {"--invoke", "scan_audio_folder", nlohmann::json{{"path", path.string()}}.dump()});
  };
  std::set<std::string> names;
  for (const auto& record : nlohmann::json::parse(scan(root).out)) names.insert(record["name"]);
  EXPECT_EQ(names, (std::set<std::string>{"a.mp3", "c.mp3"}));
  // Given as the start, the locked folder can still be examined through its parent, so the result
  // is an empty list and exit code 0, not the error for a missing path.
  const auto locked = scan(root / "locked");
  EXPECT_EQ(locked.out, "[]\n");
  EXPECT_EQ(locked.exit_code, 0);
  // The destructor of TempDir adds permissions to the top folder only, so access to this one is
  // restored here for the removal.
  fs::permissions(root / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace zelvano::commands
