/*
 * Gathers the fixed settings, permission data, icon and asset table into one context. An exception
 * from a make_ function passes through, so the caller then gets no context.
 */
#include "context/application_context.h"

#include "context/app_config.h"
#include "context/permission_catalogue.h"
#include "context/permission_table.h"
#include "context/window_icon.h"

namespace zelvano::context {

ApplicationContext build_application_context(const runtime::AssetTable& assets) {
  ApplicationContext context;
  context.identity = make_identity();
  context.window = make_main_window();
  context.security = make_security_config();
  context.build = make_build_config();
  context.bundle_icons = make_bundle_icons();
  context.updater = make_updater_config();
  context.package = make_package_info();
  context.catalogue = build_permission_catalogue();
  // Needs the catalogue filled in the line above.
  context.permissions = resolve_permission_table(context.catalogue);
  context.default_window_icon = draw_default_window_icon();
  // Keeps only the address, so the table must outlive the context.
  context.assets = &assets;
  return context;
}

}  // namespace zelvano::context
