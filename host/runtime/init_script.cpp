// The start-up script placed before the page's own scripts: the host object through which
// the page reaches us (its addresses; the page owns listening), and the alert, notification
// and "_blank" link replacements.

#include "runtime/router.h"

namespace zelvano::runtime {

namespace {

// A template, not a finished script: __CONFIG__ must be replaced before it runs. The guard at the
// top makes a second run in the same window do nothing. The internals property is defined without
// writable or configurable, so it cannot be reassigned or deleted, yet its dispatch member stays
// replaceable. A failed call rejects with the response text as a plain string, not an Error.
// Notification permission reads "default" until the host has answered. The click listener runs in
// the capture phase, ahead of handlers on the link itself, and leaves schemes it does not list to
// the default action.
constexpr const char* kInitScript = R"JS(
(function () {
  if (window.__ZELVANO_INTERNALS__) return;
  var config = __CONFIG__;
  var origin = window.location.origin;
  var ipcBase = config.ipcBase || origin + "/__ipc";
  var assetBase = config.assetBase || origin + "/__asset/";

  function call(name, args) {
    return fetch(ipcBase + "/" + encodeURIComponent(name), {
      method: "POST",
      headers: { "Content-Type": "application/json", "Zelvano-Window": "main" },
      body: JSON.stringify(args || {}),
    }).then(function (response) {
      return response.ok ? response.json() : response.text().then(function (text) { throw text; });
    });
  }

  Object.defineProperty(window, "__ZELVANO_INTERNALS__", {
    value: {
      label: "main",
      transport: config.transport,
      ipcBase: ipcBase,
      assetBase: assetBase,
      eventsUrl: config.transport === "serve" ? origin + "/__events" : null,
      // Where the host delivers events. The page's runtime puts its own dispatcher here when
      // it loads; until then nothing listens, so an event goes nowhere.
      dispatch: function () {},
    },
  });

  // A native message box; like the browser's own it shows the text, but the call returns at once.
  window.alert = function (message) {
    call("dialog|message", { message: message === undefined ? "" : String(message) })
      .catch(function (error) { console.error(error); });
  };

  // Notifications are shown by the desktop through the host.
  var permission = "default";
  call("notification|permission_state").then(function (state) { permission = state; },
                                             function () {});
  function HostNotification(title, options) {
    options = options || {};
    this.title = String(title);
    this.body = options.body === undefined ? "" : String(options.body);
    call("notification|notify", { options: { title: this.title, body: this.body } })
      .catch(function (error) { console.error(error); });
  }
  HostNotification.prototype.close = function () {};
  Object.defineProperty(HostNotification, "permission", { get: function () { return permission; } });
  HostNotification.requestPermission = function (callback) {
    return call("notification|request_permission").then(function (state) {
      permission = state;
      if (callback) callback(state);
      return state;
    });
  };
  window.Notification = HostNotification;

  // Links meant for a new window open in the system's handler; the page stays where it is.
  document.addEventListener("click", function (event) {
    var node = event.target;
    var element = node && node.nodeType === 1 ? node : node && node.parentElement;
    var link = element && element.closest ? element.closest("a") : null;
    if (!link || link.target !== "_blank") return;
    var href = link.href || "";
    if (!/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    call("shell|open", { path: href }).catch(function (error) { console.error(error); });
  }, true);
})();
)JS";

}  // namespace

// Fills the template anew on each call from the current transport and endpoints, leaving the
// shared constant untouched.
std::string Router::init_script() const {
  // The keys must match the config fields the script reads. "serve" also makes it set eventsUrl,
  // which is null for "window"; an empty base makes it fall back to a path under the page's own
  // origin.
  nlohmann::json config = {{"transport", over_http() ? "serve" : "window"},
                           {"ipcBase", endpoints_.ipc_base},
                           {"assetBase", endpoints_.asset_base}};
  std::string script = kInitScript;
  // 10 is the length of __CONFIG__, which occurs once in the template. The JSON text goes in as a
  // JavaScript object literal, so it needs no quotes round it. If the placeholder were renamed
  // only in the template, find would return npos and replace would throw.
  script.replace(script.find("__CONFIG__"), 10, config.dump());
  return script;
}

}  // namespace zelvano::runtime
