#pragma once
// The update manifest: what the endpoint offers, and whether it is newer than this build.

#include <optional>
#include <string>
#include <string_view>

namespace zelvano::runtime::updater {

/// The package offered for this machine.
struct ReleaseManifest {
  std::string version;  // without a leading "v"
  std::string notes;
  std::string pub_date;
  std::string url;        // HTTPS address of the signed package
  std::string signature;  // base64 of the package's signature file
};

/// What a manifest offers this build: an update, nothing (same or older version), or the
/// reason the manifest cannot be used.
struct ManifestResult {
  std::optional<ReleaseManifest> update;
  std::string error;
  bool ok() const { return error.empty(); }
};

/// The platform key this build looks for under "platforms" ("linux-x86_64").
std::string platform_key();

/// Reads a manifest of the form
///   {"version", "notes", "pub_date", "platforms": {"<platform>": {"url", "signature"}}}
/// and, when its version is later than `current`, picks the entry of `platform`. Every
/// missing or ill-typed member that the answer depends on is an error.
ManifestResult read_update_offer(std::string_view text, std::string_view platform,
                                 std::string_view current);

/// Semantic-version order: -1, 0 or 1; nullopt when either side is not a version. A leading
/// "v" is allowed; build metadata is ignored; a pre-release sorts before its release.
std::optional<int> compare_versions(std::string_view left, std::string_view right);

/// True when `offered` is a version later than `current`.
bool is_newer_version(std::string_view offered, std::string_view current);

/// True for an "https://" address; plain HTTP would let anyone on the path swap the manifest.
bool is_https_address(std::string_view address);

}  // namespace zelvano::runtime::updater
