// The file service's manifest: command pairs, grouping permissions, scope permissions for
// every base folder, and the read/write/meta sets that join a grouping to a scope.

#include <cctype>
#include <utility>

#include "context/manifest_building.h"

namespace zelvano::context {

namespace {

// build_fs_manifest makes a command pair from each name. A new command must also be added by hand
// to the groupings below that should carry it, since none of them is derived from this list.
const std::vector<std::string> kFsCommands = {
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "start_accessing_security_scoped_resource",
    "stat",
    "stop_accessing_security_scoped_resource",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_file",
    "write_text_file",
};

// Allowing one of these commands is useless without its companions, so their allow
// permissions carry them too; the deny permissions stay narrow.
const std::vector<std::pair<std::string, std::vector<std::string>>> kWiderAllows = {
    {"read_text_file_lines", {"read_text_file_lines", "read_text_file_lines_next"}},
    {"write_file", {"write_file", "open", "write"}},
};

// Each list is written out in full, so related ones must be changed together: read-files is
// read-all without read_dir, watch and unwatch, and write-files is write-all without mkdir. The
// size command appears in read-meta but not in read-all.
const std::vector<std::pair<std::string, std::vector<std::string>>> kGroupings = {
    {"read-all",
     {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"}},
    {"write-all",
     {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
      "write_file", "write_text_file"}},
    {"read-files",
     {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}},
    {"write-files",
     {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
      "write_text_file"}},
    {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
    {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
    // The scope names here are command names that no command bears; they are kept as
    // declared so the resolved table lists them.
    {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
    {"read-app-specific-dirs-recursive",
     {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "exists", "scope-app-recursive"}},
    {"scope", {}},
};

// The base folders scope entries start from; the first five are the application's own.
const std::vector<std::string> kScopeVariables = {
    "$APPCONFIG", "$APPDATA",  "$APPLOCALDATA", "$APPCACHE",  "$APPLOG",   "$AUDIO",
    "$CACHE",     "$CONFIG",   "$DATA",         "$DESKTOP",   "$DOCUMENT", "$DOWNLOAD",
    "$EXE",       "$FONT",     "$HOME",         "$LOCALDATA", "$LOG",      "$PICTURE",
    "$PUBLIC",    "$RESOURCE", "$RUNTIME",      "$TEMP",      "$TEMPLATE", "$VIDEO",
};
// Counts the leading entries of kScopeVariables that form the "app" group. Another application
// folder has to go in among them and raise this number; an entry put in front without that would
// push $APPLOG out of the group.
constexpr std::size_t kAppFolderCount = 5;

// Drops the leading "$" and lowers the rest, so "$APPLOCALDATA" gives "applocaldata". The variable
// must not be empty, or substr(1) throws.
std::string group_name(const std::string& variable) {
  std::string name;
  for (char c : variable.substr(1)) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

nlohmann::json path_entry(const std::string& pattern) { return {{"path", pattern}}; }

void add_scope_permission(ServiceManifest& manifest, std::string identifier,
                          std::vector<nlohmann::json> entries) {
  Permission permission;
  // Copied, not moved, because the same string is moved into the map key below.
  permission.identifier = identifier;
  permission.scope_allow = std::move(entries);
  // A permission already stored under this identifier is replaced, not merged with the new
  // entries.
  manifest.permissions.insert_or_assign(std::move(identifier), std::move(permission));
}

// scope-<g>, scope-<g>-index and scope-<g>-recursive over the given folders.
void add_scope_permissions(ServiceManifest& manifest, const std::string& group,
                           const std::vector<std::string>& folders) {
  std::vector<nlohmann::json> direct, index, recursive;
  for (const auto& folder : folders) {
    direct.push_back(path_entry(folder));
    direct.push_back(path_entry(folder + "/*"));
    index.push_back(path_entry(folder));
    recursive.push_back(path_entry(folder));
    recursive.push_back(path_entry(folder + "/**"));
  }
  add_scope_permission(manifest, "scope-" + group, std::move(direct));
  add_scope_permission(manifest, "scope-" + group + "-index", std::move(index));
  add_scope_permission(manifest, "scope-" + group + "-recursive", std::move(recursive));
}

// Each set pairs a grouping from kGroupings with one of the group's scope permissions by name, so
// the spelling must match what add_scope_permissions builds. For "audio", allow-audio-read joins
// read-all and scope-audio.
void add_group_sets(ServiceManifest& manifest, const std::string& group) {
  const std::string prefix = "allow-" + group;
  const std::string scope = "scope-" + group;
  add_set(manifest, prefix + "-read", {"read-all", scope});
  add_set(manifest, prefix + "-read-recursive", {"read-all", scope + "-recursive"});
  add_set(manifest, prefix + "-write", {"write-all", scope});
  add_set(manifest, prefix + "-write-recursive", {"write-all", scope + "-recursive"});
  // The plain meta set takes the index scope, which lists the folder without its contents, unlike
  // the plain read and write sets.
  add_set(manifest, prefix + "-meta", {"read-meta", scope + "-index"});
  add_set(manifest, prefix + "-meta-recursive", {"read-meta", scope + "-recursive"});
}

}  // namespace

// Builds single commands first, then groupings, then scopes and the sets that name them. The 24
// base folders and the combined "app" group make 25 groups, each with three scope permissions and
// six sets.
ServiceManifest build_fs_manifest() {
  ServiceManifest manifest;
  for (const auto& command : kFsCommands) add_command_pair(manifest, command);
  for (const auto& [command, allowed] : kWiderAllows) {
    // Registers the wider list under the command's allow identifier only; no deny identifier is
    // touched.
    add_permission(manifest, permission_id("allow-", command), allowed);
  }
  add_permission(manifest, "deny-webview-data-linux", {});
  add_permission(manifest, "deny-webview-data-windows", {});
  for (const auto& [identifier, allowed] : kGroupings)
    add_permission(manifest, identifier, allowed);

  // Every variable gets a group of its own, the application's five folders included.
  for (const auto& variable : kScopeVariables) {
    add_scope_permissions(manifest, group_name(variable), {variable});
    add_group_sets(manifest, group_name(variable));
  }
  const std::vector<std::string> app_folders(kScopeVariables.begin(),
                                             kScopeVariables.begin() + kAppFolderCount);
  // Here one group spans all five folders, so scope-app holds ten entries, two for each folder,
  // and scope-app-index holds five.
  add_scope_permissions(manifest, "app", app_folders);
  add_group_sets(manifest, "app");

  add_set(manifest, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});
  // The default names no write grouping: of the file commands it brings in, mkdir is the one that
  // changes the disk, and the others read or test for existence.
  set_default(manifest,
              {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
  return manifest;
}

}  // namespace zelvano::context
