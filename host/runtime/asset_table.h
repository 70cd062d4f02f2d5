#pragma once
// The page's files, embedded in the executable as Brotli-compressed entries.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelvano::runtime {

/// One embedded file: its URL path and compressed bytes.
struct AssetEntry {
  std::string_view path;
  const unsigned char* data;
  std::size_t size;
};

/// Read-only lookup over the embedded entries.
class AssetTable {
 public:
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  /// The decompressed bytes of the entry at a URL path ("/index.html"), or nullopt.
  std::optional<std::string> read(std::string_view path) const;
  /// The entry's bytes as embedded (Brotli), for a client that takes them compressed.
  std::optional<std::string_view> compressed(std::string_view path) const;
  /// True when the table holds the path.
  bool contains(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  const AssetEntry* find(std::string_view path) const;
  std::span<const AssetEntry> entries_;
};

/// The table the build embedded into this executable.
const AssetTable& embedded_assets();

}  // namespace zelvano::runtime
