/*
 * Turns a carrier's request into a response: the path prefix picks a call into the app, a file on
 * disk or an embedded page asset. Prefixes are matched before the path is decoded, so escapes in
 * the rest of it can't change the route. Assets and files are answered before handle returns,
 * while a call's response is built in a callback once the app replies. Carriers get their body
 * limit from max_request_body, which tests the same call prefix as the routing, so the two must
 * change together.
 */
#include "runtime/router.h"

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/asset_table.h"
#include "runtime/file_io.h"
#include "runtime/http_helpers.h"
#include "runtime/json_input.h"

namespace zelvano::runtime {

namespace {

constexpr std::string_view kIpcPrefix = "/__ipc/";
constexpr std::string_view kAssetPrefix = "/__asset/";

HttpResponse text_response(int status, std::string text) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(text);
  return response;
}

// The lookup is exact, so pass `name` in lower case. A missing header and an empty one both come
// back as "", and callers treat them alike.
std::string header(const HttpRequest& request, const std::string& name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? std::string() : found->second;
}

// An error reply becomes a 400 and keeps the default plain text type; the other kinds keep status
// 200. For a file reply the body stays empty and the carrier streams the file.
HttpResponse reply_response(const Reply& reply) {
  HttpResponse response;
  switch (reply.kind()) {
    case Reply::Kind::Json:
      response.content_type = "application/json";
      break;
    case Reply::Kind::Bytes:
      response.content_type = "application/octet-stream";
      break;
    case Reply::Kind::Error:
      response.status = 400;
      break;
  }
  if (reply.file()) {
    response.file = reply.file();
  } else {
    response.body = reply.body();
  }
  return response;
}

}  // namespace

std::uint64_t max_request_body(const std::string& path) {
  // Arguments are names, paths and settings; only file content can be large.
  constexpr std::uint64_t kMaxCallArguments = 1 << 20;
  if (!path.starts_with(kIpcPrefix)) return 0;
  // Decoded first because the page may escape the bar: "fs%7Cwrite_file" must get the large bound
  // too. A name that fails to decode equals neither string, so it gets the small bound and
  // handle_ipc refuses it later.
  const auto name = percent_decode(path.substr(kIpcPrefix.size()));
  if (name == "fs|write_file" || name == "fs|write_text_file") return kMaxWholeFileRead;
  return kMaxCallArguments;
}

// Both carriers send this text with their 413, so a page sees the same wording on either.
std::string payload_too_large_text(std::uint64_t limit) {
  return "Payload too large: this request's body may hold at most " + std::to_string(limit) +
         " bytes";
}

// The app is kept by reference and must outlive the router.
Router::Router(App& app, PageEndpoints endpoints) : app_(app), endpoints_(std::move(endpoints)) {}

void Router::handle(HttpRequest request, Respond respond) {
  // Calls are split off before the method check below, which would refuse their POST.
  if (request.path.starts_with(kIpcPrefix)) {
    handle_ipc(std::move(request), std::move(respond));
    return;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    respond(text_response(405, "method not allowed"));
    return;
  }
  if (request.path.starts_with(kAssetPrefix)) {
    // The prefix's own slash is cut off too, so an absolute path keeps its slash only if it
    // follows the prefix: "/__asset/%2Ftmp%2Fa.mp4" gives "/tmp/a.mp4".
    auto path = percent_decode(request.path.substr(kAssetPrefix.size()));
    if (!path) {
      respond(text_response(400, "malformed asset path"));
    } else {
      respond(open_file(*path, header(request, "range")));
    }
    return;
  }
  auto path = percent_decode(request.path);
  respond(path ? serve_page_asset(*path, header(request, "accept-encoding"))
               : text_response(400, "malformed path"));
}

void Router::handle_ipc(HttpRequest request, Respond respond) {
  if (request.method != "POST") {
    respond(text_response(405, "page calls are POST requests"));
    return;
  }
  const std::string window_label = header(request, "zelvano-window");
  if (window_label.empty()) {
    respond(text_response(400, "missing Zelvano-Window header"));
    return;
  }
  auto name = percent_decode(request.path.substr(kIpcPrefix.size()));
  if (!name || name->empty()) {
    respond(text_response(400, "malformed command name"));
    return;
  }
  PageCall call{*name, {}, request.caller};
  // The label from the header replaces the one the carrier set; the rest of the caller,
  // local_origin included, stays the carrier's.
  call.caller.window_label = window_label;
  // A raw call's body is its bytes, so its JSON arguments travel percent-encoded in a header.
  if (header(request, "zelvano-payload") == "raw") {
    call.payload.value = RawBody{std::move(request.body)};
    const std::string args = header(request, "zelvano-args");
    if (!args.empty()) {
      auto decoded = percent_decode(args);
      auto parsed = decoded ? parse_outside_json(*decoded)
                            : nlohmann::json(nlohmann::json::value_t::discarded);
      // A header that fails to decode was given a discarded value above, so both failures end
      // here.
      if (parsed.is_discarded()) {
        respond(text_response(400, "malformed Zelvano-Args header"));
        return;
      }
      call.payload.raw_args = std::move(parsed);
    }
  } else if (!request.body.empty()) {
    // Depth is checked on the text, before the parser builds a tree from it.
    if (!json_depth_within(request.body)) {
      respond(text_response(400, "arguments are nested too deeply"));
      return;
    }
    auto parsed = nlohmann::json::parse(request.body, nullptr, false);
    if (parsed.is_discarded()) {
      respond(text_response(400, "arguments are not valid JSON"));
      return;
    }
    call.payload.value = std::move(parsed);
  }
  app_.invoke(std::move(call),
              [respond = std::move(respond)](Reply reply) { respond(reply_response(reply)); });
}

HttpResponse Router::serve_page_asset(const std::string& url_path,
                                      const std::string& accept_encoding) const {
  const std::string path = url_path.empty() || url_path == "/" ? "/index.html" : url_path;
  const AssetTable* assets = app_.context().assets;
  // The embedded bytes are Brotli already: a browser that takes Brotli gets them as they are,
  // with nothing decompressed here or compressed again. index.html changes on the way out.
  if (assets && path != "/index.html" && over_http() && accepts_brotli(accept_encoding)) {
    // An asset with no compressed form falls through to the plain read below.
    if (auto packed = assets->compressed(path)) {
      HttpResponse response;
      response.content_type = mime_type_for(path);
      response.headers = {{"Content-Encoding", "br"}, {"Vary", "Accept-Encoding"}};
      response.body.assign(packed->data(), packed->size());
      return response;
    }
  }
  auto content = assets ? assets->read(path) : std::nullopt;
  if (!content) return text_response(404, "not found: " + path);
  HttpResponse response;
  response.content_type = mime_type_for(path);
  // The same URL can also be answered in Brotli, so a cache must keep the two forms apart.
  if (over_http()) response.headers.emplace_back("Vary", "Accept-Encoding");
  response.body = std::move(*content);
  if (path == "/index.html") {
    response.headers.emplace_back("Cache-Control", "no-store");
    // The window carrier injects the script itself; over HTTP it goes into the page.
    if (over_http() && app_.options().host_object) {
      const auto head = response.body.find("<head>");
      const std::string tag = "<script>" + init_script() + "</script>";
      // The 6 is the length of "<head>": found at 6 in "<html><head>", the script goes in at 12,
      // ahead of whatever the head loads. Without that exact tag it goes at the very start.
      response.body.insert(head == std::string::npos ? 0 : head + 6, tag);
    }
  }
  return response;
}

HttpResponse Router::open_file(const std::string& path, const std::string& range_header) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return text_response(404, "not found: " + path);
  }
  auto opened = open_regular_file(path);
  if (std::holds_alternative<std::string>(opened))
    return text_response(403, "cannot read: " + path);
  // Until FileBody takes the descriptor below, a return in between has to close it, as the 416
  // branch does.
  const auto [fd, size] = std::get<OpenedFile>(opened);
  HttpResponse response;
  response.content_type = mime_type_for(path);
  response.headers.emplace_back("Accept-Ranges", "bytes");
  // Both ends are inclusive; the test keeps an empty file from computing 0 - 1.
  ByteRange range{0, size ? size - 1 : 0};
  // Several ranges get the whole file, as a server that does not do multipart answers may.
  if (!range_header.empty() && range_header.find(',') == std::string::npos) {
    auto parsed = parse_range(range_header, size);
    if (!parsed) {
      ::close(fd);
      response.status = 416;
      response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      return response;
    }
    range = *parsed;
    response.status = 206;
    response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                       std::to_string(range.last) + "/" +
                                                       std::to_string(size));
  }
  // Inclusive ends need the + 1: "bytes=100-199" gives 199 - 100 + 1 = 100 bytes. An empty file
  // still holds the range 0 to 0, which would count as one byte, so its length is set to 0.
  response.file =
      std::make_shared<FileBody>(fd, range.first, size ? range.last - range.first + 1 : 0);
  return response;
}

}  // namespace zelvano::runtime
