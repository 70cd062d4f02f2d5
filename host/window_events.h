#pragma once
// The window never closes on a close request: the page is asked first.

#include "runtime/app.h"

namespace zelvano {

/// The event the page answers with its exit confirmation.
inline constexpr const char* kCloseRequestedEvent =
    ZELVANO_CLOSE_REQUESTED_EVENT;  // app-facts.json

/// Cancels every close request and tells the page; other window events are ignored.
void handle_window_event(runtime::App& app, runtime::WindowEvent& event);

}  // namespace zelvano
