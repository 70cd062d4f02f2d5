/*
 * Drives the router as a page would, over an app built with two embedded assets and one echo
 * command. Requests pass through Router::handle, or straight to serve_page_asset and open_file,
 * and the tests check status, headers and body for embedded pages, files on disk and command
 * calls. The fixture builds a new app and temporary folder for every test, so window state changed
 * by one test does not reach the next. Command calls are POST requests to "/__ipc/" plus the
 * command name, with the calling window named in a header.
 */
#include "runtime/router.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "context/application_context.h"
#include "runtime/asset_table.h"

namespace zelvano::runtime {
namespace {

namespace fs = std::filesystem;

// Compresses text the way the embedded assets are stored. The size variable works both ways: it
// goes in as the buffer's capacity and comes back as the number of bytes written, to which the
// buffer is then cut.
std::string brotli(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// The bytes a response carries, whether in its body or in the stretch of file it streams.
std::string body_of(const HttpResponse& response) {
  return response.file ? response.file->read_all() : response.body;
}

// Percent-encodes all but letters, digits and "-_.~". Slashes become %2F, so a full file path fits
// into one component of the URL.
std::string encode_component(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would be invalid for isalnum and would index
  // outside kHex. A space, 0x20, becomes "%" followed by kHex[2] and kHex[0], giving "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders. The data directory variable is pointed here before the app is built, so that the
    // lookup of user data does not land in the real home folder.
    temp_ = fs::temp_directory_path() /
            ("zelvano-router-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(temp_);
    ::setenv("XDG_DATA_HOME", temp_.c_str(), 1);
    // The entries below hold raw pointers into these strings, so blobs_ must not be changed or
    // resized once they are made.
    blobs_ = {brotli("<html><head></head><body>page</body></html>"), brotli("console.log(1)")};
    entries_ = {
        {"/index.html", reinterpret_cast<const unsigned char*>(blobs_[0].data()), blobs_[0].size()},
        {"/assets/app.js", reinterpret_cast<const unsigned char*>(blobs_[1].data()),
         blobs_[1].size()},
    };
    table_ = std::make_unique<AssetTable>(entries_);
    Builder builder;
    // Answers "echo" with the JSON it was sent. Returning std::nullopt for any other name says the
    // command is unknown here, which the router reports as not found.
    builder.invoke_handler([](const CommandCall& call) -> std::optional<Reply> {
      if (call.name == "echo") return Reply::json(call.payload.json());
      return std::nullopt;
    });
    LaunchOptions options;
    options.mode = LaunchMode::Serve;
    app_ = builder.build(context::build_application_context(*table_), options);
    router_ = std::make_unique<Router>(*app_, PageEndpoints{Transport::Serve, "", ""});
  }
  void TearDown() override { fs::remove_all(temp_); }

  // Turns the callback interface into a plain call: the callback fills the promise and get() waits
  // for it. The lambda holds a reference to the local promise, which is sound only because this
  // function does not return before the answer arrives. A request that is never answered would
  // hang the test.
  HttpResponse request(HttpRequest request) {
    std::promise<HttpResponse> answered;
    router_->handle(request, [&](HttpResponse response) { answered.set_value(response); });
    return answered.get_future().get();
  }

  // The name goes into the path as given, so callers must write the bar in "window|maximize" as
  // %7C.
  HttpResponse call(const std::string& name, const std::string& body) {
    HttpRequest call;
    call.method = "POST";
    call.path = "/__ipc/" + name;
    call.headers["zelvano-window"] = "main";
    call.body = body;
    return request(call);
  }

  // Declared in order of dependence: entries point into blobs, the app is built from the table,
  // and the router refers to the app. Members are destroyed in reverse, so each goes before what
  // it relies on.
  fs::path temp_;
  std::vector<std::string> blobs_;
  std::vector<AssetEntry> entries_;
  std::unique_ptr<AssetTable> table_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Router> router_;
};

TEST_F(RouterTest, ServesEmbeddedAssetsAndRefusesPathsOutsideTheTable) {
  HttpResponse page = router_->serve_page_asset("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("body>page</body"), std::string::npos);
  // Over HTTP the host object goes into the page, before its own scripts.
  EXPECT_LT(page.body.find("__ZELVANO_INTERNALS__"), page.body.find("<body>"));

  HttpResponse script = request({.path = "/assets/app.js"});
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(script.body, "console.log(1)");

  // The path "/../index.html" must not be reduced to "/index.html", which does exist, and "%2e%2e"
  // is the encoded form of "..".
  for (const char* outside : {"/assets/missing.js", "/../index.html", "/%2e%2e/etc/passwd"}) {
    EXPECT_EQ(request({.path = outside}).status, 404) << outside;
  }
}

TEST_F(RouterTest, HandsEmbeddedBytesAsTheyAreToClientsThatTakeBrotli) {
  // Returns an empty string when the header is absent, so comparing with "" below checks that it
  // was not sent.
  const auto header_of = [](const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    return std::string();
  };
  HttpResponse packed =
      request({.path = "/assets/app.js", .headers = {{"accept-encoding", "gzip, br"}}});
  // The body must be the stored compressed bytes themselves, neither unpacked nor compressed
  // again.
  EXPECT_EQ(packed.body, blobs_[1]);
  EXPECT_EQ(header_of(packed, "Content-Encoding"), "br");
  EXPECT_EQ(packed.content_type, "text/javascript; charset=utf-8");

  // None of these accepts Brotli: a quality of zero refuses it, with or without a space before the
  // q, and "brotli" is not the token HTTP uses.
  for (const char* refused : {"", "gzip", "br;q=0", "gzip, br; q=0.0", "brotli"}) {
    HttpResponse plain =
        request({.path = "/assets/app.js", .headers = {{"accept-encoding", refused}}});
    EXPECT_EQ(plain.body, "console.log(1)") << refused;
    EXPECT_EQ(header_of(plain, "Content-Encoding"), "") << refused;
  }
  // The page itself gets the start-up script on its way out, so it always goes out plain.
  HttpResponse page = request({.path = "/", .headers = {{"accept-encoding", "br"}}});
  EXPECT_NE(page.body.find("__ZELVANO_INTERNALS__"), std::string::npos);

  // The window's own scheme negotiates no encoding: always plain there.
  Router window(
      *app_, PageEndpoints{Transport::Window, "zelvano://localhost/__ipc", "asset://localhost/"});
  EXPECT_EQ(window.serve_page_asset("/assets/app.js", "br").body, "console.log(1)");
}

TEST_F(RouterTest, ServesFilesWithByteRanges) {
  const fs::path file = temp_ / "clip one.wav";
  std::string content;
  // Byte i is the letter at i % 26, so a range that starts one byte off gives different text.
  // Bytes 0 to 3 are "abcd".
  for (int i = 0; i < 1000; ++i) content += static_cast<char>('a' + i % 26);
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // file is opened for serving.
  std::ofstream(file, std::ios::binary) << content;

  struct Case {
    const char* name;
    std::string range;
    int status;
    std::string body;
    std::string content_range;
  };
  // Both ends of a range are inclusive: 0-99 is 100 bytes. "-10" means the last ten, 990 to 999,
  // and an end past the file is pulled back to 999. A start of 1000 is already one past the last
  // byte, so it gets 416 with the size alone in Content-Range; so does a malformed range.
  const Case cases[] = {
      {"whole file", "", 200, content, ""},
      {"first hundred", "bytes=0-99", 206, content.substr(0, 100), "bytes 0-99/1000"},
      {"open end", "bytes=900-", 206, content.substr(900), "bytes 900-999/1000"},
      {"suffix", "bytes=-10", 206, content.substr(990), "bytes 990-999/1000"},
      {"end past size", "bytes=990-5000", 206, content.substr(990), "bytes 990-999/1000"},
      {"start past size", "bytes=1000-", 416, "", "bytes */1000"},
      {"malformed", "bytes=x-y", 416, "", "bytes */1000"},
  };
  for (const auto& row : cases) {
    HttpResponse response = router_->open_file(file.string(), row.range);
    EXPECT_EQ(response.status, row.status) << row.name;
    EXPECT_EQ(body_of(response), row.body) << row.name;
    EXPECT_EQ(response.content_type, "audio/wav") << row.name;
    std::string content_range;
    for (const auto& [name, value] : response.headers) {
      if (name == "Content-Range") content_range = value;
    }
    EXPECT_EQ(content_range, row.content_range) << row.name;
  }

  // Through the router, the path is one percent-encoded component.
  HttpResponse routed = request(
      {.path = "/__asset/" + encode_component(file.string()), .headers = {{"range", "bytes=0-3"}}});
  EXPECT_EQ(routed.status, 206);
  EXPECT_EQ(body_of(routed), "abcd");
  EXPECT_EQ(router_->open_file((temp_ / "missing.wav").string(), "").status, 404);
  // A directory exists but is not a file that can be served, so it gets the same 404 as a missing
  // one.
  EXPECT_EQ(router_->open_file(temp_.string(), "").status, 404);
}

TEST_F(RouterTest, RoutesPageCallsToCommandsAndServices) {
  HttpResponse echoed = call("echo", R"({"path":"x"})");
  EXPECT_EQ(echoed.status, 200);
  EXPECT_EQ(echoed.content_type, "application/json");
  EXPECT_EQ(echoed.body, R"({"path":"x"})");

  // The message repeats the name with its capitals, so command names are not folded to lower case.
  HttpResponse unknown = call("Force_Exit", "{}");
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body, "Command Force_Exit not found");

  // The router decodes %7C before the permission lookup, as the bar in the message shows.
  HttpResponse refused = call("window%7Cmaximize", "{}");
  EXPECT_EQ(refused.body, "Command window|maximize not allowed by ACL");

  // This call has to come before the next one: the window starts out not maximized, and toggling
  // it is what makes is_maximized answer "true".
  HttpResponse allowed = call("window%7Ctoggle_maximize", R"({"label":"main"})");
  EXPECT_EQ(allowed.status, 200);
  EXPECT_EQ(call("window%7Cis_maximized", R"({"label":"main"})").body, "true");

  // The calling window is needed to decide permissions, so a call without its header is refused
  // even for a known command.
  HttpRequest without_window{.method = "POST", .path = "/__ipc/echo", .body = "{}"};
  EXPECT_EQ(request(without_window).status, 400);
  EXPECT_EQ(call("echo", "{not json").status, 400);
}

TEST_F(RouterTest, RefusesArgumentsNestedTooDeepAndKeepsAnswering) {
  // The brackets are balanced, so this is well-formed JSON and depth is the only reason to refuse
  // it. A parser that recurses once per level could exhaust the stack on such input.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  HttpResponse refused = call("echo", deep);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body, "arguments are nested too deeply");

  HttpRequest raw{.method = "POST", .path = "/__ipc/echo", .body = "bytes"};
  // With a raw payload the body is plain bytes and the arguments travel in a header, so this
  // header has to be guarded as well as the body.
  raw.headers = {{"zelvano-window", "main"},
                 {"zelvano-payload", "raw"},
                 {"zelvano-args", std::string(10'000, '{')}};
  EXPECT_EQ(request(raw).status, 400);

  // Deep, but within the bound: parsed and answered as usual.
  const std::string nested = std::string(500, '[') + std::string(500, ']');
  // The echoed text can match exactly because nested empty arrays have no spaces or key order to
  // change. The accepted depth therefore lies at 500 or more and below 100,000.
  EXPECT_EQ(call("echo", nested).body, nested);
}

TEST(MimeTypes, NamesTypesByExtensionInAnyCase) {
  // The last row has no extension and gets the general type for unknown bytes.
  const std::pair<const char*, const char*> cases[] = {
      {"a.MP3", "audio/mpeg"},
      {"b.flac", "audio/flac"},
      {"c.m4a", "audio/mp4"},
      {"d.ogg", "audio/ogg"},
      {"e.zelvano", "application/zip"},
      {"f.woff2", "font/woff2"},
      {"g", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mime_type_for(name), type) << name;
}

}  // namespace
}  // namespace zelvano::runtime
