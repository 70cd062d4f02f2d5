#include "command_table.h"

namespace zelvano {

std::optional<runtime::Reply> dispatch_command(const runtime::CommandCall& call) {
  if (call.name == "force_exit") call.app.exit(0);
  return std::nullopt;
}

}  // namespace zelvano
