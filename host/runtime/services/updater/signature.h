#pragma once
// Update package signatures in the minisign format, checked against the configured public key
// (the base64 text of a minisign public-key file).

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvano::runtime::updater {

/// Empty when `signature` (base64 of a minisign signature file) names the key `public_key`
/// (base64 of a minisign public-key file); else why it cannot belong to that key. Lets a check
/// refuse a manifest whose signature was swapped before anything is downloaded.
std::string signature_key_mismatch(std::string_view signature, std::string_view public_key);

/// Empty when the file's signature and its trusted comment verify with the key; else the
/// reason the package must not be used.
std::string verify_package(const std::filesystem::path& package, std::string_view signature,
                           std::string_view public_key);

}  // namespace zelvano::runtime::updater
