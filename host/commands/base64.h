#pragma once
// Base64 (RFC 4648, standard alphabet, padded, no line breaks) appended straight to a text, so
// a large picture is written once into the reply that carries it.

#include <cstddef>
#include <string>

namespace zelvano::commands {

/// Appends the Base64 form of `size` bytes at `data` to `out`.
void append_base64(std::string& out, const unsigned char* data, std::size_t size);

/// The length of the Base64 form of `size` bytes.
constexpr std::size_t base64_length(std::size_t size) { return (size + 2) / 3 * 4; }

}  // namespace zelvano::commands
