// A folder scan's cover pictures: written once each as small thumbnails, named by the records.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "audio_fixtures.h"
#include "commands/cover_thumbnails.h"
#include "commands/library_scan.h"
#include "host_process.h"

namespace zelvano::commands {
namespace {

namespace fs = std::filesystem;
using zelvano::testing::fixture;
using zelvano::testing::TempDir;

/// A picture encoded as `type` ("png" or "jpeg"): one colour per `seed`, or noise, which
/// encodes large.
std::string picture(int width, int height, unsigned seed, bool noise, bool alpha,
                    const char* type) {
  // Each call makes its own pixbuf and releases it before returning, so the caller owns nothing
  // but the encoded bytes. The same arguments give the same pixels, which lets two tracks carry
  // one and the same picture.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  // The fill colour is read as 0xRRGGBBAA. The shift puts the seed's product into the upper three
  // bytes and 0x80 stays as a half-transparent alpha: seed 1 gives 0x2F4B6D80, seed 2 gives
  // 0x5E96DA80. Without an alpha channel the last byte has no effect.
  gdk_pixbuf_fill(pixbuf, (seed * 0x2F4B6Du) << 8 | 0x80u);
  if (noise) {
    std::mt19937 random(seed);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    // Rows may be padded, so a row starts at y * stride while only width * channels bytes of it
    // are pixels. At 900 pixels with alpha that is 3600 bytes of noise per row, the alpha bytes
    // included.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int row = width * gdk_pixbuf_get_n_channels(pixbuf);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < row; ++x) pixels[y * stride + x] = static_cast<guchar>(random());
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr));
  // The length is passed explicitly because encoded pictures contain zero bytes. The copy must
  // come before g_free.
  std::string bytes(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

/// A copy of the untagged FLAC fixture at `to` carrying `bytes` as its front cover.
void flac_with_cover(const fs::path& to, const std::string& bytes, const std::string& mime) {
  fs::create_directories(to.parent_path());
  fs::copy_file(fixture("plain.flac"), to, fs::copy_options::overwrite_existing);
  // Empty bytes leave the copy without any picture, which is how a track with no cover is made.
  if (bytes.empty()) return;
  TagLib::FLAC::File file(to.c_str());
  auto* cover = new TagLib::FLAC::Picture;  // the file takes it
  cover->setType(TagLib::FLAC::Picture::FrontCover);
  cover->setMimeType(mime);
  cover->setData(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())));
  file.addPicture(cover);
  // A fatal assertion in a helper returns from the helper alone: the test is marked as failed, but
  // its caller goes on.
  ASSERT_TRUE(file.save()) << to;
}

std::pair<int, int> image_size(const fs::path& file) {
  int width = 0;
  int height = 0;
  gdk_pixbuf_get_file_info(file.c_str(), &width, &height);
  return {width, height};
}

// Full paths rather than bare names, so the set can be compared directly with the cover_art values
// of the records. Subfolders are not entered, but would count as entries themselves.
std::set<std::string> folder_entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so a read that follows sees all the bytes.
void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A failed scan is reported with its own text first; the std::get below then finds no string to
// return and throws, which ends the test.
std::string scan_text(const fs::path& root, const fs::path& covers) {
  auto reply = scan_audio_folder_json(root.string(), covers);
  if (auto* failed = failure_of(reply)) ADD_FAILURE() << failed->text;
  return std::get<std::string>(reply);
}

// With the two loose tracks these give 6 * 3 + 2 = 20 records, the number the tests expect.
constexpr int kAlbums = 6;
constexpr int kTracksPerAlbum = 3;

/// Album folders of tracks sharing one cover each (the first two see-through PNGs, the rest
/// JPEGs), tracks without a cover, and one whose picture is not an image.
void album_tree(const fs::path& root, bool large) {
  for (int album = 0; album < kAlbums; ++album) {
    const bool png = album < 2;
    // Seeds 1 to 6 give every album a different picture. The large ones are noise because a plain
    // colour would compress to little at any size. Only the PNGs get an alpha channel, which JPEG
    // cannot store.
    const std::string bytes = large
                                  ? picture(900, 600, album + 1, true, png, png ? "png" : "jpeg")
                                  : picture(640, 480, album + 1, false, png, png ? "png" : "jpeg");
    for (int track = 0; track < kTracksPerAlbum; ++track) {
      flac_with_cover(root / ("album" + std::to_string(album)) / (std::to_string(track) + ".flac"),
                      bytes, png ? "image/png" : "image/jpeg");
    }
  }
  flac_with_cover(root / "loose" / "bare.flac", "", "");
  // The tag claims a JPEG, but the bytes are just a repeated letter. It grows a hundredfold in the
  // large tree, from 900 to 90000 bytes, like a real picture would.
  flac_with_cover(root / "loose" / "broken.flac", std::string(large ? 90000 : 900, 'x'),
                  "image/jpeg");
}

TEST(ScanCovers, WritesEachPictureOnceAndNamesItsThumbnailInTheRecords) {
  TempDir temp("zelvano-covers");
  const fs::path root = temp.path() / "music";
  const fs::path covers = temp.path() / "data" / "covers";
  album_tree(root, false);

  // Neither "data" nor "covers" exists yet, so the scan has to create both levels before it can
  // write a thumbnail.
  const auto records = nlohmann::json::parse(scan_text(root, covers));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kAlbums * kTracksPerAlbum + 2));
  std::map<std::string, std::set<std::string>> cover_by_album;
  for (const auto& record : records) {
    const fs::path path = record["path"].get<std::string>();
    const std::string album = path.parent_path().filename();
    // A missing picture and an undecodable one end alike: the track keeps its record and its cover
    // is null.
    if (album == "loose") {
      EXPECT_TRUE(record["cover_art"].is_null()) << path;
      continue;
    }
    ASSERT_TRUE(record["cover_art"].is_string()) << path;
    cover_by_album[album].insert(record["cover_art"].get<std::string>());
  }
  // One thumbnail per album, shared by its tracks, and nothing else in the folder.
  std::set<std::string> named;
  for (const auto& [album, names] : cover_by_album) {
    ASSERT_EQ(names.size(), 1u) << album;
    named.insert(*names.begin());
  }
  EXPECT_EQ(named.size(), static_cast<std::size_t>(kAlbums));
  // Equality works both ways: each named thumbnail exists, and no stray or temporary file lies
  // beside them.
  EXPECT_EQ(folder_entries(covers), named);
  for (const auto& thumbnail : named) {
    // The longer side is brought down to 200: 640x480 is scaled by 200 / 640 = 0.3125, which gives
    // 200x150.
    EXPECT_EQ(image_size(thumbnail), (std::pair{200, 150})) << thumbnail;
    const auto bytes = read_bytes(thumbnail);
    // FF D8 opens a JPEG stream, so the see-through PNG covers must have been converted as well.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << thumbnail;
  }

  // A later scan takes the thumbnails on disk as they are.
  const std::string first = *named.begin();
  // Four bytes that no encoder would produce serve as a marker: if the second scan rendered this
  // cover again, they would be gone.
  write_bytes(first, "kept");
  EXPECT_EQ(nlohmann::json::parse(scan_text(root, covers)), records);
  EXPECT_EQ(read_bytes(first), "kept");
  EXPECT_EQ(folder_entries(covers), named);
}

TEST(ScanCovers, AnswerSizeDoesNotDependOnThePictures) {
  TempDir temp("zelvano-covers");
  const fs::path root = temp.path() / "music";
  // The answer's text, less the digits of the file sizes, which grow with the pictures.
  const auto answer_size = [&](const char* covers) {
    // The folder names passed in, "small" and "large", are equally long. They appear in each
    // cover_art path, so names of different lengths would change the result.
    const std::string text = scan_text(root, temp.path() / covers);
    std::size_t size_digits = 0;
    for (const auto& record : nlohmann::json::parse(text)) {
      size_digits += std::to_string(record["size"].get<std::uint64_t>()).size();
    }
    return text.size() - size_digits;
  };
  album_tree(root, false);
  const auto small = answer_size("small");
  fs::remove_all(root);
  album_tree(root, true);
  std::uintmax_t pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) pictures += entry.file_size();
  }
  // Guards the comparison itself: six tracks with 900x600 RGBA noise hold about 2 MB each, so the
  // tree must pass 4 MiB or the second run proves nothing.
  ASSERT_GT(pictures, 4u * 1024 * 1024);
  EXPECT_EQ(answer_size("large"), small);
  // The bound is 400 bytes per record on average, 8000 for the 20 records, far below the size of
  // one noise picture.
  EXPECT_LT(small, 400u * (kAlbums * kTracksPerAlbum + 2));
}

TEST(ScanCovers, ThumbnailsKeepTheShapeWithinTheBoundAndNeverGrow) {
  // 300x1200 is limited by its height: 200 / 1200 is a sixth, giving 50x200. 16x16 is not
  // enlarged, and 200x80 already sits on the bound and stays as it is.
  const struct {
    int width, height, thumb_width, thumb_height;
  } cases[] = {{640, 480, 200, 150}, {300, 1200, 50, 200}, {16, 16, 16, 16}, {200, 80, 200, 80}};
  for (const auto& c : cases) {
    const auto jpeg = render_thumbnail(picture(c.width, c.height, 3, false, true, "png"));
    ASSERT_TRUE(jpeg) << c.width << "x" << c.height;
    TempDir temp("zelvano-covers");
    write_bytes(temp.path() / "t.jpg", *jpeg);
    EXPECT_EQ(image_size(temp.path() / "t.jpg"), (std::pair{c.thumb_width, c.thumb_height}))
        << c.width << "x" << c.height;
  }
  EXPECT_FALSE(render_thumbnail("not a picture"));
  EXPECT_FALSE(render_thumbnail(""));
  // The name depends on the content alone: equal bytes give equal names, and one changed byte
  // gives another.
  EXPECT_EQ(thumbnail_file_name("abc"), thumbnail_file_name(std::string("abc")));
  EXPECT_NE(thumbnail_file_name("abc"), thumbnail_file_name("abd"));
}

// Through the real binary: the thumbnails go to the app data folder.
TEST(ScanCoversCommand, WritesThumbnailsIntoTheAppDataFolder) {
  TempDir temp("zelvano-covers");
  const fs::path root = temp.path() / "music";
  // Both tracks get byte-identical pictures from separate calls, so they must end up naming a
  // single thumbnail.
  flac_with_cover(root / "a.flac", picture(400, 400, 9, false, false, "jpeg"), "image/jpeg");
  flac_with_cover(root / "b.flac", picture(400, 400, 9, false, false, "jpeg"), "image/jpeg");
  // Pointing XDG_DATA_HOME below the temporary folder keeps the program away from the account's
  // own data.
  const auto run =
      zelvano::testing::invoke("scan_audio_folder", nlohmann::json{{"path", root.string()}}.dump(),
                               {{"XDG_DATA_HOME", (temp.path() / "xdg").string()}});
  const auto records = nlohmann::json::parse(run.out);
  ASSERT_EQ(records.size(), 2u) << run.err;
  const fs::path thumbnail = records[0]["cover_art"].get<std::string>();
  EXPECT_EQ(records[1]["cover_art"], records[0]["cover_art"]);
  EXPECT_EQ(thumbnail.parent_path().filename(), "covers");
  EXPECT_TRUE(thumbnail.string().starts_with((temp.path() / "xdg").string())) << thumbnail;
  EXPECT_EQ(image_size(thumbnail), (std::pair{200, 200}));
}

}  // namespace
}  // namespace zelvano::commands
