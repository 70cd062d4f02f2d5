// The serve carrier: the page over HTTP on 127.0.0.1, for browsers and tests.
//
// A loopback port is reachable by every local process and by any web page the user opens, so
// the server admits only the browser that opened the printed address: a one-time launch key
// becomes an HttpOnly, SameSite=Strict session cookie; the Host header must name our loopback
// address (against DNS rebinding); page calls need the Zelvano-Window header, which forces a
// preflight on cross-origin requests, and preflights are refused. No CORS header is sent.

#include <httplib.h>
#include <sodium.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <list>

#include "runtime/carriers.h"
#include "runtime/headless_window.h"
#include "runtime/router.h"

namespace zelvano::runtime {

namespace {

constexpr const char* kSessionCookie = "zelvano_session";
constexpr auto kKeepAliveInterval = std::chrono::seconds(15);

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

void forbid(httplib::Response& response, const std::string& why) {
  response.status = 403;
  response.set_content(why, "text/plain; charset=utf-8");
}

void write_response(httplib::Response& out, const HttpResponse& response) {
  out.status = response.status;
  for (const auto& [name, value] : response.headers) out.set_header(name, value);
  out.set_header("X-Content-Type-Options", "nosniff");
  out.set_content(response.body, response.content_type);
}

}  // namespace

int run_serve_carrier(App& app) {
  if (sodium_init() < 0) {
    std::cerr << "zelvano: the random number source is unavailable\n";
    return 1;
  }
  ServedWindow window(app);
  app.attach_window(&window);
  Router router(app, {"serve", "", ""});

  httplib::Server server;
  // Event streams hold a worker each for as long as the page is open.
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  const std::string launch_key = random_hex(32);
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
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const std::string allowed_hosts[] = {"127.0.0.1:" + std::to_string(port),
                                       "localhost:" + std::to_string(port)};

  server.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
    const std::string host = request.get_header_value("Host");
    if (host != allowed_hosts[0] && host != allowed_hosts[1]) {
      forbid(response, "Forbidden: unexpected Host header");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string origin_header = request.get_header_value("Origin");
    if (!origin_header.empty() && origin_header != origin &&
        origin_header != "http://" + allowed_hosts[1]) {
      forbid(response, "Forbidden: requests from other origins are refused");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.method == "OPTIONS") {
      forbid(response, "Forbidden: cross-origin requests are refused");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.has_param("key") && equal_secret(request.get_param_value("key"), launch_key)) {
      response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session +
                                            "; Path=/; HttpOnly; SameSite=Strict");
      response.set_redirect(request.path.empty() ? "/" : request.path, 303);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!equal_secret(cookie_value(request, kSessionCookie), session)) {
      forbid(response, "Forbidden: open the address Zelvano printed when it started");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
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

  auto route = [&](const httplib::Request& request, httplib::Response& response) {
    HttpRequest routed;
    routed.method = request.method;
    routed.path = request.path;
    for (const auto& [name, value] : request.headers) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      routed.headers[lower] = value;
    }
    routed.body = request.body;
    routed.caller.local_origin = true;  // foreign origins were refused before routing
    std::promise<HttpResponse> answered;
    auto answer = answered.get_future();
    router.handle(routed, [&answered](HttpResponse out) { answered.set_value(std::move(out)); });
    write_response(response, answer.get());
  };
  server.Get(".*", route);
  server.Post(".*", route);

  std::cout << "Zelvano is serving the page at " << origin << "/?key=" << launch_key << "\n"
            << "Open that address in a browser; it admits only that browser.\n"
            << std::flush;
  server.listen_after_bind();
  return 0;
}

}  // namespace zelvano::runtime
