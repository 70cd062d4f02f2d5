// The real window on a private X desktop: shown only when the page asks, the right size and
// title, painted, and a close request from the desktop handed to the page instead of closing.

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startDesktop, visibleWindows } from "../helpers/desktop.mjs";
import { eventually, launchHost } from "../helpers/host.mjs";

const windowTitle = "Zelvano - Event Audio Controller";
const settle = (ms) => new Promise((later) => setTimeout(later, ms));

describe("the window", () => {
  let desktop;
  before(async () => {
    desktop = await startDesktop();
  });
  after(() => desktop?.stop());

  const launchWindow = (t, args = []) => {
    const host = launchHost({ window: true, args, env: desktop.env });
    t.after(host.stop);
    return host;
  };

  it("stays hidden until shown, and without a listening page shows itself and closes on request", async (t) => {
    // Without the host object the page can neither show the window nor hear a close request.
    const launched = Date.now();
    const host = launchWindow(t, ["--no-host-object"]);
    const [id] = await eventually(async () => {
      const ids = await visibleWindows(desktop, windowTitle);
      return ids.length > 0 ? ids : null;
    }, "the runtime to show the window the page never showed");
    // Its own six seconds after it started (GLib may round them down to its whole-second
    // tick), never much sooner, however late it came.
    const hiddenFor = Date.now() - launched;
    assert.ok(hiddenFor >= 5000, `shown ${hiddenFor} ms after the start`);
    assert.equal(host.child.exitCode, null, host.stderr());
    await desktop.x("wmctrl", ["-i", "-c", id]);
    const { code } = await host.exited;
    assert.equal(code, 0);
  });

  it("appears at 1440x900 with its title, painted, and hands a close request to the page", async (t) => {
    const host = launchWindow(t);
    const [id, ...others] = await eventually(async () => {
      const ids = await visibleWindows(desktop, windowTitle);
      return ids.length > 0 ? ids : null;
    }, `a visible window titled "${windowTitle}" (stderr: ${host.stderr()})`);
    assert.deepEqual(others, []);

    const geometry = await desktop.x("xdotool", ["getwindowgeometry", id]);
    assert.match(geometry, /Geometry: 1440x900/);

    await eventually(async () => {
      const colours = await desktop.x("convert", [`x:${id}`, "-format", "%k", "info:"]);
      return Number(colours) > 1;
    }, "the window to show more than one colour");

    // With no page listening the host would close the window; one that stays open after the
    // request means the page took it (and is asking the operator).
    await settle(3000);
    await desktop.x("wmctrl", ["-i", "-c", id]);
    await settle(2000);
    assert.deepEqual(await visibleWindows(desktop, windowTitle), [id]);
    assert.equal(host.child.exitCode, null, host.stderr());
  });
});
