/*
 * Builds the manifests that say which commands each service can grant, and turns a reference such
 * as "default" into the permission records behind it. The builders share a few helpers that write
 * records into a manifest, and those are also open to builders in other files. Sets hold their
 * members only as text, so a misspelled member goes unnoticed while building and shows up later as
 * a failed expansion. Expansion walks sets depth first and yields pointers into the catalogue,
 * which must therefore outlive the results and keep its entries.
 */
#include "context/permission_catalogue.h"

#include <algorithm>
#include <utility>

#include "context/manifest_building.h"

namespace zelvano::context {

namespace {

/// A service whose permissions are exactly the allow/deny pair of each command.
struct PlainService {
  // Catalogue key of the service. A qualified reference must spell it exactly in the part before
  // its last colon.
  std::string key;
  std::vector<std::string> default_commands;  // their allow- permissions form the default set
  std::vector<std::string> other_commands;    // declared, but outside the default set
};

// Commands are spelled with underscores here, while the permission identifiers derived from them
// use hyphens. Moving a command from the second list to the first widens every grant of that
// service's default set: for "shell", `open` comes with the default, but `execute`, `kill`,
// `spawn` and `stdin_write` each need a grant of their own.
std::vector<PlainService> plain_services() {
  return {
      {"core:app",
       {"version", "name", "framework_version", "identifier", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows"},
       {"app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
        "remove_data_store", "set_app_theme", "set_dock_visibility"}},
      {"core:event", {"listen", "unlisten", "emit", "emit_to"}, {}},
      {"core:image", {"new", "from_bytes", "from_path", "rgba", "size"}, {}},
      {"core:menu",
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp",
        "is_checked",
        "set_checked",
        "set_icon"},
       {}},
      {"core:path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"},
       {}},
      {"core:resources", {"close"}, {}},
      {"core:tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
        "set_show_menu_on_left_click"},
       {}},
      {"core:webview",
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"},
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
        "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
        "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_show"}},
      {"core:window",
       {"get_all_windows",    "scale_factor",
        "inner_position",     "outer_position",
        "inner_size",         "outer_size",
        "is_fullscreen",      "is_minimized",
        "is_maximized",       "is_focused",
        "is_decorated",       "is_resizable",
        "is_maximizable",     "is_minimizable",
        "is_closable",        "is_visible",
        "is_enabled",         "title",
        "current_monitor",    "primary_monitor",
        "monitor_from_point", "available_monitors",
        "cursor_position",    "theme",
        "is_always_on_top",   "activity_name",
        "scene_identifier",   "internal_toggle_maximize"},
       {"center",
        "close",
        "create",
        "destroy",
        "hide",
        "maximize",
        "minimize",
        "request_user_attention",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "toggle_maximize",
        "unmaximize",
        "unminimize"}},
      {"notification",
       {"is_permission_granted", "request_permission", "notify", "register_action_types",
        "register_listener", "cancel", "get_pending", "remove_active", "get_active",
        "check_permissions", "show", "batch", "list_channels", "delete_channel", "create_channel",
        "permission_state"},
       {}},
      {"midi", {"list_ports", "send"}, {}},
      {"process", {"exit", "restart"}, {}},
      {"shell", {"open"}, {"execute", "kill", "spawn", "stdin_write"}},
      {"updater", {"check", "download", "install", "download_and_install"}, {}},
  };
}

// Declares both lists alike and lets only the first feed the default set. For "shell" that gives
// ten permissions, an allow and a deny for each of five commands, and a default set with the
// single member "allow-open".
ServiceManifest build_plain_manifest(const PlainService& service) {
  ServiceManifest manifest;
  std::vector<std::string> defaults;
  for (const auto& command : service.default_commands) {
    add_command_pair(manifest, command);
    // The member must be spelled by the same function that made the record's key in
    // add_command_pair; a set naming a missing permission makes the whole expansion fail.
    defaults.push_back(permission_id("allow-", command));
  }
  for (const auto& command : service.other_commands) add_command_pair(manifest, command);
  set_default(manifest, std::move(defaults));
  return manifest;
}

// The core manifest declares nothing itself; its default set gathers the core services'.
ServiceManifest build_core_manifest() {
  ServiceManifest manifest;
  std::vector<std::string> members;
  // Expansion follows this order, so it also decides the order in which the core permissions are
  // resolved.
  for (const char* service :
       {"path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"}) {
    // The full key is needed because an unqualified member is looked up in the manifest that holds
    // the set. A plain "default" here would lead back to this same set.
    members.push_back(std::string("core:") + service + ":default");
  }
  set_default(manifest, std::move(members));
  return manifest;
}

// Dialog permissions are named for the kinds of dialog the page asks for; ask, confirm and
// message boxes are all shown by the one command `message`.
ServiceManifest build_dialog_manifest() {
  ServiceManifest manifest;
  const std::pair<const char*, const char*> kinds[] = {
      {"ask", "message"}, {"confirm", "message"}, {"message", "message"},
      {"open", "open"},   {"save", "save"},
  };
  // The kind names the permission and the command is what it acts on, so "allow-ask" allows
  // `message`. A deny works on the same shared command: "deny-confirm" denies `message`, not just
  // confirm boxes.
  for (const auto& [kind, command] : kinds) {
    add_permission(manifest, permission_id("allow-", kind), {command});
    add_permission(manifest, permission_id("deny-", kind), {}, {command});
  }
  // "allow-ask" and "allow-confirm" would add no further command, since "allow-message" already
  // brings in `message`.
  set_default(manifest, {"allow-message", "allow-save", "allow-open"});
  return manifest;
}

constexpr int kMaxSetNesting = 16;  // far deeper than any set of the catalogue; stops a cycle

// Resolves one reference and appends what it reaches to `out`, calling itself for each member of a
// set. A permission reached by two paths is appended twice. On false, `out` may already hold part
// of the result, so the caller has to discard it.
bool expand_into(const PermissionCatalogue& catalogue, std::string_view context_key,
                 std::string_view reference, int depth, std::vector<ExpandedPermission>& out) {
  // The first call has depth 0, so depths 0 to 16 are followed and depth 17 fails the whole
  // expansion.
  if (depth > kMaxSetNesting) return false;
  std::string_view manifest_key = context_key;
  std::string_view identifier = reference;
  // The split is at the last colon because service keys contain colons themselves:
  // "core:path:default" gives "core:path" and "default", where a split at the first would look for
  // "path:default" in "core". Without a colon the reference stays in the context manifest.
  if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
    manifest_key = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  const auto manifest_it = catalogue.find(std::string(manifest_key));
  if (manifest_it == catalogue.end()) return false;
  const ServiceManifest& manifest = manifest_it->second;

  const PermissionSet* set = nullptr;
  // "default" is reserved: it is looked up only in default_set, never among the named sets or
  // permissions. For other names a set is tried first, so it hides a permission with the same
  // identifier.
  if (identifier == "default") {
    if (!manifest.default_set) return false;
    set = &*manifest.default_set;
  } else if (const auto set_it = manifest.sets.find(std::string(identifier));
             set_it != manifest.sets.end()) {
    set = &set_it->second;
  }
  if (set) {
    // Stops at the first member that fails. An empty set succeeds and adds nothing.
    return std::all_of(set->permissions.begin(), set->permissions.end(),
                       [&](const std::string& member) {
                         // Members are resolved in the manifest that owns the set, not in the
                         // caller's context. That is how "allow-listen" in the default set of
                         // "core:event" is found even when the grant was made in "core".
                         return expand_into(catalogue, manifest_it->first, member, depth + 1, out);
                       });
  }
  const auto permission_it = manifest.permissions.find(std::string(identifier));
  if (permission_it == manifest.permissions.end()) return false;
  // The pointer refers to a map node, which stays in place when other entries are added to the
  // map.
  out.push_back({manifest_it->first, &permission_it->second});
  return true;
}

}  // namespace

// Only the command part is rewritten; the prefix is copied as given. "allow-" with
// `start_dragging` gives "allow-start-dragging". Names differing only in underscore against hyphen
// would share one identifier.
std::string permission_id(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

// Replaces a record that already has this identifier, so the last call wins. Scope, platform,
// version and description fields stay unset; a permission that carries scope entries needs them
// filled in separately.
void add_permission(ServiceManifest& manifest, std::string identifier,
                    std::vector<std::string> allow, std::vector<std::string> deny) {
  Permission permission;
  // Copied here because the identifier is moved into the map key below.
  permission.identifier = identifier;
  permission.commands_allow = std::move(allow);
  permission.commands_deny = std::move(deny);
  manifest.permissions.insert_or_assign(std::move(identifier), std::move(permission));
}

// The command lists keep the underscore spelling, since table keys are made from them; only the
// identifiers are hyphenated.
void add_command_pair(ServiceManifest& manifest, const std::string& command) {
  add_permission(manifest, permission_id("allow-", command), {command});
  add_permission(manifest, permission_id("deny-", command), {}, {command});
}

// The identifier is copied into the set before it is moved into the key, so these two statements
// must keep their order.
void add_set(ServiceManifest& manifest, std::string identifier, std::vector<std::string> members) {
  PermissionSet set{identifier, "", std::move(members)};
  manifest.sets.insert_or_assign(std::move(identifier), std::move(set));
}

// The default set has a field of its own and is not entered in `sets`. A second call replaces the
// first.
void set_default(ServiceManifest& manifest, std::vector<std::string> members) {
  manifest.default_set = PermissionSet{"default", "", std::move(members)};
}

// Insertion order does not matter: the core set names the other manifests by text and they are
// looked up only on expansion. emplace keeps an existing entry, so a repeated service key would be
// ignored without notice.
PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  catalogue.emplace("core", build_core_manifest());
  for (const auto& service : plain_services()) {
    catalogue.emplace(service.key, build_plain_manifest(service));
  }
  catalogue.emplace("dialog", build_dialog_manifest());
  catalogue.emplace("fs", build_fs_manifest());
  return catalogue;
}

// Drops the partial list when any nested member fails, so a caller gets the whole expansion or
// nullopt. An empty list is a different result: the reference exists but reaches no permission.
std::optional<std::vector<ExpandedPermission>> expand_reference(
    const PermissionCatalogue& catalogue, std::string_view context_key,
    std::string_view reference) {
  std::vector<ExpandedPermission> expanded;
  if (!expand_into(catalogue, context_key, reference, 0, expanded)) return std::nullopt;
  return expanded;
}

}  // namespace zelvano::context
