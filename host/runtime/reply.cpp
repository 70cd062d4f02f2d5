/*
 * Holds the body side of a call: payload accessors that fall back to empty values for the wrong
 * kind, and Reply factories that each set a kind and one storage field. Reply::body() then picks
 * the field by kind, preferring ready-made JSON text over the value and a file over bytes in
 * memory.
 */
#include "runtime/reply.h"

#include <unistd.h>

#include <cerrno>

namespace zelvano::runtime {

FileBody::~FileBody() {
  if (fd >= 0) ::close(fd);
}

std::string FileBody::read_all() const {
  std::string body(length, '\0');
  std::size_t filled = 0;
  while (filled < body.size()) {
    // pread leaves the descriptor's own position alone, so readers sharing it do not disturb each
    // other. A signal only causes a retry; end of file or an error ends the loop with what was
    // read.
    const ssize_t count = ::pread(fd, body.data() + filled, body.size() - filled,
                                  static_cast<off_t>(offset + filled));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  body.resize(filled);
  return body;
}

const nlohmann::json& Payload::json() const {
  // Static, so the returned reference stays valid after the call.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const auto* value_json = std::get_if<nlohmann::json>(&value);
  return value_json ? *value_json : kEmpty;
}

std::string_view Payload::bytes() const {
  const auto* raw = std::get_if<RawBody>(&value);
  return raw ? std::string_view(raw->bytes) : std::string_view();
}

Reply Reply::json(nlohmann::json value) {
  Reply reply;
  reply.kind_ = Kind::Json;
  reply.json_ = std::move(value);
  return reply;
}

Reply Reply::json_text(std::string text) {
  Reply reply;
  reply.kind_ = Kind::Json;
  // value() stays null for such a reply; only body() gives the text.
  reply.json_text_ = std::move(text);
  return reply;
}

Reply Reply::bytes(Bytes data) {
  Reply reply;
  reply.kind_ = Kind::Bytes;
  reply.bytes_ = std::move(data);
  return reply;
}

Reply Reply::file(std::shared_ptr<const FileBody> file) {
  Reply reply;
  // Shares its kind with bytes(), so file() tells them apart; data() is empty here.
  reply.kind_ = Kind::Bytes;
  reply.file_ = std::move(file);
  return reply;
}

Reply Reply::error(std::string text) {
  Reply reply;
  reply.kind_ = Kind::Error;
  reply.error_ = std::move(text);
  return reply;
}

std::string Reply::body() const {
  switch (kind_) {
    case Kind::Json:
      // A text that is not UTF-8 (a name from the disk) goes out with replacement characters
      // rather than ending the process with the writer's exception.
      return json_text_.empty()
                 ? json_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                 : json_text_;
    case Kind::Bytes:
      return file_ ? file_->read_all() : std::string(bytes_.begin(), bytes_.end());
    case Kind::Error:
      return error_;
  }
  return {};
}

}  // namespace zelvano::runtime
