#include "runtime/router.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "runtime/asset_table.h"
#include "runtime/file_io.h"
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

std::string header(const HttpRequest& request, const std::string& name) {
  auto found = request.headers.find(name);
  return found == request.headers.end() ? std::string() : found->second;
}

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

struct ByteRange {
  std::uint64_t first = 0, last = 0;
};

bool parse_number(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// One "bytes=" range against a file size; nullopt when it cannot be satisfied.
std::optional<ByteRange> parse_range(std::string_view spec, std::uint64_t size) {
  if (!spec.starts_with("bytes=") || size == 0) return std::nullopt;
  spec.remove_prefix(6);
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view from = spec.substr(0, dash), to = spec.substr(dash + 1);
  ByteRange range;
  if (from.empty()) {  // the last N bytes
    std::uint64_t suffix = 0;
    if (!parse_number(to, suffix) || suffix == 0) return std::nullopt;
    range.first = suffix >= size ? 0 : size - suffix;
    range.last = size - 1;
    return range;
  }
  if (!parse_number(from, range.first) || range.first >= size) return std::nullopt;
  range.last = size - 1;
  if (!to.empty()) {
    std::uint64_t last = 0;
    if (!parse_number(to, last) || last < range.first) return std::nullopt;
    range.last = std::min(last, size - 1);
  }
  return range;
}

}  // namespace

std::optional<std::string> percent_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      return std::nullopt;
    }
    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

bool accepts_brotli(const std::string& accept_encoding) {
  std::size_t start = 0;
  while (start < accept_encoding.size()) {
    std::size_t end = accept_encoding.find(',', start);
    if (end == std::string::npos) end = accept_encoding.size();
    std::string item = accept_encoding.substr(start, end - start);
    start = end + 1;
    item.erase(
        std::remove_if(item.begin(), item.end(), [](unsigned char c) { return std::isspace(c); }),
        item.end());
    std::transform(item.begin(), item.end(), item.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto parameters = item.find(';');
    if (item.substr(0, parameters) != "br") continue;
    if (parameters == std::string::npos) return true;
    // "br;q=0", "br;q=0.0" and the like refuse it; any other weight accepts it.
    const std::string weight = item.substr(parameters + 1);
    if (!weight.starts_with("q=")) return true;
    return weight.find_first_not_of("0.", 2) != std::string::npos;
  }
  return false;
}

std::string mime_type_for(const std::string& file_name) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".oga", "audio/ogg"},
      {".flac", "audio/flac"},
      {".aac", "audio/aac"},
      {".m4a", "audio/mp4"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".zip", "application/zip"},
      {".zelvano", "application/zip"},
  };
  std::string extension = std::filesystem::path(file_name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [suffix, type] : kTypes) {
    if (extension == suffix) return std::string(type);
  }
  return "application/octet-stream";
}

std::uint64_t max_request_body(const std::string& path) {
  // Arguments are names, paths and settings; only file content can be large.
  constexpr std::uint64_t kMaxCallArguments = 1 << 20;
  if (!path.starts_with(kIpcPrefix)) return 0;
  const auto name = percent_decode(path.substr(kIpcPrefix.size()));
  if (name == "fs|write_file" || name == "fs|write_text_file") return kMaxWholeFileRead;
  return kMaxCallArguments;
}

std::string payload_too_large_text(std::uint64_t limit) {
  return "Payload too large: this request's body may hold at most " + std::to_string(limit) +
         " bytes";
}

Router::Router(App& app, PageEndpoints endpoints) : app_(app), endpoints_(std::move(endpoints)) {}

void Router::handle(HttpRequest request, Respond respond) {
  if (request.path.starts_with(kIpcPrefix)) {
    handle_ipc(std::move(request), std::move(respond));
    return;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    respond(text_response(405, "method not allowed"));
    return;
  }
  if (request.path.starts_with(kAssetPrefix)) {
    auto path = percent_decode(request.path.substr(kAssetPrefix.size()));
    if (!path) {
      respond(text_response(400, "malformed asset path"));
    } else if (endpoints_.streams_files) {
      respond(open_file(*path, header(request, "range")));
    } else {
      respond(serve_file(*path, header(request, "range")));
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
  call.caller.window_label = window_label;
  if (header(request, "zelvano-payload") == "raw") {
    call.payload.value = RawBody{std::move(request.body)};
    const std::string args = header(request, "zelvano-args");
    if (!args.empty()) {
      auto decoded = percent_decode(args);
      auto parsed = decoded ? parse_outside_json(*decoded)
                            : nlohmann::json(nlohmann::json::value_t::discarded);
      if (parsed.is_discarded()) {
        respond(text_response(400, "malformed Zelvano-Args header"));
        return;
      }
      call.payload.raw_args = std::move(parsed);
    }
  } else if (!request.body.empty()) {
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
  if (assets && path != "/index.html" && endpoints_.transport == "serve" &&
      accepts_brotli(accept_encoding)) {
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
  if (endpoints_.transport == "serve") response.headers.emplace_back("Vary", "Accept-Encoding");
  response.body = std::move(*content);
  if (path == "/index.html") {
    response.headers.emplace_back("Cache-Control", "no-store");
    // The window carrier injects the script itself; over HTTP it goes into the page.
    if (endpoints_.transport == "serve" && app_.options().host_object) {
      const auto head = response.body.find("<head>");
      const std::string tag = "<script>" + init_script() + "</script>";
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
  const auto [fd, size] = std::get<OpenedFile>(opened);
  HttpResponse response;
  response.content_type = mime_type_for(path);
  response.headers.emplace_back("Accept-Ranges", "bytes");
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
  response.file =
      std::make_shared<FileBody>(fd, range.first, size ? range.last - range.first + 1 : 0);
  return response;
}

HttpResponse Router::serve_file(const std::string& path, const std::string& range_header) const {
  HttpResponse response = open_file(path, range_header);
  if (!response.file) return response;
  response.body = response.file->read_all();
  response.file.reset();
  return response;
}

const std::vector<std::pair<std::string, std::string>>& page_security_headers() {
  static const std::vector<std::pair<std::string, std::string>> kHeaders = {
      {"Content-Security-Policy", "frame-ancestors 'none'"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Content-Type-Options", "nosniff"},
  };
  return kHeaders;
}

}  // namespace zelvano::runtime
