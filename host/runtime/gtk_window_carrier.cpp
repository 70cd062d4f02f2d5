// The desktop window: one GTK window holding a WebKit web view (gtk_web_view.cpp) that shows
// the page from the window's own schemes (scheme_handlers.h), driven by the runtime through
// WindowCarrier.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "runtime/app.h"
#include "runtime/carriers.h"
#include "runtime/dialogs_gtk.h"
#include "runtime/gtk_thread.h"
#include "runtime/gtk_web_view.h"
#include "runtime/router.h"
#include "runtime/scheme_handlers.h"
#include "runtime/task_queue.h"

namespace zelvano::runtime {

namespace {

/// How long the page has to show the window before the runtime shows it itself.
constexpr guint kShowFallbackSeconds = 6;
// Request bodies, files and page assets are read off the GTK thread so painting never waits.
constexpr int kRequestThreads = 4;
// WebKit's network process writes the page's local storage in transactions that it commits
// half a second after they open, and it dies with this process: a quit must outlast the last
// commit or the operator's last change is lost.
constexpr auto kStorageCommitWait = std::chrono::milliseconds(1000);

// ---- the window carrier ---------------------------------------------------------------------

std::string system_theme() {
  gboolean prefers_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefers_dark,
               "gtk-theme-name", &theme_name, nullptr);
  bool dark = prefers_dark;
  if (theme_name != nullptr) {
    gchar* lower = g_ascii_strdown(theme_name, -1);
    dark = dark || std::string_view(lower).find("dark") != std::string_view::npos;
    g_free(lower);
    g_free(theme_name);
  }
  return dark ? "dark" : "light";
}

/// The GTK window as the runtime drives it. Every operation runs on the GTK thread.
class GtkWindowCarrier final : public WindowCarrier {
 public:
  GtkWindowCarrier(App& app, GtkThread& gtk) : app_(app), gtk_(gtk) {}

  /// Binds the carrier to the window and the web view it drives.
  void bind(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    view_ = view;
  }

  /// Lets the page draw while the window is still hidden: WebKit renders only a view that is
  /// on screen, so until the page shows the window, its view stands in an off-screen window
  /// of the same size. Shown, the window opens on a frame the page has drawn already.
  void stage_offscreen(const context::WindowConfig& config) {
    stage_ = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(stage_), static_cast<int>(config.width),
                                static_cast<int>(config.height));
    gtk_container_add(GTK_CONTAINER(stage_), GTK_WIDGET(view_));
    gtk_widget_show_all(stage_);
  }

  void show() override {
    gtk_.run([this] {
      shown_ = true;
      if (window_ == nullptr) return;
      move_view_into_window();
      gtk_widget_show_all(GTK_WIDGET(window_));
      gtk_window_present(window_);
      gtk_widget_grab_focus(GTK_WIDGET(view_));
    });
  }

  void hide() override {
    gtk_.run([this] {
      if (window_ != nullptr) gtk_widget_hide(GTK_WIDGET(window_));
    });
  }

  void minimize() override {
    gtk_.run([this] {
      if (window_ != nullptr) gtk_window_iconify(window_);
    });
  }

  void toggle_maximize() override {
    gtk_.run([this] {
      if (window_ == nullptr) return;
      if (gtk_window_is_maximized(window_)) {
        gtk_window_unmaximize(window_);
      } else {
        gtk_window_maximize(window_);
      }
    });
  }

  void request_close() override {
    gtk_.run([this] {
      if (window_ != nullptr && !close_requested()) gtk_widget_destroy(GTK_WIDGET(window_));
    });
  }

  void start_dragging() override {
    gtk_.run([this] {
      if (window_ == nullptr || !last_press_.seen) return;
      gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_.button), last_press_.x_root,
                                 last_press_.y_root, last_press_.time);
    });
  }

  WindowState state() override {
    WindowState state;
    gtk_.run([&] {
      if (window_ != nullptr) state = read_state();
    });
    return state;
  }

  void deliver_event(const std::string& name, const nlohmann::json& payload) override {
    const auto as_script = [](const nlohmann::json& value) {
      return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const std::string script =
        "window.__ZELVANO_INTERNALS__ && window.__ZELVANO_INTERNALS__.dispatch(" + as_script(name) +
        ", " + as_script(payload) + ")";
    gtk_.run([this, &script] {
      if (view_ == nullptr) return;
      webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }

  void flush_before_exit() override {
    gtk_.run([this] {
      if (window_ != nullptr) gtk_widget_hide(GTK_WIDGET(window_));
    });
    std::this_thread::sleep_for(kStorageCommitWait);
  }

  /// Reports a close request, from the system or the page, to the handlers; true when one of
  /// them keeps the window open.
  bool close_requested() {
    WindowEvent event(WindowEventKind::CloseRequested);
    return app_.dispatch_window_event(event);
  }

  /// Reports a window event that nobody can cancel.
  void report(WindowEventKind kind) {
    WindowEvent event(kind);
    app_.dispatch_window_event(event);
  }

  /// Remembers a pointer press on the page: the page starts window moves from one.
  void remember_press(const GdkEventButton& press) {
    last_press_ = {true, press.button, static_cast<gint>(press.x_root),
                   static_cast<gint>(press.y_root), press.time};
  }

  /// Reports a move or a resize when the window's geometry changed.
  void geometry_changed(const GdkEventConfigure& configure) {
    const bool moved = configure.x != geometry_.x || configure.y != geometry_.y;
    const bool resized = configure.width != geometry_.width || configure.height != geometry_.height;
    geometry_ = {configure.x, configure.y, configure.width, configure.height};
    if (resized) report(WindowEventKind::Resized);
    if (moved) report(WindowEventKind::Moved);
  }

  /// Shows the window if the page has not done so by now: a page that fails to start must not
  /// leave an invisible process that nobody can close.
  void show_unless_shown() {
    if (!shown_) show();
  }

  /// Forgets the window once GTK has destroyed it.
  void unbind() {
    window_ = nullptr;
    view_ = nullptr;
  }

 private:
  void move_view_into_window() {
    if (stage_ == nullptr) return;
    GtkWidget* view = GTK_WIDGET(view_);
    g_object_ref(view);
    gtk_container_remove(GTK_CONTAINER(stage_), view);
    gtk_container_add(GTK_CONTAINER(window_), view);
    g_object_unref(view);
    gtk_widget_destroy(stage_);
    stage_ = nullptr;
  }

  struct Press {
    bool seen = false;
    guint button = 0;
    gint x_root = 0, y_root = 0;
    guint32 time = 0;
  };

  WindowState read_state() const {
    WindowState state;
    GtkWidget* widget = GTK_WIDGET(window_);
    GdkWindow* surface = gtk_widget_get_window(widget);
    const GdkWindowState flags =
        surface != nullptr ? gdk_window_get_state(surface) : static_cast<GdkWindowState>(0);
    const int scale = gtk_widget_get_scale_factor(widget);
    state.label = app_.context().window.label;
    state.title = gtk_window_get_title(window_) != nullptr ? gtk_window_get_title(window_) : "";
    state.visible = gtk_widget_get_visible(widget);
    state.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    state.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.focused = gtk_window_is_active(window_);
    state.decorated = gtk_window_get_decorated(window_);
    state.resizable = gtk_window_get_resizable(window_);
    state.scale_factor = scale;
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window_, &width, &height);
    gtk_window_get_position(window_, &x, &y);
    state.width = state.outer_width = width * scale;
    state.height = state.outer_height = height * scale;
    state.x = x * scale;
    state.y = y * scale;
    if (surface != nullptr && gtk_widget_get_realized(widget)) {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(surface, &frame);
      state.outer_width = frame.width * scale;
      state.outer_height = frame.height * scale;
    }
    state.theme = system_theme();
    return state;
  }

  App& app_;
  GtkThread& gtk_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* stage_ = nullptr;  // the off-screen window holding the view until the first show
  Press last_press_;
  GdkRectangle geometry_{};
  std::atomic<bool> shown_ = false;
};

// ---- building the window --------------------------------------------------------------------

void paint_background(GtkWidget* window, const context::RgbaColor& color) {
  const std::string css = "window { background-color: rgba(" + std::to_string(color.red) + "," +
                          std::to_string(color.green) + "," + std::to_string(color.blue) + "," +
                          std::to_string(color.alpha / 255.0) + "); }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void set_icon(GtkWindow* window, const context::RgbaImage& image) {
  const std::size_t expected = std::size_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != expected) return;
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* icon =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);
  g_bytes_unref(bytes);
}

GtkWindow* make_window(const context::ApplicationContext& context) {
  const context::WindowConfig& config = context.window;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  GdkGeometry limits{};
  int hints = GDK_HINT_MIN_SIZE;
  limits.min_width = static_cast<int>(config.min_width);
  limits.min_height = static_cast<int>(config.min_height);
  if (config.max_width && config.max_height) {
    limits.max_width = static_cast<int>(*config.max_width);
    limits.max_height = static_cast<int>(*config.max_height);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window, nullptr, &limits, static_cast<GdkWindowHints>(hints));
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  if (config.maximized) gtk_window_maximize(window);
  paint_background(GTK_WIDGET(window), config.background_color);
  set_icon(window, context.default_window_icon);
  return window;
}

void connect_window_signals(GtkWindow* window, WebKitWebView* view, GtkWindowCarrier& carrier) {
  g_signal_connect(window, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     return static_cast<GtkWindowCarrier*>(data)->close_requested();
                   }),
                   &carrier);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto& window_carrier = *static_cast<GtkWindowCarrier*>(data);
                     window_carrier.unbind();
                     window_carrier.report(WindowEventKind::Destroyed);
                     gtk_main_quit();
                   }),
                   &carrier);
  g_signal_connect(window, "configure-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventConfigure* event, gpointer data) {
                     static_cast<GtkWindowCarrier*>(data)->geometry_changed(*event);
                     return FALSE;
                   }),
                   &carrier);
  const auto focus_changed = +[](GtkWidget*, GdkEventFocus*, gpointer data) -> gboolean {
    static_cast<GtkWindowCarrier*>(data)->report(WindowEventKind::Focused);
    return FALSE;
  };
  g_signal_connect(window, "focus-in-event", G_CALLBACK(focus_changed), &carrier);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(focus_changed), &carrier);
  g_signal_connect(view, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                     if (event->type == GDK_BUTTON_PRESS) {
                       static_cast<GtkWindowCarrier*>(data)->remember_press(*event);
                     }
                     return FALSE;
                   }),
                   &carrier);
  const auto theme_changed = +[](GObject*, GParamSpec*, gpointer data) {
    static_cast<GtkWindowCarrier*>(data)->report(WindowEventKind::ThemeChanged);
  };
  GtkSettings* settings = gtk_settings_get_default();
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(theme_changed), &carrier);
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(theme_changed),
                   &carrier);
}

/// Everything the window needs for the rest of the process. It is never freed: worker threads
/// may still reach the carrier and the router while the process ends.
struct WindowRuntime {
  WindowRuntime(App& app, const std::string& page_origin)
      : router(app, PageEndpoints{Transport::Window, kIpcBase, kAssetBase}),
        request_workers(kRequestThreads, "zelvano-request"),
        schemes{router, gtk, request_workers, app.context().window.label, page_origin},
        carrier(app, gtk) {}

  GtkThread gtk;
  Router router;
  TaskQueue request_workers;
  SchemeHost schemes;
  GtkWindowCarrier carrier;
};

}  // namespace

bool display_available() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool named = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  return named && gtk_init_check(nullptr, nullptr);
}

int run_window_carrier(App& app) {
  const context::ApplicationContext& context = app.context();
  if (g_get_prgname() == nullptr && !app.options().argv.empty()) {
    g_set_prgname(std::filesystem::path(app.options().argv.front()).filename().c_str());
  }
  g_set_application_name(context.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Failed to setup app: cannot open the display\n");
    return 1;
  }
  if (app.app_data_dir().empty()) {
    // The web view's stored documents would have nowhere to live.
    std::fprintf(stderr, "Failed to setup app: unknown path\n");
    return 1;
  }
  const std::string page_url = app.options().dev_server
                                   ? context.build.dev_url
                                   : std::string(kPageOrigin) + "/" + context.window.url;
  auto& runtime = *new WindowRuntime(app, origin_of(page_url));

  prefer_shared_memory_rendering_without_gpu();
  limit_web_process_malloc_arenas();
  limit_web_process_heap_growth();
  GtkWindow* window = make_window(context);
  WebKitWebView* view = make_web_view(app, runtime.schemes, runtime.router);
  runtime.carrier.bind(window, view);
  runtime.carrier.stage_offscreen(context.window);
  connect_window_signals(window, view, runtime.carrier);

  app.attach_window(&runtime.carrier);
  if (!app.options().dialog_answers) app.attach_dialogs(make_gtk_dialogs(window, runtime.gtk));
  webkit_web_view_load_uri(view, page_url.c_str());
  if (context.window.visible) runtime.carrier.show();
  g_timeout_add_seconds(
      kShowFallbackSeconds,
      +[](gpointer data) -> gboolean {
        static_cast<GtkWindowCarrier*>(data)->show_unless_shown();
        return G_SOURCE_REMOVE;
      },
      &runtime.carrier);

  gtk_main();
  runtime.gtk.stop();
  return 0;
}

}  // namespace zelvano::runtime
