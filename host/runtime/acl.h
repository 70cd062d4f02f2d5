#pragma once
// The access check made before every service call, against the window's resolved table.

#include <string>
#include <variant>
#include <vector>

#include "context/permissions.h"

namespace zelvano::runtime {

/// Who is calling: the window and web view labels and whether the page is of our own origin.
struct Caller {
  std::string window_label = "main";
  std::string webview_label = "main";
  bool local_origin = true;
};

/// What an allowed call receives: the scopes of its matching entries and its service's global
/// scope.
struct AccessGrant {
  std::vector<const context::Scope*> command_scopes;
  const context::Scope* global_scope = nullptr;  // null when the service has none
};

/// Allowed with its grant, or refused with the text "Command <key> not allowed by ACL".
using AccessDecision = std::variant<AccessGrant, std::string>;

/// Checks a call of a service command ("fs|read_file") against the table.
AccessDecision check_access(const context::ResolvedTable& table, const std::string& command_key,
                            const Caller& caller);

/// The refusal text of a command the table does not allow.
std::string not_allowed_text(const std::string& command_key);

/// Matches a label against a wildcard pattern ('*' any run, '?' one character), whole label.
bool label_matches(const std::string& pattern, const std::string& label);

}  // namespace zelvano::runtime
