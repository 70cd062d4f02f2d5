#include "runtime/scheme_handlers.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/file_stream.h"

namespace zelvano::runtime {

namespace {

constexpr char kPageScheme[] = "zelvano";
constexpr char kAssetScheme[] = "asset";
constexpr char kSchemeHost[] = "localhost";

/// The host of a URL, without a port.
std::string host_of(const std::string& url) {
  const std::string origin = origin_of(url);
  const auto start = origin.find("://");
  if (start == std::string::npos) return {};
  const std::string authority = origin.substr(start + 3);
  return authority.substr(0, authority.find(':'));
}

/// The path of a URL, still percent-encoded, without query or fragment ("/" when empty).
std::string path_of(const std::string& url) {
  const std::string origin = origin_of(url);
  if (url.size() <= origin.size() || url[origin.size()] != '/') return "/";
  const auto end = url.find_first_of("?#", origin.size());
  return url.substr(origin.size(), end - origin.size());
}

std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> headers;
  SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request);
  if (soup == nullptr) return headers;
  soup_message_headers_foreach(
      soup,
      [](const char* name, const char* value, gpointer data) {
        auto& into = *static_cast<std::map<std::string, std::string>*>(data);
        gchar* lower = g_ascii_strdown(name, -1);
        auto [entry, added] = into.emplace(lower, value);
        if (!added) entry->second += std::string(", ") + value;
        g_free(lower);
      },
      &headers);
  return headers;
}

/// Reads a request body, at most `limit` bytes of it; nullopt when it holds more. Runs on a
/// worker, never on the GTK thread. The body is read in blocks and joined once its length is
/// known, so a file's content is never copied whole from one grown buffer into the next.
std::optional<std::string> read_body(GInputStream* stream, std::uint64_t limit) {
  constexpr std::size_t kBlockSize = 256 * 1024;
  std::vector<std::string> blocks;
  std::uint64_t total = 0;
  if (stream == nullptr) return std::string();
  for (;;) {
    std::string block(kBlockSize, '\0');
    gsize filled = 0;
    if (!g_input_stream_read_all(stream, block.data(), block.size(), &filled, nullptr, nullptr)) {
      break;  // what was read is the body, as before
    }
    total += filled;
    if (total > limit) return std::nullopt;
    block.resize(filled);
    if (filled > 0) blocks.push_back(std::move(block));
    if (filled < kBlockSize) break;
  }
  std::string body;
  body.reserve(static_cast<std::size_t>(total));
  for (auto& block : blocks) {
    body += block;
    std::string().swap(block);
  }
  return body;
}

/// The response body as a stream: a stretch of a file is read from the file as WebKit takes
/// it, so a long recording never sits in memory whole; anything else comes from memory.
GInputStream* body_stream(HttpResponse& response, std::uint64_t& length) {
  if (response.file) {
    length = response.file->length;
    return file_stretch_stream_new(std::move(response.file));
  }
  auto* body = new std::string(std::move(response.body));
  length = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  return stream;
}

/// Hands a response to WebKit. Must run on the GTK thread.
void finish(WebKitURISchemeRequest* request, HttpResponse response) {
  std::uint64_t length = 0;
  GInputStream* stream = body_stream(response, length);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(reply, response.content_type.c_str());
  // Headers given here replace the whole set, the content type above included: without it
  // again, the page reads a JSON reply as plain text.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
  soup_message_headers_set_content_length(headers, static_cast<goffset>(length));
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
}

HttpResponse plain_response(int status, std::string text) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(text);
  return response;
}

Caller caller_of(WebKitURISchemeRequest* request, const SchemeHost& host) {
  Caller caller;
  caller.window_label = host.window_label;
  caller.webview_label = host.window_label;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  caller.local_origin =
      page != nullptr && std::string_view(page).starts_with(host.page_origin + "/");
  return caller;
}

/// zelvano://localhost/<path>: page assets and page calls, answered by the router. What WebKit
/// objects give is read here, on the GTK thread; the body is read and the router asked on a
/// worker, so a large upload (a clip copied into the app data folder) never stalls painting.
void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& host = *static_cast<SchemeHost*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const bool cross_origin = host.page_is_foreign();
  if (host_of(uri) != kSchemeHost) {
    return host.respond(request, plain_response(404, "not found: " + uri), cross_origin);
  }
  auto http = std::make_shared<HttpRequest>();
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  http->method = method != nullptr ? method : "GET";
  http->path = path_of(uri);
  http->headers = request_headers(request);
  http->caller = caller_of(request, host);
  if (http->method == "OPTIONS" && cross_origin) {
    // The dev server's page sends its calls cross-origin; its preflight is ours to answer.
    HttpResponse preflight = plain_response(204, "");
    preflight.headers = {{"Access-Control-Allow-Methods", "GET, POST"},
                         {"Access-Control-Allow-Headers",
                          "Content-Type, Zelvano-Window, Zelvano-Payload, Zelvano-Args"}};
    return host.respond(request, std::move(preflight), true);
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  g_object_ref(request);  // held until the router answers, on whichever thread
  host.workers.submit([&host, request, http, body, cross_origin] {
    const std::uint64_t limit = max_request_body(http->path);
    auto read = read_body(body, limit);
    if (body != nullptr) g_object_unref(body);
    auto answer = [&host, request, cross_origin](HttpResponse response) {
      host.respond(request, std::move(response), cross_origin);
      host.gtk.invoke([request] { g_object_unref(request); });
    };
    if (!read) {
      // Refused before any of it is parsed, as serve mode refuses it by its stated length.
      return answer(plain_response(413, payload_too_large_text(limit)));
    }
    http->body = std::move(*read);
    host.router.handle(std::move(*http), answer);
  });
}

/// asset://localhost/<percent-encoded absolute path>: a file on disk, streamed, with ranges for
/// seeking.
void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& host = *static_cast<SchemeHost*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const char* method_text = webkit_uri_scheme_request_get_http_method(request);
  const std::string method = method_text != nullptr ? method_text : "GET";
  if (method != "GET" && method != "HEAD") {
    return host.respond(request, plain_response(405, "method not allowed"), true);
  }
  const auto path = percent_decode(path_of(uri).substr(1));
  if (host_of(uri) != kSchemeHost || !path) {
    return host.respond(request, plain_response(400, "malformed asset address: " + uri), true);
  }
  const auto headers = request_headers(request);
  const auto range = headers.find("range");
  g_object_ref(request);
  host.workers.submit([&host, request, file = *path, head = method == "HEAD",
                       range = range == headers.end() ? std::string() : range->second] {
    // Only the file's opening happens here; its bytes are read as WebKit takes them.
    HttpResponse response = host.router.open_file(file, range);
    if (head) response.file.reset();
    // The page's origin differs from this scheme's: without this, it could not see its ranges.
    response.headers.emplace_back("Access-Control-Expose-Headers", "Content-Range, Accept-Ranges");
    host.respond(request, std::move(response), true);
    host.gtk.invoke([request] { g_object_unref(request); });
  });
}

}  // namespace

void SchemeHost::respond(WebKitURISchemeRequest* request, HttpResponse response, bool allow_page) {
  if (allow_page) response.headers.emplace_back("Access-Control-Allow-Origin", page_origin);
  g_object_ref(request);
  gtk.invoke([request, response = std::move(response)]() mutable {
    finish(request, std::move(response));
    g_object_unref(request);
  });
}

void register_schemes(WebKitWebContext* web_context, SchemeHost& host, bool serve_assets) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_web_context_register_uri_scheme(web_context, kPageScheme, on_page_request, &host, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
  if (serve_assets) {
    webkit_web_context_register_uri_scheme(web_context, kAssetScheme, on_asset_request, &host,
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
  }
}

std::string origin_of(const std::string& url) {
  const auto authority = url.find("://");
  if (authority == std::string::npos) return url;
  const auto end = url.find_first_of("/?#", authority + 3);
  return url.substr(0, end);
}

bool stays_on_page(std::string_view uri, const std::string& page_origin) {
  return uri == page_origin || uri.starts_with(page_origin + "/") || uri.starts_with("about:") ||
         uri.starts_with("blob:" + page_origin + "/");
}

}  // namespace zelvano::runtime
