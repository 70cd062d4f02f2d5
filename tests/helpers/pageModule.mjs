// A page module built by Vite for a test and served from a loopback origin of its own, so a
// test can `import()` it into the host's page (page.evaluate) and call it there, against the
// real host, without the product exposing anything for tests.

import http from "node:http";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const repoRoot = fileURLToPath(new URL("../..", import.meta.url));

const builds = new Map();

/**
 * The files Vite builds from `entry` (repository-relative or absolute) as a library in
 * `format` ("es", or "iife" with a global `name`), by file name; built once per process.
 * The entry script's file is "module.js".
 */
export function buildPageBundle(entry, { format = "es", name } = {}) {
  const key = `${format}:${entry}`;
  if (!builds.has(key)) {
    const files = build({
      configFile: false,
      root: repoRoot,
      logLevel: "error",
      // Libraries branch on NODE_ENV; the page build replaces it, so must this one.
      define: { "process.env.NODE_ENV": JSON.stringify("production") },
      build: {
        write: false,
        minify: false,
        lib: { entry, formats: [format], name, fileName: () => "module.js" },
      },
    }).then((result) => {
      const outputs = (Array.isArray(result) ? result : [result]).flatMap(
        (output) => output.output,
      );
      return new Map(outputs.map((file) => [file.fileName, file.code ?? file.source]));
    });
    builds.set(key, files);
  }
  return builds.get(key);
}

/**
 * Serves the module built from `entry` (for example "ui/bridge/index.ts"), with its chunks,
 * to pages of any origin. Resolves with {url, close()}; `url` is for `import(url)`.
 */
export async function servePageModule(entry) {
  const files = await buildPageBundle(entry);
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
