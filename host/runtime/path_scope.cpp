#include "runtime/path_scope.h"

#include <string_view>
#include <system_error>

namespace zelvano::runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppDataVariable = "$APPDATA";
constexpr std::string_view kRecursiveSuffix = "/**";
constexpr std::string_view kDirectSuffix = "/*";
// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// How many components `path` lies below `base`; nullopt when it is not at or below it.
// Both are normalised, so a component-wise prefix is containment ("/a/bc" is not in "/a/b").
std::optional<std::size_t> depth_below(const fs::path& base, const fs::path& path) {
  auto path_it = path.begin();
  for (const auto& part : base) {
    if (part.empty()) continue;
    if (path_it == path.end() || *path_it != part) return std::nullopt;
    ++path_it;
  }
  std::size_t depth = 0;
  for (; path_it != path.end(); ++path_it) {
    if (!path_it->empty()) ++depth;
  }
  return depth;
}

// weakly_canonical leaves a dangling link at the end of the existing part unresolved, yet
// creating a file through it writes to its target. Returns the first such link with the
// components after it, if any.
struct DanglingLink {
  fs::path link;
  fs::path rest;
};
std::optional<DanglingLink> find_dangling_link(const fs::path& resolved) {
  fs::path prefix;
  for (auto it = resolved.begin(); it != resolved.end(); ++it) {
    const fs::path candidate = prefix / *it;
    std::error_code error;
    const auto status = fs::symlink_status(candidate, error);
    if (error || !fs::exists(status)) return std::nullopt;
    if (fs::is_symlink(status)) {
      fs::path rest;
      for (auto after = std::next(it); after != resolved.end(); ++after) rest /= *after;
      return DanglingLink{candidate, rest};
    }
    prefix = candidate;
  }
  return std::nullopt;
}

fs::path without_trailing_separator(fs::path path) {
  if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
  return path;
}

std::optional<std::string> scope_entry_pattern(const nlohmann::json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_object()) {
    const auto path = entry.find("path");
    if (path != entry.end() && path->is_string()) return path->get<std::string>();
  }
  return std::nullopt;
}

std::vector<std::string> patterns_of(const AccessGrant& grant,
                                     std::vector<nlohmann::json> context::Scope::*list) {
  std::vector<std::string> patterns;
  const auto add = [&](const context::Scope* scope) {
    if (!scope) return;
    for (const auto& entry : scope->*list) {
      if (auto pattern = scope_entry_pattern(entry)) patterns.push_back(std::move(*pattern));
    }
  };
  add(grant.global_scope);
  for (const auto* scope : grant.command_scopes) add(scope);
  return patterns;
}

}  // namespace

fs::path normalize_path(const fs::path& raw) {
  if (raw.empty()) return {};
  std::error_code error;
  fs::path path = fs::absolute(raw, error);
  if (error) return {};
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return {};
    const auto dangling = find_dangling_link(resolved);
    if (!dangling) return without_trailing_separator(resolved);
    const fs::path target = fs::read_symlink(dangling->link, error);
    if (error) return {};
    path = (target.is_absolute() ? target : dangling->link.parent_path() / target) / dangling->rest;
  }
  return {};  // a loop of dangling links: nothing sensible to check
}

bool scope_pattern_matches(const std::string& pattern, const fs::path& app_data_dir,
                           const fs::path& normalized) {
  if (normalized.empty() || app_data_dir.empty()) return false;
  std::string_view rest(pattern);
  if (!rest.starts_with(kAppDataVariable)) return false;  // no other folder is given to the page
  rest.remove_prefix(kAppDataVariable.size());

  enum class Reach { Self, DirectEntries, Recursive } reach = Reach::Self;
  if (rest.ends_with(kRecursiveSuffix)) {
    reach = Reach::Recursive;
    rest.remove_suffix(kRecursiveSuffix.size());
  } else if (rest.ends_with(kDirectSuffix)) {
    reach = Reach::DirectEntries;
    rest.remove_suffix(kDirectSuffix.size());
  }
  // Only a plain sub-folder may sit between the variable and the suffix; a pattern with other
  // wildcards or a glued name ("$APPDATAX") grants nothing rather than too much.
  if (!rest.empty() && rest.front() != '/') return false;
  if (rest.find_first_of("*?[") != std::string_view::npos) return false;

  const fs::path base = without_trailing_separator(
      (app_data_dir / fs::path(rest).relative_path()).lexically_normal());
  const auto depth = depth_below(base, normalized);
  if (!depth) return false;
  switch (reach) {
    case Reach::Self:
      return *depth == 0;
    case Reach::DirectEntries:
      return *depth == 1;
    case Reach::Recursive:
      return *depth >= 1;
  }
  return false;
}

void RuntimeFileScope::add_file(const fs::path& path) {
  const fs::path normalized = normalize_path(path);
  if (normalized.empty()) return;
  std::lock_guard lock(mutex_);
  entries_.push_back({normalized, Entry::Reach::File});
}

void RuntimeFileScope::add_directory(const fs::path& path, bool recursive) {
  const fs::path normalized = normalize_path(path);
  if (normalized.empty()) return;
  std::lock_guard lock(mutex_);
  entries_.push_back(
      {normalized, recursive ? Entry::Reach::Recursive : Entry::Reach::DirectEntries});
}

bool RuntimeFileScope::allows(const fs::path& normalized) const {
  if (normalized.empty()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    const auto depth = depth_below(entry.path, normalized);
    if (!depth) continue;
    switch (entry.reach) {
      case Entry::Reach::File:
        if (*depth == 0) return true;
        break;
      case Entry::Reach::DirectEntries:
        if (*depth <= 1) return true;
        break;
      case Entry::Reach::Recursive:
        return true;
    }
  }
  return false;
}

bool is_plain_absolute_path(std::string_view raw_path) {
  return raw_path.starts_with('/') && raw_path.find('\0') == std::string_view::npos;
}

std::optional<fs::path> check_path(const AccessGrant& grant, const RuntimeFileScope& runtime_scope,
                                   const fs::path& app_data_dir, const std::string& raw_path) {
  if (!is_plain_absolute_path(raw_path)) return std::nullopt;
  const fs::path normalized = normalize_path(raw_path);
  if (normalized.empty()) return std::nullopt;
  // Paths are compared after their links are resolved, so the folder must be too.
  const fs::path app_data = normalize_path(app_data_dir);
  const auto matches_any = [&](const std::vector<std::string>& patterns) {
    for (const auto& pattern : patterns) {
      if (scope_pattern_matches(pattern, app_data, normalized)) return true;
    }
    return false;
  };
  if (matches_any(patterns_of(grant, &context::Scope::deny))) return std::nullopt;
  if (matches_any(patterns_of(grant, &context::Scope::allow)) || runtime_scope.allows(normalized)) {
    return normalized;
  }
  return std::nullopt;
}

std::string forbidden_path_text(const std::string& raw_path) {
  return "forbidden path: " + raw_path;
}

}  // namespace zelvano::runtime
