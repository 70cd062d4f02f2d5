// File dialogs and message boxes of the desktop window. Callers wait on worker threads while
// the dialog runs on the GTK thread, so the window keeps painting while a dialog is open.

#include "runtime/dialogs_gtk.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace zelvano::runtime {
namespace {

using nlohmann::json;

constexpr char kParentGoneText[] = "dialogs are unavailable: the window is closed";

/// What one provider shares with the GTK thread: its parent window, whether that still
/// exists, and the lock and signal that hand answers back to waiting callers.
struct DialogHost {
  explicit DialogHost(GtkThread& thread) : gtk(thread) {}

  GtkThread& gtk;
  GtkWindow* parent = nullptr;
  std::mutex mutex;
  std::condition_variable answered;
  bool parent_gone = false;
};

using HostRef = std::shared_ptr<DialogHost>;

// ---- options as the page sends them -------------------------------------------------------

std::optional<std::string> text_option(const json& options, const char* key) {
  if (!options.is_object()) return std::nullopt;
  auto found = options.find(key);
  if (found == options.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool flag_option(const json& options, const char* key) {
  if (!options.is_object()) return false;
  auto found = options.find(key);
  return found != options.end() && found->is_boolean() && found->get<bool>();
}

/// What a file chooser is asked to do, read once on the calling thread.
struct ChooserRequest {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  bool multiple = false;
  std::string title;
  std::string accept_label;
  std::optional<std::string> default_path;
  json filters = json::array();
};

ChooserRequest open_request(const json& options) {
  ChooserRequest request;
  bool folders = flag_option(options, "directory");
  request.action = folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  request.multiple = flag_option(options, "multiple");
  request.title = text_option(options, "title").value_or(folders ? "Open Folder" : "Open File");
  request.accept_label = "_Open";
  request.default_path = text_option(options, "defaultPath");
  if (!folders && options.is_object() && options.contains("filters")) {
    request.filters = options["filters"];
  }
  return request;
}

ChooserRequest save_request(const json& options) {
  ChooserRequest request;
  request.action = GTK_FILE_CHOOSER_ACTION_SAVE;
  request.title = text_option(options, "title").value_or("Save File");
  request.accept_label = "_Save";
  request.default_path = text_option(options, "defaultPath");
  if (options.is_object() && options.contains("filters")) request.filters = options["filters"];
  return request;
}

// ---- building a chooser (GTK thread) --------------------------------------------------------

/// "*.mp3" that also matches "A.MP3": GTK 3 patterns are case-sensitive.
std::string extension_pattern(const std::string& extension) {
  if (extension == "*" || extension.empty()) return "*";
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(g_ascii_tolower(c));
      pattern += static_cast<char>(g_ascii_toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const json& filters) {
  if (!filters.is_array()) return;
  for (const auto& entry : filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string label = text_option(entry, "name").value_or("");
    std::string listed;
    if (auto extensions = entry.find("extensions");
        extensions != entry.end() && extensions->is_array()) {
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) continue;
        std::string text = extension.get<std::string>();
        gtk_file_filter_add_pattern(filter, extension_pattern(text).c_str());
        listed += listed.empty() ? "" : ", ";
        listed += text == "*" ? "*" : "*." + text;
      }
    }
    if (label.empty()) label = listed;
    gtk_file_filter_set_name(filter, label.c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

/// Opens the chooser where the default path points: a folder, or a file (selected when it
/// exists; for saving, its name is proposed).
void apply_default_path(GtkFileChooser* chooser, const std::string& text, bool saving) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path(text);
  if (path.is_absolute() && fs::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (path.is_absolute() && fs::is_directory(path.parent_path(), error)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
  if (saving) {
    if (!path.filename().empty()) {
      gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    }
  } else if (path.is_absolute() && fs::exists(path, error)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

GtkFileChooserNative* make_chooser(GtkWindow* parent, const ChooserRequest& request) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      request.title.c_str(), parent, request.action, request.accept_label.c_str(), "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  bool saving = request.action == GTK_FILE_CHOOSER_ACTION_SAVE;
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, request.filters);
  if (request.default_path) apply_default_path(chooser, *request.default_path, saving);
  return native;
}

/// A path, a list of paths, or null when cancelled.
json chooser_answer(GtkFileChooser* chooser, gint response, bool multiple) {
  if (response != GTK_RESPONSE_ACCEPT) return nullptr;
  if (multiple) {
    json paths = json::array();
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = names; item != nullptr; item = item->next) {
      paths.push_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
  }
  gchar* name = gtk_file_chooser_get_filename(chooser);
  if (name == nullptr) return nullptr;
  json path = std::string(name);
  g_free(name);
  return path;
}

// ---- crossing to the GTK thread -------------------------------------------------------------

/// One file dialog in flight: the answer the GTK thread hands back to the caller.
struct PendingChoice {
  HostRef host;
  bool multiple = false;
  std::optional<json> answer;
};

void deliver_choice(PendingChoice& pending, json answer) {
  {
    std::lock_guard lock(pending.host->mutex);
    pending.answer = std::move(answer);
  }
  pending.host->answered.notify_all();
}

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& pending = *static_cast<std::shared_ptr<PendingChoice>*>(data);
  deliver_choice(*pending, chooser_answer(GTK_FILE_CHOOSER(dialog), response, pending->multiple));
  g_object_unref(dialog);  // the last reference: `data` is freed with it
}

void on_message_response(GtkDialog* dialog, gint, gpointer) {
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

GtkMessageType message_type(const json& options) {
  std::string kind = text_option(options, "kind").value_or("info");
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

void show_message_box(GtkWindow* parent, const json& options) {
  std::string text = options.is_string() ? options.get<std::string>()
                                         : text_option(options, "message").value_or("");
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(options),
                             GTK_BUTTONS_NONE, "%s", text.c_str());
  std::string title =
      text_option(options, "title")
          .value_or(parent != nullptr && gtk_window_get_title(parent) ? gtk_window_get_title(parent)
                                                                      : "");
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  std::string ok = text_option(options, "okLabel").value_or("OK");
  gtk_dialog_add_button(GTK_DIALOG(dialog), ok.c_str(), GTK_RESPONSE_OK);
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), nullptr);
  gtk_widget_show(dialog);
}

// ---- the provider ---------------------------------------------------------------------------

class GtkDialogs final : public DialogProvider {
 public:
  GtkDialogs(GtkWindow* parent, GtkThread& gtk) : host_(std::make_shared<DialogHost>(gtk)) {
    host_->parent = parent;
    // The signal keeps its own reference, so the host outlives whichever goes first.
    g_signal_connect_data(
        parent, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
          const HostRef& host = *static_cast<HostRef*>(data);
          {
            std::lock_guard lock(host->mutex);
            host->parent_gone = true;
          }
          host->answered.notify_all();
        }),
        new HostRef(host_), [](gpointer data, GClosure*) { delete static_cast<HostRef*>(data); },
        GConnectFlags(0));
  }

  json open(const json& options) override { return choose(open_request(options)); }

  json save(const json& options) override { return choose(save_request(options)); }

  void message(const json& options) override {
    ensure_parent();
    // Shown once it is up; the page's call does not wait for the operator.
    host_->gtk.run([host = host_, &options] {
      if (!host->parent_gone) show_message_box(host->parent, options);
    });
    ensure_parent();
  }

 private:
  void ensure_parent() const {
    if (host_->parent_gone) throw DialogUnavailable(kParentGoneText);
  }

  /// Runs a file chooser and waits for its answer. On the GTK thread itself it runs in a
  /// nested loop, since waiting there would stop the loop that must show it.
  json choose(const ChooserRequest& request) {
    if (host_->gtk.here()) {
      ensure_parent();
      GtkFileChooserNative* native = make_chooser(host_->parent, request);
      gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native));
      json answer = chooser_answer(GTK_FILE_CHOOSER(native), response, request.multiple);
      g_object_unref(native);
      return answer;
    }
    auto pending = std::make_shared<PendingChoice>();
    pending->host = host_;
    pending->multiple = request.multiple;
    host_->gtk.invoke([pending, request] {
      if (pending->host->parent_gone) return;
      GtkFileChooserNative* native = make_chooser(pending->host->parent, request);
      g_signal_connect_data(
          native, "response", G_CALLBACK(on_chooser_response),
          new std::shared_ptr<PendingChoice>(pending),
          [](gpointer data, GClosure*) {
            delete static_cast<std::shared_ptr<PendingChoice>*>(data);
          },
          GConnectFlags(0));
      gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    });
    std::unique_lock lock(host_->mutex);
    host_->answered.wait(lock, [&] { return pending->answer.has_value() || host_->parent_gone; });
    if (!pending->answer) throw DialogUnavailable(kParentGoneText);
    return *pending->answer;
  }

  HostRef host_;
};

}  // namespace

std::unique_ptr<DialogProvider> make_gtk_dialogs(GtkWindow* parent, GtkThread& gtk) {
  return std::make_unique<GtkDialogs>(parent, gtk);
}

}  // namespace zelvano::runtime
