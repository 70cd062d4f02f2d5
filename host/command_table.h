#pragma once
// The system's own commands: names, arguments, replies. Never access-checked.

#include <optional>
#include <set>
#include <string>

#include "runtime/app.h"

namespace zelvano {

/// Answers one of our commands, or nullopt when the name is not ours (the runtime then
/// rejects it with "Command <name> not found").
std::optional<runtime::Reply> dispatch_command(const runtime::CommandCall& call);

/// The commands that read a whole file of any size: they run beside the others, so settings
/// and the rest keep answering while one reads.
std::set<std::string, std::less<>> file_reading_commands();

}  // namespace zelvano
