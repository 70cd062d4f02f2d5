// The updater's manifest reading, version order, package signatures and install swap. Keys are
// made by the minisign tool itself, so the format is checked against the real thing.

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/services/updater/install.h"
#include "runtime/services/updater/manifest.h"
#include "runtime/services/updater/signature.h"

namespace zelvano::runtime::updater {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, which then fails the caller's comparison.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string base64(const std::string& text) {
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure. It may therefore be called on each use.
  if (sodium_init() < 0) return {};
  // The length macro counts the terminating zero that sodium writes, and the resize below cuts it
  // off again. For "nonsense", 8 bytes make 12 characters, so the buffer has 13 and the result 12.
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// The command goes through the shell, so redirections in it work. A failure ends only this helper;
// the test is marked as failed but continues.
void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zelvano-updater-XXXXXX").string();
    // mkdtemp fills in the X's inside the string it is given, so it needs a writable buffer and
    // not a literal. It creates the folder with access for its owner alone, which matters to the
    // test that changes user.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// --- manifest and versions ---------------------------------------------------------------

TEST(VersionOrder, ComparesAsSemanticVersions) {
  struct Case {
    const char* left;
    const char* right;
    // The sign of left against right: 1 when left is newer, 0 when equal, -1 when older.
    int order;
  };
  // Parts compare as numbers, so 1.1.10 is above 1.1.9 and beta.2 below beta.11. A pre-release
  // ranks below its release, a numeric identifier below a word, and a shorter list below a longer
  // one that starts the same. A leading v and build data after the plus do not count.
  const Case cases[] = {
      {"1.1.4", "1.1.4", 0},
      {"1.1.5", "1.1.4", 1},
      {"1.2.0", "1.1.9", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.1.10", "1.1.9", 1},
      {"v1.2.0", "1.2.0", 0},
      {"1.2.0-beta", "1.2.0", -1},
      {"1.2.0-alpha", "1.2.0-beta", -1},
      {"1.2.0-beta.2", "1.2.0-beta.11", -1},
      {"1.2.0-1", "1.2.0-alpha", -1},
      {"1.2.0-beta", "1.2.0-beta.1", -1},
      {"1.2.0+build.5", "1.2.0", 0},
      {"1.1.3", "1.1.4", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_versions(c.left, c.right), c.order) << c.left << " vs " << c.right;
    // Swapping the sides must flip the sign, which catches a rule applied to only one of them.
    EXPECT_EQ(compare_versions(c.right, c.left), -c.order) << c.right << " vs " << c.left;
  }
  // A missing part, a letter, a leading zero and a bare word have no place in the order: the
  // comparison gives no value, and such a version does not count as newer.
  for (const char* bad : {"", "1.2", "1.2.x", "01.2.3", "latest"}) {
    EXPECT_EQ(compare_versions(bad, "1.1.4"), std::nullopt) << bad;
    EXPECT_FALSE(is_newer_version(bad, "1.1.4")) << bad;
  }
}

TEST(UpdateManifest, ReadsTheOfferForThisPlatform) {
  const std::string entry = R"({"url": "https://example.test/z.tar.gz", "signature": "c2ln"})";
  // The platforms text is pasted in as raw JSON, so a case can leave out or damage an entry while
  // the rest of the manifest stays valid.
  auto manifest = [&](const std::string& version, const std::string& platforms) {
    return R"({"version": ")" + version + R"(", "notes": "Faster pads", "pub_date": "2026-12-01",
               "platforms": )" +
           platforms + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> offered;  // version of the update, if one
    std::string error;                   // part of the error text, if a failure
  };
  // The version is judged before the platform: 1.0.0 with no platforms at all is simply no update,
  // while 1.2.0 without an entry for linux-test is an error. The running version is 1.1.4, so
  // 1.1.4-rc.1 counts as older. An accepted v1.1.5 is handed on as 1.1.5.
  const std::vector<Case> cases = {
      {"newer", manifest("1.2.0", R"({"linux-test": )" + entry + "}"), "1.2.0", ""},
      {"leading v", manifest("v1.1.5", R"({"linux-test": )" + entry + "}"), "1.1.5", ""},
      {"same version", manifest("1.1.4", R"({"linux-test": )" + entry + "}"), std::nullopt, ""},
      {"older version", manifest("1.0.0", "{}"), std::nullopt, ""},
      {"pre-release of the same", manifest("1.1.4-rc.1", "{}"), std::nullopt, ""},
      {"not JSON", "{\"version\": \"1.2.0\",", std::nullopt, "not a valid JSON object"},
      {"array", "[]", std::nullopt, "not a valid JSON object"},
      {"no version", R"({"platforms": {}})", std::nullopt, "no valid `version`"},
      {"bad version", manifest("one", "{}"), std::nullopt, "no valid `version`"},
      {"no platform", manifest("1.2.0", R"({"windows-x86_64": )" + entry + "}"), std::nullopt,
       "no package for linux-test"},
      {"no signature",
       manifest("1.2.0", R"({"linux-test": {"url": "https://example.test/z.tar.gz"}})"),
       std::nullopt, "no signature"},
      {"plain http",
       manifest("1.2.0",
                R"({"linux-test": {"url": "http://example.test/z", "signature": "c2ln"}})"),
       std::nullopt, "not HTTPS"},
      {"notes not text",
       R"({"version": "1.2.0", "notes": 5, "platforms": {"linux-test": )" + entry + "}}",
       std::nullopt, "`notes` is not text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = read_update_offer(c.text, "linux-test", "1.1.4");
    // There are three outcomes: an error without an update, neither of the two when nothing newer
    // is offered, and an update with an empty error.
    if (!c.error.empty()) {
      EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
      EXPECT_FALSE(result.update);
      continue;
    }
    EXPECT_EQ(result.error, "");
    // Fatal, because the checks below dereference the update whenever the case expects one.
    ASSERT_EQ(result.update.has_value(), c.offered.has_value());
    if (c.offered) {
      EXPECT_EQ(result.update->version, *c.offered);
      EXPECT_EQ(result.update->notes, "Faster pads");
      EXPECT_EQ(result.update->url, "https://example.test/z.tar.gz");
      EXPECT_EQ(result.update->signature, "c2ln");
    }
  }
}

TEST(UpdateManifest, PlatformKeyNamesThisMachine) {
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // key begins with "linux-". The next check wants something after those six characters.
  EXPECT_EQ(platform_key().rfind("linux-", 0), 0u);
  EXPECT_GT(platform_key().size(), 6u);
}

// --- signatures ----------------------------------------------------------------------------

/// A minisign key pair and a signed package in a temporary folder.
class SignedPackage : public ::testing::Test {
 protected:
  // The keys must exist before anything can be signed. "other" signs nothing; it is a well-formed
  // key that simply did not make the signature.
  void SetUp() override {
    make_key("key");
    make_key("other");
    package_ = dir_.path() / "package.tar.gz";
    write_text(package_, "the new program, compressed");
    signature_ = sign(package_, "key");
  }

  void make_key(const std::string& name) {
    // -W makes the secret key without a password, so neither this step nor the signing stops to
    // ask for one.
    run("minisign -G -W -f -p " + (dir_.path() / (name + ".pub")).string() + " -s " +
        (dir_.path() / (name + ".key")).string() + " >/dev/null");
  }
  /// The configured form of a public key: base64 of the whole key file.
  std::string public_key(const std::string& name) {
    return base64(read_text(dir_.path() / (name + ".pub")));
  }
  /// The manifest's form of a signature: base64 of the whole signature file.
  std::string sign(const fs::path& file, const std::string& key) {
    // The signature file stays next to the package, and the test of the changed comment reads it
    // from there.
    const fs::path signature_file = file.string() + ".minisig";
    // -t sets the trusted comment, a line of the signature file covered by a signature of its own.
    // A later test searches for this exact text.
    run("minisign -S -s " + (dir_.path() / (key + ".key")).string() + " -m " + file.string() +
        " -x " + signature_file.string() + " -t 'zelvano 1.2.0' >/dev/null");
    return base64(read_text(signature_file));
  }

  TempDir dir_;
  fs::path package_;
  std::string signature_;
};

TEST_F(SignedPackage, AcceptsTheSignedPackage) {
  // An empty text means accepted; any other is the reason for the refusal.
  EXPECT_EQ(verify_package(package_, signature_, public_key("key")), "");
  // Takes no package, so a signature made with another key can be recognised from the signature
  // alone.
  EXPECT_EQ(signature_key_mismatch(signature_, public_key("key")), "");
}

TEST_F(SignedPackage, RefusesEveryPackageThatDoesNotVerify) {
  const fs::path tampered = dir_.path() / "tampered.tar.gz";
  // One added byte is enough: the signature covers the whole content.
  write_text(tampered, read_text(package_) + "!");
  // The trusted comment is signed too: changing it must break the signature.
  auto lines = read_text(dir_.path() / "package.tar.gz.minisig");
  const auto comment = lines.find("zelvano 1.2.0");
  ASSERT_NE(comment, std::string::npos);
  // Both comments are 13 characters long, so only the text changes and the layout of the signature
  // file stays intact. The package's own signature still holds, which leaves the comment's
  // signature to catch the change.
  const std::string changed_comment = base64(lines.replace(comment, 13, "zelvano 9.9.9"));
  struct Case {
    const char* name;
    fs::path package;
    std::string signature;
    std::string key;
    std::string error;
  };
  // Each case breaks one input and leaves the others valid, so the error can be tied to its cause.
  // A signature from another key is reported as such and not as a damaged package.
  const std::vector<Case> cases = {
      {"tampered package", tampered, signature_, public_key("key"), "does not verify"},
      {"wrong key", package_, signature_, public_key("other"), "different key"},
      {"missing signature", package_, "", public_key("key"), "not a valid minisign signature"},
      {"signature of garbage", package_, base64("not a signature"), public_key("key"),
       "not a valid minisign signature"},
      {"changed trusted comment", package_, changed_comment, public_key("key"),
       "trusted comment does not verify"},
      {"broken configured key", package_, signature_, base64("nonsense"),
       "public key is not a valid"},
      {"missing package", dir_.path() / "absent", signature_, public_key("key"),
       "could not be read"},
  };
  for (const auto& c : cases) {
    const std::string error = verify_package(c.package, c.signature, c.key);
    // An accepted package returns an empty text, in which no fragment is found, so wrongly
    // accepting one fails here too.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_NE(signature_key_mismatch(signature_, public_key("other")), "");
}

// --- install swap --------------------------------------------------------------------------

/// An installation folder holding an "old" program, beside which packages are made.
class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    // "apps" holds nothing but this installation, so anything an install leaves beside it can be
    // spotted.
    install_ = dir_.path() / "apps" / "zelvano";
    fs::create_directories(install_);
    write_program(install_ / "zelvano", "old");
    write_text(install_ / "notes.txt", "old notes");
    write_text(install_ / kInstallationList, "zelvano\nnotes.txt\n");  // as an install left it
    // The tests fill this folder with what the package should contain. It starts empty, so a test
    // that adds no program packs none.
    fs::create_directories(dir_.path() / "tree");
  }

  static void write_program(const fs::path& file, const std::string& marker) {
    // The marker tells the old program from the new one when the file is read back; the script
    // itself is not run.
    write_text(file, "#!/bin/sh\necho " + marker + "\n");
    // Sets the whole mode to 0744, so any special bits have to be added after this call.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  /// Packs the folder "tree" as a package.
  fs::path pack() {
    const fs::path package = dir_.path() / "package.tar.gz";
    // -C with "." stores the paths relative to the tree, so the program sits at the top of the
    // archive. The package is written outside "apps" and does not disturb the check for leftovers.
    // Packing again replaces the earlier package.
    run("tar -czf " + package.string() + " -C " + (dir_.path() / "tree").string() + " .");
    return package;
  }
  void expect_old_installation_intact() {
    EXPECT_EQ(read_text(install_ / "zelvano"), "#!/bin/sh\necho old\n");
    EXPECT_EQ(read_text(install_ / "notes.txt"), "old notes");
    expect_nothing_left_beside();
  }
  void expect_nothing_left_beside() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    // Only the installation folder itself may remain: a staging folder or a backup of the old tree
    // next to it would add a second name.
    EXPECT_EQ(names, std::vector<std::string>{"zelvano"});
  }

  TempDir dir_;
  fs::path install_;
};

TEST_F(Installation, SwapsTheNewInstallationIn) {
  write_program(dir_.path() / "tree" / "zelvano", "new");
  fs::create_directories(dir_.path() / "tree" / "share");
  write_text(dir_.path() / "tree" / "share" / "logo.png", "png");
  // The second argument is the path of the program; the folder that contains it is what gets
  // replaced.
  const auto result = install_package(pack(), install_ / "zelvano");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(read_text(install_ / "zelvano"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(read_text(install_ / "share" / "logo.png"), "png");
  EXPECT_FALSE(fs::exists(install_ / "notes.txt"));  // the old tree is gone, not merged
  // The program must still be executable after packing and unpacking, or the updated installation
  // could not start.
  EXPECT_NE(fs::status(install_ / "zelvano").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  expect_nothing_left_beside();

  // The list the install wrote lets the next update replace what this one brought.
  write_text(dir_.path() / "tree" / "share" / "logo.png", "png 2");
  // The first install brought share/logo.png, which the list written in SetUp does not name. If
  // the new list left it out, this second install would take the file for a foreign one and
  // refuse.
  const auto again = install_package(pack(), install_ / "zelvano");
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(read_text(install_ / "share" / "logo.png"), "png 2");
  expect_nothing_left_beside();
}

TEST_F(Installation, NeverTouchesFilesThatAreNotPartOfTheInstallation) {
  // The program run from a folder the operator keeps other things in (Downloads, Desktop).
  write_program(dir_.path() / "tree" / "zelvano", "new");
  const fs::path package = pack();
  struct Case {
    const char* name;
    bool with_list;
  };
  for (const Case c : {Case{"a folder with no installation list", false},
                       Case{"a file the installation list does not name", true}}) {
    SCOPED_TRACE(c.name);
    if (!c.with_list) fs::remove(install_ / kInstallationList);
    write_text(install_ / "thesis.odt", "the operator's work");
    fs::create_directories(install_ / "shows");
    write_text(install_ / "shows" / "gala.json", "{}");

    // The package is a valid one, so the refusal comes from what the folder holds and not from
    // what would be installed.
    const auto result = install_package(package, install_ / "zelvano");
    EXPECT_NE(result.error.find("holds files that are not part of the installation"),
              std::string::npos)
        << result.error;
    // The message names a file that is in the way, so the operator can tell what to move.
    EXPECT_NE(result.error.find("thesis.odt"), std::string::npos) << result.error;
    EXPECT_EQ(read_text(install_ / "thesis.odt"), "the operator's work");
    EXPECT_EQ(read_text(install_ / "shows" / "gala.json"), "{}");
    // A refusal must come before anything is changed: the old program and its notes are still in
    // place.
    expect_old_installation_intact();
  }
}

TEST_F(Installation, DropsSetIdBitsOfThePackagesFiles) {
  write_program(dir_.path() / "tree" / "zelvano", "new");
  fs::create_directories(dir_.path() / "tree" / "libexec");
  write_program(dir_.path() / "tree" / "libexec" / "helper", "helper");
  // 04755 sets the set-user-ID bit and 02755 the set-group-ID bit, which on a folder makes new
  // entries take over its group. They are set after write_program, which would clear them again.
  chmod((dir_.path() / "tree" / "zelvano").c_str(), 04755);
  chmod((dir_.path() / "tree" / "libexec" / "helper").c_str(), 02755);
  chmod((dir_.path() / "tree" / "libexec").c_str(), 02755);
  const auto result = install_package(pack(), install_ / "zelvano");
  ASSERT_TRUE(result.ok()) << result.error;
  for (const auto& path :
       {install_ / "zelvano", install_ / "libexec", install_ / "libexec" / "helper"}) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    // Only the special bits have to go. The next check makes sure the ordinary execute bit
    // survives, without which the program could not run nor the folder be entered.
    EXPECT_EQ(info.st_mode & (S_ISUID | S_ISGID), 0u) << path;
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << path;
  }
}

TEST_F(Installation, LeavesTheOldInstallationIntactWhenThePackageIsUnusable) {
  const fs::path garbage = dir_.path() / "garbage.tar.gz";
  // The first of two failures: the bytes are no archive at all, so unpacking itself fails.
  write_text(garbage, "this is not an archive");
  auto result = install_package(garbage, install_ / "zelvano");
  EXPECT_NE(result.error.find("could not be unpacked"), std::string::npos) << result.error;
  expect_old_installation_intact();

  // The second failure comes later: the archive unpacks well but lacks the program, so the content
  // has to be checked before the old tree is given up.
  write_text(dir_.path() / "tree" / "readme", "no program here");
  result = install_package(pack(), install_ / "zelvano");
  EXPECT_NE(result.error.find("holds no zelvano program"), std::string::npos) << result.error;
  expect_old_installation_intact();
}

TEST_F(Installation, RefusesAnInstallationThatCannotBeWritten) {
  // As an operator whose installation belongs to another user (root, or a package manager):
  // the install runs in a child that drops to "nobody", so this process keeps its rights.
  write_program(dir_.path() / "tree" / "zelvano", "new");
  const fs::path package = pack();
  // The temporary folder starts out closed to other users. 0755 and 0644 let the child reach the
  // installation and read the package but write nowhere, so the refusal can only be about writing.
  for (const auto& path : {dir_.path(), dir_.path() / "apps", install_, package}) {
    chmod(path.c_str(), fs::is_directory(path) ? 0755 : 0644);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to go first, because a process that has given up root may no longer change its
    // group. Exit code 2 sets a failed switch of user apart from a wrong answer, which gives 1.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const auto result = install_package(package, install_ / "zelvano");
    // _exit leaves without running destructors: otherwise the child's copy of dir_ could delete
    // the folder the parent is still going to check. It also keeps the child from carrying on with
    // the test run.
    _exit(result.error.find("cannot be updated: its folder is not writable") != std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  // The parent must wait before it looks at the files, or it could check them while the child is
  // still at work.
  waitpid(child, &status, 0);
  // The exit code has a meaning only when the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_old_installation_intact();
}

}  // namespace
}  // namespace zelvano::runtime::updater
