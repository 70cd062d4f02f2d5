#pragma once
// The window's own URL schemes: zelvano://localhost/ serves the page and answers its calls, and
// asset://localhost/<percent-encoded path> serves files on disk, both through the router that
// serve mode uses, so the page code is the same on both carriers.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "runtime/gtk_thread.h"
#include "runtime/router.h"
#include "runtime/task_queue.h"

namespace zelvano::runtime {

/// Where the embedded page is loaded from.
constexpr char kPageOrigin[] = "zelvano://localhost";
constexpr char kIpcBase[] = "zelvano://localhost/__ipc";
constexpr char kAssetBase[] = "asset://localhost/";

/// What the scheme handlers reach; lives as long as the process.
struct SchemeHost {
  Router& router;
  GtkThread& gtk;
  /// Reads request bodies and files and asks the router, so no request waits on the GTK thread.
  TaskQueue& workers;
  std::string window_label;
  std::string page_origin;  // where the page is loaded from

  /// True when the page comes from another origin than our scheme (the dev server), so its
  /// calls are cross-origin and need CORS answers.
  bool page_is_foreign() const { return page_origin != kPageOrigin; }

  /// Answers a request from whichever thread the answer comes on.
  void respond(WebKitURISchemeRequest* request, HttpResponse response, bool allow_page);
};

/// Registers both schemes on `web_context` (the asset scheme only when `serve_assets`).
void register_schemes(WebKitWebContext* web_context, SchemeHost& host, bool serve_assets);

/// "scheme://host:port" of a URL.
std::string origin_of(const std::string& url);

/// True when a navigation stays on the page's own origin (or is a blank or blob document of it).
bool stays_on_page(std::string_view uri, const std::string& page_origin);

}  // namespace zelvano::runtime
