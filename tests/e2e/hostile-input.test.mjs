// The host in serve mode against hostile and careless callers: page calls that used to end the
// process, paths that slipped past the scope, requests that made it read or hold too much, and
// the serve gate's own headers, key and ranges.

import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import {
  existsSync,
  mkdirSync,
  readFileSync,
  statSync,
  truncateSync,
  writeFileSync,
} from "node:fs";
import http from "node:http";
import net from "node:net";
import { join } from "node:path";
import { describe, it } from "node:test";
import {
  callHost,
  launchHost,
  makeTempDir,
  rawRequest,
  sessionCookie,
  startHost,
} from "../helpers/host.mjs";

/** A started host with its session cookie, stopped when the test ends. */
async function admittedHost(t, options) {
  const host = await startHost(options);
  t.after(host.stop);
  await sessionCookie(host);
  mkdirSync(host.appDataDir, { recursive: true });
  return host;
}

/** The host's resident memory now and at its peak, in bytes. */
function memoryOf(host) {
  const status = readFileSync(`/proc/${host.child.pid}/status`, "utf8");
  const kib = (field) => Number(status.match(new RegExp(`${field}:\\s+(\\d+) kB`))[1]) * 1024;
  return { resident: kib("VmRSS"), peak: kib("VmHWM") };
}

const MiB = 1024 * 1024;

/** A file of `size` zero bytes that takes no room on disk. */
function sparseFile(path, size) {
  writeFileSync(path, "");
  truncateSync(path, size);
  return path;
}

async function assertStillAnswers(host, after) {
  const next = await callHost(host, "list_midi_ports");
  assert.equal(next.status, 200, `the host answers after ${after}`);
  assert.equal(next.text, "[]");
}

describe("hostile page calls", () => {
  it("answer with a text error and the host keeps serving", { timeout: 120_000 }, async (t) => {
    const host = await admittedHost(t, { args: ["--record-effects", join(tmpFolder(t), "fx")] });
    const data = host.appDataDir;
    const terabyte = sparseFile(join(data, "huge.wav"), 2 ** 40);
    const junkMp3 = sparseFile(join(data, "zeros.mp3"), 2 ** 30);
    const names = join(data, "names");
    mkdirSync(names);
    writeFileSync(join(names, "good.txt"), "");
    writeFileSync(Buffer.concat([Buffer.from(`${names}/bad`), Buffer.from([0xff, 0x2e])]), "");

    const deep = "[".repeat(100_000) + "]".repeat(100_000);
    const cases = [
      [
        "a body nested 100,000 deep",
        "read_text_file",
        deep,
        400,
        "arguments are nested too deeply",
      ],
      [
        "a terabyte read as text",
        "read_text_file",
        { path: terabyte },
        400,
        "File too large (os error 27)",
      ],
      [
        "a terabyte read as audio",
        "read_audio_file",
        { path: terabyte },
        400,
        "File too large (os error 27)",
      ],
      [
        "a terabyte through the file service",
        "fs|read_file",
        { path: terabyte },
        400,
        "File too large (os error 27)",
      ],
      ["a name that is not UTF-8", "fs|read_dir", { path: names }, 200, null],
      [
        "a 100,000-character address",
        "shell|open",
        { path: `https://${"a".repeat(100_000)}` },
        400,
        null,
      ],
      [
        "a gigabyte of zeros named .mp3",
        "get_audio_metadata",
        { path: junkMp3 },
        400,
        "MPEG: the content could not be read as this format",
      ],
    ];
    for (const [what, name, args, status, text] of cases) {
      const reply = await callHost(host, name, args);
      assert.equal(reply.status, status, `${what}: ${reply.text.slice(0, 200)}`);
      if (text) assert.equal(reply.text, text, what);
      await assertStillAnswers(host, what);
    }
    const listed = JSON.parse((await callHost(host, "fs|read_dir", { path: names })).text);
    assert.deepEqual(
      listed.map((entry) => entry.name),
      ["good.txt"],
    );
  });

  it("refuse NUL bytes and relative paths as forbidden", async (t) => {
    const host = await admittedHost(t);
    const data = host.appDataDir;
    mkdirSync(join(data, "sub"));
    const cases = [
      ["fs|remove", { path: `${data}/sub\u0000/../../etc/passwd` }],
      ["fs|write_text_file", { path: `${data}/n.txt\u0000.evil`, data: "x" }],
      ["fs|exists", { path: "settings.json" }],
      ["fs|write_text_file", { path: "n.txt", data: "x" }],
      ["fs|mkdir", { path: "./made" }],
      ["read_text_file", { path: "README.md" }],
      ["read_audio_file", { path: `${data}/clip.wav\u0000.txt` }],
      ["get_audio_metadata", { path: "clip.mp3" }],
      ["scan_audio_folder", { path: "." }],
    ];
    for (const [name, args] of cases) {
      const reply = await callHost(host, name, args);
      assert.equal(reply.status, 400, `${name} ${JSON.stringify(args)}`);
      assert.equal(reply.text, `forbidden path: ${args.path}`, name);
    }
    assert.ok(existsSync(join(data, "sub")), "the folder before the NUL byte is still there");
    assert.ok(!existsSync(join(data, "n.txt")), "nothing was written up to the NUL byte");
  });
});

/** A folder removed when the test ends. */
function tmpFolder(t) {
  const folder = makeTempDir("zelvano-hostile-");
  t.after(folder.remove);
  return folder.dir;
}

/** Sends `size` bytes of body after `head` as fast as the host takes them; resolves when done. */
function sendLargeBody(port, head, size) {
  return new Promise((done) => {
    const socket = net.connect(port, "127.0.0.1");
    const chunk = Buffer.alloc(MiB);
    let sent = 0;
    const pump = () => {
      while (sent < size) {
        sent += chunk.length;
        if (!socket.write(chunk)) return socket.once("drain", pump);
      }
      socket.end();
    };
    socket.on("connect", () => {
      socket.write(head);
      pump();
    });
    socket.on("error", () => done(sent));
    socket.on("close", () => done(sent));
    socket.resume();
  });
}

/**
 * Writes `text` as it is and resolves with everything the host answers. Our side stays open
 * until the host ends the connection: the host answers only a live one.
 */
function rawExchange(port, text) {
  return new Promise((resolveText) => {
    const socket = net.connect(port, "127.0.0.1", () => socket.write(text));
    let answer = "";
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("error", () => {});
    socket.on("end", () => socket.end());
    socket.on("close", () => resolveText(answer));
  });
}

describe("the serve gate", () => {
  it("refuses a large body without a cookie from its headers, before reading it", async (t) => {
    const host = await admittedHost(t);
    const before = memoryOf(host);
    const size = 1024 * MiB;
    const head =
      `POST /__ipc/fs%7Cwrite_file HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n` +
      `Content-Type: text/plain\r\nContent-Length: ${size}\r\n\r\n`;
    const sent = await sendLargeBody(host.port, head, size);
    assert.ok(sent < size, "the host closed the connection instead of reading the body");
    assert.ok(
      memoryOf(host).peak - before.resident < 100 * MiB,
      `peak memory grew by ${(memoryOf(host).peak - before.resident) / MiB} MiB`,
    );
    await assertStillAnswers(host, "a refused large body");

    // Admitted, but past the cap: refused from its Content-Length alone.
    const response = await rawExchange(
      host.port,
      `POST /__ipc/fs%7Cwrite_file HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n` +
        `Cookie: ${host.cookie}\r\nZelvano-Window: main\r\nZelvano-Payload: raw\r\n` +
        `Content-Length: ${2 * size}\r\n\r\n`,
    );
    assert.match(response, /^HTTP\/1\.1 413/);
    assert.match(response, /Payload too large/);
  });

  it(
    "keeps answering the page while many connections send their headers slowly",
    { timeout: 30_000 },
    async (t) => {
      const host = await admittedHost(t);
      // More slow connections than a fixed pool of workers would have, each kept alive by a
      // byte now and then, so none of them ever ends on its own.
      const slow = [];
      for (let i = 0; i < 64; i += 1) {
        const socket = net.connect(host.port, "127.0.0.1");
        socket.on("error", () => {});
        socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nX-Slow: `);
        slow.push(socket);
      }
      const trickle = setInterval(() => slow.forEach((socket) => socket.write("a")), 1000);
      t.after(() => {
        clearInterval(trickle);
        slow.forEach((socket) => socket.destroy());
      });
      for (let i = 0; i < 4; i += 1) await assertStillAnswers(host, "slow connections");
    },
  );

  it("admits with the launch key once", async (t) => {
    const host = await admittedHost(t);
    const { pathname, search } = new URL(host.url);
    const again = await rawRequest(host.port, { path: pathname + search });
    assert.equal(again.status, 403);
    assert.equal(again.headers["set-cookie"], undefined);
    const withCookie = await rawRequest(host.port, {
      path: pathname + search,
      headers: { Cookie: host.cookie },
    });
    assert.equal(withCookie.status, 303, "the admitted browser may open the address again");
  });

  it("refuses duplicate Host headers and answers oversized headers with a text", async (t) => {
    const host = await admittedHost(t);
    const duplicate = await rawExchange(
      host.port,
      `GET / HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nHost: evil.example\r\n` +
        `Cookie: ${host.cookie}\r\n\r\n`,
    );
    assert.match(duplicate, /^HTTP\/1\.1 403/);

    const tooLarge = await rawRequest(host.port, {
      method: "POST",
      path: "/__ipc/fs%7Cwrite_file",
      headers: {
        Cookie: host.cookie,
        "Zelvano-Window": "main",
        "Zelvano-Payload": "raw",
        "Zelvano-Args": encodeURIComponent(JSON.stringify({ path: `/${"a".repeat(20_000)}` })),
      },
      body: "bytes",
    });
    assert.equal(tooLarge.status, 400);
    assert.match(tooLarge.headers["content-type"], /^text\/plain/);
    // The host closes the connection with the rest of the request unread, so the text itself
    // may be cut off by the reset; it is announced all the same.
    assert.ok(Number(tooLarge.headers["content-length"]) > 0);
  });

  it("sends the framing and referrer headers with every page", async (t) => {
    const host = await admittedHost(t);
    for (const path of ["/", "/index.html", "/no-such-page"]) {
      const { headers } = await rawRequest(host.port, { path, headers: { Cookie: host.cookie } });
      assert.equal(headers["content-security-policy"], "frame-ancestors 'none'", path);
      assert.equal(headers["x-frame-options"], "DENY", path);
      assert.equal(headers["referrer-policy"], "no-referrer", path);
    }
    const refused = await rawRequest(host.port, { path: "/" });
    assert.equal(refused.headers["x-frame-options"], "DENY", "refusals too");
  });

  it("answers ranges of a file with exactly its bytes", async (t) => {
    const host = await admittedHost(t);
    const content = randomBytes(MiB);
    const file = join(host.appDataDir, "clip.wav");
    writeFileSync(file, content);
    const size = content.length;
    const cases = [
      ["bytes=0-99", 206, 0, 99],
      ["bytes=100-", 206, 100, size - 1],
      ["bytes=-100", 206, size - 100, size - 1],
      ["bytes=1-", 206, 1, size - 1],
      ["bytes=524288-", 206, 524288, size - 1],
      ["bytes=1000-1000000000", 206, 1000, size - 1],
      [`bytes=${size}-`, 416],
      ["bytes=0-9,20-29", 200, 0, size - 1], // several ranges: the whole file
      [undefined, 200, 0, size - 1],
    ];
    for (const [range, status, first, last] of cases) {
      const response = await rawRequest(host.port, {
        path: `/__asset/${encodeURIComponent(file)}`,
        headers: { Cookie: host.cookie, ...(range ? { Range: range } : {}) },
      });
      assert.equal(response.status, status, range);
      const contentRanges = response.rawHeaders.filter(
        (value, index) => index % 2 === 0 && value.toLowerCase() === "content-range",
      );
      if (status === 416) {
        assert.equal(response.headers["content-range"], `bytes */${size}`, range);
        continue;
      }
      assert.ok(response.bytes.equals(content.subarray(first, last + 1)), `${range}: the bytes`);
      if (status === 206) {
        assert.equal(contentRanges.length, 1, `${range}: one Content-Range`);
        assert.equal(response.headers["content-range"], `bytes ${first}-${last}/${size}`, range);
      }
    }
  });

  it("streams a large file instead of holding it in memory", async (t) => {
    const host = await admittedHost(t);
    const size = 300 * MiB;
    const file = sparseFile(join(host.appDataDir, "long.wav"), size);
    const before = memoryOf(host);
    const received = await new Promise((resolveSize, rejectSize) => {
      let total = 0;
      const request = rawStream(host, `/__asset/${encodeURIComponent(file)}`);
      request.on("response", (response) => {
        response.on("data", (chunk) => (total += chunk.length));
        response.on("end", () => resolveSize(total));
      });
      request.on("error", rejectSize);
    });
    assert.equal(received, size);
    const growth = memoryOf(host).peak - before.resident;
    assert.ok(growth < 50 * MiB, `peak memory grew by ${growth / MiB} MiB`);
  });
});

describe("the serve gate before anything else", () => {
  it("checks Host, session and the asking page's site first, a Range included", async (t) => {
    const host = await admittedHost(t);
    const file = join(host.appDataDir, "clip.wav");
    writeFileSync(file, randomBytes(1000));
    const asset = `/__asset/${encodeURIComponent(file)}`;
    const session = { Cookie: host.cookie };
    const cases = [
      ["no session, a Range the library cannot read", asset, { Range: "bytes=abc" }, 403],
      ["another Host", asset, { ...session, Host: "evil.example", Range: "bytes=abc" }, 403],
      [
        "another page's image",
        asset,
        { ...session, "Sec-Fetch-Site": "same-site", "Sec-Fetch-Dest": "image" },
        403,
      ],
      [
        "another page's frame",
        "/",
        { ...session, "Sec-Fetch-Site": "same-site", "Sec-Fetch-Mode": "navigate" },
        403,
      ],
      [
        "another site's link",
        "/",
        { ...session, "Sec-Fetch-Site": "cross-site", "Sec-Fetch-Mode": "navigate" },
        403,
      ],
      ["the page's own request", asset, { ...session, "Sec-Fetch-Site": "same-origin" }, 200],
      ["an address the operator typed", "/", { ...session, "Sec-Fetch-Site": "none" }, 200],
      ["the session's unreadable Range", asset, { ...session, Range: "bytes=abc" }, 416],
    ];
    for (const [name, path, headers, status] of cases) {
      const response = await rawRequest(host.port, { path, headers });
      assert.equal(response.status, status, name);
      assert.equal(response.headers["cross-origin-resource-policy"], "same-origin", name);
      if (status === 403) assert.match(response.text, /^Forbidden/, name);
    }
  });

  it("bounds a call's body by the command it names, from its stated length", async (t) => {
    const host = await admittedHost(t);
    const head = (name, length) =>
      `POST /__ipc/${encodeURIComponent(name)} HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n` +
      `Cookie: ${host.cookie}\r\nZelvano-Window: main\r\nContent-Type: application/json\r\n` +
      `Content-Length: ${length}\r\n\r\n`;
    for (const name of ["no|such_command", "get_app_settings", "fs|exists"]) {
      const response = await rawExchange(host.port, head(name, 8 * MiB));
      assert.match(response, /^HTTP\/1\.1 413/, name);
    }
    // A body in parts, which no page call sends.
    const parts = await rawRequest(host.port, {
      method: "POST",
      path: `/__ipc/${encodeURIComponent("fs|exists")}`,
      headers: {
        Cookie: host.cookie,
        "Zelvano-Window": "main",
        "Content-Type": "multipart/form-data; boundary=x",
      },
      body: '--x\r\nContent-Disposition: form-data; name="path"\r\n\r\n/\r\n--x--\r\n',
    });
    assert.equal(parts.status, 415, parts.text);
    await assertStillAnswers(host, "a body in parts");
    // A file's content may be large.
    const file = join(host.appDataDir, "notes.txt");
    const data = "x".repeat(4 * MiB);
    const written = await callHost(host, "fs|write_text_file", { path: file, data });
    assert.equal(written.status, 200, written.text);
    assert.equal(readFileSync(file, "utf8"), data);
  });
});

describe("a large raw write", () => {
  it("holds the body in memory once on its way to the file", { timeout: 300_000 }, async (t) => {
    const host = await admittedHost(t);
    const size = 1024 * MiB;
    const file = join(host.appDataDir, "mix.wav");
    const piece = Buffer.alloc(MiB, 7);
    const before = memoryOf(host);
    const reply = await new Promise((resolveReply, rejectReply) => {
      const request = http.request(
        {
          host: "127.0.0.1",
          port: host.port,
          method: "POST",
          path: `/__ipc/${encodeURIComponent("fs|write_file")}`,
          headers: {
            Cookie: host.cookie,
            "Zelvano-Window": "main",
            "Zelvano-Payload": "raw",
            "Zelvano-Args": encodeURIComponent(JSON.stringify({ path: file })),
            "Content-Type": "application/octet-stream",
            "Content-Length": size,
          },
        },
        (response) => {
          let text = "";
          response.on("data", (chunk) => (text += chunk));
          response.on("end", () => resolveReply({ status: response.statusCode, text }));
        },
      );
      request.on("error", rejectReply);
      // Sent a piece at a time as the host takes it, so this process holds no gigabyte either.
      let sent = 0;
      const sendMore = () => {
        while (sent < size) {
          sent += piece.length;
          if (!request.write(piece)) return request.once("drain", sendMore);
        }
        request.end();
      };
      sendMore();
    });
    assert.equal(reply.status, 200, reply.text);
    assert.equal(statSync(file).size, size);
    const growth = memoryOf(host).peak - before.resident;
    assert.ok(growth < 1.3 * size, `peak memory grew by ${growth / MiB} MiB`);
  });
});

describe("long commands", () => {
  it("answer settings while a 1 GiB audio file is still being read", async (t) => {
    const host = await admittedHost(t);
    const size = 1024 * MiB;
    const file = sparseFile(join(host.appDataDir, "long.wav"), size);
    const before = memoryOf(host);
    // The page takes the file's bytes slowly: paused after the first piece.
    const reading = await new Promise((resolveReading, rejectReading) => {
      const request = http.request(
        {
          host: "127.0.0.1",
          port: host.port,
          method: "POST",
          path: "/__ipc/read_audio_file",
          headers: {
            Cookie: host.cookie,
            "Zelvano-Window": "main",
            "Content-Type": "application/json",
          },
        },
        (response) =>
          response.once("data", (first) => {
            response.pause();
            resolveReading({ request, response, received: first.length });
          }),
      );
      request.on("error", rejectReading);
      request.end(JSON.stringify({ path: file }));
    });
    t.after(() => reading.request.destroy());

    const settings = await callHost(host, "get_app_settings");
    assert.equal(settings.status, 200, settings.text);
    const text = await callHost(host, "read_text_file", { path: join(host.appDataDir, "x") });
    assert.match(text.text, /No such file/);
    assert.equal(reading.response.complete, false, "the read is still in progress");

    const total = await new Promise((resolveTotal) => {
      let received = reading.received;
      reading.response.on("data", (chunk) => (received += chunk.length));
      reading.response.on("end", () => resolveTotal(received));
      reading.response.resume();
    });
    assert.equal(total, size);
    const growth = memoryOf(host).peak - before.resident;
    assert.ok(growth < 64 * MiB, `peak memory grew by ${growth / MiB} MiB`);
  });
});

/** A GET whose body the caller consumes as it arrives. */
function rawStream(host, path) {
  return http.get({ host: "127.0.0.1", port: host.port, path, headers: { Cookie: host.cookie } });
}

describe("serve mode as a user meets it", () => {
  it("a second host on the same port exits non-zero with its message", async (t) => {
    const first = await admittedHost(t);
    const second = launchHost({ args: ["--port", String(first.port)] });
    t.after(second.stop);
    // launchHost asks for port 0 first; the later --port wins.
    const { code } = await second.exited;
    assert.notEqual(code, 0);
    assert.match(second.stderr(), new RegExp(`cannot listen on 127\\.0\\.0\\.1:${first.port}`));
    for (let i = 0; i < 8; i += 1) await assertStillAnswers(first, "a second host tried its port");
  });

  it("removes the temporary files of interrupted writes at start", async (t) => {
    const dataHome = tmpFolder(t);
    const data = join(dataHome, "com.korvane.zelvano");
    mkdirSync(join(data, "user_media"), { recursive: true });
    const stale = [".zelvano-write-99999999-1", "user_media/.zelvano-write-99999998-2"];
    // A write still running, and the page's own files, whatever their names look like.
    const kept = [`.zelvano-write-${process.pid}-3`, "x.tmp-999999-1", "settings.json"];
    for (const name of [...stale, ...kept]) writeFileSync(join(data, name), "x");
    const host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
    t.after(host.stop);
    for (const name of stale) assert.ok(!existsSync(join(data, name)), `${name} removed`);
    for (const name of kept) assert.ok(existsSync(join(data, name)), `${name} kept`);
  });
});

describe("an account without a home", () => {
  it("has no app data folder: settings read as defaults, saving and AppData say so", async (t) => {
    const host = await startHost({ env: { HOME: undefined, XDG_DATA_HOME: undefined } });
    t.after(host.stop);
    await sessionCookie(host);
    const settings = await callHost(host, "get_app_settings");
    assert.equal(settings.status, 200, settings.text);
    const cases = [
      ["save_app_settings", { settings: JSON.parse(settings.text) }],
      ["path|resolve_directory", { directory: "AppData" }],
      ["path|resolve_directory", { directory: "AppLog" }],
    ];
    for (const [name, args] of cases) {
      const reply = await callHost(host, name, args);
      assert.equal(reply.status, 400, name);
      assert.equal(reply.text, "unknown path", name);
    }
  });
});
