// A page module built by Vite for a test and served from a loopback origin of its own, so a
// test can `import()` it into the host's page (page.evaluate) and call it there, against the
// real host, without the product exposing anything for tests.

import http from "node:http";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));

const builds = new Map();

/** The ES module files built from `entry` (repository-relative), built once per process. */
function buildModule(entry) {
  if (!builds.has(entry)) {
    const files = build({
      configFile: false,
      root: repoRoot,
      logLevel: "error",
      // Libraries branch on NODE_ENV; the page build replaces it, so must this one.
      define: { "process.env.NODE_ENV": JSON.stringify("production") },
      build: {
        write: false,
        minify: false,
        lib: { entry, formats: ["es"], fileName: () => "module.js" },
      },
    }).then((result) => {
      const outputs = (Array.isArray(result) ? result : [result]).flatMap(
        (output) => output.output,
      );
      return new Map(outputs.map((file) => [file.fileName, file.code ?? file.source]));
    });
    builds.set(entry, files);
  }
  return builds.get(entry);
}

/**
 * Serves the module built from `entry` (for example "ui/bridge/index.ts"), with its chunks,
 * to pages of any origin. Resolves with {url, close()}; `url` is for `import(url)`.
 */
export async function servePageModule(entry) {
  const files = await buildModule(entry);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname.slice(1));
    const code = files.get(name);
    // The importing page is the host's, on another port: a module script needs CORS.
    const headers = { "Access-Control-Allow-Origin": "*" };
    if (code === undefined) {
      response.writeHead(404, headers);
      response.end();
      return;
    }
    response.writeHead(200, { ...headers, "Content-Type": "text/javascript; charset=utf-8" });
    response.end(code);
  });
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  return {
    url: `http://127.0.0.1:${server.address().port}/module.js`,
    close: () => new Promise((closed) => server.close(closed)),
  };
}
