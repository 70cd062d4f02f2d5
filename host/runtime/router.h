#pragma once
// The protocol router shared by both carriers: page assets, page calls and files on disk.
//
//   GET  /<path>            an embedded page asset ("/" is /index.html); outside the table 404
//   POST /__ipc/<name>      a page call: JSON body, or raw bytes with "Zelvano-Payload: raw"
//   GET  /__asset/<path>    a file on disk (percent-encoded path), with Range support
//
// The window carrier maps its custom schemes onto these paths.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/app.h"
#include "runtime/http_helpers.h"

namespace zelvano::runtime {

/// A request as a carrier received it. Header names are lower case.
struct HttpRequest {
  std::string method = "GET";
  std::string path;  // still percent-encoded, without the query
  std::map<std::string, std::string> headers;
  std::string body;
  Caller caller;  // filled by the carrier: window label and whether the origin is our own
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::shared_ptr<const FileBody> file;  // when set, the body is this stretch of a file
};

using Respond = std::function<void(HttpResponse)>;

/// The largest request body a request to `path` may carry: the whole-file bound for a page call
/// that writes a file's content, a small bound for every other call's arguments, none otherwise.
std::uint64_t max_request_body(const std::string& path);
/// The refusal of a request body above `limit` bytes.
std::string payload_too_large_text(std::uint64_t limit);

/// How the page reaches the host: the desktop window's own schemes, or loopback HTTP.
enum class Transport { Window, Serve };

/// Where the page finds the host, written into the start-up script. Both carriers stream the
/// files that HttpResponse::file names.
struct PageEndpoints {
  Transport transport = Transport::Window;
  std::string ipc_base;    // "zelvano://localhost/__ipc", or "" for the page's own origin
  std::string asset_base;  // "asset://localhost/", or "" for "<origin>/__asset/"
};

class Router {
 public:
  Router(App& app, PageEndpoints endpoints);

  /// Answers a request; `respond` runs exactly once, perhaps on another thread. The request is
  /// taken whole: its body moves on to the call without a copy.
  void handle(HttpRequest request, Respond respond);
  /// An embedded page asset; index.html gets the start-up script unless disabled. Over HTTP,
  /// a client that accepts Brotli (`accept_encoding`) gets the embedded bytes as they are.
  HttpResponse serve_page_asset(const std::string& url_path,
                                const std::string& accept_encoding = "") const;
  /// A file on disk by its decoded path, honouring a "bytes=" range, with the bytes left in
  /// the file for the carrier to stream.
  HttpResponse open_file(const std::string& path, const std::string& range_header) const;
  /// The start-up script: host object, notification, alert and link scripts.
  std::string init_script() const;

 private:
  void handle_ipc(HttpRequest request, Respond respond);
  bool over_http() const { return endpoints_.transport == Transport::Serve; }

  App& app_;
  PageEndpoints endpoints_;
};

}  // namespace zelvano::runtime
