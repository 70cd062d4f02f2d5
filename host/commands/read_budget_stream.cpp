/*
 * Forwards block reads to the wrapped stream until the read budget is spent.
 */
#include "commands/read_budget_stream.h"

namespace zelvano::commands {

TagLib::ByteVector ReadBudgetStream::readBlock(unsigned long length) {
  if (reads_left_ == 0) return {};
  --reads_left_;
  return stream_.readBlock(length);
}

}  // namespace zelvano::commands
