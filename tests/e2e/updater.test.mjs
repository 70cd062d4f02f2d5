// Updates against the real host and a local HTTPS update server, in serve mode and in the
// window with the same checks: the quiet check at start, the About screen's check with its
// dialogs, the signed download and install into a throwaway installation, and the About
// screen's links.

import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import {
  callHost,
  eventually,
  hostBinary,
  makeTempDir,
  returningOperator,
  sessionCookie,
  startHost,
} from "../helpers/host.mjs";
import { carriers, openDriver, stopDesktop } from "../helpers/pageDriver.mjs";
import { makePackage, packagePath, startUpdateServer } from "../helpers/updateServer.mjs";

after(stopDesktop);

/** A throwaway installation: a copy of the host binary alone in its folder. */
function throwawayInstallation() {
  const temp = makeTempDir("zelvano-install-");
  const folder = join(temp.dir, "zelvano");
  mkdirSync(folder);
  const program = join(folder, "zelvano");
  copyFileSync(hostBinary, program);
  return { ...temp, folder, program };
}

/** The effects the host wrote under --record-effects, one object per line. */
function recordedEffects(file) {
  if (!existsSync(file)) return [];
  return readFileSync(file, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

/** A host on `carrier` pointed at the update server, with its effects recorded, and its page. */
async function openUpdatingApp(carrier, t, server, { binary } = {}) {
  const effects = join(makeTempDir("zelvano-effects-").dir, "effects.jsonl");
  const page = await openDriver(carrier, t, {
    args: ["--record-effects", effects],
    env: server.env,
    binary,
    storage: returningOperator(),
  });
  return { page, effects: () => recordedEffects(effects) };
}

const notice = { role: "status", name: "Update notice" };
const dialog = { role: "dialog" };
const button = (name, within) => ({ role: "button", name, within });
const settle = (ms) => new Promise((later) => setTimeout(later, ms));

async function openAbout(page) {
  await page.click(button("Settings"));
  await page.click({ role: "tab", name: "About" });
  await page.waitForTarget(button("Check for Updates"));
}

async function checkFromAbout(page) {
  await page.click(button("Check for Updates"));
  await page.waitForTarget(dialog);
}

for (const carrier of carriers) {
  describe(`updates in ${carrier === "window" ? "the window" : "serve mode"}`, () => {
    describe("the start-up check", () => {
      it("shows the corner notice for a newer version and nothing for the same one", async (t) => {
        const server = await startUpdateServer();
        t.after(server.close);
        server.offer({ version: "1.2.0", notes: "Faster pads" });
        const { page, effects } = await openUpdatingApp(carrier, t, server);

        assert.match(await page.text(notice), /v1\.2\.0\s*available/);
        await eventually(
          () => effects().some((e) => e.effect === "notify"),
          "the desktop notification",
        );
        assert.deepEqual(
          effects().find((e) => e.effect === "notify"),
          {
            effect: "notify",
            title: "Zelvano 1.2.0 is available",
            body: "Click to install the update and restart Zelvano.",
          },
        );

        // Dismissed, it stays away for this run; the next start finds the update again.
        await page.click(button("Dismiss", notice));
        await page.waitForTarget(notice, { gone: true });
        await page.reload();
        await page.waitForTarget(notice);

        // Install finds nothing on its second check: the notice goes instead of spinning.
        server.offer({ version: "1.1.4" });
        await page.click(button("Install", notice));
        await page.waitForTarget(notice, { gone: true });

        // The same version at start: the check runs and nothing shows.
        const asked = server.requests.filter((url) => url === "/updates.json").length;
        await page.reload();
        await eventually(
          () => server.requests.filter((url) => url === "/updates.json").length > asked,
          "the start-up check",
        );
        await settle(500);
        assert.equal(await page.count(notice), 0);
      });

      it("says why an install from the notice failed and brings the notice back", async (t) => {
        const server = await startUpdateServer();
        t.after(server.close);
        const good = makePackage({ zelvano: "#!/bin/sh\necho 1.2.0\n" });
        const tampered = Buffer.from(good);
        tampered[tampered.length - 10] ^= 0xff;
        server.offer({ version: "1.2.0", packageBytes: good, served: tampered });
        // A throwaway copy: a refused package must not reach the build's binary either way.
        const installation = throwawayInstallation();
        t.after(installation.remove);
        const { page } = await openUpdatingApp(carrier, t, server, {
          binary: installation.program,
        });

        await page.click(button("Install", notice));
        await eventually(
          async () =>
            (await page.count(dialog)) && (await page.text(dialog)).includes("Update Failed"),
          "the failure",
        );
        assert.match(await page.text(dialog), /signature does not verify/);
        await page.press("Escape");
        await page.waitForTarget(button("Install", notice));
      });
    });

    describe("the About screen", () => {
      it("tells every outcome of its check in its own dialog, and opens its links through the shell service", async (t) => {
        const server = await startUpdateServer();
        t.after(server.close);
        server.offer({ version: "1.1.4" });
        const { page, effects } = await openUpdatingApp(carrier, t, server);
        await openAbout(page);

        // The links first: the last case below stops the server.
        const href = () => page.evaluate(() => location.href);
        const before = await href();
        const contact = { role: "link", name: /^https:\/\// };
        const contactUrl = await page.attribute(contact, "href");
        await page.click(contact);
        await page.click(button("Report a Bug"));
        await eventually(
          () => effects().filter((e) => e.effect === "open_url").length === 2,
          "both links opened",
        );
        const opened = effects()
          .filter((e) => e.effect === "open_url")
          .map((e) => e.url);
        assert.equal(opened[0], contactUrl);
        assert.match(opened[1], /^https:\/\/.+/);
        assert.notEqual(opened[1], contactUrl);
        assert.equal(await href(), before, "the page stays where it is");
        assert.equal(await page.pageCount(), 1);

        const cases = [
          {
            name: "a newer version with notes",
            serve: () => server.offer({ version: "1.3.0", notes: "Line one\nLine two" }),
            texts: ["Update Available", "v1.3.0", "Release Notes", "Line one\nLine two", "Later"],
          },
          {
            name: "a newer version without notes",
            serve: () => server.offer({ version: "1.3.1" }),
            texts: ["Update Available", "No release notes provided."],
          },
          {
            name: "the same version",
            serve: () => server.offer({ version: "1.1.4" }),
            texts: ["You're up to date!", "You are running the latest version of Zelvano."],
          },
          {
            name: "a manifest whose signature another key made",
            serve: () =>
              server.offer({ version: "1.3.0", signature: server.sign(Buffer.from("x"), "other") }),
            texts: ["Update Check Failed", "signed with a different key", "Note:"],
          },
          {
            name: "a broken manifest",
            serve: () => server.setManifest('{"version": "1.3.0", "platforms": '),
            texts: ["Update Check Failed", "not a valid JSON object"],
          },
          {
            name: "a missing manifest",
            serve: () => server.answer("/updates.json", { status: 404, body: "Not Found" }),
            texts: ["Update Check Failed", "answered 404"],
          },
          {
            name: "a dropped connection",
            serve: () => server.answer("/updates.json", { drop: true }),
            texts: ["Update Check Failed", "could not be reached"],
          },
          {
            name: "an unreachable endpoint",
            serve: () => server.stopListening(),
            texts: [
              "Update Check Failed",
              "could not be reached",
              "Check your internet connection",
            ],
          },
        ];
        for (const { name, serve, texts } of cases) {
          await serve();
          await checkFromAbout(page);
          const text = await page.text(dialog);
          for (const expected of texts) assert.ok(text.includes(expected), `${name}: ${text}`);
          if (!texts.includes("You're up to date!")) {
            assert.ok(!text.includes("up to date"), `${name} must not read as up to date`);
          }
          await page.press("Escape");
          await page.waitForTarget(dialog, { gone: true });
        }
      });
    });

    describe("download and install", () => {
      it("refuses a tampered package, then installs a good one and ends with 0", async (t) => {
        const server = await startUpdateServer();
        t.after(server.close);
        const installation = throwawayInstallation();
        t.after(installation.remove);
        // Random, so the package stays large after compression and its download takes a few steps.
        const filler = randomBytes(3 * 1024 * 1024);
        const good = makePackage({ zelvano: "#!/bin/sh\necho 1.2.0\n", "data.bin": filler });
        const tampered = Buffer.from(good);
        tampered[tampered.length - 10] ^= 0xff;

        server.offer({ version: "1.2.0", notes: "Signed", packageBytes: good, served: tampered });
        const { page, effects } = await openUpdatingApp(carrier, t, server, {
          binary: installation.program,
        });
        await openAbout(page);

        await checkFromAbout(page);
        await page.click(button("Download & Install", dialog));
        // Closing the dialog does not stop the download; its failure still shows.
        await page.press("Escape");
        await eventually(
          async () =>
            (await page.count(dialog)) && (await page.text(dialog)).includes("Update Failed"),
          "the refusal",
        );
        assert.match(await page.text(dialog), /signature does not verify/);
        assert.deepEqual(readdirSync(join(installation.folder, "..")), ["zelvano"]);
        assert.deepEqual(readdirSync(installation.folder), ["zelvano"]);
        assert.equal(readFileSync(installation.program).length, statSync(hostBinary).size);
        await page.press("Escape");

        server.offer({ version: "1.2.0", notes: "Signed", packageBytes: good });
        await checkFromAbout(page);
        // Every percentage the dialog shows, as it shows it.
        await page.evaluate(() => {
          window.__percents = [];
          new MutationObserver(() => {
            const shown = document.querySelector("[data-download-percent]")?.textContent;
            if (shown && window.__percents.at(-1) !== shown) window.__percents.push(shown);
          }).observe(document.body, { subtree: true, childList: true, characterData: true });
        });
        await page.click(button("Download & Install", dialog));

        // The window's page ends with its process: what it showed is read while it lives.
        let shown = { percents: [], text: "" };
        const watching = (async () => {
          while (page.host.child.exitCode === null) {
            shown = await page
              .evaluate(() => ({
                percents: window.__percents,
                text: document.querySelector('[role="dialog"]')?.textContent ?? "",
              }))
              .catch(() => shown);
            await settle(20);
          }
        })();
        const { code, signal } = await page.host.exited;
        await watching;
        assert.equal(code, 0, `${signal} ${page.host.stderr()}`);
        const percents = shown.percents.map((p) => parseInt(p, 10));
        assert.ok(percents.length > 2, `progress moved: ${percents}`);
        assert.deepEqual(
          percents,
          [...percents].sort((a, b) => a - b),
          "progress only grows",
        );
        if (carrier === "serve") {
          // The served page outlives its host: it shows the end of the download.
          const last = await page.evaluate(() => ({
            percents: window.__percents,
            text: document.querySelector('[role="dialog"]')?.textContent ?? "",
          }));
          assert.equal(parseInt(last.percents.at(-1), 10), 100, `shown: ${last.percents}`);
          assert.match(last.text, /Update Ready!.*Restart App Now/);
        }
        assert.equal(readFileSync(installation.program, "utf8"), "#!/bin/sh\necho 1.2.0\n");
        assert.equal(readFileSync(join(installation.folder, "data.bin")).length, filler.length);
        assert.deepEqual(readdirSync(join(installation.folder, "..")), ["zelvano"]);
        // The new version is started in place of the one that ended.
        const started = effects().find((e) => e.effect === "start_program");
        assert.equal(started?.program, installation.program);
      });
    });
  });
}

describe("downloads and checks", () => {
  it("run beside every other call, keep one package per update and refuse an oversized one unwritten", async (t) => {
    const server = await startUpdateServer();
    t.after(server.close);
    const temp = makeTempDir("zelvano-downloads-");
    t.after(temp.remove);
    const host = await startHost({ env: { ...server.env, TMPDIR: temp.dir } });
    t.after(host.stop);
    await sessionCookie(host);
    const packages = () =>
      readdirSync(temp.dir).filter((name) => name.startsWith("zelvano-update"));
    const check = async () => {
      const reply = await callHost(host, "updater|check");
      assert.equal(reply.status, 200, reply.text);
      return JSON.parse(reply.text).rid;
    };
    const download = (rid) => callHost(host, "updater|download", { rid });
    const othersAnswer = async () => {
      for (const [name, args] of [
        ["get_app_settings", {}],
        ["fs|exists", { path: host.appDataDir }],
        ["path|resolve_directory", { directory: "AppData" }],
        ["event|emit", { event: "ping", payload: null }],
      ]) {
        const reply = await callHost(host, name, args);
        assert.equal(reply.status, 200, `${name}: ${reply.text}`);
      }
    };
    const packageBytes = makePackage({ zelvano: "#!/bin/sh\necho 1.2.0\n" });
    server.offer({ version: "1.2.0", packageBytes });

    // Checks whose server holds the manifest after its first byte, more of them than the
    // workers that answer every other call.
    const manifest = server.answers.get("/updates.json");
    let releaseChecks;
    const checksHeld = new Promise((resolve) => (releaseChecks = resolve));
    server.answer("/updates.json", { ...manifest, held: checksHeld });
    let checksSettled = 0;
    const heldChecks = [1, 2, 3, 4, 5].map(() => check().finally(() => (checksSettled += 1)));
    await eventually(
      () => server.requests.filter((url) => url === "/updates.json").length > 0,
      "a check to reach the server",
    );
    await othersAnswer();
    assert.equal(checksSettled, 0, "the checks are still held");
    releaseChecks();
    await Promise.all(heldChecks);
    server.answer("/updates.json", manifest);

    // Downloads the server holds after their first byte, as slow ones would be: more of them
    // than the workers that answer every other call.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    server.answer(packagePath("1.2.0"), { body: packageBytes, held });
    const rids = [];
    for (let i = 0; i < 5; i += 1) rids.push(await check());
    let settled = 0;
    const downloads = rids.map((rid) => download(rid).finally(() => (settled += 1)));
    await eventually(() => server.requests.includes(packagePath("1.2.0")), "the download to start");
    await othersAnswer();
    // A check is not held up behind the downloads either.
    await check();
    assert.equal(settled, 0, "the downloads are still held");
    release();
    for (const reply of await Promise.all(downloads)) assert.equal(reply.status, 200, reply.text);
    assert.equal(packages().length, 1);
    const rid = rids[0];

    // Again, for the same update and for the same release found by a new check.
    server.answer(packagePath("1.2.0"), { body: packageBytes });
    assert.equal((await download(rid)).status, 200);
    assert.equal((await download(await check())).status, 200);
    assert.equal(packages().length, 1, `packages: ${packages()}`);

    // A server announcing more than any update may be: refused before a byte is written.
    server.answer(packagePath("1.2.0"), { body: packageBytes, length: 300 * 1024 * 1024 });
    const refused = await download(await check());
    assert.equal(refused.status, 400);
    assert.match(refused.text, /larger than 256 MiB/);
    assert.deepEqual(packages(), []);
  });
});
