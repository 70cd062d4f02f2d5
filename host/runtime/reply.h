#pragma once
// What travels between page and host: a call's payload and its reply.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvano::runtime {

using Bytes = std::vector<std::uint8_t>;

/// A stretch of an open file that a carrier streams as a response body, so that a large file
/// never sits in memory whole. The descriptor closes with the last reference.
struct FileBody {
  int fd = -1;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  FileBody(int fd, std::uint64_t offset, std::uint64_t length)
      : fd(fd), offset(offset), length(length) {}
  ~FileBody();
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  /// The stretch read into memory (for carriers that cannot stream); short when the file shrank.
  std::string read_all() const;
};

/// A raw request body, kept as the carrier received it: a file's content may be a gigabyte,
/// and is never copied on its way to the disk.
struct RawBody {
  std::string bytes;
};

/// A call's arguments as the page sent them: a JSON value, or raw bytes.
struct Payload {
  std::variant<nlohmann::json, RawBody> value = nlohmann::json::object();
  /// With raw bytes, the other arguments of a service call (the "Zelvano-Args" header), such
  /// as the path of fs|write_file. System commands never read them.
  nlohmann::json raw_args = nlohmann::json::object();

  /// True when the page sent a byte buffer instead of a JSON object.
  bool is_raw() const { return std::holds_alternative<RawBody>(value); }
  /// The JSON arguments; an empty object for a raw payload.
  const nlohmann::json& json() const;
  /// The raw bytes; empty for a JSON payload.
  std::string_view bytes() const;
};

/// A command's answer: a JSON value, raw bytes, or a rejection text.
class Reply {
 public:
  enum class Kind { Json, Bytes, Error };

  /// A success carrying a JSON value.
  static Reply json(nlohmann::json value);
  /// A success carrying JSON already written as compact text, for replies whose key order or
  /// number form is fixed.
  static Reply json_text(std::string text);
  /// A success carrying raw bytes.
  static Reply bytes(Bytes data);
  /// A success carrying raw bytes still on disk: carriers stream them as the page takes them.
  static Reply file(std::shared_ptr<const FileBody> file);
  /// A rejection carrying the exact text the page's call rejects with.
  static Reply error(std::string text);

  Kind kind() const { return kind_; }
  bool ok() const { return kind_ != Kind::Error; }
  const nlohmann::json& value() const { return json_; }
  const Bytes& data() const { return bytes_; }
  /// The file whose bytes are the reply, for a reply made by file(); else null.
  const std::shared_ptr<const FileBody>& file() const { return file_; }
  const std::string& error_text() const { return error_; }
  /// The body as sent on the wire: compact JSON, raw bytes or the rejection text.
  std::string body() const;

 private:
  Kind kind_ = Kind::Json;
  nlohmann::json json_;
  std::string json_text_;  // when set, the body instead of json_
  Bytes bytes_;
  std::shared_ptr<const FileBody> file_;
  std::string error_;
};

}  // namespace zelvano::runtime
