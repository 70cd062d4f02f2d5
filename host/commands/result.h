#pragma once
// What a command body gives back: its value, or the text the page's call is rejected with.

#include <string>
#include <variant>

namespace zelvano::commands {

/// A rejection text, passed to the page unchanged.
struct Failure {
  std::string text;
};

/// A body's value or its rejection text.
template <typename T>
using Result = std::variant<T, Failure>;

/// The rejection of a result, or nullptr when it holds a value.
template <typename T>
const Failure* failure_of(const Result<T>& result) {
  return std::get_if<Failure>(&result);
}

}  // namespace zelvano::commands
