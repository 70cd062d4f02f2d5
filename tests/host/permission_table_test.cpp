/*
 * Checks how grants are resolved against the permission catalogue into the table that decides
 * which commands a window may call. The table maps "service|command" keys to entries, and an entry
 * may carry a scope id that leads to a list of folders in command_scopes. Most tests read one
 * shared table made by resolve_permission_table; the later ones call resolve_grants with small
 * grants of their own to show scopes, denials and failures separately.
 */
#include "context/permission_table.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "context/permission_catalogue.h"

namespace zelvano::context {
namespace {

using ScopeIds = std::vector<std::optional<int>>;
// Gives std::nullopt a short name for the scope tables below, where it marks an entry without a
// scope.
constexpr std::nullopt_t kNone = std::nullopt;

const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

// The first call builds the catalogue and then the table from it; both statics last until the
// program ends.
const ResolvedTable& table() {
  static const ResolvedTable resolved = resolve_permission_table(catalogue());
  return resolved;
}

// Returns one id per entry, in entry order and with repeats, so the result also shows how many
// entries the command has.
ScopeIds scope_ids(const std::string& key) {
  ScopeIds ids;
  for (const auto& entry : table().allowed_commands.at(key)) ids.push_back(entry.scope_id);
  return ids;
}

std::vector<std::string> paths_of(const std::vector<nlohmann::json>& entries) {
  std::vector<std::string> paths;
  for (const auto& entry : entries) paths.push_back(entry.at("path").get<std::string>());
  return paths;
}

TEST(PermissionTable, AllowsOneHundredFiftyTwoCommandsAcrossTheServices) {
  // The counts add up to 152. The 26 under fs include scope-app-index and scope-app-recursive,
  // which the catalogue lists among commands.
  const std::map<std::string, std::size_t> expected = {
      {"window", 34}, {"webview", 4}, {"app", 8},     {"event", 4},
      {"path", 8},    {"image", 5},   {"menu", 22},   {"resources", 1},
      {"tray", 12},   {"dialog", 3},  {"fs", 26},     {"notification", 16},
      {"process", 2}, {"shell", 1},   {"updater", 4}, {"midi", 2},
  };
  std::map<std::string, std::size_t> counted;
  for (const auto& [key, entries] : table().allowed_commands) {
    // Groups by the text before the bar: "window|show" counts towards "window". A service seen for
    // the first time starts from zero.
    ++counted[key.substr(0, key.find('|'))];
  }
  EXPECT_EQ(table().allowed_commands.size(), 152u);
  EXPECT_EQ(counted, expected);
  EXPECT_TRUE(table().denied_commands.empty());
}

TEST(PermissionTable, AllowsWhatThePageCallsAndNothingElse) {
  for (const char* key :
       {"window|show", "window|minimize", "window|toggle_maximize", "window|close",
        "window|start_dragging", "window|internal_toggle_maximize", "event|listen",
        "path|resolve_directory", "dialog|message", "fs|mkdir", "fs|write_file",
        "fs|read_text_file_lines_next", "fs|scope-app-index", "process|restart", "shell|open",
        "updater|download_and_install", "resources|close", "midi|list_ports", "midi|send"}) {
    EXPECT_TRUE(table().allowed_commands.contains(key)) << key;
  }
  // These keys must be absent. "core:window|show" fails because keys are stored without the
  // "core:" part, and "dialog|ask" because the ask permission allows the message command instead.
  for (const char* key :
       {"window|maximize", "window|unmaximize", "window|create", "window|set_title",
        "window|set_focus", "webview|set_webview_zoom", "app|app_hide", "app|set_dock_visibility",
        "fs|size", "fs|start_accessing_security_scoped_resource", "shell|execute", "shell|spawn",
        "core:window|show", "dialog|ask"}) {
    EXPECT_FALSE(table().allowed_commands.contains(key)) << key;
  }
}

TEST(PermissionTable, FileCommandsCarryTheirScopes) {
  // Each command has one entry per permission that reached it. kNone comes from a grant without
  // folders, and a number is a key into command_scopes. fs|mkdir has {kNone, 2, 3}: one unscoped
  // entry and two with different scopes. The order of entries is part of the expectation.
  const std::map<std::string, ScopeIds> rows = {
      {"fs|exists", {kNone, 1}},
      {"fs|open", {kNone, 1}},
      {"fs|read_dir", {kNone, 1}},
      {"fs|read_text_file", {kNone, 1}},
      {"fs|read_text_file_lines", {kNone, 1}},
      {"fs|read_text_file_lines_next", {kNone, 1}},
      {"fs|read_file", {kNone, kNone, 1}},
      {"fs|fstat", {1}},
      {"fs|lstat", {1}},
      {"fs|read", {1}},
      {"fs|seek", {1}},
      {"fs|stat", {1}},
      {"fs|unwatch", {1}},
      {"fs|watch", {1}},
      {"fs|write", {kNone, 2}},
      {"fs|write_file", {kNone, 2}},
      {"fs|mkdir", {kNone, 2, 3}},
      {"fs|copy_file", {2}},
      {"fs|create", {2}},
      {"fs|ftruncate", {2}},
      {"fs|remove", {2}},
      {"fs|rename", {2}},
      {"fs|truncate", {2}},
      {"fs|write_text_file", {2}},
      {"fs|scope-app-index", {kNone}},
      {"fs|scope-app-recursive", {kNone}},
  };
  for (const auto& [key, expected] : rows) EXPECT_EQ(scope_ids(key), expected) << key;
}

TEST(PermissionTable, CommandsGrantedTwiceHaveTwoUnscopedEntries) {
  // The window commands expected to have one entry; any window command not listed here must have
  // two.
  const std::set<std::string> single_window = {"window|close",          "window|hide",
                                               "window|minimize",       "window|show",
                                               "window|start_dragging", "window|toggle_maximize"};
  const std::set<std::string> twice_elsewhere = {"dialog|open", "dialog|save", "updater|check",
                                                 "updater|download_and_install"};
  std::size_t window_twice = 0;
  for (const auto& [key, entries] : table().allowed_commands) {
    // The fs commands mix scoped and unscoped entries and are covered by the scope test above.
    if (key.starts_with("fs|")) continue;
    SCOPED_TRACE(key);
    std::size_t expected = 1;
    if (key.starts_with("window|") && !single_window.contains(key)) {
      expected = 2;
      ++window_twice;
    }
    if (twice_elsewhere.contains(key)) expected = 2;
    EXPECT_EQ(entries.size(), expected);
    for (const auto& entry : entries) EXPECT_FALSE(entry.scope_id.has_value());
  }
  // 34 window commands less the 6 single ones. Without this total, a missing window command would
  // go unnoticed here, as the loop visits only keys that exist.
  EXPECT_EQ(window_twice, 28u);
}

TEST(PermissionTable, EveryEntryIsForLocalPagesOfTheMainWindow) {
  for (const auto& [key, entries] : table().allowed_commands) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(entries.empty()) << key;
    for (const auto& entry : entries) {
      EXPECT_EQ(entry.origin, OriginKind::Local) << key;
      EXPECT_EQ(entry.window_patterns, std::vector<std::string>{"main"}) << key;
      EXPECT_TRUE(entry.webview_patterns.empty()) << key;
    }
  }
}

TEST(PermissionTable, ScopesReachTheAppDataFolder) {
  // Ids 1, 2 and 3 hold the same folder pattern but stay separate, so equal scopes are not merged.
  ASSERT_EQ(table().command_scopes.size(), 3u);
  for (const auto& [id, scope] : table().command_scopes) {
    SCOPED_TRACE(id);
    EXPECT_EQ(paths_of(scope.allow), std::vector<std::string>{"$APPDATA/**"});
    EXPECT_TRUE(scope.deny.empty());
  }
  ASSERT_EQ(table().global_scopes.size(), 1u);
  const Scope& fs = table().global_scopes.at("fs");
  // The global scope for fs gathers the folders of several grants in order and keeps duplicates,
  // which is why the three patterns appear twice.
  EXPECT_EQ(paths_of(fs.allow),
            (std::vector<std::string>{"$APPDATA/**", "$APPDATA", "$APPDATA/*", "$APPDATA/**",
                                      "$APPDATA", "$APPDATA/*"}));
  EXPECT_TRUE(fs.deny.empty());
}

TEST(PermissionTable, CommandKeysDropTheCorePrefix) {
  EXPECT_EQ(command_key("core:window", "show"), "window|show");
  EXPECT_EQ(command_key("fs", "read_file"), "fs|read_file");
  // Only a leading "core:" is dropped; plain "core" has no colon and stays as it is.
  EXPECT_EQ(command_key("core", "x"), "core|x");
}

// Grants other than the main window's, to show how scopes and denials resolve.
TEST(PermissionTable, AScopePermissionInAGrantScopesAllOfItsCommands) {
  // The grant names the set allow-appdata-read, made of read-all and scope-appdata. The folders of
  // the second become scope 1, and the commands of the first point to it.
  const auto resolved =
      resolve_grants(catalogue(), {{"fs", "allow-appdata-read", std::nullopt}}, {}, "main");
  ASSERT_EQ(resolved.command_scopes.size(), 1u);
  EXPECT_EQ(paths_of(resolved.command_scopes.at(1).allow),
            (std::vector<std::string>{"$APPDATA", "$APPDATA/*"}));
  // The 14 commands of read-all; scope-appdata adds folders but no command.
  EXPECT_EQ(resolved.allowed_commands.size(), 14u);
  EXPECT_EQ(resolved.allowed_commands.at("fs|read_file").front().scope_id, 1);
}

TEST(PermissionTable, DenyPermissionsFillTheDeniedCommands) {
  // The {} in the second grant leaves its optional field unset, the same as std::nullopt in the
  // first.
  const auto resolved = resolve_grants(
      catalogue(), {{"core:window", "deny-maximize", std::nullopt}, {"fs", "deny-write-file", {}}},
      {}, "ma*");
  EXPECT_TRUE(resolved.allowed_commands.empty());
  ASSERT_EQ(resolved.denied_commands.size(), 2u);
  // The window pattern is stored as written; the wildcard is not expanded during resolution.
  EXPECT_EQ(resolved.denied_commands.at("window|maximize").front().window_patterns,
            std::vector<std::string>{"ma*"});
  EXPECT_TRUE(resolved.denied_commands.contains("fs|write_file"));
}

TEST(PermissionTable, ABrokenGrantStopsResolution) {
  struct Row {
    std::string name;
    Grant grant;
    std::string pattern;
  };
  // Each row has one thing wrong: the first two name something the catalogue lacks, and the other
  // three pair a valid grant with an invalid window pattern.
  const std::vector<Row> rows = {
      {"unknown permission", {"fs", "allow-everything", std::nullopt}, "main"},
      {"unknown manifest", {"clipboard", "default", std::nullopt}, "main"},
      {"empty window pattern", {"fs", "default", std::nullopt}, ""},
      {"bracket in window pattern", {"fs", "default", std::nullopt}, "ma[in"},
      {"space in window pattern", {"fs", "default", std::nullopt}, "main window"},
  };
  for (const auto& row : rows) {
    // A bad grant raises an error for the whole call instead of being skipped, so no partial table
    // comes back.
    EXPECT_THROW(resolve_grants(catalogue(), {row.grant}, {}, row.pattern), std::runtime_error)
        << row.name;
  }
}

TEST(PermissionTable, WindowPatternsAreLabelCharactersAndWildcards) {
  for (const char* pattern : {"main", "*", "pane-?", "group/child:1", "a_b"}) {
    EXPECT_TRUE(is_valid_window_pattern(pattern)) << pattern;
  }
  // The last pattern is "mäin" in UTF-8: bytes outside ASCII are refused even where they form a
  // letter.
  for (const char* pattern : {"", "ma in", "ma[in]", "main!", "m\xC3\xA4in"}) {
    EXPECT_FALSE(is_valid_window_pattern(pattern)) << pattern;
  }
}

}  // namespace
}  // namespace zelvano::context
