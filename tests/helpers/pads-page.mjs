// The pad audio modules in a page of their own: a test-only bundle of ui/pads and a loopback
// server that serves it with media files the test can change between requests.

import http from "node:http";
import { fileURLToPath } from "node:url";
import { buildPageBundle } from "./pageModule.mjs";

const entry = fileURLToPath(new URL("./pads-entry.js", import.meta.url));

/** The bundle's code (built once per process); it defines window.zelvanoPads. */
export async function padsBundle() {
  const files = await buildPageBundle(entry, { format: "iife", name: "zelvanoPadsBundle" });
  const code = files.get("module.js");
  if (!code) throw new Error("the pads bundle produced no script");
  return code;
}

const pageHtml = `<!doctype html><html><head><meta charset="utf-8"><title>pads</title>
<link rel="icon" href="data:,"></head><body><script src="/pads.js"></script></body></html>`;

/**
 * Serves the bundle at / and media at /media/<name> from `media` (a Map of name to
 * {body, type}); a name not in the map answers 404 with an HTML body, as a web server would.
 * `requests(name)` counts the fetches of a name. `headers` go on every reply.
 */
export async function servePadsPage({ headers = {} } = {}) {
  const code = await padsBundle();
  const media = new Map();
  const counts = new Map();
  const server = http.createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (path === "/") {
      response.writeHead(200, { ...headers, "Content-Type": "text/html; charset=utf-8" });
      response.end(pageHtml);
    } else if (path === "/pads.js") {
      response.writeHead(200, { ...headers, "Content-Type": "text/javascript" });
      response.end(code);
    } else if (path.startsWith("/media/")) {
      const name = path.slice("/media/".length);
      counts.set(name, (counts.get(name) ?? 0) + 1);
      const file = media.get(name);
      if (file) {
        response.writeHead(200, { ...headers, "Content-Type": file.type ?? "audio/wav" });
        response.end(file.body);
      } else {
        response.writeHead(404, { ...headers, "Content-Type": "text/html" });
        response.end("<h1>Not found</h1>");
      }
    } else {
      response.writeHead(404, headers);
      response.end();
    }
  });
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: `${origin}/`,
    media,
    mediaUrl: (name) => `${origin}/media/${encodeURIComponent(name)}`,
    requests: (name) => counts.get(name) ?? 0,
    close: () =>
      new Promise((closed) => {
        server.close(closed);
        server.closeAllConnections();
      }),
  };
}
