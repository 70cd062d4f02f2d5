// The serve carrier: the page over HTTP on 127.0.0.1, for browsers and tests.
//
// A loopback port is reachable by every local process and by any web page the user opens, so
// the server admits only the browser that opened the printed address: a one-time launch key
// becomes an HttpOnly, SameSite=Strict session cookie; the Host header must name our loopback
// address (against DNS rebinding); page calls need the Zelvano-Window header, which forces a
// preflight on cross-origin requests, and preflights are refused. No CORS header is sent.
// Every refusal is decided from the request's headers, before its body is read.

#include <httplib.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <list>
#include <thread>

#include "runtime/carriers.h"
#include "runtime/file_io.h"
#include "runtime/headless_window.h"
#include "runtime/router.h"

namespace zelvano::runtime {

namespace {

constexpr const char* kSessionCookie = "zelvano_session";
constexpr const char* kNotAdmitted = "Forbidden: open the address Zelvano printed when it started";
constexpr auto kKeepAliveInterval = std::chrono::seconds(15);
// A request body is at most what a file read may give back whole.
constexpr std::size_t kMaxRequestBody = kMaxWholeFileRead;
// Browsers keep at most a handful of connections per site; many more are someone else's.
constexpr std::size_t kMaxConnections = 256;
constexpr int kListenBacklog = 256;
constexpr auto kHeaderReadTimeout = std::chrono::seconds(5);
constexpr std::size_t kFileChunk = 64 * 1024;

/// The library's server with a listening queue deeper than its built-in handful, and without
/// SO_REUSEPORT, which would let a second copy listen on the same port and take half the calls.
class LoopbackServer : public httplib::Server {
 public:
  LoopbackServer() {
    set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
  }

  /// Deepens the queue of connections not yet accepted; call after binding.
  void widen_listen_backlog(int backlog) { ::listen(svr_sock_, backlog); }
};

/// Runs each connection on a thread of its own, up to a bound: connections that send their
/// headers slowly, or hold an event stream open, never keep the page's requests waiting
/// behind them in a small fixed pool.
class ThreadPerConnection final : public httplib::TaskQueue {
 public:
  explicit ThreadPerConnection(std::size_t limit) : limit_(limit) {}

  void enqueue(std::function<void()> job) override {
    std::lock_guard lock(mutex_);
    if (running_ >= limit_) {
      waiting_.push_back(std::move(job));
      return;
    }
    ++running_;
    std::thread([this, job = std::move(job)]() mutable { run(std::move(job)); }).detach();
  }

  void shutdown() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void run(std::function<void()> job) {
    for (;;) {
      job();
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        --running_;
        idle_.notify_all();
        return;
      }
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> waiting_;
  std::size_t running_ = 0;
};

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

bool equal_secret(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() &&
         sodium_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// One open event stream; events queue here until its connection writes them.
struct EventStream {
  std::deque<std::string> pending;
};

/// The headless window whose events go out to every open event stream.
class ServedWindow final : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;

  void deliver_event(const std::string& name, const nlohmann::json& payload) override {
    const std::string message =
        "data: " + nlohmann::json{{"event", name}, {"payload", payload}}.dump() + "\n\n";
    {
      std::lock_guard lock(mutex_);
      for (auto& stream : streams_) stream.pending.push_back(message);
    }
    changed_.notify_all();
  }

  std::list<EventStream>::iterator open_stream() {
    std::lock_guard lock(mutex_);
    return streams_.emplace(streams_.end());
  }

  void close_stream(std::list<EventStream>::iterator stream) {
    std::lock_guard lock(mutex_);
    streams_.erase(stream);
  }

  /// Waits for the next event of a stream; an empty text means "send a keep-alive".
  std::string next_message(std::list<EventStream>::iterator stream) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kKeepAliveInterval, [&] { return !stream->pending.empty(); });
    if (stream->pending.empty()) return {};
    std::string message = std::move(stream->pending.front());
    stream->pending.pop_front();
    return message;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<EventStream> streams_;
};

std::string cookie_value(const httplib::Request& request, const std::string& name) {
  const std::string cookies = request.get_header_value("Cookie");
  std::size_t start = 0;
  while (start < cookies.size()) {
    std::size_t end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string pair = cookies.substr(start, end - start);
    pair.erase(0, pair.find_first_not_of(' '));
    if (pair.starts_with(name + "=")) return pair.substr(name.size() + 1);
    start = end + 1;
  }
  return {};
}

/// Sent with every answer: the page's own headers, and no other page may embed what we serve.
const std::vector<std::pair<std::string, std::string>>& served_headers() {
  static const auto kHeaders = [] {
    auto headers = page_security_headers();
    headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
    return headers;
  }();
  return kHeaders;
}

void forbid(httplib::Response& response, const std::string& why) {
  response.status = 403;
  response.set_content(why, "text/plain; charset=utf-8");
}

/// Streams a file stretch in small pieces, read as the connection takes them.
httplib::ContentProvider file_provider(std::shared_ptr<const FileBody> file) {
  return [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    char buffer[kFileChunk];
    const std::size_t wanted = std::min(length, sizeof buffer);
    ssize_t count;
    do {
      count = ::pread(file->fd, buffer, wanted, static_cast<off_t>(file->offset + offset));
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return false;  // the file shrank or failed: end the connection
    return sink.write(buffer, static_cast<std::size_t>(count));
  };
}

/// Hands out a body held in memory, in pieces as the connection takes them.
httplib::ContentProvider memory_provider(std::shared_ptr<const std::string> body) {
  return [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    return sink.write(body->data() + offset, std::min(length, body->size() - offset));
  };
}

void write_response(httplib::Response& out, HttpResponse response) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers) out.set_header(name, value);
  if (response.file) {
    out.set_content_provider(response.file->length, response.content_type,
                             file_provider(response.file));
  } else if (response.body.empty() || response.status >= 400) {
    // Refusals are short texts; the error handler fills in only those without a body.
    out.set_content(response.body, response.content_type);
  } else {
    // Given as a body, the library compresses every text it sends, at its slowest setting
    // (0.7 s for the main script), on every request: pointless on loopback. Page assets come
    // compressed already when the browser takes Brotli.
    const std::size_t size = response.body.size();
    out.set_content_provider(
        size, response.content_type,
        memory_provider(std::make_shared<const std::string>(std::move(response.body))));
  }
}

}  // namespace

int run_serve_carrier(App& app) {
  if (sodium_init() < 0) {
    std::cerr << "zelvano: the random number source is unavailable\n";
    return 1;
  }
  ServedWindow window(app);
  app.attach_window(&window);
  Router router(app, {Transport::Serve, "", ""});

  LoopbackServer server;
  server.new_task_queue = [] { return new ThreadPerConnection(kMaxConnections); };
  server.set_read_timeout(kHeaderReadTimeout);
  server.set_payload_max_length(kMaxRequestBody);
  // One request per connection: a refused request's body is never read, and a connection kept
  // open would read it anyway, as the start of the next request.
  server.set_keep_alive_max_count(1);
  const std::string launch_key = random_hex(32);
  std::atomic<bool> launch_key_spent = false;
  const std::string session = random_hex(32);
  int port = app.options().port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "zelvano: cannot listen on 127.0.0.1:" << app.options().port
              << " (is another copy serving? choose another with --port)\n";
    return 1;
  }
  server.widen_listen_backlog(kListenBacklog);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const std::string allowed_hosts[] = {"127.0.0.1:" + std::to_string(port),
                                       "localhost:" + std::to_string(port)};

  // Host, fetch site and session come before anything else about a request.
  auto refusal = [&](const httplib::Request& request) -> std::optional<std::string> {
    const std::string host = request.get_header_value("Host");
    if (request.get_header_value_count("Host") != 1 ||
        (host != allowed_hosts[0] && host != allowed_hosts[1])) {
      return "Forbidden: unexpected Host header";
    }
    // Another page on this machine (another port is the same "site") may neither embed nor
    // open ours; the session cookie travels with its requests.
    const std::string site = request.get_header_value("Sec-Fetch-Site");
    if (!site.empty() && site != "same-origin" && site != "none") {
      return "Forbidden: requests from other pages are refused";
    }
    const std::string origin_header = request.get_header_value("Origin");
    if (!origin_header.empty() && origin_header != origin &&
        origin_header != "http://" + allowed_hosts[1]) {
      return "Forbidden: requests from other origins are refused";
    }
    if (request.method == "OPTIONS") return "Forbidden: cross-origin requests are refused";
    return std::nullopt;
  };
  auto admitted = [&](const httplib::Request& request) {
    return equal_secret(cookie_value(request, kSessionCookie), session);
  };

  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    for (const auto& [name, value] : served_headers()) response.set_header(name, value);
    if (auto refused = refusal(request)) {
      forbid(response, *refused);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.has_param("key") && equal_secret(request.get_param_value("key"), launch_key)) {
      // The key admits one browser, once; the page reloads through its cookie.
      if (!admitted(request) && launch_key_spent.exchange(true)) {
        forbid(response, "Forbidden: this address was used already; restart Zelvano for a new one");
        return httplib::Server::HandlerResponse::Handled;
      }
      response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session +
                                            "; Path=/; HttpOnly; SameSite=Strict");
      response.set_redirect(request.path.empty() ? "/" : request.path, 303);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!admitted(request)) {
      forbid(response, kNotAdmitted);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.has_header("Transfer-Encoding")) {
      response.status = 411;
      response.set_content("Length required: a request body must state its length",
                           "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Refused by its stated length, before a byte of it is read or parsed.
    const std::uint64_t max_body = max_request_body(request.path);
    if (request.get_header_value<std::uint64_t>("Content-Length") > max_body) {
      response.status = 413;
      response.set_content(payload_too_large_text(max_body), "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The router answers ranges itself; the library would cut its answer a second time.
    const_cast<httplib::Request&>(request).ranges.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The library's own refusals (headers too large, a body over the limit) come without a text.
  server.set_error_handler([&](const httplib::Request& request, httplib::Response& response) {
    // The library refuses a Range it cannot read before the checks above ran: a stranger
    // learns nothing from how.
    if (response.status == 416) {
      if (auto refused = refusal(request)) {
        forbid(response, *refused);
      } else if (!admitted(request)) {
        forbid(response, kNotAdmitted);
      }
    }
    for (const auto& [name, value] : served_headers()) {
      if (!response.has_header(name)) response.set_header(name, value);
    }
    if (!response.body.empty()) return;
    response.set_content("request refused (" + std::to_string(response.status) +
                             "): its headers or body are too large or malformed",
                         "text/plain; charset=utf-8");
  });

  server.Get("/__events", [&](const httplib::Request&, httplib::Response& response) {
    auto stream = window.open_stream();
    response.set_header("Cache-Control", "no-store");
    response.set_chunked_content_provider(
        "text/event-stream",
        [&window, stream](std::size_t, httplib::DataSink& sink) {
          std::string message = window.next_message(stream);
          if (message.empty()) message = ": keep-alive\n\n";
          return sink.write(message.data(), message.size());
        },
        [&window, stream](bool) { window.close_stream(stream); });
  });

  auto route = [&](const httplib::Request& request, std::string body, httplib::Response& response) {
    HttpRequest routed;
    routed.method = request.method;
    routed.path = request.path;
    for (const auto& [name, value] : request.headers) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      routed.headers[lower] = value;
    }
    routed.body = std::move(body);
    routed.caller.local_origin = true;  // foreign origins were refused before routing
    std::promise<HttpResponse> answered;
    auto answer = answered.get_future();
    router.handle(std::move(routed),
                  [&answered](HttpResponse out) { answered.set_value(std::move(out)); });
    write_response(response, answer.get());
  };
  server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    route(request, {}, response);
  });
  // The body is read here into room made for its stated length (checked above) and moves on
  // to the call whole: a gigabyte written to a file sits in memory once, not once per copy.
  server.Post(".*", [&](const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& read_content) {
    if (request.is_multipart_form_data()) {
      // The library reads such a body only in parts; no page call sends one.
      response.status = 415;
      response.set_content("Unsupported Media Type: page calls send JSON or raw bytes",
                           "text/plain; charset=utf-8");
      return;
    }
    std::string body;
    body.reserve(request.get_header_value<std::size_t>("Content-Length"));
    read_content([&body](const char* data, std::size_t length) {
      body.append(data, length);
      return true;
    });
    route(request, std::move(body), response);
  });

  std::cout << "Zelvano is serving the page at " << origin << "/?key=" << launch_key << "\n"
            << "Open that address in a browser; it admits only that browser.\n"
            << std::flush;
  server.listen_after_bind();
  return 0;
}

}  // namespace zelvano::runtime
