/*
 * Takes paths apart as plain text, without touching the file system, and repairs broken UTF-8. The
 * name, extension and stem functions all build on last_component(), so they agree on what a path's
 * name is. They return views into the caller's path, which must outlive them, while the
 * lower-cased and repaired texts are copies.
 */
#include "commands/path_names.h"

#include <glib.h>

#include <array>

#include "runtime/file_io.h"

namespace zelvano::commands {

namespace {

// Lower case and without the dot, as lower_extension() returns them.
constexpr std::array<std::string_view, 6> kAudioExtensions = {"mp3", "wav", "ogg",
                                                              "aac", "m4a", "flac"};
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// Length of the valid UTF-8 sequence at the start of `bytes`, or of its longest valid prefix
/// (at least 1) negated when the sequence is broken.
int utf8_sequence(std::string_view bytes) {
  // Reads without a bounds check, so `bytes` must not be empty.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only start overlong forms, so they fall through to the broken case.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 a lower second byte would be overlong; after ED a higher one would encode a
    // surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // The same for four bytes: F0 bars overlong forms, F4 bars values above U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    // Text that ends early, such as E2 82, gives -2: both bytes become one replacement.
    if (static_cast<std::size_t>(i) >= bytes.size()) return -i;
    const unsigned char next = at(static_cast<std::size_t>(i));
    const bool in_range = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    // The offending byte is not counted: E2 28 gives -1, and 28 is then read afresh as "(".
    if (!in_range) return -i;
  }
  return length;
}

}  // namespace

std::optional<std::string_view> last_component(std::string_view path) {
  // Walk back over trailing separators and "." names to the last real name.
  std::size_t end = path.size();
  // For "/m/a.mp3/./" the first round finds ".", the second drops the slash before it and returns
  // "a.mp3".
  for (;;) {
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return std::nullopt;
    const std::size_t start = path.rfind('/', end - 1);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    const std::string_view name = path.substr(begin, end - begin);
    if (name == ".") {
      if (begin == 0) return std::nullopt;  // "." alone, or a path that starts with it
      end = begin;
      continue;
    }
    if (name == "..") return std::nullopt;
    return name;
  }
}

std::optional<std::string_view> extension_of(std::string_view path) {
  const auto name = last_component(path);
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  // A leading dot marks a hidden name, so ".flac" has no extension; "a." has an empty one, which
  // is not nullopt.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

std::optional<std::string_view> stem_of(std::string_view path) {
  const auto name = last_component(path);
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  // Only the last dot splits: "a.tar.gz" gives "a.tar", and ".flac" is its own stem.
  if (dot == std::string_view::npos || dot == 0) return name;
  return name->substr(0, dot);
}

std::optional<std::string> lower_extension(std::string_view path) {
  const auto extension = extension_of(path);
  // g_utf8_strdown() requires valid UTF-8, so this check must come first.
  if (!extension || !runtime::is_valid_utf8(*extension)) return std::nullopt;
  // The length is passed because a view need not end in a null byte.
  gchar* lower = g_utf8_strdown(extension->data(), static_cast<gssize>(extension->size()));
  std::string text(lower);
  g_free(lower);
  return text;
}

bool has_audio_extension(std::string_view path) {
  const auto extension = lower_extension(path);
  if (!extension) return false;
  for (std::string_view known : kAudioExtensions) {
    if (*extension == known) return true;
  }
  return false;
}

// Each round removes at least one byte, so the loop ends; valid text comes back unchanged.
std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const int length = utf8_sequence(bytes);
    if (length > 0) {
      text.append(bytes.substr(0, static_cast<std::size_t>(length)));
      bytes.remove_prefix(static_cast<std::size_t>(length));
    } else {
      text.append(kReplacement);
      bytes.remove_prefix(static_cast<std::size_t>(-length));
    }
  }
  return text;
}

}  // namespace zelvano::commands
