/*
 * Tests the two steps that decide a page's call. check_access() looks up a "service|command" key
 * for a caller and yields a refusal text or a grant; check_path() then holds the raw path against
 * the grant's scopes and the user's runtime picks. outcome() chains both, and most file tests
 * compare its text. They run on a real folder tree, because links and dot-dots have to be resolved
 * on disk. The remaining tests call the matching, normalizing and pick-keeping helpers directly.
 */
#include "runtime/acl.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "context/permission_catalogue.h"
#include "context/permission_table.h"
#include "runtime/path_scope.h"

namespace zelvano::runtime {
namespace {

namespace fs = std::filesystem;

// Built once, on first use, and shared by the tests. Grants point into it, so it has to stay alive
// and unchanged; a test that needs other entries copies it or builds its own.
const context::ResolvedTable& table() {
  static const context::ResolvedTable resolved =
      context::resolve_permission_table(context::build_permission_catalogue());
  return resolved;
}

// The tests rely on a default Caller being the local page in the main window.
Caller main_window() { return Caller{}; }

// A temporary folder holding an app data folder and a folder outside it, with links between.
class TempTree {
 public:
  TempTree() {
    // mkdtemp() fills in the X's in place and creates a new folder, so trees of tests running side
    // by side do not collide.
    std::string pattern = (fs::temp_directory_path() / "zelvano-acl-XXXXXX").string();
    root_ = fs::path(mkdtemp(pattern.data()));
    fs::create_directories(app_data() / "user_media" / "deep");
    fs::create_directories(outside() / "picked" / "sub");
    write(app_data() / "settings.json");
    write(app_data() / "user_media" / "kick.wav");
    write(outside() / "settings.json");
    write(outside() / "preset.json");
    write(outside() / "picked" / "a.json");
    write(outside() / "picked" / "sub" / "b.json");
    // Two of these links lead out of app data to existing targets and one to a file that does not
    // exist, so a check must follow a link even when nothing is there. `media-link` stays inside
    // and must keep working.
    fs::create_directory_symlink(outside(), app_data() / "escape");
    fs::create_symlink(outside() / "settings.json", app_data() / "linked.json");
    fs::create_symlink(outside() / "not-yet.json", app_data() / "dangling.json");
    fs::create_directory_symlink(app_data() / "user_media", app_data() / "media-link");
    // Shares the leading text "appdata" with the real folder, to catch a check that compares
    // strings and not whole path components.
    fs::create_directories(root_ / "appdata-evil");
    fs::create_directory_symlink(app_data(), root_ / "appdata-link");
  }
  // remove_all() deletes links without following them. Errors are swallowed because a destructor
  // must not throw.
  ~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root() const { return root_; }
  fs::path app_data() const { return root_ / "appdata"; }
  fs::path outside() const { return root_ / "outside"; }

  /// Replaces "{root}" in a path template with the temporary folder.
  std::string path(const std::string& text) const {
    std::string result = text;
    // Replaces the first marker only; 6 is the length of "{root}". Text without the marker comes
    // back unchanged, which the relative-path rows need.
    if (const auto at = result.find("{root}"); at != std::string::npos) {
      result.replace(at, 6, root_.string());
    }
    return result;
  }

 private:
  static void write(const fs::path& file) { std::ofstream(file) << "{}"; }
  fs::path root_;
};

// What the page sees for a file-service call: "allowed" or the rejection text.
std::string outcome(const std::string& key, const std::string& raw_path,
                    const RuntimeFileScope& runtime_scope, const fs::path& app_data) {
  const AccessDecision decision = check_access(table(), key, main_window());
  // A refused command returns here, before its path is looked at.
  if (const auto* refusal = std::get_if<std::string>(&decision)) return *refusal;
  const auto& grant = std::get<AccessGrant>(decision);
  if (!check_path(grant, runtime_scope, app_data, raw_path)) return forbidden_path_text(raw_path);
  return "allowed";
}

TEST(AccessCheck, AllowsTheTableAndRefusesEverythingElse) {
  struct Row {
    std::string name, key;
    Caller caller;
    bool allowed;
  };
  // The caller rows change one thing at a time. Caller{"other", "main", true} shows that a web
  // view named "main" is not enough when the window has another label, and the last row differs
  // from the main window only in being remote.
  const std::vector<Row> rows = {
      {"show the main window", "window|show", main_window(), true},
      {"toggle maximize", "window|toggle_maximize", main_window(), true},
      {"maximize is not granted", "window|maximize", main_window(), false},
      {"shell execute is not granted", "shell|execute", main_window(), false},
      {"unknown service", "clipboard|read_text", main_window(), false},
      {"key without service", "show", main_window(), false},
      {"another window", "window|show", Caller{"settings", "settings", true}, false},
      {"the main web view of another window", "window|show", Caller{"other", "main", true}, false},
      {"a remote page", "window|show", Caller{"main", "main", false}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const AccessDecision decision = check_access(table(), row.key, row.caller);
    if (row.allowed) {
      EXPECT_TRUE(std::holds_alternative<AccessGrant>(decision));
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(decision));
      // Each kind of refusal gives the same text, so the page cannot tell an unknown command from
      // a caller that is not admitted.
      EXPECT_EQ(std::get<std::string>(decision), "Command " + row.key + " not allowed by ACL");
    }
  }
}

TEST(AccessCheck, HandsACommandTheScopesOfItsEntries) {
  const auto mkdir = std::get<AccessGrant>(check_access(table(), "fs|mkdir", main_window()));
  ASSERT_EQ(mkdir.command_scopes.size(), 2u);
  // Addresses are compared, not contents: the grant must point at the table's own scopes. The keys
  // 2 and 3 follow from how the catalogue resolves, so they need updating if its entries are
  // renumbered.
  EXPECT_EQ(mkdir.command_scopes[0], &table().command_scopes.at(2));
  EXPECT_EQ(mkdir.command_scopes[1], &table().command_scopes.at(3));
  EXPECT_EQ(mkdir.global_scope, &table().global_scopes.at("fs"));

  const auto show = std::get<AccessGrant>(check_access(table(), "window|show", main_window()));
  EXPECT_TRUE(show.command_scopes.empty());
  // A service without a global scope yields a null pointer, not an empty scope, so users of a
  // grant have to test for it.
  EXPECT_EQ(show.global_scope, nullptr);
}

TEST(AccessCheck, ADeniedEntryWinsOverAnAllowedOne) {
  // The same entry is placed on both sides of a copy, so only the precedence of denial can explain
  // the refusal.
  context::ResolvedTable both = table();
  both.denied_commands["window|show"] = both.allowed_commands.at("window|show");
  EXPECT_EQ(std::get<std::string>(check_access(both, "window|show", main_window())),
            "Command window|show not allowed by ACL");
}

TEST(AccessCheck, WebViewPatternsAdmitACallerToo) {
  context::ResolvedTable by_webview;
  // No window pattern is given, so only the web view pattern can admit a caller: "pane-left" fits
  // "pane-*", "main" does not, and both sit in the same window.
  by_webview.allowed_commands["window|show"] = {
      {context::OriginKind::Local, {}, {"pane-*"}, std::nullopt}};
  EXPECT_TRUE(std::holds_alternative<AccessGrant>(
      check_access(by_webview, "window|show", Caller{"other", "pane-left", true})));
  EXPECT_TRUE(std::holds_alternative<std::string>(
      check_access(by_webview, "window|show", Caller{"other", "main", true})));
}

TEST(LabelMatches, MatchesWholeLabelsWithWildcards) {
  struct Row {
    const char* pattern;
    const char* label;
    bool matches;
  };
  // `?` stands for exactly one character, so "ma?n" takes "main" but not "man". `*` may stand for
  // none. "a*b" against "abab" needs the star to stretch over "ba"; stopping at the first "b"
  // would leave "ab" unmatched and fail.
  const std::vector<Row> rows = {
      {"main", "main", true},        {"main", "main2", false}, {"main", "mai", false},
      {"*", "anything", true},       {"*", "", true},          {"ma?n", "main", true},
      {"ma?n", "man", false},        {"m*n", "main", true},    {"m*n", "mainx", false},
      {"*-pane", "left-pane", true}, {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false},
      {"a*b", "abab", true},         {"", "", true},           {"", "main", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(label_matches(row.pattern, row.label), row.matches)
        << row.pattern << " vs " << row.label;
  }
}

TEST(FileAccess, ReachesTheAppDataFolderAndWhatTheUserPicked) {
  TempTree tree;
  RuntimeFileScope picked;
  picked.add_file(tree.outside() / "preset.json");
  // `false` makes the pick cover the folder and its direct entries only, as the last three rows
  // check.
  picked.add_directory(tree.outside() / "picked", false);

  struct Row {
    std::string name, key, path;
    bool allowed;
  };
  // Several allowed rows name files that do not exist yet, since writes have to be judged before
  // creation. In "{root}/appdata/nope/../../x" the first dot-dot cancels the missing "nope" and
  // the second leaves app data, which gives "{root}/x" and a refusal.
  const std::vector<Row> rows = {
      {"settings file", "fs|read_text_file", "{root}/appdata/settings.json", true},
      {"imported audio", "fs|read_file", "{root}/appdata/user_media/kick.wav", true},
      {"new file deep inside", "fs|write_file", "{root}/appdata/user_media/deep/new.wav", true},
      {"the folder itself", "fs|mkdir", "{root}/appdata", true},
      {"a new folder inside", "fs|mkdir", "{root}/appdata/user_media2", true},
      {"trailing separator", "fs|read_dir", "{root}/appdata/user_media/", true},
      {"a link that stays inside", "fs|read_file", "{root}/appdata/media-link/kick.wav", true},
      {"the folder reached through a link", "fs|read_file", "{root}/appdata-link/settings.json",
       true},
      {"same name elsewhere", "fs|read_text_file", "{root}/outside/settings.json", false},
      {"a folder elsewhere", "fs|mkdir", "{root}/outside/new", false},
      {"dot-dot out of the folder", "fs|read_file", "{root}/appdata/../outside/settings.json",
       false},
      {"dot-dot to a missing file", "fs|write_file", "{root}/appdata/../x", false},
      {"missing folder then dot-dot out", "fs|write_file", "{root}/appdata/nope/../../x", false},
      {"a linked folder pointing out", "fs|read_file", "{root}/appdata/escape/settings.json",
       false},
      {"a linked file pointing out", "fs|read_file", "{root}/appdata/linked.json", false},
      {"a dangling link pointing out", "fs|write_file", "{root}/appdata/dangling.json", false},
      {"a sibling sharing the prefix", "fs|write_file", "{root}/appdata-evil/x", false},
      {"relative path", "fs|read_file", "settings.json", false},
      {"picked file", "fs|read_text_file", "{root}/outside/preset.json", true},
      {"picked file for writing", "fs|write_text_file", "{root}/outside/preset.json", true},
      {"picked folder's direct entry", "fs|read_file", "{root}/outside/picked/a.json", true},
      {"picked folder itself", "fs|read_dir", "{root}/outside/picked", true},
      {"below a picked folder", "fs|read_file", "{root}/outside/picked/sub/b.json", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string raw = tree.path(row.path);
    // The refusal repeats the path as the page sent it, not its resolved form.
    EXPECT_EQ(outcome(row.key, raw, picked, tree.app_data()),
              row.allowed ? "allowed" : "forbidden path: " + raw);
  }
}

TEST(FileAccess, RefusesRelativePathsAndNulBytesWhereverTheyWouldLead) {
  using namespace std::string_literals;
  TempTree tree;
  RuntimeFileScope picked;
  // From inside the app data folder, a relative path would otherwise land in scope.
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it has to be put back below before the
  // tree is deleted. The loop uses EXPECT, which lets a failing row still reach that line.
  fs::current_path(tree.app_data());
  // The `s` suffix keeps the bytes after a NUL. As a plain literal,
  // "{root}/appdata/settings.json\0" would end at the NUL and become an allowed path, and the row
  // would test nothing.
  const std::pair<std::string, std::string> rows[] = {
      {"relative name", "settings.json"},
      {"relative dot path", "./user_media/kick.wav"},
      {"empty path", ""},
      {"NUL then dot-dots", "{root}/appdata/user_media\0/../../outside/settings.json"s},
      {"NUL before a suffix", "{root}/appdata/n.txt\0.evil"s},
      {"NUL at the end", "{root}/appdata/settings.json\0"s},
  };
  for (const auto& [name, path] : rows) {
    SCOPED_TRACE(name);
    const std::string raw = tree.path(path);
    EXPECT_EQ(outcome("fs|remove", raw, picked, tree.app_data()), "forbidden path: " + raw);
  }
  fs::current_path(before);
  // The rows were judged under `fs|remove`, so this confirms that deciding about a path deletes
  // nothing.
  EXPECT_TRUE(fs::exists(tree.app_data() / "user_media"));
}

TEST(FileAccess, CommandsOutsideTheTableAreRefusedBeforeTheirPath) {
  TempTree tree;
  RuntimeFileScope none;
  // A path inside app data, fine for a granted command, so the refusal can only come from the
  // command itself.
  const std::string raw = (tree.app_data() / "settings.json").string();
  EXPECT_EQ(outcome("fs|size", raw, none, tree.app_data()), "Command fs|size not allowed by ACL");
  EXPECT_EQ(outcome("fs|start_accessing_security_scoped_resource", raw, none, tree.app_data()),
            "Command fs|start_accessing_security_scoped_resource not allowed by ACL");
}

TEST(FileAccess, ARecursivePickReachesEveryDepth) {
  TempTree tree;
  RuntimeFileScope picked;
  // `true` covers all depths: the same b.json is refused when the folder is picked without it. The
  // settings.json beside the picked folder stays out of reach.
  picked.add_directory(tree.outside() / "picked", true);
  const std::string deep = (tree.outside() / "picked" / "sub" / "b.json").string();
  EXPECT_EQ(outcome("fs|read_file", deep, picked, tree.app_data()), "allowed");
  const std::string beside = (tree.outside() / "settings.json").string();
  EXPECT_EQ(outcome("fs|read_file", beside, picked, tree.app_data()), "forbidden path: " + beside);
}

TEST(FileAccess, APickThroughALinkAllowsTheFileItNames) {
  TempTree tree;
  RuntimeFileScope picked;
  fs::create_symlink(tree.outside() / "preset.json", tree.root() / "preset-link.json");
  // The link is picked but its target is asked for, so the pick has to be matched by the file it
  // resolves to.
  picked.add_file(tree.root() / "preset-link.json");
  const std::string target = (tree.outside() / "preset.json").string();
  EXPECT_EQ(outcome("fs|read_text_file", target, picked, tree.app_data()), "allowed");
}

TEST(FileAccess, AnAppDataFolderThatIsALinkStillMatches) {
  TempTree tree;
  RuntimeFileScope none;
  const fs::path linked_app_data = tree.root() / "appdata-link";
  // One file is named by the real folder and one through the link, while app data itself is given
  // as the link. Both match only if the two sides are resolved before they are compared.
  for (const fs::path& file :
       {tree.app_data() / "settings.json", linked_app_data / "user_media" / "kick.wav"}) {
    EXPECT_EQ(outcome("fs|read_file", file.string(), none, linked_app_data), "allowed") << file;
  }
}

TEST(FileAccess, DenyPatternsWinOverAllowsAndPicks) {
  TempTree tree;
  context::Scope scope;
  scope.allow.push_back({{"path", "$APPDATA/**"}});
  // kick.wav is covered three ways: by the `**` allow, by this deny and by the recursive pick. The
  // deny has to beat the other two, while settings.json, outside its pattern, still passes.
  scope.deny.push_back({{"path", "$APPDATA/user_media/**"}});
  AccessGrant grant;
  // The grant stores a pointer, so `scope` has to outlive it.
  grant.command_scopes.push_back(&scope);
  RuntimeFileScope picked;
  picked.add_directory(tree.app_data(), true);

  EXPECT_TRUE(
      check_path(grant, picked, tree.app_data(), (tree.app_data() / "settings.json").string()));
  EXPECT_FALSE(check_path(grant, picked, tree.app_data(),
                          (tree.app_data() / "user_media" / "kick.wav").string()));
}

TEST(FileAccess, AGrantWithoutScopesReachesOnlyPicks) {
  TempTree tree;
  RuntimeFileScope picked;
  picked.add_file(tree.outside() / "preset.json");
  // An empty grant gives no access to app data by itself; that access comes from scopes.
  EXPECT_FALSE(check_path(AccessGrant{}, picked, tree.app_data(),
                          (tree.app_data() / "settings.json").string()));
  const auto allowed =
      check_path(AccessGrant{}, picked, tree.app_data(), (tree.outside() / "preset.json").string());
  ASSERT_TRUE(allowed.has_value());
  // On success check_path() returns the resolved path, not the text it was given.
  EXPECT_EQ(*allowed, fs::canonical(tree.outside() / "preset.json"));
}

TEST(ScopePattern, SuffixesReachTheFolderItsEntriesOrEverythingBelow) {
  const fs::path app_data = "/data/com.korvane.zelvano";
  struct Row {
    std::string pattern, path;
    bool matches;
  };
  const std::vector<Row> rows = {
      {"$APPDATA", "/data/com.korvane.zelvano", true},
      {"$APPDATA", "/data/com.korvane.zelvano/a", false},
      {"$APPDATA/*", "/data/com.korvane.zelvano", false},
      {"$APPDATA/*", "/data/com.korvane.zelvano/a", true},
      {"$APPDATA/*", "/data/com.korvane.zelvano/a/b", false},
      {"$APPDATA/**", "/data/com.korvane.zelvano", false},
      {"$APPDATA/**", "/data/com.korvane.zelvano/a", true},
      {"$APPDATA/**", "/data/com.korvane.zelvano/a/b/c", true},
      {"$APPDATA/**", "/data/com.korvane.zelvano2/a", false},
      {"$APPDATA/**", "/data", false},
      {"$APPDATA/user_media/*", "/data/com.korvane.zelvano/user_media/x.wav", true},
      {"$APPDATA/user_media/*", "/data/com.korvane.zelvano/x.wav", false},
      {"$HOME/**", "/data/com.korvane.zelvano/a", false},
      {"$APPDATAX/**", "/data/com.korvane.zelvano/a", false},
      {"$APPDATA/*.json", "/data/com.korvane.zelvano/a.json", false},
      {"/data/**", "/data/com.korvane.zelvano/a", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(scope_pattern_matches(row.pattern, app_data, row.path), row.matches)
        << row.pattern << " vs " << row.path;
  }
}

TEST(NormalizePath, ResolvesDotsAndLinksOfTheExistingPart) {
  TempTree tree;
  // The temporary folder may itself be reached through a link, so expected paths start from its
  // resolved form.
  const fs::path real_root = fs::canonical(tree.root());
  EXPECT_EQ(normalize_path(tree.root() / "appdata" / "." / "user_media" / ".." / "settings.json"),
            real_root / "appdata" / "settings.json");
  // "escape" leads to the outside folder, then the missing "new" and its dot-dot cancel out, which
  // leaves "outside/x".
  EXPECT_EQ(normalize_path(tree.root() / "appdata" / "escape" / "new" / ".." / "x"),
            real_root / "outside" / "x");
  EXPECT_EQ(normalize_path(tree.root() / "appdata" / "dangling.json"),
            real_root / "outside" / "not-yet.json");
  // Joining an empty component adds a trailing separator, which the result must not keep.
  EXPECT_EQ(normalize_path(tree.root() / "appdata" / "user_media" / ""),
            real_root / "appdata" / "user_media");
  EXPECT_TRUE(normalize_path("").empty());
  // A relative path comes out absolute, so check_path() can only refuse one by looking at the raw
  // text.
  EXPECT_TRUE(normalize_path("relative").is_absolute());
}

TEST(NormalizePath, ALoopOfLinksResolvesToNothing) {
  TempTree tree;
  // Each link names the other, so neither ever reaches a file. The empty result has to hold for a
  // path below the loop as well.
  fs::create_symlink(tree.root() / "loop-b", tree.root() / "loop-a");
  fs::create_symlink(tree.root() / "loop-a", tree.root() / "loop-b");
  EXPECT_TRUE(normalize_path(tree.root() / "loop-a").empty());
  EXPECT_TRUE(normalize_path(tree.root() / "loop-a" / "x").empty());
}

TEST(RuntimeFileScope, TakesPicksFromManyThreads) {
  TempTree tree;
  RuntimeFileScope picked;
  constexpr int kThreads = 8;
  constexpr int kPicksEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPicksEach; ++i) {
        // t * kPicksEach + i gives each pick its own name: thread 3, pick 7 adds "157", and the
        // names run from 0 to 399. The allows() call beside it mixes reads with the writes; its
        // answer does not matter.
        picked.add_file(tree.outside() / std::to_string(t * kPicksEach + i));
        picked.allows(tree.outside());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const fs::path real_outside = fs::canonical(tree.outside());
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPicksEach; ++i) {
      // A pick lost to a race between threads would show up here as a missing name.
      ASSERT_TRUE(picked.allows(real_outside / std::to_string(t * kPicksEach + i)));
    }
  }
  EXPECT_FALSE(picked.allows(real_outside / "other"));
}

TEST(ForbiddenPath, NamesTheRawPath) {
  // The dot-dot stays in the text, since the message names what was asked for.
  EXPECT_EQ(forbidden_path_text("/etc/../etc/passwd"), "forbidden path: /etc/../etc/passwd");
}

}  // namespace
}  // namespace zelvano::runtime
