// The desktop window's web view: a website data store of its own, the window's schemes, the
// start-up script, settings and policies, and the signals that keep the page where it is.

#include "runtime/gtk_web_view.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "runtime/webview_storage.h"

namespace zelvano::runtime {

namespace {

constexpr double kPageZoom = 1.0;

/// True when the machine offers a GPU render node (/dev/dri/renderD*).
bool has_render_node() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

WebKitWebContext* make_web_context(const std::filesystem::path& data_root, SchemeHost& schemes,
                                   bool serve_assets) {
  const std::string data = (data_root / "data").string();
  const std::string cache = (data_root / "cache").string();
  // A persistent store, so the page's local storage survives restarts.
  WebKitWebsiteDataManager* storage = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(storage);
  g_object_unref(storage);

  register_schemes(web_context, schemes, serve_assets);
  return web_context;
}

WebKitSettings* make_settings(const context::WindowConfig& config) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  // Console lines reach the process output (WebKit writes them to stderr) for diagnostics.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  // A show may be run from MIDI or after a restart before anyone touches the page: its sound
  // must not wait for a click.
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  return settings;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  const std::string& page_origin = static_cast<const SchemeHost*>(data)->page_origin;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // New windows are the start-up script's business: it hands such links to the system.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A dropped file or a stray link would otherwise replace the page and everything on it.
  if (uri != nullptr && stays_on_page(uri, page_origin)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

/// Test seam: a WebDriver session (WebKitWebDriver connected to the inspector server that
/// WEBKIT_INSPECTOR_SERVER names) drives this window's own web view instead of opening another.
void allow_automation(WebKitWebContext* web_context, WebKitWebView* view,
                      const context::ApplicationContext& context) {
  struct Automation {
    WebKitWebView* view;
    std::string name;
  };
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  g_signal_connect(
      web_context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        const auto& automation = *static_cast<Automation*>(data);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, automation.name.c_str());
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) {
                           return static_cast<WebKitWebView*>(view);
                         }),
                         automation.view);
      }),
      (new Automation{view, context.identity.product_name}));
}

/// Arenas the web process's allocator may keep. By default glibc gives each thread that
/// allocates (painting, audio, media, script) an arena of its own, and memory the page frees
/// stays resident in them: after a collection the web process kept some 180 MB of a few dozen
/// pad presses' garbage. With two arenas it went back to where it was before the presses.
constexpr const char* kWebProcessMallocArenas = "2";

/// How far the page's script heap may grow past what the last full collection kept before the
/// next one, the same on every machine (the engine's own rule changes at 16 GB of memory, and
/// above it allows up to four times). Decoded tracks make up most of that heap, so with the
/// engine's rule the tracks a show had dropped and its presses' garbage piled up for minutes: the
/// heap reached 929 MB before a collection left 432 MB. At a quarter more, a collection follows
/// within a track change or two.
constexpr std::pair<const char*, const char*> kWebProcessHeapGrowth[] = {
    {"JSC_heapGrowthMaxIncrease", "0.25"},
    {"JSC_smallHeapGrowthFactor", "1.25"},
    {"JSC_mediumHeapGrowthFactor", "1.25"},
};

GdkRGBA to_gdk(const context::RgbaColor& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

}  // namespace

// Without a GPU, WebKit's DMA-BUF renderer draws through a software GL stack, and the first
// frame after the window maps took 1.2 to 2.4 s instead of about 0.3 s with shared memory.
void prefer_shared_memory_rendering_without_gpu() {
  if (!has_render_node()) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

void limit_web_process_malloc_arenas() {
  g_setenv("MALLOC_ARENA_MAX", kWebProcessMallocArenas, FALSE);
}

void limit_web_process_heap_growth() {
  for (const auto& [name, value] : kWebProcessHeapGrowth) g_setenv(name, value, FALSE);
}

WebKitWebView* make_web_view(App& app, SchemeHost& schemes, const Router& router) {
  const context::ApplicationContext& context = app.context();
  std::string warning;
  const std::filesystem::path storage = settle_webview_storage(app.app_data_dir(), warning);
  if (!warning.empty()) std::fprintf(stderr, "zelvano: %s\n", warning.c_str());
  WebKitWebContext* web_context =
      make_web_context(storage, schemes, context.security.asset_protocol_enabled);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (app.options().host_object) {
    WebKitUserScript* script =
        webkit_user_script_new(router.init_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  WebKitSettings* settings = make_settings(context.window);
  const gboolean automated = app.options().webdriver;
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content, "settings",
      settings, "website-policies", policies, "is-controlled-by-automation", automated, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(content);
  if (automated) allow_automation(web_context, view, context);
  g_object_unref(web_context);

  const GdkRGBA background = to_gdk(context.window.background_color);
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &schemes);
  // WebKitGTK binds no zoom keys of its own; holding the level keeps any other path to page
  // zoom (Ctrl with the wheel in some setups) from changing the page's scale, while the page
  // still sees every key and wheel event for its own shortcuts.
  g_signal_connect(view, "notify::zoom-level",
                   G_CALLBACK(+[](WebKitWebView* web_view, GParamSpec*, gpointer) {
                     if (webkit_web_view_get_zoom_level(web_view) != kPageZoom) {
                       webkit_web_view_set_zoom_level(web_view, kPageZoom);
                     }
                   }),
                   nullptr);
  g_signal_connect(
      view, "load-failed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer) {
        std::fprintf(stderr, "zelvano: the page failed to load from %s: %s\n", uri,
                     error != nullptr ? error->message : "unknown error");
        return FALSE;
      }),
      nullptr);
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        std::fprintf(stderr, "zelvano: the page's web process ended (reason %d)\n",
                     static_cast<int>(reason));
        static_cast<App*>(data)->clear_listeners();
      }),
      &app);
  // Listeners belong to one page: a reload starts with none.
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent load_event, gpointer data) {
                     if (load_event == WEBKIT_LOAD_COMMITTED) {
                       static_cast<App*>(data)->clear_listeners();
                     }
                   }),
                   &app);
  return view;
}

}  // namespace zelvano::runtime
