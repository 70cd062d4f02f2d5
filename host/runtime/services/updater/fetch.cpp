/*
 * Fetches a small text into memory or a package onto disk over HTTPS with libcurl, each under a
 * size limit set by the caller. Both entry points take a configured handle from https_handle,
 * attach a sink and its write callback, and block in curl_easy_perform while curl feeds the
 * callback. A callback stops the transfer by returning fewer bytes than it was given, so the entry
 * point reads the sink and the curl code together to tell why it ended. Failures come back as text
 * in FetchResult.
 */
#include "runtime/services/updater/fetch.h"

#include <curl/curl.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "context/app_config.h"

namespace zelvano::runtime::updater {

namespace {

constexpr long kConnectTimeoutSeconds = 15;
// A transfer that stays below this speed for kStallSeconds has stalled (a server trickling a
// byte a second must not hold the download for ever).
constexpr long kStallBytesPerSecond = 1024;
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirects = 5;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

/// A handle that speaks only HTTPS and checks the server's certificate. CURL_CA_BUNDLE names
/// another trust store, as it does for the curl tool (tests trust their own certificate).
CurlHandle https_handle(const std::string& url, char* error_buffer) {
  CurlHandle handle(curl_easy_init());
  if (!handle) return handle;
  CURL* curl = handle.get();
  static const std::string user_agent = "Zelvano/" + std::string(context::kAppVersion);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects have their own protocol list; without this line the rule above would not bind the
  // addresses a server redirects to.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // The first option checks the certificate chain and the second, at 2, that the certificate names
  // this host. Both are needed: a valid certificate for another host passes the first alone.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // This limit covers connecting only; the low-speed pair covers the rest. There is no limit on
  // total time, so a large download on a slow but steady link may finish.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  // Keeps curl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str());
  // Curl keeps this pointer, so the buffer must outlive the handle. Both callers declare the
  // buffer first, so it is destroyed last.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, bundle);
  }
  return handle;
}

/// The text of a failed transfer, or of an answer that is not a success.
std::string transfer_error(CURL* curl, CURLcode code, const char* error_buffer,
                           const std::string& url) {
  // Curl reports success for a completed 404 answer as well, so the HTTP status decides here.
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300) return {};
    return "the update server answered " + std::to_string(status) + " for " + url;
  }
  std::string text = "the update server could not be reached at " + url + ": ";
  text += *error_buffer ? error_buffer : curl_easy_strerror(code);
  return text;
}

struct TextSink {
  std::string body;
  std::size_t limit;
};

std::size_t write_text(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<TextSink*>(user);
  const std::size_t length = size * count;
  // A body exactly at the limit is accepted: with limit 100 and 90 bytes held, 10 more pass and 11
  // abort.
  if (sink->body.size() + length > sink->limit) return 0;  // aborts the transfer
  sink->body.append(data, length);
  return length;
}

// Holds references to download_file's arguments and borrows its handle, so it must not outlive
// that call.
struct FileSink {
  CURL* curl;
  const std::filesystem::path& destination;
  std::uint64_t max_bytes;
  const DownloadProgress& progress;
  std::ofstream out;  // opened at the first byte, so a refused package never reaches the disk
  std::uint64_t written = 0;
  bool started = false;
  bool too_large = false;
};

// Announces the start once, with the length if the server gave one; curl reports -1 otherwise. It
// waits for the first accepted chunk because the headers have been read by then.
void report_started(FileSink& sink) {
  if (sink.started) return;
  sink.started = true;
  curl_off_t length = -1;
  curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (sink.progress.started) {
    sink.progress.started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
}

std::size_t write_file(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t length = size * count;
  long status = 0;
  curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
  // Claiming the bytes as handled lets the transfer finish, so transfer_error can report the
  // status instead of a write error.
  if (status >= 300) return length;  // an error page: not part of the package, not progress
  report_started(*sink);
  if (sink->written + length > sink->max_bytes) {  // the server's length was wrong or absent
    // Exceeding the limit and a failed disk write both return 0 and look alike to curl; this flag
    // tells them apart afterwards.
    sink->too_large = true;
    return 0;
  }
  if (!sink->out.is_open()) sink->out.open(sink->destination, std::ios::binary | std::ios::trunc);
  // A failed open leaves the stream in a failed state, so this test catches it too.
  if (!sink->out.write(data, static_cast<std::streamsize>(length))) return 0;
  sink->written += length;
  if (sink->progress.chunk) sink->progress.chunk(length);
  return length;
}

}  // namespace

FetchResult fetch_text(const std::string& url, std::size_t max_bytes) {
  char error_buffer[CURL_ERROR_SIZE] = "";
  auto handle = https_handle(url, error_buffer);
  if (!handle) return {"the update check could not start a request", {}};
  TextSink sink{{}, max_bytes};
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, write_text);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(handle.get());
  // write_text refuses data only over the limit, so a write error here means the text was too
  // large.
  if (code == CURLE_WRITE_ERROR) return {"the update manifest at " + url + " is too large", {}};
  std::string error = transfer_error(handle.get(), code, error_buffer, url);
  if (!error.empty()) return {std::move(error), {}};
  return {{}, std::move(sink.body)};
}

FetchResult download_file(const std::string& url, const std::filesystem::path& destination,
                          std::uint64_t max_bytes, const DownloadProgress& progress) {
  char error_buffer[CURL_ERROR_SIZE] = "";
  auto handle = https_handle(url, error_buffer);
  if (!handle) return {"the update download could not start a request", {}};
  FileSink sink{handle.get(), destination, max_bytes, progress, {}};
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, write_file);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
  // Refused from the announced length, before any byte of the body.
  curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  const CURLcode code = curl_easy_perform(handle.get());
  // The size can be refused by curl from the announced length or by write_file while counting.
  // This must come before the write-error test, since the second case ends with that code too.
  if (code == CURLE_FILESIZE_EXCEEDED || sink.too_large) {
    return {"the update package is larger than " + std::to_string(max_bytes >> 20) +
                " MiB, the most an update may be",
            {}};
  }
  if (code == CURLE_WRITE_ERROR) return {"the update package could not be written to disk", {}};
  std::string error = transfer_error(handle.get(), code, error_buffer, url);
  if (!error.empty()) return {std::move(error), {}};
  // A successful answer with an empty body never reaches write_file, so the file is created here.
  if (!sink.out.is_open()) sink.out.open(destination, std::ios::binary | std::ios::trunc);
  sink.out.close();
  // Closing flushes the last buffered bytes, so a full disk may show only now.
  if (!sink.out) return {"the update package could not be written to disk", {}};
  // Does nothing unless the body was empty, when the start has not been announced yet.
  report_started(sink);
  return {};
}

}  // namespace zelvano::runtime::updater
