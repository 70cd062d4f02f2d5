// The setup script as a fresh machine meets it: stand-ins for dpkg-query, apt-get, sudo, id and
// npm on a PATH that holds nothing else of the system's, so nothing is really installed.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readFileSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, it } from "node:test";
import { makeTempDir } from "../helpers/host.mjs";

const script = fileURLToPath(new URL("../../scripts/setup.sh", import.meta.url));

/** The Debian packages the script lists, read from the script itself. */
function listedPackages() {
  const text = readFileSync(script, "utf8");
  const list = text.match(/^packages=\(\n([\s\S]*?)\n\)/m)[1];
  return list
    .split("\n")
    .map((line) => line.replace(/#.*/, "").trim())
    .filter(Boolean)
    .flatMap((line) => line.split(/\s+/));
}

// Each stand-in appends its arguments to calls.log, one call a line, and answers as told by the
// environment: which packages dpkg-query knows, and which steps fail.
const standIns = {
  "dpkg-query": `#!/bin/bash
echo "dpkg-query $*" >> "$CALLS"
shift 2  # -W -f=FORMAT
status=0
for package in "$@"; do
  if [[ " $KNOWN_PACKAGES " == *" $package "* ]]; then
    echo "$package install ok installed"
  else
    echo "dpkg-query: no packages found matching $package" >&2
    status=1
  fi
done
exit $status
`,
  "apt-get": `#!/bin/bash
echo "apt-get $*" >> "$CALLS"
[ "$1" = install ] && [ -n "$FAIL_APT_INSTALL" ] && { echo "E: Unable to locate package" >&2; exit 100; }
exit 0
`,
  sudo: `#!/bin/bash
echo "sudo $*" >> "$CALLS"
exec "$@"
`,
  id: `#!/bin/bash
echo "$USER_ID"
`,
  npm: `#!/bin/bash
echo "npm $*" >> "$CALLS"
[ -n "$FAIL_NPM" ] && { echo "npm ERR! network" >&2; exit 1; }
exit 0
`,
};

// The few system tools the script itself runs; node is left out, as on a fresh machine.
const systemTools = ["bash", "awk", "dirname", "env", "cat"];

function systemTool(name) {
  const found = spawnSync("bash", ["-c", `command -v ${name}`], { encoding: "utf8" });
  return found.stdout.trim();
}

/** A copy of the script in a project folder of its own, with a PATH of stand-ins. */
function freshMachine(t, { lockInstalled = false } = {}) {
  const folder = makeTempDir("zelvano-setup-");
  t.after(folder.remove);
  const root = folder.dir;
  const bin = join(root, "bin");
  mkdirSync(join(root, "scripts"), { recursive: true });
  mkdirSync(bin);
  copyFileSync(script, join(root, "scripts", "setup.sh"));
  writeFileSync(join(root, "package-lock.json"), "{}\n");
  if (lockInstalled) {
    mkdirSync(join(root, "node_modules"));
    writeFileSync(join(root, "node_modules", ".package-lock.json"), "{}\n");
  }
  for (const [name, body] of Object.entries(standIns)) {
    writeFileSync(join(bin, name), body);
    chmodSync(join(bin, name), 0o755);
  }
  for (const name of systemTools) symlinkSync(systemTool(name), join(bin, name));
  const calls = join(root, "calls.log");
  return {
    run(env = {}) {
      const result = spawnSync(systemTool("bash"), [join(root, "scripts", "setup.sh")], {
        encoding: "utf8",
        env: { PATH: bin, CALLS: calls, USER_ID: "0", ...env },
      });
      const log = existsSync(calls) ? readFileSync(calls, "utf8").trim().split("\n") : [];
      return { ...result, calls: log };
    },
  };
}

const installCall = (calls) => calls.find((call) => call.startsWith("apt-get install"));

describe("the setup script", () => {
  it("installs every listed package, node and the npm packages on a machine that has none", (t) => {
    for (const [name, userId, viaSudo] of [
      ["as root", "0", false],
      ["as a user, through sudo", "1000", true],
    ]) {
      const machine = freshMachine(t);
      const { status, stderr, calls } = machine.run({ USER_ID: userId });
      assert.equal(status, 0, `${name}: ${stderr}`);
      const install = installCall(calls).split(" ");
      for (const name of [...listedPackages(), "nodejs", "npm"]) {
        assert.ok(install.includes(name), `${name} reaches apt-get install`);
      }
      const update = calls.indexOf(viaSudo ? "sudo apt-get update -qq" : "apt-get update -qq");
      assert.ok(update >= 0 && update < calls.indexOf(`apt-get ${install.slice(1).join(" ")}`));
      assert.equal(calls.filter((call) => call.startsWith("sudo")).length, viaSudo ? 2 : 0);
      assert.ok(
        calls.some((call) => call.startsWith("npm ci")),
        name,
      );
    }
  });

  it("asks nothing of apt or npm when everything is there", (t) => {
    const machine = freshMachine(t, { lockInstalled: true });
    const everything = [...listedPackages(), "nodejs", "npm"].join(" ");
    const { status, stdout, calls } = machine.run({ KNOWN_PACKAGES: everything });
    assert.equal(status, 0);
    assert.equal(stdout, "");
    assert.deepEqual(
      calls.filter((call) => !call.startsWith("dpkg-query")),
      [],
    );
  });

  it("installs only what is missing", (t) => {
    const machine = freshMachine(t, { lockInstalled: true });
    const missing = ["chromium", "sox"];
    const known = [...listedPackages(), "nodejs", "npm"].filter((name) => !missing.includes(name));
    const { status, calls } = machine.run({ KNOWN_PACKAGES: known.join(" ") });
    assert.equal(status, 0);
    assert.deepEqual(installCall(calls).split(" ").slice(-2), missing);
  });

  it("stops on a failed install with the step and the command to run", (t) => {
    for (const [failure, step, command, npmCalled] of [
      [{ FAIL_APT_INSTALL: "1" }, "apt-get install failed", "apt-get install", false],
      [{ FAIL_NPM: "1" }, "npm ci failed", "npm ci", true],
    ]) {
      const { status, stderr, calls } = freshMachine(t).run(failure);
      assert.notEqual(status, 0, step);
      assert.match(stderr, new RegExp(`setup: ${step}`));
      assert.match(stderr, new RegExp(`^  ${command}`, "m"));
      assert.equal(
        calls.some((call) => call.startsWith("npm")),
        npmCalled,
        step,
      );
    }
  });
});
