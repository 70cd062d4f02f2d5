/*
 * Looks up embedded files by path and returns their bytes either as stored or decompressed. Each
 * lookup goes through find, and a path that is not in the table gives nullopt. Nothing is cached,
 * so each read decompresses the file again.
 */
#include "runtime/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>

namespace zelvano::runtime {

const AssetEntry* AssetTable::find(std::string_view path) const {
  // A linear search for the exact path; if a path occurs twice, the first entry wins.
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [&](const AssetEntry& entry) { return entry.path == path; });
  return found == entries_.end() ? nullptr : &*found;
}

std::optional<std::string_view> AssetTable::compressed(std::string_view path) const {
  const AssetEntry* entry = find(path);
  if (!entry) return std::nullopt;
  // A view of the embedded bytes, not a copy.
  return std::string_view(reinterpret_cast<const char*>(entry->data), entry->size);
}

bool AssetTable::contains(std::string_view path) const { return find(path) != nullptr; }

std::optional<std::string> AssetTable::read(std::string_view path) const {
  const AssetEntry* entry = find(path);
  if (!entry) return std::nullopt;
  BrotliDecoderState* decoder = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out;
  std::size_t available_in = entry->size;
  const std::uint8_t* next_in = entry->data;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // With no output space offered, the decoder keeps its output in its own buffer, and
    // BrotliDecoderTakeOutput collects it below.
    std::size_t available_out = 0;
    result = BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out,
                                           nullptr, nullptr);
    std::size_t chunk = 0;
    const std::uint8_t* produced = BrotliDecoderTakeOutput(decoder, &chunk);
    out.append(reinterpret_cast<const char*>(produced), chunk);
    while (BrotliDecoderHasMoreOutput(decoder)) {
      produced = BrotliDecoderTakeOutput(decoder, &chunk);
      out.append(reinterpret_cast<const char*>(produced), chunk);
    }
  }
  BrotliDecoderDestroyInstance(decoder);
  // Truncated data ends the loop asking for more input, so it gives nullopt here and the partial
  // output is discarded. An empty file gives an empty string instead.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace zelvano::runtime
