#include "runtime/services/updater/signature.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <vector>

namespace zelvano::runtime::updater {

namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

struct Signature {
  bool prehashed = false;  // "ED": the signature covers the BLAKE2b-512 hash of the file
  std::array<unsigned char, kKeyIdBytes> key_id;
  std::array<unsigned char, crypto_sign_BYTES> signature;
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature;
};

std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \r\n", &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

/// The text of a file given as base64, as both settings and manifests carry them.
std::optional<std::vector<std::string>> decoded_lines(std::string_view base64_file) {
  const auto bytes = from_base64(base64_file);
  if (!bytes) return std::nullopt;
  return lines_of(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<PublicKey> read_public_key(std::string_view base64_file) {
  const auto lines = decoded_lines(base64_file);
  if (!lines || lines->empty()) return std::nullopt;
  const auto raw = from_base64(lines->back());
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(raw->begin() + 2, kKeyIdBytes, key.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, key.key.size(), key.key.begin());
  return key;
}

std::optional<Signature> read_signature(std::string_view base64_file) {
  const auto lines = decoded_lines(base64_file);
  // untrusted comment, signature, trusted comment, global signature
  if (!lines || lines->size() != 4) return std::nullopt;
  const auto raw = from_base64((*lines)[1]);
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES) return std::nullopt;
  Signature signature;
  if ((*raw)[0] != 'E' || ((*raw)[1] != 'd' && (*raw)[1] != 'D')) return std::nullopt;
  signature.prehashed = (*raw)[1] == 'D';
  std::copy_n(raw->begin() + 2, kKeyIdBytes, signature.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, crypto_sign_BYTES, signature.signature.begin());
  if ((*lines)[2].rfind(kTrustedPrefix, 0) != 0) return std::nullopt;
  signature.trusted_comment = (*lines)[2].substr(kTrustedPrefix.size());
  const auto global = from_base64((*lines)[3]);
  if (!global || global->size() != crypto_sign_BYTES) return std::nullopt;
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

/// The bytes the signature covers: the whole file, or its BLAKE2b-512 hash.
std::optional<std::vector<unsigned char>> signed_message(const std::filesystem::path& package,
                                                         bool prehashed) {
  std::ifstream in(package, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> message;
  crypto_generichash_state state;
  if (prehashed) crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::array<char, 64 * 1024> chunk;
  while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    const auto count = static_cast<std::size_t>(in.gcount());
    if (prehashed) {
      crypto_generichash_update(&state, bytes, count);
    } else {
      message.insert(message.end(), bytes, bytes + count);
    }
  }
  if (in.bad()) return std::nullopt;
  if (prehashed) {
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&state, message.data(), message.size());
  }
  return message;
}

struct Parsed {
  std::optional<PublicKey> key;
  std::optional<Signature> signature;
  std::string error;
};

Parsed parse_both(std::string_view signature, std::string_view public_key) {
  if (sodium_init() < 0) return {std::nullopt, std::nullopt, "the signature library failed"};
  Parsed parsed{read_public_key(public_key), read_signature(signature), {}};
  if (!parsed.key) {
    parsed.error = "the configured update public key is not a valid minisign public key";
  } else if (!parsed.signature) {
    parsed.error = "the update signature is not a valid minisign signature";
  } else if (parsed.signature->key_id != parsed.key->key_id) {
    parsed.error = "the update package was signed with a different key";
  }
  return parsed;
}

}  // namespace

std::string signature_key_mismatch(std::string_view signature, std::string_view public_key) {
  return parse_both(signature, public_key).error;
}

std::string verify_package(const std::filesystem::path& package, std::string_view signature,
                           std::string_view public_key) {
  const Parsed parsed = parse_both(signature, public_key);
  if (!parsed.error.empty()) return parsed.error;
  const auto message = signed_message(package, parsed.signature->prehashed);
  if (!message) return "the downloaded update package could not be read";
  if (crypto_sign_verify_detached(parsed.signature->signature.data(), message->data(),
                                  message->size(), parsed.key->key.data()) != 0) {
    return "the update package's signature does not verify";
  }
  // The trusted comment is signed together with the signature, so it cannot be swapped.
  std::vector<unsigned char> global(parsed.signature->signature.begin(),
                                    parsed.signature->signature.end());
  global.insert(global.end(), parsed.signature->trusted_comment.begin(),
                parsed.signature->trusted_comment.end());
  if (crypto_sign_verify_detached(parsed.signature->global_signature.data(), global.data(),
                                  global.size(), parsed.key->key.data()) != 0) {
    return "the update signature's trusted comment does not verify";
  }
  return {};
}

}  // namespace zelvano::runtime::updater
