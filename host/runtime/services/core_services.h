#pragma once
// Services every app has (window, web view, app, event, path, and the declared-only ones),
// and the services the application registers itself.

#include <memory>
#include <vector>

#include "runtime/service.h"

namespace zelvano::runtime {

/// The core services, added by the builder.
std::vector<std::unique_ptr<Service>> make_core_services();

std::unique_ptr<Service> make_window_service();
std::unique_ptr<Service> make_event_service();
std::unique_ptr<Service> make_path_service();
std::unique_ptr<Service> make_app_service();
/// Web view, image, menu, resources and tray: declared, with nothing to offer here.
std::vector<std::unique_ptr<Service>> make_declared_only_services();

/// The services the application registers, in its own order.
std::unique_ptr<Service> make_notification_service();
std::unique_ptr<Service> make_dialog_service();
std::unique_ptr<Service> make_fs_service();
std::unique_ptr<Service> make_shell_service();
std::unique_ptr<Service> make_process_service();
std::unique_ptr<Service> make_updater_service();
/// MIDI ports for the window, whose web view has no MIDI of its own.
std::unique_ptr<Service> make_midi_service();

}  // namespace zelvano::runtime
