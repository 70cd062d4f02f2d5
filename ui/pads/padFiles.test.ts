import { beforeEach, describe, expect, it, vi } from "vitest";
import { copyUserAudio } from "../bridge";
import { createDefaultBanks } from "../state/padRecords";
import { usePads } from "../state/pads";
import { assignFilesToPads } from "./padFiles";

vi.mock("../bridge", () => ({ copyUserAudio: vi.fn() }));
// Every file here plays: what is under test is the copy.
vi.mock("./clipCheck", () => ({ checkClip: vi.fn(async () => ({ playable: true })) }));

const wav = (name: string) => new File([new Uint8Array(8)], name, { type: "audio/wav" });

beforeEach(() => {
  usePads.setState({ banks: createDefaultBanks(), activeBank: 0 });
  vi.mocked(copyUserAudio).mockReset();
});

describe("assigning files to pads", () => {
  it("leaves a pad whose copy failed as it was, names the file and the reason, and goes on", async () => {
    vi.mocked(copyUserAudio)
      .mockRejectedValueOnce(new Error("No space left on device"))
      .mockResolvedValueOnce("asset://localhost/b.wav");
    const result = await assignFilesToPads([wav("a.wav"), wav("b.wav")], 0);
    expect(result.failed).toEqual([{ name: "a.wav", reason: "No space left on device" }]);
    expect(result.slots).toEqual([1]);
    const [first, second] = usePads.getState().banks[0]!;
    expect(first!.source).toEqual({ kind: "empty" });
    expect(second!.source).toMatchObject({ kind: "user", dataUrl: "asset://localhost/b.wav" });
  });
});
