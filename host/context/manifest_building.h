#pragma once
// Shared steps for writing service manifests: the allow/deny naming rule and record insertion.

#include <string>
#include <string_view>
#include <vector>

#include "context/permissions.h"

namespace zelvano::context {

/// The identifier of a permission for a command: "allow-" or "deny-" plus the command name
/// with each underscore written as a hyphen.
std::string permission_id(std::string_view prefix, std::string_view command);

/// Adds a permission that only allows and denies commands, keyed by its identifier.
void add_permission(ServiceManifest& manifest, std::string identifier,
                    std::vector<std::string> allow, std::vector<std::string> deny = {});

/// Adds the allow-/deny- pair of one command.
void add_command_pair(ServiceManifest& manifest, const std::string& command);

/// Adds a permission set keyed by its identifier.
void add_set(ServiceManifest& manifest, std::string identifier, std::vector<std::string> members);

/// Gives the manifest its default set ("default", empty description).
void set_default(ServiceManifest& manifest, std::vector<std::string> members);

/// The file service's manifest: its commands, grouping and scope permissions and its sets.
ServiceManifest build_fs_manifest();

}  // namespace zelvano::context
