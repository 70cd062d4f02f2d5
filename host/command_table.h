#pragma once
// The system's own commands: names, arguments, replies. Never access-checked.

#include <optional>

#include "runtime/app.h"

namespace zelvano {

/// Answers one of our commands, or nullopt when the name is not ours (the runtime then
/// rejects it with "Command <name> not found").
std::optional<runtime::Reply> dispatch_command(const runtime::CommandCall& call);

}  // namespace zelvano
