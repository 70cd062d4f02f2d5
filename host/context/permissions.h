#pragma once
// Permission records: the catalogue of every host service's grantable permissions and the
// table resolved from the main window's grants, which the runtime checks on every service call.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::context {

/// One grantable permission of a service manifest.
struct Permission {
  std::string identifier;
  std::optional<unsigned> version;
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<std::string>> platforms;
};

/// A named bundle of permission references.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

/// What one service declares as grantable.
struct ServiceManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;  // byte order of identifiers
  std::map<std::string, PermissionSet> sets;      // byte order of identifiers
  std::optional<nlohmann::json> global_scope_schema;
};

/// Every manifest, keyed by service key ("core", "core:window", "fs", ...).
using PermissionCatalogue = std::map<std::string, ServiceManifest>;

/// A permission reached by expanding a reference, with the manifest it belongs to.
struct ExpandedPermission {
  std::string service_key;
  const Permission* permission;
};

/// Allow and deny lists of scope entries ({"path": pattern} for the file service).
struct Scope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

/// Where a call may come from.
enum class OriginKind { Local, Remote };

/// One grant of a command to windows of a given origin, with the scope it carries.
struct CommandEntry {
  OriginKind origin = OriginKind::Local;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<int> scope_id;
};

/// The main window's resolved table. Command keys are "<service>|<command>", with the
/// "core:" prefix of core services dropped ("window|show", "fs|read_file").
struct ResolvedTable {
  std::map<std::string, std::vector<CommandEntry>> allowed_commands;
  std::map<std::string, std::vector<CommandEntry>> denied_commands;
  std::map<int, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;
};

}  // namespace zelvano::context
