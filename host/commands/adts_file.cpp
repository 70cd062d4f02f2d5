#include "commands/adts_file.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zelvano::commands {

namespace {

constexpr long kHeaderSize = 7;
// Under the allocator's mmap threshold, so each chunk reuses heap memory instead of fresh pages.
constexpr long kChunkSize = 120 * 1024;
constexpr long kId3v1Size = 128;
// How far past the tags the first frame may lie; junk beyond it makes the file unreadable
// rather than a search through all of it.
constexpr long kMaxFirstFrameSearch = 1024 * 1024;
constexpr unsigned kSamplesPerBlock = 1024;
constexpr std::array<unsigned, 13> kSampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                   22050, 16000, 12000, 11025, 8000,  7350};

/// One frame header: 0xFFF sync, layer 0, a known sample rate and a length that holds it.
struct FrameHeader {
  unsigned sample_rate = 0;
  long length = 0;
  unsigned samples = 0;
};

std::optional<FrameHeader> parse_header(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) return std::nullopt;
  const unsigned rate_index = (h[2] >> 2) & 0x0F;
  if (rate_index >= kSampleRates.size()) return std::nullopt;
  const long length = ((h[3] & 0x03) << 11) | (h[4] << 3) | (h[5] >> 5);
  const long header_length = (h[1] & 0x01) ? kHeaderSize : kHeaderSize + 2;
  if (length < header_length) return std::nullopt;
  const unsigned blocks = (h[6] & 0x03) + 1u;
  return FrameHeader{kSampleRates[rate_index], length, blocks * kSamplesPerBlock};
}

/// Reads a file in large chunks so that walking thousands of small frames stays cheap.
class ChunkReader {
 public:
  ChunkReader(TagLib::File& file, long end) : file_(file), end_(end) {}

  /// The header bytes at `position`, or nullptr when fewer remain before the end.
  const unsigned char* header_at(long position) {
    if (position + kHeaderSize > end_) return nullptr;
    if (position < start_ || position + kHeaderSize > start_ + static_cast<long>(chunk_.size())) {
      file_.seek(position);
      chunk_ = file_.readBlock(static_cast<unsigned long>(std::min(kChunkSize, end_ - position)));
      start_ = position;
      if (static_cast<long>(chunk_.size()) < kHeaderSize) return nullptr;
    }
    return reinterpret_cast<const unsigned char*>(chunk_.data()) + (position - start_);
  }

 private:
  TagLib::File& file_;
  long end_;
  TagLib::ByteVector chunk_;
  long start_ = 0;
};

}  // namespace

AdtsFile::AdtsFile(TagLib::IOStream* stream) : TagLib::File(stream) {
  if (isOpen()) read();
}

AdtsFile::~AdtsFile() = default;

TagLib::Tag* AdtsFile::tag() const {
  if (id3v2_) return id3v2_.get();
  return id3v1_.get();
}

void AdtsFile::read() {
  long audio_start = 0;
  long audio_end = length();
  seek(0);
  if (readBlock(3) == "ID3") {
    id3v2_ = std::make_unique<TagLib::ID3v2::Tag>(this, 0);
    audio_start = static_cast<long>(id3v2_->header()->completeTagSize());
  }
  if (audio_end - audio_start >= kId3v1Size) {
    seek(audio_end - kId3v1Size);
    if (readBlock(3) == "TAG") {
      id3v1_ = std::make_unique<TagLib::ID3v1::Tag>(this, audio_end - kId3v1Size);
      audio_end -= kId3v1Size;
    }
  }

  // The first frame: a sync whose frame is followed by another frame or by the end.
  ChunkReader reader(*this, audio_end);
  long position = audio_start;
  std::optional<FrameHeader> first;
  const long search_end = std::min(audio_end, audio_start + kMaxFirstFrameSearch);
  for (; position + kHeaderSize <= search_end; ++position) {
    const unsigned char* bytes = reader.header_at(position);
    if (bytes == nullptr) break;
    first = parse_header(bytes);
    if (!first) continue;
    const long next = position + first->length;
    const unsigned char* following = next == audio_end ? nullptr : reader.header_at(next);
    if (next <= audio_end && (next == audio_end || (following && parse_header(following)))) break;
    first.reset();
  }
  if (!first) {
    setValid(false);
    return;
  }

  std::uint64_t samples = 0, audio_bytes = 0;
  while (const unsigned char* bytes = reader.header_at(position)) {
    const auto frame = parse_header(bytes);
    if (!frame || frame->sample_rate != first->sample_rate || position + frame->length > audio_end)
      break;
    samples += frame->samples;
    audio_bytes += static_cast<std::uint64_t>(frame->length);
    position += frame->length;
  }
  properties_.sample_rate = first->sample_rate;
  properties_.duration_ns = samples * 1'000'000'000ull / first->sample_rate;
  if (properties_.duration_ns > 0) {
    properties_.bitrate_kbps = static_cast<unsigned>(
        (audio_bytes * 8 * 1'000'000ull + properties_.duration_ns / 2) / properties_.duration_ns);
  }
}

}  // namespace zelvano::commands
