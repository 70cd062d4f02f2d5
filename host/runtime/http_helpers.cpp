/*
 * Turns HTTP header values, escaped text and file names into results that can be used directly.
 * The functions keep no mutable state, and of them only parse_range relies on a helper here,
 * parse_number, which it uses for both ends of a range. Malformed ranges and escapes come back as
 * nullopt, so a caller has to test the result before using it, while an unlisted file extension
 * still gets a general binary type.
 */
#include "runtime/http_helpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace zelvano::runtime {

namespace {

// Succeeds only when the whole text is digits that fit 64 bits: from_chars takes no sign or
// leading space, reports overflow through ec, and stops early at "12x", which the end check
// catches.
bool parse_number(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<ByteRange> parse_range(std::string_view header, std::uint64_t size) {
  // Refusing an empty file here keeps every size - 1 below from wrapping round to a huge number.
  if (!header.starts_with("bytes=") || size == 0) return std::nullopt;
  header.remove_prefix(6);
  const auto dash = header.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view from = header.substr(0, dash), to = header.substr(dash + 1);
  ByteRange range;
  if (from.empty()) {  // the last N bytes
    std::uint64_t suffix = 0;
    if (!parse_number(to, suffix) || suffix == 0) return std::nullopt;
    // With size 1000, "bytes=-200" gives 800 to 999; a suffix of 5000 is longer than the file and
    // gives the whole of it, 0 to 999.
    range.first = suffix >= size ? 0 : size - suffix;
    range.last = size - 1;
    return range;
  }
  if (!parse_number(from, range.first) || range.first >= size) return std::nullopt;
  range.last = size - 1;
  if (!to.empty()) {
    std::uint64_t last = 0;
    // A list such as "bytes=0-1,5-9" ends here, because "1,5-9" is not a plain number.
    if (!parse_number(to, last) || last < range.first) return std::nullopt;
    // An end past the file is cut rather than refused: "bytes=900-2000" of 1000 bytes gives 900 to
    // 999.
    range.last = std::min(last, size - 1);
  }
  return range;
}

std::optional<std::string> percent_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text, so "100%" and "5%2" are malformed. Checking them first
    // also means stoi below cannot throw.
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      return std::nullopt;
    }
    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    // Decoding is a single pass: "%252F" becomes "%2F", not "/".
    i += 2;
  }
  return out;
}

bool accepts_brotli(const std::string& accept_encoding) {
  std::size_t start = 0;
  while (start < accept_encoding.size()) {
    std::size_t end = accept_encoding.find(',', start);
    if (end == std::string::npos) end = accept_encoding.size();
    std::string item = accept_encoding.substr(start, end - start);
    start = end + 1;
    item.erase(
        std::remove_if(item.begin(), item.end(), [](unsigned char c) { return std::isspace(c); }),
        item.end());
    std::transform(item.begin(), item.end(), item.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto parameters = item.find(';');
    if (item.substr(0, parameters) != "br") continue;
    if (parameters == std::string::npos) return true;
    // "br;q=0", "br;q=0.0" and the like refuse it; any other weight accepts it.
    const std::string weight = item.substr(parameters + 1);
    if (!weight.starts_with("q=")) return true;
    // Looks past "q=" for a character other than zero or point: "q=0.5" finds the 5 and accepts,
    // "q=0.000" finds none and refuses. The first "br" item decides.
    return weight.find_first_not_of("0.", 2) != std::string::npos;
  }
  return false;
}

std::string mime_type_for(const std::string& file_name) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".oga", "audio/ogg"},
      {".flac", "audio/flac"},
      {".aac", "audio/aac"},
      {".m4a", "audio/mp4"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".zip", "application/zip"},
      {".zelvano", "application/zip"},
  };
  // Only the last extension counts, dot included, and a name like ".html" has none, so it gets the
  // fallback type.
  std::string extension = std::filesystem::path(file_name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [suffix, type] : kTypes) {
    if (extension == suffix) return std::string(type);
  }
  return "application/octet-stream";
}

const std::vector<std::pair<std::string, std::string>>& page_security_headers() {
  static const std::vector<std::pair<std::string, std::string>> kHeaders = {
      {"Content-Security-Policy", "frame-ancestors 'none'"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Content-Type-Options", "nosniff"},
  };
  return kHeaders;
}

}  // namespace zelvano::runtime
