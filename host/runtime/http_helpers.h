#pragma once
// What HTTP asks of both carriers' answers: percent-decoding, byte ranges, content types, the
// Brotli check and the security headers of every page response.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvano::runtime {

/// An inclusive stretch of a file's bytes.
struct ByteRange {
  std::uint64_t first = 0, last = 0;
};

/// One "bytes=" range against a file size; nullopt when it cannot be satisfied.
std::optional<ByteRange> parse_range(std::string_view header, std::uint64_t size);
/// Decodes %XX escapes; nullopt when malformed.
std::optional<std::string> percent_decode(const std::string& text);
/// Headers every page response carries: no framing by other pages, no Referer to other sites.
const std::vector<std::pair<std::string, std::string>>& page_security_headers();
/// True when an Accept-Encoding header value accepts "br" (named, without q=0).
bool accepts_brotli(const std::string& accept_encoding);
/// The MIME type for a file name by its extension.
std::string mime_type_for(const std::string& file_name);

}  // namespace zelvano::runtime
