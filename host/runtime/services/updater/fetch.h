#pragma once
// HTTPS requests of the updater: the manifest as text, the package into a file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelvano::runtime::updater {

/// A finished request: empty error on success, else the reason as the operator reads it.
struct FetchResult {
  std::string error;
  std::string body;  // fetch_text only
  bool ok() const { return error.empty(); }
};

/// Fetches a small text document (at most `max_bytes`). Only HTTPS is spoken, redirects
/// included; an answer other than 2xx is an error.
FetchResult fetch_text(const std::string& url, std::size_t max_bytes);

/// Called once the package's size is known (nullopt when the server does not say), then for
/// every chunk written.
struct DownloadProgress {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> chunk;
};

/// Downloads `url` into `destination` over HTTPS, reporting progress. A package above
/// `max_bytes` is refused: at once when the server announces its length, else as soon as the
/// bytes received pass it.
FetchResult download_file(const std::string& url, const std::filesystem::path& destination,
                          std::uint64_t max_bytes, const DownloadProgress& progress);

}  // namespace zelvano::runtime::updater
