/*
 * Decides whether a caller may run a command, and with which scopes. The table's denied entries
 * are filtered by the caller's origin and labels first, then its allowed ones: one denied match
 * refuses the call whatever the allowed entries say, and so does having no allowed match. The
 * grant points into the table, so the table must outlive it.
 */
#include "runtime/acl.h"

#include <algorithm>

namespace zelvano::runtime {

namespace {

bool entry_matches(const context::CommandEntry& entry, const Caller& caller) {
  // An entry for the local origin never matches a remote page, nor the reverse.
  const bool origin_matches = (entry.origin == context::OriginKind::Local) == caller.local_origin;
  if (!origin_matches) return false;
  const auto matches = [](const std::vector<std::string>& patterns, const std::string& label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return label_matches(pattern, label); });
  };
  // Either label is enough, and an empty pattern list matches nothing.
  return matches(entry.window_patterns, caller.window_label) ||
         matches(entry.webview_patterns, caller.webview_label);
}

std::vector<const context::CommandEntry*> matching_entries(
    const std::map<std::string, std::vector<context::CommandEntry>>& commands,
    const std::string& command_key, const Caller& caller) {
  std::vector<const context::CommandEntry*> matched;
  if (const auto found = commands.find(command_key); found != commands.end()) {
    for (const auto& entry : found->second) {
      if (entry_matches(entry, caller)) matched.push_back(&entry);
    }
  }
  return matched;
}

}  // namespace

std::string not_allowed_text(const std::string& command_key) {
  return "Command " + command_key + " not allowed by ACL";
}

AccessDecision check_access(const context::ResolvedTable& table, const std::string& command_key,
                            const Caller& caller) {
  if (!matching_entries(table.denied_commands, command_key, caller).empty()) {
    return not_allowed_text(command_key);
  }
  const auto allowed = matching_entries(table.allowed_commands, command_key, caller);
  if (allowed.empty()) return not_allowed_text(command_key);

  AccessGrant grant;
  for (const auto* entry : allowed) {
    if (!entry->scope_id) continue;
    const auto scope = table.command_scopes.find(*entry->scope_id);
    if (scope == table.command_scopes.end()) continue;
    // Scopes are compared by address, so two entries with the same scope id add it once.
    if (std::find(grant.command_scopes.begin(), grant.command_scopes.end(), &scope->second) ==
        grant.command_scopes.end()) {
      grant.command_scopes.push_back(&scope->second);
    }
  }
  const std::string service = command_key.substr(0, command_key.find('|'));
  if (const auto global = table.global_scopes.find(service); global != table.global_scopes.end()) {
    grant.global_scope = &global->second;
  }
  return grant;
}

bool label_matches(const std::string& pattern, const std::string& label) {
  // Greedy matching with one backtrack point: the last '*' seen absorbs one more character
  // whenever the rest fails to match.
  std::size_t p = 0, l = 0;
  std::size_t star = std::string::npos, star_label = 0;
  while (l < label.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == label[l])) {
      ++p;
      ++l;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_label = l;
    } else if (star != std::string::npos) {
      // Example: "m*n" against "mann". The star first takes "a", the first "n" matches, but a
      // label character is left over; the star then takes "an" and the last "n" matches.
      p = star + 1;
      l = ++star_label;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The whole pattern must be used up: "main?" fails on "main".
  return p == pattern.size();
}

}  // namespace zelvano::runtime
