// Update check, signed download and install. The page only ever names an update the check
// found (by its id): the package's address and signature never come from the page.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/app.h"
#include "runtime/services/command_service.h"
#include "runtime/services/core_services.h"
#include "runtime/services/updater/fetch.h"
#include "runtime/services/updater/install.h"
#include "runtime/services/updater/manifest.h"
#include "runtime/services/updater/signature.h"

namespace zelvano::runtime {

namespace fs = std::filesystem;
using updater::ReleaseManifest;

namespace {

// Upper bound handed to fetch_text() for each manifest body, 1 MiB.
constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
// Far above any real package; a server offering more is refused before anything is written.
constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;
// Chunks are reported together up to this size, so a fast download does not flood the page.
constexpr std::size_t kProgressStep = 64 * 1024;
// Time for the install's reply to reach the page before the process ends.
constexpr auto kExitAfterInstall = std::chrono::milliseconds(800);

/// The progress events of one update reach the page under this name.
std::string progress_event(int id) { return "updater://progress/" + std::to_string(id); }

// One offer found by a check, kept under its id. `busy` is the claim on it: while it is set,
// claim() turns further commands for the same id away. Entries are never erased, so after a
// successful claim `updates_[id]` finds the entry and does not create a blank one.
struct PendingUpdate {
  ReleaseManifest manifest;
  std::optional<fs::path> package;  // downloaded and verified
  bool busy = false;
};

// Holds the offers between the page's calls. A download or install claims an entry, does its slow
// work without the mutex, then gives the entry back. The mutex is held just for short reads and
// writes of the map.
class Updater {
 public:
  Reply check(const ServiceCall& call) {
    const auto& config = call.app.context().updater;
    const std::string& current = call.app.context().identity.version;
    // Without this the loop below would not run and the page would get an error with no text.
    if (config.endpoints.empty()) return Reply::error("no update endpoint is configured");
    std::string error;
    for (const auto& endpoint : config.endpoints) {
      // An endpoint that is not HTTPS or cannot be fetched is skipped and the next one is tried.
      // `error` keeps the latest reason, which is reported when none of them answers.
      if (!updater::is_https_address(endpoint)) {
        error = "the update endpoint is not HTTPS: " + endpoint;
        continue;
      }
      const auto fetched = updater::fetch_text(endpoint, kMaxManifestBytes);
      if (!fetched.ok()) {
        error = fetched.error;
        continue;
      }
      auto offer = updater::read_update_offer(fetched.body, updater::platform_key(), current);
      // The first endpoint that answers decides: an unreadable offer ends the check with an error,
      // and no update ends it with null. Later endpoints are not asked in either case.
      if (!offer.ok()) return Reply::error(offer.error);
      if (!offer.update) return Reply::json(nullptr);
      // Tested before the offer gets an id, so the page cannot start a download whose signature is
      // already refused here.
      if (auto mismatch =
              updater::signature_key_mismatch(offer.update->signature, config.public_key);
          !mismatch.empty()) {
        return Reply::error(mismatch);
      }
      return Reply::json(remember(std::move(*offer.update), current));
    }
    return Reply::error(error);
  }

  Reply download(const ServiceCall& call) {
    const int id = update_id(call);
    if (auto error = claim(id); !error.empty()) return Reply::error(error);
    auto result = fetch_and_verify(call, id);
    // A failed download passes nullopt, which clears `busy` and lets the page try again under the
    // same id.
    release(id, result.ok() ? std::optional<fs::path>(result.package) : std::nullopt);
    return result.ok() ? Reply::json(nullptr) : Reply::error(result.error);
  }

  Reply install(const ServiceCall& call) {
    const int id = update_id(call);
    if (auto error = claim(id); !error.empty()) return Reply::error(error);
    std::optional<fs::path> package;
    ReleaseManifest manifest;
    {
      // Copied under the lock so that verifying and installing can run without it.
      std::lock_guard lock(mutex_);
      package = updates_[id].package;
      manifest = updates_[id].manifest;
    }
    // The claim has to be given back here, or the download the page still needs would be refused
    // as already running.
    if (!package) {
      release(id, std::nullopt);
      return Reply::error("the update has not been downloaded");
    }
    return install_verified(call, id, *package, manifest);
  }

  Reply download_and_install(const ServiceCall& call) {
    const int id = update_id(call);
    if (auto error = claim(id); !error.empty()) return Reply::error(error);
    auto result = fetch_and_verify(call, id);
    if (!result.ok()) {
      release(id, std::nullopt);
      return Reply::error(result.error);
    }
    ReleaseManifest manifest;
    {
      std::lock_guard lock(mutex_);
      manifest = updates_[id].manifest;
    }
    // The package goes straight on and is not stored in the entry, because install_verified()
    // deletes its folder whether or not the install succeeds.
    return install_verified(call, id, result.package, manifest);
  }

 private:
  // An empty `error` means success; `package` is meaningful only then.
  struct Downloaded {
    std::string error;
    fs::path package;
    bool ok() const { return error.empty(); }
  };

  // Each offer gets a new id, even when an earlier check found the same release, so two entries
  // may share one package address.
  nlohmann::json remember(ReleaseManifest manifest, const std::string& current) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    nlohmann::json update = {
        {"rid", id},
        {"available", true},
        {"currentVersion", current},
        {"version", manifest.version},
        {"date",
         manifest.pub_date.empty() ? nlohmann::json(nullptr) : nlohmann::json(manifest.pub_date)},
        {"body", manifest.notes}};
    // The reply above reads from `manifest`, so the move has to come after it.
    updates_[id] = PendingUpdate{std::move(manifest), std::nullopt, false};
    return update;
  }

  // Runs before claim(), so a call with bad arguments throws without leaving an entry busy. The id
  // must be a JSON integer: 2 is taken, "2" and 2.0 are refused.
  static int update_id(const ServiceCall& call) {
    const auto& args = call_args(call);
    if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_integer()) {
      throw ArgumentError("missing required argument `rid`");
    }
    return args["rid"].get<int>();
  }

  /// Marks the update as in progress; an error when it is unknown or already running.
  std::string claim(int id) {
    // Looking and marking happen under one lock. Of two calls for id 1 arriving together, one gets
    // the empty string and goes on, the other gets the busy text.
    std::lock_guard lock(mutex_);
    const auto found = updates_.find(id);
    if (found == updates_.end()) return "no such update; check for updates again";
    if (found->second.busy) return "the update is already being downloaded or installed";
    found->second.busy = true;
    return {};
  }

  void release(int id, std::optional<fs::path> package) {
    std::lock_guard lock(mutex_);
    auto& update = updates_[id];
    update.busy = false;
    // With nullopt the stored package stays as it is.
    if (package) update.package = std::move(package);
  }

  /// Deletes the packages downloaded before for the same address (this update, or the same
  /// release found by another check), so downloading again never leaves a second copy.
  void forget_earlier_downloads(int id, const std::string& url) {
    std::vector<fs::path> folders;
    {
      // Paths are collected and cleared from their entries under the lock, and the folders deleted
      // after it. An install claimed later finds no package instead of a path that is about to
      // vanish.
      std::lock_guard lock(mutex_);
      for (auto& [other_id, update] : updates_) {
        if (update.manifest.url != url || !update.package) continue;
        // The entry for `id` is busy through the caller's own claim, hence the exception for it.
        if (other_id != id && update.busy) continue;  // its own download or install uses it
        folders.push_back(update.package->parent_path());
        update.package.reset();
      }
    }
    for (const auto& folder : folders) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }

  /// Downloads into a private folder and verifies there; a package that does not verify is
  /// deleted at once.
  Downloaded fetch_and_verify(const ServiceCall& call, int id) {
    ReleaseManifest manifest;
    {
      std::lock_guard lock(mutex_);
      manifest = updates_[id].manifest;
    }
    // This also clears the package of this very update, so if the new download fails an install
    // needs another download first.
    forget_earlier_downloads(id, manifest.url);
    // mkdtemp() writes the real name over the X's in place, so `folder` must be a writable string.
    // The folder it creates is open to the current user only.
    std::string folder = (fs::temp_directory_path() / "zelvano-update-XXXXXX").string();
    if (!mkdtemp(folder.data())) return {"the update could not be given a download folder", {}};
    const fs::path package = fs::path(folder) / "package";
    auto discard = [&] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    };

    const std::string event = progress_event(id);
    std::size_t unreported = 0;
    // Reports the bytes gathered since the last event, not a running total. Two chunks of 40 KiB
    // give one event: the first stays below 64 KiB, the second brings the sum to 81920 and sends
    // it. The zero test avoids an empty event.
    auto flush = [&] {
      if (unreported == 0) return;
      call.app.emit(event, {{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
      unreported = 0;
    };
    updater::DownloadProgress progress{
        [&](std::optional<std::uint64_t> length) {
          call.app.emit(
              event,
              {{"event", "Started"},
               {"data",
                {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json(nullptr)}}}});
        },
        [&](std::size_t chunk) {
          unreported += chunk;
          if (unreported >= kProgressStep) flush();
        }};
    const auto fetched = updater::download_file(manifest.url, package, kMaxPackageBytes, progress);
    // Sends the remainder below one step, before "Finished". It runs after a failed download too,
    // so bytes that did arrive are still counted.
    flush();
    if (!fetched.ok()) {
      discard();
      return {fetched.error, {}};
    }
    // Verification comes before "Finished", so the page sees that event only for a package that
    // passed.
    if (auto refused = updater::verify_package(package, manifest.signature,
                                               call.app.context().updater.public_key);
        !refused.empty()) {
      discard();
      return {refused, {}};
    }
    call.app.emit(event, {{"event", "Finished"}});
    return {{}, package};
  }

  /// Verifies once more (the file sat on disk), swaps the new installation in, then starts it
  /// and ends this process.
  Reply install_verified(const ServiceCall& call, int id, const fs::path& package,
                         const ReleaseManifest& manifest) {
    // The failure path: removes the whole download folder, then clears the claim and the package,
    // so the page has to download again before another install.
    auto finish = [&](const std::string& error) {
      std::error_code ignored;
      fs::remove_all(package.parent_path(), ignored);
      std::lock_guard lock(mutex_);
      updates_[id].busy = false;
      updates_[id].package.reset();
      return Reply::error(error);
    };
    if (auto refused = updater::verify_package(package, manifest.signature,
                                               call.app.context().updater.public_key);
        !refused.empty()) {
      return finish(refused);
    }
    // Read before the swap: once the running file is unlinked, Linux appends " (deleted)" to this
    // link's target.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    if (auto installed = updater::install_package(package, program); !installed.ok()) {
      return finish(installed.error);
    }
    // On success the entry stays busy, which keeps a second install of it out until the process
    // ends.
    std::error_code ignored;
    fs::remove_all(package.parent_path(), ignored);
    App& app = call.app;
    std::vector<std::string> argv = app.options().argv;
    // This function has returned by the time the thread acts, so `program` and `argv` are captured
    // by value. `app` is a reference and has to outlive the delay.
    std::thread([&app, program, argv] {
      std::this_thread::sleep_for(kExitAfterInstall);
      app.effects().start_program(program, argv);
      app.exit_after_flush(0);
    }).detach();
    return Reply::json(nullptr);
  }

  // Guards `updates_` and `next_id_`.
  std::mutex mutex_;
  std::map<int, PendingUpdate> updates_;
  int next_id_ = 1;
};

}  // namespace

// The four handlers share one Updater through the captured shared_ptr, which keeps it alive as
// long as they exist. That sharing is what makes an id from `check` valid in the other commands.
std::unique_ptr<Service> make_updater_service() {
  auto updater = std::make_shared<Updater>();
  auto bind = [updater](Reply (Updater::*command)(const ServiceCall&)) {
    return [updater, command](const ServiceCall& call) { return ((*updater).*command)(call); };
  };
  return std::make_unique<CommandService>(
      "updater",
      std::map<std::string, CommandService::Handler, std::less<>>{
          {"check", bind(&Updater::check)},
          {"download", bind(&Updater::download)},
          {"install", bind(&Updater::install)},
          {"download_and_install", bind(&Updater::download_and_install)},
      },
      std::map<std::string, CallLane, std::less<>>{{"check", CallLane::Network},
                                                   {"download", CallLane::Long},
                                                   {"install", CallLane::Long},
                                                   {"download_and_install", CallLane::Long}});
}

}  // namespace zelvano::runtime
