#pragma once
// The main window's grants and the table resolved from them against the catalogue.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/permissions.h"

namespace zelvano::context {

/// The label of the one window, and the window pattern of every grant.
inline constexpr std::string_view kMainWindowLabel = "main";

/// One permission or set the main window holds, with the scope given along with it.
struct Grant {
  std::string service_key;  ///< manifest the reference is made in ("core:window", "fs")
  std::string reference;    ///< permission, set or "default"
  std::optional<Scope> scope;
};

/// The main window's grants, in the order they are resolved.
std::vector<Grant> main_window_grants();

/// The scopes the main window holds per service, tied to no command (only "fs" has one).
std::map<std::string, Scope> main_window_global_scopes();

/// The command key of a command: "<service>|<command>", "core:" dropped from the service.
std::string command_key(std::string_view service_key, std::string_view command);

/// True when a text can be used as a window pattern: label characters plus '*' and '?'.
bool is_valid_window_pattern(std::string_view pattern);

/// Resolves the main window's grants against the catalogue. Throws std::runtime_error when a
/// grant names nothing in the catalogue or a window pattern is invalid: the table is fixed,
/// so either is a build mistake that must stop start-up.
ResolvedTable resolve_permission_table(const PermissionCatalogue& catalogue);

/// Resolves any list of grants for windows matching `window_pattern`; the main window's
/// table is this with its own grants.
ResolvedTable resolve_grants(const PermissionCatalogue& catalogue, const std::vector<Grant>& grants,
                             std::map<std::string, Scope> global_scopes,
                             const std::string& window_pattern);

}  // namespace zelvano::context
