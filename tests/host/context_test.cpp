/*
 * Checks the fixed settings that build_application_context puts together, and the helpers beside
 * it: updater settings, window icon, version parser and URL check. The context tests share one
 * empty asset table, whose address the context keeps. The updater tests change the process
 * environment through ScopedEnv, which must be in place before the settings are built and puts the
 * old values back when the test ends.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "context/app_config.h"
#include "context/application_context.h"
#include "context/window_icon.h"
#include "runtime/asset_table.h"

namespace zelvano::context {
namespace {

// The table is static because the context holds a pointer to it: a local one would be gone before
// the pointer is compared, and each call has to return the same address.
const runtime::AssetTable& no_assets() {
  static const runtime::AssetTable assets{std::span<const runtime::AssetEntry>{}};
  return assets;
}

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv and unsetenv may invalidate the text
  // getenv returned. A null value removes the variable, while "" leaves it set but empty; the
  // updater tests use both cases.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again rather than left behind as an empty
    // one.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard.
  const char* name_;
  // No value means the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

// Gives no value unless the whole text is standard, padded base64. With no characters to ignore
// and no end pointer passed, even a trailing newline makes the decoder fail. Decoded bytes are
// fewer than their base64 characters, so a buffer of the text's size is enough and is then cut to
// the real length.
std::optional<std::string> decode_base64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.c_str(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

TEST(ApplicationContext, CarriesTheIdentityAndPackageRecord) {
  const auto context = build_application_context(no_assets());
  EXPECT_EQ(context.identity.product_name, "Zelvano");
  EXPECT_EQ(context.identity.version, "1.1.4");
  EXPECT_EQ(context.identity.identifier, "com.korvane.zelvano");
  EXPECT_EQ(context.package.name, "Zelvano");
  EXPECT_EQ(context.package.version.major, 1u);
  EXPECT_EQ(context.package.version.minor, 1u);
  EXPECT_EQ(context.package.version.patch, 4u);
  EXPECT_EQ(context.package.authors, "Korvane Creatives");
  // An em dash (U+2014) in UTF-8, a space each side.
  EXPECT_EQ(context.package.description,
            "Zelvano \xE2\x80\x94 Professional Event Audio Controller");
  EXPECT_EQ(context.package.package_name, "zelvano");
}

TEST(ApplicationContext, DescribesTheHiddenFramelessMainWindow) {
  const WindowConfig window = build_application_context(no_assets()).window;
  EXPECT_EQ(window.label, "main");
  EXPECT_TRUE(window.create_at_start);
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Zelvano - Event Audio Controller");
  EXPECT_EQ(window.width, 1440);
  EXPECT_EQ(window.height, 900);
  EXPECT_EQ(window.min_width, 1200);
  EXPECT_EQ(window.min_height, 720);
  EXPECT_FALSE(window.max_width || window.max_height || window.x || window.y);
  EXPECT_TRUE(window.center);
  EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable);
  EXPECT_FALSE(window.fullscreen || window.maximized);
  EXPECT_FALSE(window.visible);
  EXPECT_FALSE(window.decorations);
  EXPECT_TRUE(window.shadow);
  EXPECT_FALSE(window.transparent || window.always_on_top || window.always_on_bottom ||
               window.visible_on_all_workspaces || window.content_protected || window.skip_taskbar);
  EXPECT_TRUE(window.focus && window.focusable);
  EXPECT_FALSE(window.drag_drop_enabled);
  EXPECT_EQ(window.background_color.red, 7);
  EXPECT_EQ(window.background_color.green, 11);
  EXPECT_EQ(window.background_color.blue, 20);
  EXPECT_EQ(window.background_color.alpha, 255);
  EXPECT_FALSE(window.theme.has_value());
  EXPECT_FALSE(window.zoom_hotkeys_enabled || window.browser_extensions_enabled ||
               window.incognito || window.use_https_scheme || window.javascript_disabled);
  EXPECT_TRUE(window.autofill);
}

TEST(ApplicationContext, CarriesSecurityBuildAndBundleSettings) {
  const auto context = build_application_context(no_assets());
  EXPECT_TRUE(context.security.asset_protocol_enabled);
  EXPECT_EQ(context.security.asset_protocol_scope, std::vector<std::string>{"**"});
  EXPECT_FALSE(context.security.content_security_policy.has_value());
  EXPECT_FALSE(context.security.with_global_api);
  EXPECT_EQ(context.build.dev_url, "http://127.0.0.1:5173/");
  EXPECT_EQ(context.build.frontend_dist, "../dist");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(context.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                            "icons/128x128@2x.png",
                                                            "icons/icon.icns", "icons/icon.ico"}));
}

TEST(ApplicationContext, HoldsTheCatalogueTheTableAndTheAssets) {
  const auto context = build_application_context(no_assets());
  // Both totals are pinned, so adding or removing an entry in either list fails here until the
  // number is changed with it.
  EXPECT_EQ(context.catalogue.size(), 17u);
  EXPECT_EQ(context.permissions.allowed_commands.size(), 152u);
  // Compares addresses: the context must point at the caller's table, which therefore has to
  // outlive it.
  EXPECT_EQ(context.assets, &no_assets());
}

TEST(UpdaterSettings, UseTheBuiltInEndpointAndKeyByDefault) {
  // Both variables are cleared first, so values set in the shell that runs the tests cannot
  // replace the defaults.
  ScopedEnv endpoint(kUpdaterEndpointVariable, nullptr);
  ScopedEnv key(kUpdaterPublicKeyVariable, nullptr);
  const UpdaterConfig updater = build_application_context(no_assets()).updater;
  EXPECT_EQ(updater.endpoints,
            std::vector<std::string>{"https://updates.zelvano.app/updates.json"});
  EXPECT_EQ(updater.windows_install_mode, "passive");
  EXPECT_EQ(updater.public_key.size(), 152u);
}

// The key must be a usable minisign public-key file: a comment line, then "Ed", an 8-byte key
// id and a 32-byte Ed25519 key, base64 encoded.
TEST(UpdaterSettings, DefaultKeyIsAMinisignPublicKeyFile) {
  // sodium_init gives 0 the first time and 1 when the library is already set up; only a negative
  // result is a failure.
  ASSERT_GE(sodium_init(), 0);
  // There are two layers of base64: this one gives the text file, and the key line inside it is
  // decoded again below.
  const auto file = decode_base64(std::string(kDefaultUpdaterPublicKey));
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->starts_with("untrusted comment: "));
  const auto first_newline = file->find('\n');
  ASSERT_NE(first_newline, std::string::npos);
  std::string key_line = file->substr(first_newline + 1);
  // The decoder refuses a trailing newline, so it has to go before the second decoding.
  if (key_line.ends_with('\n')) key_line.pop_back();
  const auto key = decode_base64(key_line);
  ASSERT_TRUE(key.has_value());
  // 2 + 8 + 32 = 42 bytes: the "Ed" mark, the key id and the key.
  EXPECT_EQ(key->size(), 2u + 8u + crypto_sign_PUBLICKEYBYTES);
  EXPECT_TRUE(key->starts_with("Ed"));
}

TEST(UpdaterSettings, TheEnvironmentOverridesEndpointAndKey) {
  ScopedEnv endpoint(kUpdaterEndpointVariable, "http://127.0.0.1:8123/updates.json");
  ScopedEnv key(kUpdaterPublicKeyVariable, "dGVzdCBrZXk=");
  const UpdaterConfig updater = make_updater_config();
  EXPECT_EQ(updater.endpoints, std::vector<std::string>{"http://127.0.0.1:8123/updates.json"});
  EXPECT_EQ(updater.public_key, "dGVzdCBrZXk=");
}

TEST(UpdaterSettings, AnEmptyVariableKeepsTheDefault) {
  // The variable exists but is empty, so a check for its presence alone would give an empty
  // endpoint.
  ScopedEnv endpoint(kUpdaterEndpointVariable, "");
  EXPECT_EQ(make_updater_config().endpoints.front(), kDefaultUpdaterEndpoint);
}

TEST(WindowIcon, IsA32By32RgbaImage) {
  const RgbaImage icon = build_application_context(no_assets()).default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 * 32 pixels of 4 bytes each make 4096.
  EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(WindowIcon, ShowsBrightBarsOnANavySquare) {
  const RgbaImage icon = draw_default_window_icon();
  // Pixels lie row by row, four bytes each in the order red, green, blue, alpha. Pixel (16, 1)
  // starts at (1 * 32 + 16) * 4 = 192.
  const auto pixel = [&](int x, int y) { return &icon.rgba[(y * 32 + x) * 4]; };
  // The colour sum is weighted by alpha, so a fully transparent pixel counts as 0 whatever its
  // colour, and opaque white gives 765.
  const auto brightness = [&](int x, int y) {
    const auto* p = pixel(x, y);
    return (p[0] + p[1] + p[2]) * p[3] / 255;
  };
  // The corner lies outside the rounded square.
  EXPECT_EQ(pixel(0, 0)[3], 0);
  // The corner's alpha is 0 and so is its brightness, which means the middle bar must score above
  // 300 out of 765.
  EXPECT_GT(brightness(16, 16), brightness(0, 0) + 300);
  // Between bars the navy shows: darker than a bar, still opaque.
  EXPECT_LT(brightness(14, 16), brightness(16, 16) / 2);
  EXPECT_EQ(pixel(14, 16)[3], 255);
  // Blue dominates the bars and the glowing edge.
  EXPECT_GT(pixel(16, 16)[2], pixel(16, 16)[0]);
  EXPECT_GT(pixel(16, 1)[2], pixel(16, 1)[0]);
  // The edge glows brighter than the navy inside.
  EXPECT_GT(brightness(16, 1), brightness(10, 4));

  // Left-right symmetric, and the middle bar reaches higher than its neighbours.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Adding 4 to the pointer takes in all four channels. Column x is matched with 31 - x, so 16
      // columns cover the full width, and the assertion stops at the first pair that differs.
      ASSERT_EQ(std::vector<std::uint8_t>(pixel(x, y), pixel(x, y) + 4),
                std::vector<std::uint8_t>(pixel(31 - x, y), pixel(31 - x, y) + 4))
          << x << "," << y;
    }
  }
  // Climbs from row 16 as long as the pixel above is more than twice as bright as the navy at (14,
  // 16), and gives the last bright row. Rows count downwards, so a smaller result is a taller bar.
  const auto bar_top = [&](int x) {
    int y = 16;
    while (y > 0 && brightness(x, y - 1) > brightness(14, 16) * 2) --y;
    return y;
  };
  // Columns 16, 19 and 22 step outwards from the middle, so the bars must get shorter. The
  // symmetry check above extends this to the left half.
  EXPECT_LT(bar_top(16), bar_top(19));
  EXPECT_LT(bar_top(19), bar_top(22));
}

TEST(SemanticVersion, ParsesOnlyWellFormedVersions) {
  struct Row {
    const char* text;
    // No value means the text must be refused.
    std::optional<std::array<unsigned, 3>> expected;
  };
  using V = std::array<unsigned, 3>;
  // Pre-release and build parts are accepted but do not show in the three numbers. A leading zero
  // is refused, in a numeric pre-release part too (`1.0.0-01`), and so is a dash with nothing
  // after it. 99999999999 does not fit in 32 bits and must fail rather than wrap round.
  const std::vector<Row> rows = {
      {"1.1.4", V{1, 1, 4}},
      {"0.0.0", V{0, 0, 0}},
      {"10.20.30", V{10, 20, 30}},
      {"1.0.0-alpha.1", V{1, 0, 0}},
      {"1.0.0+build.5", V{1, 0, 0}},
      {"1.0.0-rc.1+sha.abc", V{1, 0, 0}},
      {"1.1", std::nullopt},
      {"1.1.4.0", std::nullopt},
      {"01.1.4", std::nullopt},
      {"1.1.x", std::nullopt},
      {"", std::nullopt},
      {"1.1.4-", std::nullopt},
      {"1.0.0-01", std::nullopt},
      {"1..4", std::nullopt},
      {"v1.1.4", std::nullopt},
      {"99999999999.0.0", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto parsed = parse_semantic_version(row.text);
    // Stops the test on a mismatch, so the expected value below is read only when there is one.
    ASSERT_EQ(parsed.has_value(), row.expected.has_value());
    if (parsed) {
      EXPECT_EQ((V{parsed->major, parsed->minor, parsed->patch}), *row.expected);
    }
  }
}

TEST(Url, AcceptsAbsoluteUrlsOnly) {
  for (const char* url : {"http://127.0.0.1:5173/", "https://updates.zelvano.app/updates.json",
                          "http://localhost", "http://[::1]:8080/a?b=c#d"}) {
    EXPECT_TRUE(is_valid_url(url)) << url;
  }
  // The refusals cover a missing scheme, an empty host, a port above 65535 or not a number, spaces
  // in host or path, and a scheme that starts with a digit.
  for (const char* url : {"127.0.0.1:5173", "http://", "http://host:99999/", "http://host:port/",
                          "://host/", "http://a b/", "http://host/a b", "1http://host/"}) {
    EXPECT_FALSE(is_valid_url(url)) << url;
  }
}

}  // namespace
}  // namespace zelvano::context
