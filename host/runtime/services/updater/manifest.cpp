/*
 * Turns the text of an update manifest into an offer, no offer or an error, and supplies the
 * version order that decides between them. read_update_offer parses the JSON and checks the
 * version and the descriptive texts first; is_newer_version then decides whether the platform
 * entry is looked at, so a manifest with nothing later to offer is accepted without one.
 * compare_versions takes the numeric fields from the context parser and works out the pre-release
 * part here, from the text itself. Nothing is kept between calls.
 */
#include "runtime/services/updater/manifest.h"

#include <sys/utsname.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "context/app_config.h"

namespace zelvano::runtime::updater {

namespace {

std::string_view strip_v(std::string_view version) {
  if (!version.empty() && (version.front() == 'v' || version.front() == 'V')) {
    version.remove_prefix(1);
  }
  return version;
}

// Empty pieces are kept: "a..b" gives three parts, and an empty text gives one empty part.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int compare_numeric_text(std::string_view left, std::string_view right) {
  // Numeric identifiers carry no leading zeros, so the longer one is the larger.
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  // At equal length, text order is numeric order: 9 against 10 was settled by length above, 12
  // against 15 is settled here.
  const int order = left.compare(right);
  return (order > 0) - (order < 0);
}

/// Pre-release order: none above any; identifiers compared one by one, numbers numerically
/// and below words.
int compare_pre_release(std::string_view left, std::string_view right) {
  // A release has no pre-release text and ranks higher: 1.2.0 against 1.2.0-rc.1 gives 1 - 0 = 1,
  // and two releases give 0.
  if (left.empty() || right.empty()) return left.empty() - right.empty();
  const auto a = split_dots(left), b = split_dots(right);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const bool a_number = all_digits(a[i]), b_number = all_digits(b[i]);
    int order = 0;
    if (a_number && b_number) {
      order = compare_numeric_text(a[i], b[i]);
    } else if (a_number != b_number) {
      order = a_number ? -1 : 1;
    } else {
      const int text_order = a[i].compare(b[i]);
      order = (text_order > 0) - (text_order < 0);
    }
    if (order != 0) return order;
  }
  // All shared identifiers are equal here, so the longer list is the later one: rc.1 sorts above
  // rc.
  return (a.size() > b.size()) - (a.size() < b.size());
}

std::string_view pre_release_of(std::string_view version) {
  // Build metadata is cut first because it may hold a dash of its own: 1.0.0+a-b has no
  // pre-release, while 1.0.0-rc.1+5 gives rc.1.
  version = version.substr(0, version.find('+'));
  const auto dash = version.find('-');
  return dash == std::string_view::npos ? std::string_view() : version.substr(dash + 1);
}

// The pointer refers into `object`, so it must not outlive that document; null means the key is
// absent.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

ManifestResult failure(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

std::string platform_key() {
  utsname machine{};
  uname(&machine);
  return std::string("linux-") + machine.machine;
}

std::optional<int> compare_versions(std::string_view left, std::string_view right) {
  left = strip_v(left);
  right = strip_v(right);
  const auto a = context::parse_semantic_version(left);
  const auto b = context::parse_semantic_version(right);
  if (!a || !b) return std::nullopt;
  for (auto [x, y] : {std::pair{a->major, b->major}, std::pair{a->minor, b->minor},
                      std::pair{a->patch, b->patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  return compare_pre_release(pre_release_of(left), pre_release_of(right));
}

// When either side is not a version there is no order, and that counts as not newer.
bool is_newer_version(std::string_view offered, std::string_view current) {
  const auto order = compare_versions(offered, current);
  return order && *order > 0;
}

bool is_https_address(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  // The size check must come first, since std::equal reads eight characters of `address`; being
  // strict, it also refuses a scheme with nothing after it.
  return address.size() > kScheme.size() &&
         std::equal(kScheme.begin(), kScheme.end(), address.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

ManifestResult read_update_offer(std::string_view text, std::string_view platform,
                                 std::string_view current) {
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // turns into an error result.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    return failure("the update manifest is not a valid JSON object");
  }
  const auto* version = member(json, "version");
  if (!version || !version->is_string() ||
      !context::parse_semantic_version(strip_v(version->get_ref<const std::string&>()))) {
    return failure("the update manifest has no valid `version`");
  }
  ReleaseManifest manifest;
  manifest.version = std::string(strip_v(version->get_ref<const std::string&>()));
  for (auto [key, target] :
       {std::pair{"notes", &manifest.notes}, std::pair{"pub_date", &manifest.pub_date}}) {
    // An absent or null member leaves its text empty; another type is an error even when the
    // version turns out not to be newer.
    const auto* value = member(json, key);
    if (value && !value->is_null() && !value->is_string()) {
      return failure(std::string("the update manifest's `") + key + "` is not text");
    }
    if (value && value->is_string()) *target = value->get<std::string>();
  }
  // An empty result has neither update nor error, so ok() is true and the caller sees that there
  // is nothing to install.
  if (!is_newer_version(manifest.version, current)) return {};
  const auto* platforms = member(json, "platforms");
  if (!platforms || !platforms->is_object()) {
    return failure("the update manifest has no `platforms`");
  }
  // A string_view need not end in a null character, hence the copy; the temporary lives until the
  // lookup has returned.
  const auto* entry = member(*platforms, std::string(platform).c_str());
  if (!entry || !entry->is_object()) {
    return failure("the update manifest offers no package for " + std::string(platform));
  }
  const auto* url = member(*entry, "url");
  const auto* signature = member(*entry, "signature");
  if (!url || !url->is_string() || url->get_ref<const std::string&>().empty()) {
    return failure("the update manifest gives no package address for " + std::string(platform));
  }
  if (!signature || !signature->is_string() || signature->get_ref<const std::string&>().empty()) {
    return failure("the update manifest gives no signature for " + std::string(platform));
  }
  manifest.url = url->get<std::string>();
  manifest.signature = signature->get<std::string>();
  if (!is_https_address(manifest.url)) {
    return failure("the update package address is not HTTPS: " + manifest.url);
  }
  return {std::move(manifest), {}};
}

}  // namespace zelvano::runtime::updater
