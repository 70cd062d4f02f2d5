// The MIDI service as the page reaches it: through the access check, with the loopback ports
// of the test option, and without any sequencer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "context/application_context.h"
#include "runtime/app.h"
#include "runtime/asset_table.h"
#include "runtime/headless_window.h"
#include "runtime/services/core_services.h"

namespace zelvano::runtime {
namespace {

namespace fs = std::filesystem;

/// The headless window, keeping every event the page would hear.
class RecordingWindow : public HeadlessWindow {
 public:
  using HeadlessWindow::HeadlessWindow;
  void deliver_event(const std::string& name, const nlohmann::json& payload) override {
    // The lock keeps the list whole if an event arrives on another thread while the test reads it.
    std::lock_guard lock(mutex_);
    events_.push_back({{"event", name}, {"payload", payload}});
  }
  // Returns a copy, so the caller can go through it without holding the lock.
  std::vector<nlohmann::json> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<nlohmann::json> events_;
};

const AssetTable& no_assets() {
  // Static, so the reference stays valid for as long as any application built on it.
  static const AssetTable assets{std::span<const AssetEntry>{}};
  return assets;
}

class MidiServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    temp_ = fs::temp_directory_path() /
            ("zelvano-midi-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(temp_);
    ::setenv("XDG_DATA_HOME", temp_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(temp_); }

  // Not part of SetUp, because each test chooses the loopback ports and one must change the
  // environment first. The window is built on the finished app, so it can be attached only
  // afterwards.
  void start(bool loopback) {
    Builder builder;
    builder.plugin(make_midi_service());
    LaunchOptions options;
    options.mode = LaunchMode::Serve;
    options.midi_loopback = loopback;
    app_ = builder.build(context::build_application_context(no_assets()), options);
    window_ = std::make_unique<RecordingWindow>(*app_);
    app_->attach_window(window_.get());
  }

  // Turns the asynchronous reply into a return value. The callback refers to the local promise,
  // which is still there because get() waits for the answer. A command that never answers would
  // block the test here.
  Reply call(const std::string& name, const std::string& args, Caller caller = {}) {
    std::promise<Reply> answered;
    PageCall page_call{name, {}, caller};
    page_call.payload.value = nlohmann::json::parse(args);
    app_->invoke(std::move(page_call), [&](Reply reply) { answered.set_value(reply); });
    return answered.get_future().get();
  }

  fs::path temp_;
  std::unique_ptr<App> app_;
  // Declared after app_ and so destroyed before it, while the app it was built on still exists.
  std::unique_ptr<RecordingWindow> window_;
};

TEST_F(MidiServiceTest, LoopbackListsOnePairAndReturnsWhatIsSentInOrder) {
  start(true);
  EXPECT_EQ(call("midi|list_ports", "{}").body(),
            R"({"inputs":[{"id":"loopback-in","name":"Zelvano Loopback In"}],)"
            R"("outputs":[{"id":"loopback-out","name":"Zelvano Loopback Out"}]})");

  // The third byte numbers the messages from 0 to 19, so a lost, repeated or reordered one shows
  // up at its index.
  for (int value = 0; value < 20; ++value) {
    const Reply sent = call(
        "midi|send", R"({"port":"loopback-out","data":[176,7,)" + std::to_string(value) + "]}");
    ASSERT_TRUE(sent.ok()) << sent.error_text();
  }
  // Read without waiting: a message must have come back by the time its send is answered. It
  // leaves through loopback-out and is reported under loopback-in.
  const auto events = window_->events();
  ASSERT_EQ(events.size(), 20u);
  for (int value = 0; value < 20; ++value) {
    EXPECT_EQ(events[value].dump(), R"({"event":"midi://message","payload":{"data":[176,7,)" +
                                        std::to_string(value) + R"(],"port":"loopback-in"}})");
  }
}

TEST_F(MidiServiceTest, RefusesBadSendsAndDeliversNothingForThem) {
  start(true);
  // The four-byte message starting with 240 is refused for its length, and its three-byte form for
  // its status, so the length limit is checked first. The port loopback-in exists, but as an input
  // it takes no messages.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"port":"loopback-in","data":[144,36,100]})",
       "no MIDI output took the message: loopback-in"},
      {R"({"port":"20:0","data":[144,36,100]})", "no MIDI output took the message: 20:0"},
      {R"({"data":[144,36,100]})", "missing required argument `port`"},
      {R"({"port":"loopback-out"})", "`data` must be a list of bytes"},
      {R"({"port":"loopback-out","data":[240,1,2,247]})",
       "a MIDI message holds at most 3 bytes, not 4"},
      {R"({"port":"loopback-out","data":[240,1,247]})", "status byte 240 is not offered"},
      {R"({"port":"loopback-out","data":[144,36,128]})", "data byte 128 is above 127"},
  };
  for (const auto& [args, text] : refused) {
    EXPECT_EQ(call("midi|send", args).error_text(), text) << args;
  }
  EXPECT_TRUE(window_->events().empty());
}

TEST_F(MidiServiceTest, IsCheckedByThePermissionTable) {
  start(true);
  // The same send succeeds for the default caller, so only the window label can be the reason. The
  // call below changes only the origin, and midi|open is refused even for the default caller.
  const Reply other_window =
      call("midi|send", R"({"port":"loopback-out","data":[144,36,1]})", {.window_label = "other"});
  EXPECT_EQ(other_window.error_text(), "Command midi|send not allowed by ACL");
  const Reply remote = call("midi|list_ports", "{}", {.local_origin = false});
  EXPECT_EQ(remote.error_text(), "Command midi|list_ports not allowed by ACL");
  EXPECT_EQ(call("midi|open", "{}").error_text(), "Command midi|open not allowed by ACL");
  EXPECT_TRUE(window_->events().empty());
}

TEST_F(MidiServiceTest, WithoutASequencerEveryCallSaysSoAndTheHostCarriesOn) {
  // A configuration that names no sequencer: the same answer on any machine.
  const fs::path config = temp_ / "asound.conf";
  // The empty file must be there and named in the environment before start(), so that it is in
  // place whenever the service first looks for a sequencer.
  std::ofstream(config) << "";
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  start(false);
  // The second round shows that the failure is stable: listing and sending again give one and the
  // same text. Only its beginning is fixed, since the reason in parentheses may differ.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Reply listed = call("midi|list_ports", "{}");
    EXPECT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error_text().starts_with("MIDI is not available (no ALSA sequencer: "))
        << listed.error_text();
    EXPECT_EQ(call("midi|send", R"({"port":"14:0","data":[144,36,1]})").error_text(),
              listed.error_text());
  }
  // The other services still answer.
  EXPECT_TRUE(call("window|is_visible", R"({"label":"main"})").ok());
}

}  // namespace
}  // namespace zelvano::runtime
