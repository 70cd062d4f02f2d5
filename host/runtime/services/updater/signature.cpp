/*
 * Checks an update package against a minisign signature and public key, both handed in as base64
 * of their whole files. Base64 is undone twice: the outer layer gives the file's lines, and the
 * key or signature line is base64 again, holding a two-letter algorithm mark, a key id and the raw
 * bytes. parse_both does this for both entry points and compares the key ids;
 * signature_key_mismatch stops there, while verify_package goes on to check the package and then
 * the trusted comment. Errors travel as text, with an empty string for success.
 */
#include "runtime/services/updater/signature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
  // Kept without its prefix, because the global signature is checked over the bare text.
  std::string trusted_comment;
  // Covers the bytes of `signature` followed by the trusted comment, not the package itself.
  std::array<unsigned char, crypto_sign_BYTES> global_signature;
};

std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
  // Base64 turns four characters into three bytes, so a buffer as long as the text is large
  // enough; it is cut to the decoded length below.
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  // Spaces and line ends are skipped. As no end pointer is passed, other leftover characters make
  // the call fail instead of being ignored.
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
    // Blank lines are dropped, so a final line break does not change the line count that
    // read_signature insists on.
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
  // Only the last line is read, so the key is accepted with or without a comment line above it.
  const auto raw = from_base64(lines->back());
  // The exact size, 2 + 8 + 32 = 42 bytes, keeps the fixed-offset copies below within bounds.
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
  // Here the size is 2 + 8 + 64 = 74 bytes, again a precondition of the copies below.
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES) return std::nullopt;
  Signature signature;
  if ((*raw)[0] != 'E' || ((*raw)[1] != 'd' && (*raw)[1] != 'D')) return std::nullopt;
  signature.prehashed = (*raw)[1] == 'D';
  std::copy_n(raw->begin() + 2, kKeyIdBytes, signature.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, crypto_sign_BYTES, signature.signature.begin());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if ((*lines)[2].rfind(kTrustedPrefix, 0) != 0) return std::nullopt;
  signature.trusted_comment = (*lines)[2].substr(kTrustedPrefix.size());
  const auto global = from_base64((*lines)[3]);
  if (!global || global->size() != crypto_sign_BYTES) return std::nullopt;
  std::copy(global->begin(), global->end(), signature.global_signature.begin());
  return signature;
}

/// A read-only mapping of a file: the package is checked where it lies on disk, never copied
/// into memory whole, whatever its size.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      size_ = static_cast<std::size_t>(info.st_size);
      // mmap refuses a length of zero, so an empty file counts as readable without a mapping.
      if (size_ == 0) {
        ok_ = true;
      } else if (void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
                 data != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(data);
        ok_ = true;
      }
    }
    // The mapping stays valid after its descriptor is closed, so the descriptor is not kept.
    close(fd);
  }
  ~MappedFile() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
  }
  // A copy would unmap the same region a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  // For an empty file this points at a static byte, so the verifier gets a real address together
  // with size 0.
  const unsigned char* data() const { return data_ ? data_ : &empty_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
  static constexpr unsigned char empty_ = 0;
};

/// The BLAKE2b-512 hash of a file, read in blocks.
std::optional<std::array<unsigned char, crypto_generichash_BYTES_MAX>> file_hash(
    const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, hash.size());
  std::vector<unsigned char> block(1 << 20);
  ssize_t count = 0;
  // An interrupted read is retried and 0 ends the loop at the end of the file, so a negative count
  // after the loop is a real read error.
  while ((count = read(fd, block.data(), block.size())) > 0 || (count < 0 && errno == EINTR)) {
    if (count > 0) crypto_generichash_update(&state, block.data(), static_cast<std::size_t>(count));
  }
  close(fd);
  if (count < 0) return std::nullopt;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

/// Whether `signature` signs the package: the file itself (mapped, as the check needs it
/// whole), or its BLAKE2b-512 hash.
std::optional<bool> package_signature_holds(const std::filesystem::path& package,
                                            const Signature& signature, const PublicKey& key) {
  // No value means the file could not be read, false that it was read but the signature does not
  // match; verify_package words the two differently.
  if (signature.prehashed) {
    const auto hash = file_hash(package);
    if (!hash) return std::nullopt;
    return crypto_sign_verify_detached(signature.signature.data(), hash->data(), hash->size(),
                                       key.key.data()) == 0;
  }
  const MappedFile file(package);
  if (!file.ok()) return std::nullopt;
  return crypto_sign_verify_detached(signature.signature.data(), file.data(), file.size(),
                                     key.key.data()) == 0;
}

struct Parsed {
  std::optional<PublicKey> key;
  std::optional<Signature> signature;
  std::string error;
};

// An empty `error` guarantees that both `key` and `signature` are set, which verify_package relies
// on when it dereferences them. A bad key is reported before a bad signature, and the ids are
// compared only once both have parsed.
Parsed parse_both(std::string_view signature, std::string_view public_key) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure and repeated calls are fine.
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

// An empty result shows only that both texts parse and name the same key id; no cryptographic
// check has been made yet.
std::string signature_key_mismatch(std::string_view signature, std::string_view public_key) {
  return parse_both(signature, public_key).error;
}

std::string verify_package(const std::filesystem::path& package, std::string_view signature,
                           std::string_view public_key) {
  const Parsed parsed = parse_both(signature, public_key);
  if (!parsed.error.empty()) return parsed.error;
  const auto holds = package_signature_holds(package, *parsed.signature, *parsed.key);
  if (!holds) return "the downloaded update package could not be read";
  if (!*holds) return "the update package's signature does not verify";
  // The trusted comment is signed together with the signature, so it cannot be swapped.
  std::vector<unsigned char> global(parsed.signature->signature.begin(),
                                    parsed.signature->signature.end());
  // The signed message is the 64 signature bytes followed directly by the comment text, so the
  // order of these two pieces matters.
  global.insert(global.end(), parsed.signature->trusted_comment.begin(),
                parsed.signature->trusted_comment.end());
  if (crypto_sign_verify_detached(parsed.signature->global_signature.data(), global.data(),
                                  global.size(), parsed.key->key.data()) != 0) {
    return "the update signature's trusted comment does not verify";
  }
  return {};
}

}  // namespace zelvano::runtime::updater
