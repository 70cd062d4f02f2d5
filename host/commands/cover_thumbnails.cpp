#include "commands/cover_thumbnails.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace zelvano::commands {

namespace {

constexpr int kJpegQuality = 85;

/// Two multiply-rotate lanes over 8-byte words, seeded with the length: fast enough for every
/// cover of a large folder, and wide enough that distinct pictures do not meet.
std::uint64_t content_hash(std::string_view bytes) {
  constexpr std::uint64_t kMulA = 0x9E3779B97F4A7C15ull;
  constexpr std::uint64_t kMulB = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t a = 0x243F6A8885A308D3ull ^ bytes.size();
  std::uint64_t b = 0x13198A2E03707344ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    a = std::rotl(a ^ (word * kMulB), 31) * kMulA;
    b = std::rotl(b + word, 27) * kMulB + a;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  a = std::rotl(a ^ (tail * kMulB), 31) * kMulA;
  std::uint64_t h = a ^ std::rotl(b, 17);
  h ^= h >> 33;
  h *= kMulB;
  h ^= h >> 29;
  return h;
}

template <typename T>
struct GUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, GUnref<GdkPixbuf>>;
using Loader = std::unique_ptr<GdkPixbufLoader, GUnref<GdkPixbufLoader>>;

/// The loader draws the picture at the thumbnail's size as it decodes (JPEG decodes scaled).
void fit_within_bound(GdkPixbufLoader* loader, int width, int height, gpointer) {
  if (width <= 0 || height <= 0) return;
  const double scale =
      std::min(1.0, static_cast<double>(kThumbnailMaxSide) / std::max(width, height));
  if (scale >= 1.0) return;
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * scale))),
                             std::max(1, static_cast<int>(std::lround(height * scale))));
}

Pixbuf decode_scaled(std::string_view bytes) {
  Loader loader(gdk_pixbuf_loader_new());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(fit_within_bound), nullptr);
  const bool written = gdk_pixbuf_loader_write(
      loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  // Closing is needed even after a failed write, or the loader warns when it is freed.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return nullptr;
  return Pixbuf(GDK_PIXBUF(g_object_ref(pixbuf)));
}

/// JPEG has no transparency: see-through parts go on black, like the dark surfaces.
Pixbuf opaque(Pixbuf pixbuf) {
  if (!gdk_pixbuf_get_has_alpha(pixbuf.get())) return pixbuf;
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  Pixbuf flat(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  if (!flat) return nullptr;
  gdk_pixbuf_fill(flat.get(), 0x000000ff);
  gdk_pixbuf_composite(pixbuf.get(), flat.get(), 0, 0, width, height, 0, 0, 1, 1,
                       GDK_INTERP_NEAREST, 255);
  return flat;
}

}  // namespace

std::string thumbnail_file_name(std::string_view bytes) {
  char name[64];
  std::snprintf(name, sizeof name, "scan_%016llx.jpg",
                static_cast<unsigned long long>(content_hash(bytes)));
  return name;
}

std::optional<std::string> render_thumbnail(std::string_view bytes) {
  Pixbuf pixbuf = decode_scaled(bytes);
  if (pixbuf) pixbuf = opaque(std::move(pixbuf));
  if (!pixbuf) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  const std::string quality = std::to_string(kJpegQuality);
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", nullptr, "quality",
                                 quality.c_str(), nullptr)) {
    return std::nullopt;
  }
  std::string jpeg(buffer, size);
  g_free(buffer);
  return jpeg;
}

std::optional<std::string> ThumbnailFolder::thumbnail_for(const EmbeddedPicture& picture) {
  const std::string_view bytes(picture.data.data(), picture.data.size());
  const std::string name = thumbnail_file_name(bytes);
  if (const auto known = known_.find(name); known != known_.end()) return known->second;
  const std::filesystem::path target = folder_ / name;
  std::error_code error;
  const auto written = std::filesystem::is_regular_file(target, error)
                           ? std::optional<std::string>(target.string())
                           : write_new(bytes, target);
  known_.emplace(name, written);
  return written;
}

std::optional<std::string> ThumbnailFolder::write_new(std::string_view bytes,
                                                      const std::filesystem::path& to) {
  const auto jpeg = render_thumbnail(bytes);
  if (!jpeg) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  // Written aside and renamed, so a name on disk always holds a whole thumbnail. Not flushed
  // to disk: a lost thumbnail costs a cover picture, which the next scan draws again.
  const std::filesystem::path partial =
      to.string() + ".part-" + std::to_string(static_cast<long>(::getpid()));
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
    if (!out.flush()) {
      std::filesystem::remove(partial, error);
      std::fprintf(stderr, "zelvano: could not write the cover thumbnail %s\n", to.c_str());
      return std::nullopt;
    }
  }
  std::filesystem::rename(partial, to, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return std::nullopt;
  }
  return to.string();
}

}  // namespace zelvano::commands
