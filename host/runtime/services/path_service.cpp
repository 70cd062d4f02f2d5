// Path resolution for the page: well-known folders and path arithmetic.

#include <glib.h>

#include <filesystem>

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {

namespace {

namespace fs = std::filesystem;

// GLib returns null for a folder the user has not configured, and a path must not be built from a
// null pointer, hence the test before the return. The path copies the string, which GLib keeps
// owning.
fs::path special_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  if (!dir) throw ArgumentError("this folder is not configured on this system");
  return dir;
}

// Throws instead of returning an empty path, because known_directory appends to the result: an
// empty base would turn AppLog into the relative path "logs".
fs::path app_data_dir(const App& app) {
  if (app.app_data_dir().empty()) throw ArgumentError("unknown path");
  return app.app_data_dir();
}

// Names are matched exactly, case included, and an unknown one throws. The App* config and cache
// folders are the user's folders with the app identifier appended, while AppData and AppLog come
// from the app's own data folder. Nothing here creates a folder or checks that it exists.
fs::path known_directory(const App& app, const std::string& name) {
  const std::string& identifier = app.context().identity.identifier;
  if (name == "AppData" || name == "AppLocalData") return app_data_dir(app);
  if (name == "AppConfig") return fs::path(g_get_user_config_dir()) / identifier;
  if (name == "AppCache") return fs::path(g_get_user_cache_dir()) / identifier;
  if (name == "AppLog") return app_data_dir(app) / "logs";
  if (name == "Home") return g_get_home_dir();
  if (name == "Cache") return g_get_user_cache_dir();
  if (name == "Config") return g_get_user_config_dir();
  if (name == "Data" || name == "LocalData") return g_get_user_data_dir();
  if (name == "Temp") return g_get_tmp_dir();
  if (name == "Runtime") return g_get_user_runtime_dir();
  if (name == "Audio") return special_dir(G_USER_DIRECTORY_MUSIC);
  if (name == "Desktop") return special_dir(G_USER_DIRECTORY_DESKTOP);
  if (name == "Document") return special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "Download") return special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "Picture") return special_dir(G_USER_DIRECTORY_PICTURES);
  if (name == "Public") return special_dir(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "Template") return special_dir(G_USER_DIRECTORY_TEMPLATES);
  if (name == "Video") return special_dir(G_USER_DIRECTORY_VIDEOS);
  if (name == "Executable" || name == "Resource") {
    // The link names the running binary, so both names give the folder that holds it, whatever the
    // working directory is. read_symlink throws a filesystem_error if the link cannot be read.
    return fs::read_symlink("/proc/self/exe").parent_path();
  }
  throw ArgumentError("unknown folder: " + name);
}

std::vector<std::string> path_list(const nlohmann::json& args) {
  // contains is false for anything but an object, so arguments of another type end in this error
  // too. It also guards the lookups after it, as reading an absent key from a const JSON value is
  // undefined.
  if (!args.contains("paths") || !args["paths"].is_array()) {
    throw ArgumentError("missing required argument `paths`");
  }
  return args["paths"].get<std::vector<std::string>>();
}

Reply text(const fs::path& path) { return Reply::json(path.string()); }

}  // namespace

std::unique_ptr<Service> make_path_service() {
  std::map<std::string, CommandService::Handler, std::less<>> commands = {
      {"resolve_directory",
       [](const ServiceCall& call) {
         const auto& args = call_args(call);
         fs::path base = known_directory(call.app, required_string(args, "directory"));
         if (args.contains("path") && args["path"].is_string()) {
           base /= args["path"].get<std::string>();
         }
         return text(base);
       }},
      {"join",
       [](const ServiceCall& call) {
         fs::path joined;
         for (const auto& part : path_list(call_args(call))) joined /= part;
         // Normalising works on the text alone: "a", "..", "b" gives "b", with no look at the disk
         // and no symlink followed. An empty list gives an empty path.
         return text(joined.lexically_normal());
       }},
      {"resolve",
       [](const ServiceCall& call) {
         // Starting from the working directory makes a relative result absolute. With /home/u as
         // that directory, "a" and "../b" give /home/u/b, while an absolute part replaces
         // everything before it, so "a" and "/b" give /b.
         fs::path resolved = fs::current_path();
         for (const auto& part : path_list(call_args(call))) resolved /= part;
         return text(resolved.lexically_normal());
       }},
      {"normalize",
       [](const ServiceCall& call) {
         return text(fs::path(required_string(call_args(call), "path")).lexically_normal());
       }},
      {"basename",
       [](const ServiceCall& call) {
         const auto& args = call_args(call);
         std::string name =
             fs::path(required_string(args, "path")).lexically_normal().filename().string();
         if (args.contains("ext") && args["ext"].is_string()) {
           const auto ext = args["ext"].get<std::string>();
           // The strict comparison keeps a name that consists of the suffix alone: with ext
           // ".txt", "a.txt" becomes "a" but ".txt" stays as it is. The suffix is compared as
           // plain text, so it need not start with a dot.
           if (name.size() > ext.size() && name.ends_with(ext))
             name.resize(name.size() - ext.size());
         }
         return Reply::json(name);
       }},
      {"dirname",
       [](const ServiceCall& call) {
         return text(fs::path(required_string(call_args(call), "path")).parent_path());
       }},
      {"extname",
       [](const ServiceCall& call) {
         const std::string extension =
             fs::path(required_string(call_args(call), "path")).extension().string();
         // A lone dot counts as no extension, so "name." throws, as does ".profile", whose leading
         // dot starts the name. "a.tar.gz" gives "gz", the part after the last dot.
         if (extension.size() < 2) throw ArgumentError("the path has no extension");
         return Reply::json(extension.substr(1));
       }},
      {"is_absolute",
       [](const ServiceCall& call) {
         return Reply::json(fs::path(required_string(call_args(call), "path")).is_absolute());
       }},
  };
  return std::make_unique<CommandService>("path", std::move(commands));
}

}  // namespace zelvano::runtime
