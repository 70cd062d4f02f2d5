// A local HTTPS update server for tests: a certificate for 127.0.0.1 made with openssl, key
// pairs made with minisign, and answers the test sets per path. Its `env` points the host at
// it (endpoint, public key, trust store).

import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync, mkdirSync, chmodSync } from "node:fs";
import https from "node:https";
import { join } from "node:path";
import { makeTempDir } from "./host.mjs";

const quiet = { stdio: "ignore" };
// Package bytes go out in pieces with a pause between, so the page sees the progress move.
const chunkBytes = 256 * 1024;
const chunkPauseMs = 20;

/** The platform key the host looks for in a manifest ("linux-x86_64"). */
export const platformKey = `linux-${execFileSync("uname", ["-m"]).toString().trim()}`;

function makeKeyPair(dir, name) {
  const pub = join(dir, `${name}.pub`);
  const secret = join(dir, `${name}.key`);
  execFileSync("minisign", ["-G", "-W", "-f", "-p", pub, "-s", secret], quiet);
  return { secret, publicKey: Buffer.from(readFileSync(pub, "utf8")).toString("base64") };
}

/** A gzipped tar of `files` ({name: text or Buffer}); names ending in the program are executable. */
export function makePackage(files, { executable = ["zelvano"] } = {}) {
  const temp = makeTempDir("zelvano-package-");
  try {
    const tree = join(temp.dir, "tree");
    mkdirSync(tree);
    for (const [name, content] of Object.entries(files)) {
      writeFileSync(join(tree, name), content);
      if (executable.includes(name)) chmodSync(join(tree, name), 0o755);
    }
    const archive = join(temp.dir, "package.tar.gz");
    execFileSync("tar", ["-czf", archive, "-C", tree, "."], quiet);
    return readFileSync(archive);
  } finally {
    temp.remove();
  }
}

/** Where the server offers the package of `version`. */
export const packagePath = (version) => `/packages/zelvano-${version}.tar.gz`;

export async function startUpdateServer() {
  const temp = makeTempDir("zelvano-updates-");
  const dir = temp.dir;
  const keyFile = join(dir, "tls.key");
  const certFile = join(dir, "tls.crt");
  execFileSync(
    "openssl",
    // prettier-ignore
    ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
     "-keyout", keyFile, "-out", certFile, "-days", "1", "-subj", "/CN=127.0.0.1",
     "-addext", "subjectAltName=IP:127.0.0.1"],
    quiet,
  );
  const keys = { key: makeKeyPair(dir, "key"), other: makeKeyPair(dir, "other") };

  const answers = new Map();
  const requests = [];
  const server = https.createServer(
    { key: readFileSync(keyFile), cert: readFileSync(certFile) },
    async (request, response) => {
      requests.push(request.url);
      const answer = answers.get(request.url);
      if (!answer) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("Not Found");
        return;
      }
      if (answer.drop) {
        request.socket.destroy();
        return;
      }
      const body = Buffer.from(answer.body);
      response.writeHead(answer.status ?? 200, {
        "Content-Type": answer.type ?? "application/octet-stream",
        ...(answer.noLength ? {} : { "Content-Length": answer.length ?? body.length }),
      });
      let at = 0;
      if (answer.held) {
        // A held answer stops after its first byte until the test lets it go on.
        response.write(body.subarray(0, 1));
        at = 1;
        await answer.held;
      }
      for (; at < body.length; at += chunkBytes) {
        response.write(body.subarray(at, at + chunkBytes));
        await new Promise((resolve) => setTimeout(resolve, chunkPauseMs));
      }
      response.end();
    },
  );
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `https://127.0.0.1:${server.address().port}`;

  /** Base64 of the minisign signature file of `bytes`, made with the named key. */
  function sign(bytes, keyName = "key") {
    const file = join(dir, `signed-${requests.length}-${Date.now()}`);
    writeFileSync(file, bytes);
    execFileSync(
      "minisign",
      ["-S", "-s", keys[keyName].secret, "-m", file, "-x", `${file}.minisig`],
      quiet,
    );
    return readFileSync(`${file}.minisig`).toString("base64");
  }

  /** Sets the manifest to `manifest` (an object, or text served as is). */
  function setManifest(manifest) {
    answers.set("/updates.json", {
      body: typeof manifest === "string" ? manifest : JSON.stringify(manifest),
      type: "application/json",
    });
  }

  /**
   * Offers `version` with `notes`: the manifest, and when `packageBytes` is given the package,
   * signed with `keyName` unless `signature` is given. `served` replaces the bytes sent.
   */
  function offer({
    version,
    notes = "",
    packageBytes = Buffer.from("package"),
    signature,
    served,
  }) {
    const path = packagePath(version);
    answers.set(path, { body: served ?? packageBytes });
    setManifest({
      version,
      notes,
      pub_date: "2026-12-01T00:00:00Z",
      platforms: {
        [platformKey]: { url: `${origin}${path}`, signature: signature ?? sign(packageBytes) },
      },
    });
  }

  return {
    origin,
    endpoint: `${origin}/updates.json`,
    env: {
      ZELVANO_UPDATER_ENDPOINT: `${origin}/updates.json`,
      ZELVANO_UPDATER_PUBKEY: keys.key.publicKey,
      CURL_CA_BUNDLE: certFile,
    },
    requests,
    /**
     * Answers `path` with {status, body, type, drop, noLength, length (the Content-Length
     * announced), held (a promise the answer waits on after its first byte)}.
     */
    answer: (path, answer) => answers.set(path, answer),
    /** What each path is answered with now. */
    answers,
    sign,
    setManifest,
    offer,
    /** Stops answering: the endpoint becomes unreachable. */
    stopListening: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
        if (!server.listening) resolve();
      }),
    close: async () => {
      if (server.listening) {
        server.closeAllConnections();
        await new Promise((resolve) => server.close(resolve));
      }
      temp.remove();
    },
  };
}
