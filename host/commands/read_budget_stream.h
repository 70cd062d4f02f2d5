#pragma once
// A read-only view of a stream that stops giving bytes after a number of reads. The tag
// library searches a file for its first audio frame a kilobyte at a time, to its very end; in a
// large file with no frame (a gigabyte of zeros named .mp3) that took minutes while every later
// command waited. Through this view such a search ends as if the file ended.

#include <taglib/tiostream.h>

#include <cstddef>

namespace zelvano::commands {

/// Enough for every read a well-formed file needs (tags, headers, a few frames) and for
/// skipping a few megabytes of junk a kilobyte at a time; far fewer than a gigabyte needs.
constexpr std::size_t kMaxTagReads = 4096;

class ReadBudgetStream final : public TagLib::IOStream {
 public:
  /// Reads through `stream`, which must outlive this view.
  ReadBudgetStream(TagLib::IOStream& stream, std::size_t max_reads)
      : stream_(stream), reads_left_(max_reads) {}

  /// True once the budget ran out, so a failure can say why.
  bool exhausted() const { return reads_left_ == 0; }

  TagLib::FileName name() const override { return stream_.name(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return stream_.isOpen(); }
  void seek(long offset, Position position) override { stream_.seek(offset, position); }
  void clear() override { stream_.clear(); }
  long tell() const override { return stream_.tell(); }
  long length() override { return stream_.length(); }
  void truncate(long) override {}

 private:
  TagLib::IOStream& stream_;
  std::size_t reads_left_;
};

}  // namespace zelvano::commands
