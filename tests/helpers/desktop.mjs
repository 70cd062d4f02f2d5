// A private X desktop for window tests: Xvfb with a small window manager, so close requests
// travel the way they do on a real desktop (window manager -> WM_DELETE_WINDOW -> toolkit).

import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

/** Starts Xvfb on a free display and openbox on it. Resolves with {display, x(), stop()}. */
export async function startDesktop({ width = 1920, height = 1080 } = {}) {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "1", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp"],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  const displayNumber = await new Promise((resolveDisplay, rejectDisplay) => {
    let printed = "";
    server.stdout.setEncoding("utf8").on("data", (chunk) => {
      printed += chunk;
      if (printed.includes("\n")) resolveDisplay(printed.trim());
    });
    server.on("exit", (code) => rejectDisplay(new Error(`Xvfb ended (${code}) before starting`)));
  });
  const display = `:${displayNumber}`;
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  const windowManager = spawn("openbox", ["--sm-disable"], { env, stdio: "ignore" });

  /** Runs an X tool on this desktop; resolves with its stdout. */
  const x = async (command, args = []) => (await run(command, args, { env })).stdout;

  return {
    display,
    env,
    x,
    async stop() {
      windowManager.kill("SIGTERM");
      server.kill("SIGTERM");
      await new Promise((ended) => (server.exitCode !== null ? ended() : server.on("exit", ended)));
    },
  };
}

/** Ids of the visible windows whose title is exactly `title` (xdotool matches a pattern). */
export async function visibleWindows(desktop, title) {
  const pattern = `^${title.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`;
  try {
    const out = await desktop.x("xdotool", ["search", "--onlyvisible", "--name", pattern]);
    return out.split("\n").filter((id) => id.trim() !== "");
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}
