#pragma once
// The application's fixed values: identity, package record, window, security, build settings,
// bundle icons and updater settings, with the parsers that check them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/application_context.h"

namespace zelvano::context {

/// The version this build reports and the updater compares against.
inline constexpr std::string_view kAppVersion = ZELVANO_VERSION;  // from resources/app-facts.json
/// Names the per-user app data folder ($APPDATA).
inline constexpr std::string_view kAppIdentifier = "com.korvane.zelvano";

/// Environment variables that override the updater's deployment settings.
inline constexpr const char* kUpdaterEndpointVariable = "ZELVANO_UPDATER_ENDPOINT";
inline constexpr const char* kUpdaterPublicKeyVariable = "ZELVANO_UPDATER_PUBKEY";
/// The update manifest asked for when no endpoint is configured.
inline constexpr std::string_view kDefaultUpdaterEndpoint =
    "https://updates.zelvano.app/updates.json";
/// Base64 of the minisign-style public-key file that update packages are signed against.
inline constexpr std::string_view kDefaultUpdaterPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IEE4NTBBNUU4NDBFMTAxQzQKUldURUFlRkE2S1ZR"
    "cUY5N0lycW16d0gzUUQ0aXliTlM4Mk00dWZFOW9RT1pOVjFVTTB3OWlaMUUK";

/// Product name, version and identifier.
Identity make_identity();
/// The window "main": hidden, frameless, 1440x900, at least 1200x720, centred.
WindowConfig make_main_window();
/// Asset protocol open to "**", no content security policy, no global script API.
SecurityConfig make_security_config();
/// The development server and front-end output folder. Throws std::runtime_error when the
/// development URL does not parse.
BuildConfig make_build_config();
/// The installer's icon files, in order.
std::vector<std::string> make_bundle_icons();
/// The updater's endpoint and key from the environment, else the built-in defaults.
UpdaterConfig make_updater_config();
/// The package record. Throws std::runtime_error when the version is not a semantic version.
PackageInfo make_package_info();

/// Parses "MAJOR.MINOR.PATCH" with optional "-pre-release" and "+build" parts.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);
/// True for an absolute URL of the form scheme://host[:port][/path][?query][#fragment].
bool is_valid_url(std::string_view text);

}  // namespace zelvano::context
