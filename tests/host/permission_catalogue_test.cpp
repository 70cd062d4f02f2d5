/*
 * Checks the catalogue of permissions, a map from service key to a manifest holding permissions,
 * sets of permissions and a default set. The first tests count and inspect the records directly;
 * the later ones go through expand_reference, which turns a reference into a flat list of service
 * and permission pairs, following sets into their members. All tests read one catalogue that is
 * built on first use and never changed. Expected lists are compared in order, so reordering a
 * manifest's members can fail a test even when its contents stay the same.
 */
#include "context/permission_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zelvano::context {
namespace {

using Strings = std::vector<std::string>;

// The function-local static is built on the first call and lives until the program ends, so
// references into it stay valid across tests.
const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue built = build_permission_catalogue();
  return built;
}

// Both lookups use at(), so a misspelt service or identifier throws and fails the test instead of
// yielding an empty record.
const Permission& permission(const std::string& service, const std::string& id) {
  return catalogue().at(service).permissions.at(id);
}

// Flattens an expansion to "service:identifier" strings, in expansion order, so that a whole
// result can be compared at once.
std::vector<std::string> expanded_ids(const std::string& context, const std::string& reference) {
  const auto expanded = expand_reference(catalogue(), context, reference);
  // This function returns a value, so a fatal ASSERT cannot be used here; the failure is recorded
  // and an empty list is returned.
  EXPECT_TRUE(expanded.has_value()) << reference;
  std::vector<std::string> ids;
  if (expanded) {
    for (const auto& [service, perm] : *expanded) ids.push_back(service + ":" + perm->identifier);
  }
  return ids;
}

// Keeps order and duplicates; an entry without a "path" throws.
Strings paths_of(const std::vector<nlohmann::json>& entries) {
  Strings paths;
  for (const auto& entry : entries) paths.push_back(entry.at("path").get<std::string>());
  return paths;
}

// One expected line per manifest. The default_members count takes the default set's direct
// members, before any nested set is opened.
struct ManifestRow {
  std::string key;
  std::size_t commands;
  std::size_t permissions;
  std::size_t sets;
  std::size_t default_members;
};

// Each manifest's size; a command is counted through the one deny permission naming it.
TEST(PermissionCatalogue, EveryManifestHasItsCommandsPermissionsAndSets) {
  // Where each command has one allow and one deny permission, the second number is twice the
  // first: core:window has 78 commands and 156 permissions. The dialog row breaks this, with 10
  // permissions for 3 commands, because its ask and confirm permissions name the message command
  // too. core has no permissions of its own, yet its default has nine members, which lead into
  // other manifests.
  const std::vector<ManifestRow> rows = {
      {"core", 0, 0, 0, 9},
      {"core:app", 15, 30, 0, 8},
      {"core:event", 4, 8, 0, 4},
      {"core:image", 5, 10, 0, 5},
      {"core:menu", 22, 44, 0, 22},
      {"core:path", 8, 16, 0, 8},
      {"core:resources", 1, 2, 0, 1},
      {"core:tray", 12, 24, 0, 12},
      {"core:webview", 18, 36, 0, 4},
      {"core:window", 78, 156, 0, 28},
      {"dialog", 3, 10, 0, 3},
      {"fs", 27, 140, 151, 3},
      {"midi", 2, 4, 0, 2},  // the window's MIDI ports, which its web view lacks
      {"notification", 16, 32, 0, 16},
      {"process", 2, 4, 0, 2},
      {"shell", 5, 10, 0, 1},
      {"updater", 4, 8, 0, 4},
  };
  // The loop below visits only the expected rows, so this size check is what catches an extra
  // manifest.
  ASSERT_EQ(catalogue().size(), rows.size());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    ASSERT_TRUE(catalogue().contains(row.key));
    const ServiceManifest& manifest = catalogue().at(row.key);
    std::set<std::string> commands;
    for (const auto& [id, perm] : manifest.permissions) {
      // A set counts a command once even when several deny permissions name it, as deny-confirm
      // does with message.
      commands.insert(perm.commands_deny.begin(), perm.commands_deny.end());
    }
    EXPECT_EQ(commands.size(), row.commands);
    EXPECT_EQ(manifest.permissions.size(), row.permissions);
    EXPECT_EQ(manifest.sets.size(), row.sets);
    // Must hold before the default set is dereferenced below.
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_EQ(manifest.default_set->permissions.size(), row.default_members);
    EXPECT_FALSE(manifest.global_scope_schema.has_value());
  }
}

TEST(PermissionCatalogue, HoldsFiveHundredThirtyFourPermissionsAndOneHundredFiftyOneSets) {
  std::size_t permissions = 0, sets = 0, scoped = 0;
  for (const auto& [key, manifest] : catalogue()) {
    permissions += manifest.permissions.size();
    sets += manifest.sets.size();
    for (const auto& [id, perm] : manifest.permissions) {
      // A permission with an allow scope must belong to fs and carry no commands: it only names
      // folders, and gets its commands from the grouping it is combined with in a set.
      if (perm.scope_allow) {
        ++scoped;
        EXPECT_EQ(key, "fs") << id;
        EXPECT_TRUE(perm.commands_allow.empty()) << id;
      }
    }
  }
  // Equals the sum of the permissions column in the manifest table above, so adding a command
  // means changing both places.
  EXPECT_EQ(permissions, 534u);
  // All of these sets come from fs; every other manifest's row has zero.
  EXPECT_EQ(sets, 151u);
  EXPECT_EQ(scoped, 75u);
}

TEST(PermissionCatalogue, RecordsAreKeyedByTheirOwnIdentifiers) {
  for (const auto& [key, manifest] : catalogue()) {
    for (const auto& [id, perm] : manifest.permissions) {
      EXPECT_EQ(perm.identifier, id);
      // Permissions and sets are referred to by the same kind of name, so an identifier found in
      // both would make a reference ambiguous.
      EXPECT_FALSE(manifest.sets.contains(id)) << key << " " << id << " names both";
      // These fields are expected to be unset in every record; the condition is true as soon as
      // one of them holds a value, and the failure prints only the identifier.
      EXPECT_FALSE(perm.version || perm.description || perm.scope_deny || perm.platforms) << id;
    }
    for (const auto& [id, set] : manifest.sets) {
      EXPECT_EQ(set.identifier, id);
      EXPECT_EQ(set.description, "");
    }
  }
}

TEST(PermissionCatalogue, CommandPermissionsFollowTheNamingRule) {
  struct Row {
    std::string service, id;
    Strings allows, denies;
  };
  // The command is the identifier without its allow- or deny- prefix, hyphens turned into
  // underscores: allow-start-dragging gives start_dragging. Some rows depart from this.
  // allow-read-text-file-lines also allows the _next command, while its deny twin names just the
  // first; allow-write-file adds open and write; ask and confirm stand for message; and
  // deny-webview-data-linux names no command at all.
  const std::vector<Row> rows = {
      {"core:window", "allow-start-dragging", {"start_dragging"}, {}},
      {"core:window", "deny-start-dragging", {}, {"start_dragging"}},
      {"core:window", "allow-set-visible-on-all-workspaces", {"set_visible_on_all_workspaces"}, {}},
      {"core:app", "allow-framework-version", {"framework_version"}, {}},
      {"core:webview", "deny-webview-close", {}, {"webview_close"}},
      {"shell", "deny-stdin-write", {}, {"stdin_write"}},
      {"fs", "allow-read-text-file", {"read_text_file"}, {}},
      {"fs",
       "allow-read-text-file-lines",
       {"read_text_file_lines", "read_text_file_lines_next"},
       {}},
      {"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}},
      {"fs", "allow-read-text-file-lines-next", {"read_text_file_lines_next"}, {}},
      {"fs", "allow-write-file", {"write_file", "open", "write"}, {}},
      {"fs", "deny-write-file", {}, {"write_file"}},
      {"fs", "deny-webview-data-linux", {}, {}},
      {"dialog", "allow-ask", {"message"}, {}},
      {"dialog", "allow-confirm", {"message"}, {}},
      {"dialog", "allow-message", {"message"}, {}},
      {"dialog", "deny-confirm", {}, {"message"}},
      {"dialog", "allow-save", {"save"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.service + " " + row.id);
    const Permission& perm = permission(row.service, row.id);
    EXPECT_EQ(perm.commands_allow, row.allows);
    EXPECT_EQ(perm.commands_deny, row.denies);
    // A permission for commands leaves the scope unset, which is different from a scope that is
    // present but empty.
    EXPECT_FALSE(perm.scope_allow.has_value());
  }
}

TEST(PermissionCatalogue, FileGroupingsAllowTheirCommandsInOrder) {
  EXPECT_EQ(permission("fs", "read-meta").commands_allow,
            (Strings{"read_dir", "stat", "lstat", "fstat", "exists", "size"}));
  // Here "scope-app-index" sits in the list of commands as a plain string, although fs also has a
  // permission with that identifier. It therefore brings in no folders, and surfaces as a command
  // when the permission is resolved.
  EXPECT_EQ(permission("fs", "create-app-specific-dirs").commands_allow,
            (Strings{"mkdir", "scope-app-index"}));
  EXPECT_EQ(permission("fs", "write-all").commands_allow.front(), "mkdir");
  EXPECT_EQ(permission("fs", "read-all").commands_allow.size(), 14u);
  // The bare "scope" permission has neither commands nor folders.
  EXPECT_TRUE(permission("fs", "scope").commands_allow.empty());
  EXPECT_FALSE(permission("fs", "scope").scope_allow.has_value());
}

TEST(PermissionCatalogue, ScopePermissionsNameTheirFolders) {
  struct Row {
    std::string id;
    Strings paths;
  };
  const std::vector<Row> rows = {
      {"scope-appdata-recursive", {"$APPDATA", "$APPDATA/**"}},
      {"scope-home", {"$HOME", "$HOME/*"}},
      {"scope-localdata-index", {"$LOCALDATA"}},
      {"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"scope-app-recursive",
       {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
        "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
      {"scope-app",
       {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA", "$APPLOCALDATA/*",
        "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const Permission& perm = permission("fs", row.id);
    // Stops the test here if the scope is missing, since the next line dereferences it.
    ASSERT_TRUE(perm.scope_allow.has_value());
    EXPECT_EQ(paths_of(*perm.scope_allow), row.paths);
    EXPECT_TRUE(perm.commands_allow.empty());
  }
}

TEST(PermissionCatalogue, FileSetsJoinAGroupingToAScope) {
  struct Row {
    std::string id;
    Strings members;
  };
  // In the allow rows the first member supplies commands and the second supplies folders:
  // allow-appdata-read joins read-all to scope-appdata. deny-default has no such pair and just
  // gathers two deny permissions.
  const std::vector<Row> rows = {
      {"allow-app-meta", {"read-meta", "scope-app-index"}},
      {"allow-desktop-write-recursive", {"write-all", "scope-desktop-recursive"}},
      {"allow-appdata-read", {"read-all", "scope-appdata"}},
      {"allow-video-meta-recursive", {"read-meta", "scope-video-recursive"}},
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  const auto& sets = catalogue().at("fs").sets;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    ASSERT_TRUE(sets.contains(row.id));
    EXPECT_EQ(sets.at(row.id).permissions, row.members);
  }
}

TEST(PermissionCatalogue, CoreDefaultExpandsToTheNineCoreDefaults) {
  const auto expanded = expand_reference(catalogue(), "core", "default");
  ASSERT_TRUE(expanded.has_value());
  // The sum of the nine core defaults in the manifest table: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28
  // = 92.
  ASSERT_EQ(expanded->size(), 92u);
  std::size_t allowed = 0, denied = 0;
  for (const auto& [service, perm] : *expanded) {
    // Commands are summed over the permissions, not made unique, so a command allowed twice would
    // push the total above 92.
    allowed += perm->commands_allow.size();
    denied += perm->commands_deny.size();
  }
  EXPECT_EQ(allowed, 92u);
  EXPECT_EQ(denied, 0u);
  // Members lead into the manifests they name, in the default set's order.
  EXPECT_EQ(expanded->front().service_key, "core:path");
  EXPECT_EQ(expanded->front().permission->identifier, "allow-resolve-directory");
  EXPECT_EQ(expanded->back().service_key, "core:tray");
  EXPECT_EQ(expanded->back().permission->identifier, "allow-set-show-menu-on-left-click");
}

TEST(PermissionCatalogue, FileDefaultExpandsThroughItsNestedSet) {
  // The default set has three direct members but expands to four permissions, because a nested set
  // is replaced by its own members.
  EXPECT_EQ(expanded_ids("fs", "default"),
            (Strings{"fs:create-app-specific-dirs", "fs:read-app-specific-dirs-recursive",
                     "fs:deny-webview-data-linux", "fs:deny-webview-data-windows"}));
  const auto expanded = expand_reference(catalogue(), "fs", "default");
  ASSERT_TRUE(expanded.has_value());
  Strings allowed;
  for (const auto& [service, perm] : *expanded) {
    allowed.insert(allowed.end(), perm->commands_allow.begin(), perm->commands_allow.end());
    // Even the two deny permissions in this expansion name no commands, so the default denies
    // nothing by command.
    EXPECT_TRUE(perm->commands_deny.empty());
    EXPECT_FALSE(perm->scope_allow.has_value());
  }
  // The first two strings come from create-app-specific-dirs and the rest from the read
  // permission. Both lists contain a "scope-app-..." string as a command, so the expansion carries
  // no folder scope, as the loop has just checked.
  EXPECT_EQ(allowed, (Strings{"mkdir", "scope-app-index", "read_dir", "read_file", "read_text_file",
                              "read_text_file_lines", "read_text_file_lines_next", "exists",
                              "scope-app-recursive"}));
}

TEST(PermissionCatalogue, DialogDefaultNamesNoAskOrConfirm) {
  // Leaving out ask and confirm costs no command, since allow-message already allows the message
  // command that both of them name.
  EXPECT_EQ(expanded_ids("dialog", "default"),
            (Strings{"dialog:allow-message", "dialog:allow-save", "dialog:allow-open"}));
}

TEST(PermissionCatalogue, ReferencesResolveInTheirContextOrTheManifestTheyName) {
  struct Row {
    std::string name, context, reference;
    Strings expected;
  };
  // A bare name is looked up in the context's manifest; a qualified one ignores the context.
  // "core:path:allow-join" has to split into "core:path" and "allow-join", because a split at the
  // first colon would look for "path:allow-join" in core.
  const std::vector<Row> rows = {
      {"bare permission", "core:window", "allow-close", {"core:window:allow-close"}},
      {"split at the last colon", "fs", "core:path:allow-join", {"core:path:allow-join"}},
      {"another manifest's default",
       "fs",
       "core:resources:default",
       {"core:resources:allow-close"}},
      {"set in its own manifest", "fs", "allow-app-meta", {"fs:read-meta", "fs:scope-app-index"}},
      {"qualified set",
       "dialog",
       "fs:deny-default",
       {"fs:deny-webview-data-linux", "fs:deny-webview-data-windows"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(expanded_ids(row.context, row.reference), row.expected);
  }
}

TEST(PermissionCatalogue, ReferencesToNothingExpandToNothing) {
  // An unknown name gives nullopt, not an empty list, so callers can tell a mistake from a set
  // without members. The last row shows that a bare name is not searched for in related manifests:
  // core:window does have allow-close, but the context core does not reach it.
  for (const auto& [context, reference] : std::vector<std::pair<std::string, std::string>>{
           {"fs", "allow-nothing"},
           {"nosuch", "default"},
           {"fs", "nosuch:allow-open"},
           {"core", "allow-close"},  // core itself declares no permissions
       }) {
    EXPECT_FALSE(expand_reference(catalogue(), context, reference).has_value())
        << context << " " << reference;
  }
}

}  // namespace
}  // namespace zelvano::context
