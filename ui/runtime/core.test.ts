import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { convertFileSrc, invoke } from "./core";
import { isHostRuntime } from "./host";
import { writeFile } from "./fs";
import { placeServeHostObject } from "./windowHostStub";

interface SentRequest {
  url: string;
  headers: Headers;
  body: Uint8Array;
}

/** Stands in for the host's HTTP end: records each request and answers with `reply`. */
function installHost(reply: () => Response = () => Response.json(null)): SentRequest[] {
  const sent: SentRequest[] = [];
  placeServeHostObject();
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    const request = new Request(url, init);
    sent.push({
      url,
      headers: request.headers,
      body: new Uint8Array(await request.arrayBuffer()),
    });
    return reply();
  });
  return sent;
}

afterEach(() => {
  delete window.__ZELVANO_INTERNALS__;
  vi.unstubAllGlobals();
});

describe("outside the host", () => {
  it("reports no host and refuses calls", async () => {
    expect(isHostRuntime).toBe(false);
    await expect(invoke("app|name")).rejects.toThrow("Not running inside the Zelvano host");
  });
});

describe("invoke sends", () => {
  let sent: SentRequest[];
  beforeEach(() => {
    sent = installHost();
  });

  it("to the command's URL with the window label, the name percent-encoded", async () => {
    await invoke("fs|write_text_file", { path: "/a" });
    expect(sent[0]!.url).toBe("http://127.0.0.1:4000/__ipc/fs%7Cwrite_text_file");
    expect(sent[0]!.headers.get("Zelvano-Window")).toBe("main");
  });

  it("object arguments as JSON", async () => {
    await invoke("save_settings", { volume: 0.5, name: "Bühne" });
    const { headers, body } = sent[0]!;
    expect(headers.get("Zelvano-Payload")).toBeNull();
    expect(headers.get("Content-Type")).toBe("application/json");
    expect(JSON.parse(new TextDecoder().decode(body))).toEqual({ volume: 0.5, name: "Bühne" });
  });

  it("an empty object when there are no arguments", async () => {
    await invoke("app|name");
    expect(new TextDecoder().decode(sent[0]!.body)).toBe("{}");
  });

  const backing = new Uint8Array([9, 1, 2, 3, 9]);
  it.each([
    ["a Uint8Array", new Uint8Array([1, 2, 255]), [1, 2, 255]],
    ["an ArrayBuffer", new Uint8Array([4, 5]).buffer, [4, 5]],
    ["a plain array", [0, 127, 255], [0, 127, 255]],
    ["an empty array", [], []],
    ["only the bytes a view covers", backing.subarray(1, 4), [1, 2, 3]],
    ["the bytes of wider typed arrays", new Uint16Array([0x0201]), [0x01, 0x02]],
  ])("%s raw", async (_case, args, bytes) => {
    await invoke("write_bytes", args);
    const { headers, body } = sent[0]!;
    expect(headers.get("Zelvano-Payload")).toBe("raw");
    expect(headers.get("Zelvano-Args")).toBeNull();
    expect([...body]).toEqual(bytes);
  });

  it("a raw call's other arguments percent-encoded in Zelvano-Args", async () => {
    const path = "/home/zoë/Zelvano data/100% #1.bin";
    await writeFile(path, new Uint8Array([7, 8]), { append: true });
    const { headers, body } = sent[0]!;
    const header = headers.get("Zelvano-Args")!;
    expect(header).toMatch(/^[\x21-\x7e]+$/);
    expect(JSON.parse(decodeURIComponent(header))).toEqual({ path, options: { append: true } });
    expect([...body]).toEqual([7, 8]);
  });
});

describe("invoke resolves", () => {
  it.each([
    [
      "bytes as a Uint8Array",
      new Response(new Uint8Array([0, 200, 13]), {
        headers: { "Content-Type": "application/octet-stream" },
      }),
      new Uint8Array([0, 200, 13]),
    ],
    ["JSON parsed", Response.json({ isFile: true, size: 3 }), { isFile: true, size: 3 }],
    ["a JSON string as the string", Response.json("/data/zelvano"), "/data/zelvano"],
    ["JSON null as null", Response.json(null), null],
    [
      "an empty body as null",
      new Response(null, { headers: { "Content-Type": "application/json" } }),
      null,
    ],
  ])("%s", async (_case, response, value) => {
    installHost(() => response);
    await expect(invoke("any")).resolves.toEqual(value);
  });
});

describe("invoke rejects", () => {
  it.each([
    [400, "forbidden path: /etc/passwd"],
    [400, "Command window|maximize not allowed by ACL"],
    [403, "forbidden"],
    [500, ""],
  ])("on %i with the text %j, as a plain string", async (status, text) => {
    installHost(() => new Response(text, { status, headers: { "Content-Type": "text/plain" } }));
    const failure = await invoke("fs|read_file", { path: "/etc/passwd" }).catch((e) => e);
    expect(failure).toBe(text);
  });
});

describe("convertFileSrc", () => {
  beforeEach(() => installHost());

  it.each([
    ["/music/intro.mp3", "%2Fmusic%2Fintro.mp3"],
    [
      "/music/Act 2/#1 ?rain&wind 100%.wav",
      "%2Fmusic%2FAct%202%2F%231%20%3Frain%26wind%20100%25.wav",
    ],
    ["/musik/Straße/é.flac", "%2Fmusik%2FStra%C3%9Fe%2F%C3%A9.flac"],
  ])("makes %s an asset URL", (path, encoded) => {
    const url = convertFileSrc(path);
    expect(url).toBe(`http://127.0.0.1:4000/__asset/${encoded}`);
    expect(decodeURIComponent(new URL(url).pathname.slice("/__asset/".length))).toBe(path);
  });
});
