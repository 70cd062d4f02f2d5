#include "commands/base64.h"

#include <array>
#include <cstring>

namespace zelvano::commands {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12-bit value as its two characters: a scan encodes megabytes of cover pictures, and one
// lookup per two characters about halves the time.
constexpr std::array<char, 2 * 4096> kPairs = [] {
  std::array<char, 2 * 4096> pairs{};
  for (unsigned value = 0; value < 4096; ++value) {
    pairs[2 * value] = kAlphabet[value >> 6];
    pairs[2 * value + 1] = kAlphabet[value & 63];
  }
  return pairs;
}();

}  // namespace

void append_base64(std::string& out, const unsigned char* data, std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + base64_length(size));
  char* to = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3, to += 4) {
    const unsigned value = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    std::memcpy(to, &kPairs[2 * (value >> 12)], 2);
    std::memcpy(to + 2, &kPairs[2 * (value & 4095)], 2);
  }
  if (i < size) {
    const bool two = i + 1 < size;
    const unsigned value = (data[i] << 16) | (two ? data[i + 1] << 8 : 0);
    to[0] = kAlphabet[value >> 18];
    to[1] = kAlphabet[(value >> 12) & 63];
    to[2] = two ? kAlphabet[(value >> 6) & 63] : '=';
    to[3] = '=';
  }
}

}  // namespace zelvano::commands
