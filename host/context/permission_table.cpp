/*
 * Turns an ordered list of grants into the table of allowed and denied commands. Each grant is
 * expanded through the catalogue, its scope entries are merged, and one entry describing the grant
 * is copied to every command it reaches. Scopes are stored once under a number that the entries
 * refer to. The finished table holds copies only, so it does not depend on the catalogue
 * afterwards.
 */
#include "context/permission_table.h"

#include <algorithm>
#include <stdexcept>

#include "context/permission_catalogue.h"

namespace zelvano::context {

namespace {

constexpr std::string_view kCorePrefix = "core:";

Scope app_data_recursive() {
  Scope scope;
  scope.allow.push_back({{"path", "$APPDATA/**"}});
  return scope;
}

// Appends one entry per grant; a command allowed by several grants keeps every entry, since
// for the file service each entry decides which scope the command receives.
void add_entries(std::map<std::string, std::vector<CommandEntry>>& commands,
                 const std::string& service_key, const std::vector<std::string>& names,
                 const CommandEntry& entry) {
  // Indexing creates the list on first use, so a command that no grant reaches has no key at all.
  for (const auto& name : names) commands[command_key(service_key, name)].push_back(entry);
}

// Unscoped entries first, then scoped ones by scope number: the order the runtime reports a
// command's entries in. Scope numbers follow grant order, so a stable partition suffices.
void order_entries(std::map<std::string, std::vector<CommandEntry>>& commands) {
  for (auto& [key, entries] : commands) {
    // Entries with scopes none, 1, none, 2 become none, none, 1, 2.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const CommandEntry& entry) { return !entry.scope_id.has_value(); });
  }
}

bool is_label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '/' || c == ':';
}

}  // namespace

// The order matters because scope numbers are handed out along it. Grants may overlap: the default
// set of "core" already includes that of "core:window", so `window|title` gets one entry from
// each.
std::vector<Grant> main_window_grants() {
  std::vector<Grant> grants = {{"core", "default", std::nullopt}};
  for (const char* reference : {"default", "allow-close", "allow-hide", "allow-minimize",
                                "allow-show", "allow-start-dragging", "allow-toggle-maximize"}) {
    grants.push_back({"core:window", reference, std::nullopt});
  }
  for (const char* reference : {"default", "allow-open", "allow-save"}) {
    grants.push_back({"dialog", reference, std::nullopt});
  }
  grants.push_back({"fs", "default", std::nullopt});
  // Each of these is a separate grant with its own copy of the scope, and so gets its own scope
  // number.
  for (const char* reference : {"read-all", "write-all", "allow-mkdir"}) {
    grants.push_back({"fs", reference, app_data_recursive()});
  }
  for (const char* reference : {"allow-read-file", "allow-write-file"}) {
    grants.push_back({"fs", reference, std::nullopt});
  }
  grants.push_back({"midi", "default", std::nullopt});
  grants.push_back({"notification", "default", std::nullopt});
  grants.push_back({"process", "default", std::nullopt});
  grants.push_back({"shell", "allow-open", std::nullopt});
  for (const char* reference : {"default", "allow-check", "allow-download-and-install"}) {
    grants.push_back({"updater", reference, std::nullopt});
  }
  return grants;
}

std::map<std::string, Scope> main_window_global_scopes() {
  Scope fs;
  for (int copy = 0; copy < 2; ++copy) {
    for (const char* pattern : {"$APPDATA/**", "$APPDATA", "$APPDATA/*"}) {
      fs.allow.push_back({{"path", pattern}});
    }
  }
  return {{"fs", std::move(fs)}};
}

// Gives "window|show" for "core:window" and `show`. The bare key "core" has no colon and is kept
// whole.
std::string command_key(std::string_view service_key, std::string_view command) {
  if (service_key.starts_with(kCorePrefix)) service_key.remove_prefix(kCorePrefix.size());
  std::string key(service_key);
  key += '|';
  key += command;
  return key;
}

// The emptiness test is needed because all_of is true for an empty text.
bool is_valid_window_pattern(std::string_view pattern) {
  return !pattern.empty() && std::all_of(pattern.begin(), pattern.end(), [](char c) {
    return is_label_char(c) || c == '*' || c == '?';
  });
}

ResolvedTable resolve_grants(const PermissionCatalogue& catalogue, const std::vector<Grant>& grants,
                             std::map<std::string, Scope> global_scopes,
                             const std::string& window_pattern) {
  if (!is_valid_window_pattern(window_pattern)) {
    throw std::runtime_error("invalid window pattern \"" + window_pattern + "\"");
  }
  ResolvedTable table;
  // Advances only for grants that end up with a scope, so numbers run from 1 without gaps.
  int next_scope_id = 1;
  for (const auto& grant : grants) {
    const auto expanded = expand_reference(catalogue, grant.service_key, grant.reference);
    if (!expanded) {
      throw std::runtime_error("unknown permission \"" + grant.reference + "\" of \"" +
                               grant.service_key + "\"");
    }
    // The grant's scope and the entries of any scope permission it reaches apply to all of
    // the grant's commands together.
    Scope scope = grant.scope.value_or(Scope{});
    // All scope entries are gathered before any command is entered, because a scope permission may
    // come after the commands it applies to in the expansion.
    for (const auto& [service, permission] : *expanded) {
      if (permission->scope_allow) {
        scope.allow.insert(scope.allow.end(), permission->scope_allow->begin(),
                           permission->scope_allow->end());
      }
      if (permission->scope_deny) {
        scope.deny.insert(scope.deny.end(), permission->scope_deny->begin(),
                          permission->scope_deny->end());
      }
    }
    CommandEntry entry{OriginKind::Local, {window_pattern}, {}, std::nullopt};
    if (!scope.allow.empty() || !scope.deny.empty()) {
      entry.scope_id = next_scope_id;
      // Uses the number just stored in the entry, then advances it. The scope is moved away here,
      // so it must not be read below.
      table.command_scopes.emplace(next_scope_id++, std::move(scope));
    }
    // Allowed and denied commands of one grant receive the same entry and hence the same scope
    // number.
    for (const auto& [service, permission] : *expanded) {
      add_entries(table.allowed_commands, service, permission->commands_allow, entry);
      add_entries(table.denied_commands, service, permission->commands_deny, entry);
    }
  }
  // Runs once all grants are in, since a later unscoped grant can still add an entry that belongs
  // ahead of scoped ones.
  order_entries(table.allowed_commands);
  order_entries(table.denied_commands);
  table.global_scopes = std::move(global_scopes);
  return table;
}

ResolvedTable resolve_permission_table(const PermissionCatalogue& catalogue) {
  return resolve_grants(catalogue, main_window_grants(), main_window_global_scopes(),
                        std::string(kMainWindowLabel));
}

}  // namespace zelvano::context
