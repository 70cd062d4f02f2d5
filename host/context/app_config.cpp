/*
 * Supplies the application's fixed settings and checks the ones that have a syntax. The make_
 * functions each return a filled record and share no changing state, so they can be called in any
 * order. Two of them test their constants with the parsers here and throw on a bad one:
 * make_build_config through is_valid_url, make_package_info through parse_semantic_version. The
 * updater settings can also come from the environment, which is read at each call.
 */
#include "context/app_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace zelvano::context {

namespace {

constexpr std::string_view kProductName = "Zelvano";
constexpr std::string_view kDevUrl = "http://127.0.0.1:5173/";
constexpr std::string_view kFrontendDist = "../dist";
constexpr int kMaxPort = 65535;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Empty text counts as no digits; the number and port parsers depend on that to reject a missing
// value.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// Accepts "0" and "10" but not "01". A number too large for unsigned makes from_chars report an
// error, so it is rejected rather than wrapped.
std::optional<unsigned> parse_numeric_identifier(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric ones of a pre-release have no leading zero.
bool valid_dotted_identifiers(std::string_view text, bool numeric_without_leading_zero) {
  // Takes one part per round. "alpha.1" checks "alpha", then "1", and finds no further dot;
  // "alpha." leaves an empty last part and fails.
  while (true) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty()) return false;
    if (!std::all_of(part.begin(), part.end(),
                     [](char c) { return is_alpha(c) || is_digit(c) || c == '-'; })) {
      return false;
    }
    // With the flag set "01" fails, while "0" and "0a" pass: the one is a single digit, the other
    // is not all digits.
    if (numeric_without_leading_zero && all_digits(part) && part.size() > 1 && part[0] == '0') {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // More than two characters means there is something between the brackets: "[::1]" passes, "[]"
    // does not.
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
           });
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
  });
}

bool valid_port(std::string_view port) {
  // The limit of five digits keeps the value at 99999 or less, so the conversion below cannot
  // overflow and its result needs no check. The range test then rejects 0 and 65536.
  if (!all_digits(port) || port.size() > 5) return false;
  int value = 0;
  std::from_chars(port.data(), port.data() + port.size(), value);
  return value >= 1 && value <= kMaxPort;
}

bool valid_url_tail(std::string_view tail) {
  return std::all_of(tail.begin(), tail.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison. As
    // unsigned values they pass, while spaces and control characters are refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f && c != '\\' && c != '"' && c != '<' && c != '>';
  });
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  // The build part must come off first because it may contain a hyphen: in "1.2.3+a-b" the search
  // for "-" would otherwise split inside the build text.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    if (!valid_dotted_identifiers(text.substr(plus + 1), false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    if (!valid_dotted_identifiers(text.substr(dash + 1), true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  unsigned parts[3];
  for (int index = 0; index < 3; ++index) {
    const auto dot = text.find('.');
    if ((index < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto number = parse_numeric_identifier(text.substr(0, dot));
    if (!number) return std::nullopt;
    parts[index] = *number;
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  }
  return SemanticVersion{parts[0], parts[1], parts[2]};
}

bool is_valid_url(std::string_view text) {
  const auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0 || !is_alpha(text[0])) return false;
  const std::string_view scheme = text.substr(0, scheme_end);
  if (!std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
      })) {
    return false;
  }
  const std::string_view rest = text.substr(scheme_end + 3);
  // Cutting here first keeps an "@" or ":" in the path, query or fragment from being taken for
  // part of the authority.
  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  const std::string_view tail =
      authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  // User information is dropped before the port search, so the colon in "user:word@host" is not
  // mistaken for the start of a port.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  const auto colon = authority.rfind(':');
  // A colon with "]" after it belongs to a bracketed address. "[::1]" therefore has no port, while
  // "[::1]:80" splits at its last colon into host "[::1]" and port 80.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    if (!valid_port(authority.substr(colon + 1))) return false;
    host = authority.substr(0, colon);
  }
  return valid_host(host) && valid_url_tail(tail);
}

Identity make_identity() {
  return Identity{std::string(kProductName), std::string(kAppVersion), std::string(kAppIdentifier)};
}

WindowConfig make_main_window() {
  WindowConfig window;
  window.label = "main";
  window.create_at_start = true;
  window.url = "index.html";
  window.title = "Zelvano - Event Audio Controller";
  window.width = 1440;
  window.height = 900;
  window.min_width = 1200;
  window.min_height = 720;
  window.max_width = std::nullopt;
  window.max_height = std::nullopt;
  window.x = std::nullopt;
  window.y = std::nullopt;
  window.center = true;
  window.resizable = window.maximizable = window.minimizable = window.closable = true;
  window.fullscreen = window.maximized = false;
  window.visible = false;  // the page shows it once its splash is drawn
  window.decorations = false;
  window.shadow = true;
  window.transparent = false;
  window.always_on_top = window.always_on_bottom = window.visible_on_all_workspaces = false;
  window.content_protected = false;
  window.skip_taskbar = false;
  window.focus = window.focusable = true;
  window.drag_drop_enabled = false;
  window.background_color = RgbaColor{7, 11, 20, 255};
  window.theme = std::nullopt;
  window.zoom_hotkeys_enabled = false;
  window.browser_extensions_enabled = false;
  window.incognito = false;
  window.use_https_scheme = false;  // the origin, and so the page's stored data, depends on it
  window.javascript_disabled = false;
  window.autofill = true;
  return window;
}

SecurityConfig make_security_config() {
  SecurityConfig security;
  security.asset_protocol_enabled = true;
  security.asset_protocol_scope = {"**"};
  security.content_security_policy = std::nullopt;
  security.with_global_api = false;
  return security;
}

BuildConfig make_build_config() {
  if (!is_valid_url(kDevUrl)) {
    throw std::runtime_error("invalid development URL \"" + std::string(kDevUrl) + "\"");
  }
  return BuildConfig{std::string(kDevUrl), std::string(kFrontendDist)};
}

std::vector<std::string> make_bundle_icons() {
  return {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
          "icons/icon.ico"};
}

UpdaterConfig make_updater_config() {
  // An empty variable counts as unset, so the endpoint or key cannot be blanked through the
  // environment.
  const auto setting = [](const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(fallback);
  };
  UpdaterConfig updater;
  // The variable's whole text becomes a single endpoint; it is not split into a list.
  updater.endpoints = {setting(kUpdaterEndpointVariable, kDefaultUpdaterEndpoint)};
  updater.public_key = setting(kUpdaterPublicKeyVariable, kDefaultUpdaterPublicKey);
  updater.windows_install_mode = "passive";
  return updater;
}

PackageInfo make_package_info() {
  // Only the three numbers are kept. A pre-release or build suffix is checked and dropped here,
  // but stays in the text that make_identity returns.
  const auto version = parse_semantic_version(kAppVersion);
  if (!version) {
    throw std::runtime_error("invalid version \"" + std::string(kAppVersion) + "\"");
  }
  return PackageInfo{std::string(kProductName), *version, "Korvane Creatives",
                     "Zelvano \u2014 Professional Event Audio Controller", "zelvano"};
}

}  // namespace zelvano::context
