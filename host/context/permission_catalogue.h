#pragma once
// The catalogue of every host service's grantable permissions, and the expansion of a
// permission reference into the permissions it stands for.

#include <optional>
#include <string_view>
#include <vector>

#include "context/permissions.h"

namespace zelvano::context {

/// Builds the fixed catalogue: one manifest per service, keyed by service key.
PermissionCatalogue build_permission_catalogue();

/// Expands a reference made in the manifest `context_key` ("allow-open", "default",
/// "core:path:default") into its permissions in order, following nested sets. Nullopt when
/// the reference names no manifest, set or permission.
std::optional<std::vector<ExpandedPermission>> expand_reference(
    const PermissionCatalogue& catalogue, std::string_view context_key, std::string_view reference);

}  // namespace zelvano::context
