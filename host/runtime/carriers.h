#pragma once
// The two carriers that run an App: the desktop window and the loopback HTTP server.

namespace zelvano::runtime {

class App;

/// Opens the GTK window and runs its loop until the process ends; returns the exit code.
int run_window_carrier(App& app);
/// Serves the page on 127.0.0.1 and runs until the process ends; returns the exit code.
int run_serve_carrier(App& app);
/// True when a display is available for the window carrier.
bool display_available();

}  // namespace zelvano::runtime
