#pragma once
// The application context: every value fixed at build time, built once at start-up.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "context/permissions.h"

namespace zelvano::runtime {
class AssetTable;
}

namespace zelvano::context {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};

/// The application's identity; the identifier names the app data folder.
struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

/// The package record carried beside the identity.
struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct RgbaColor {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

/// The one window, "main". Sizes are logical pixels.
struct WindowConfig {
  std::string label;
  bool create_at_start = true;
  std::string url;
  std::string title;
  double width = 0, height = 0;
  double min_width = 0, min_height = 0;
  std::optional<double> max_width, max_height;
  std::optional<double> x, y;
  bool center = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false;
  bool visible = false;
  bool decorations = false;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool focus = true, focusable = true;
  bool drag_drop_enabled = false;  // native file-drop handling: off, drops reach the page
  RgbaColor background_color;
  std::optional<std::string> theme;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  bool use_https_scheme = false;
  bool javascript_disabled = false;
  bool autofill = true;
};

struct SecurityConfig {
  bool asset_protocol_enabled = true;
  std::vector<std::string> asset_protocol_scope;
  std::optional<std::string> content_security_policy;
  bool with_global_api = false;
};

struct BuildConfig {
  std::string dev_url;
  std::string frontend_dist;
};

/// The updater's settings; endpoint and key are deployment settings.
struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string public_key;
  std::string windows_install_mode;
};

/// An RGBA image, rows from the top.
struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The whole read-only context handed to the runtime.
struct ApplicationContext {
  Identity identity;
  WindowConfig window;
  SecurityConfig security;
  BuildConfig build;
  std::vector<std::string> bundle_icons;
  UpdaterConfig updater;
  PackageInfo package;
  PermissionCatalogue catalogue;
  ResolvedTable permissions;
  RgbaImage default_window_icon;
  const runtime::AssetTable* assets = nullptr;
};

/// Assembles the context around the embedded asset table.
ApplicationContext build_application_context(const runtime::AssetTable& assets);

}  // namespace zelvano::context
