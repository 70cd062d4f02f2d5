import { describe, expect, it } from "vitest";
import { mapConcurrently } from "./concurrency";

/** Work that finishes when the test says, recording how many ran at once. */
function gatedWork() {
  const gates: Array<() => void> = [];
  const gateOf = new Map<number, () => void>();
  let running = 0;
  let most = 0;
  const started: number[] = [];
  const work = async (item: number) => {
    started.push(item);
    running++;
    most = Math.max(most, running);
    await new Promise<void>((open) => {
      gates.push(open);
      gateOf.set(item, open);
    });
    running--;
    if (item === 2) throw new Error("item 2 failed");
    return item * 10;
  };
  const openAll = async () => {
    while (gates.length > 0 || running > 0) {
      gates.splice(0).forEach((open) => open());
      await new Promise((later) => setTimeout(later, 0));
    }
  };
  return { work, openAll, gateOf, started, most: () => most, running: () => running };
}

describe("mapConcurrently", () => {
  it("keeps at most the limit in flight and gives results in item order", async () => {
    const gated = gatedWork();
    const done = mapConcurrently([0, 1, 3, 4, 5], 2, gated.work);
    await gated.openAll();
    expect(await done).toEqual([0, 10, 30, 40, 50]);
    expect(gated.most()).toBe(2);
  });

  it("starts nothing after a failure and throws only once the running items settled", async () => {
    const gated = gatedWork();
    const done = mapConcurrently([0, 1, 2, 3, 4, 5, 6], 3, gated.work);
    let settled = false;
    done.catch(() => (settled = true));
    await new Promise((later) => setTimeout(later, 0));
    gated.gateOf.get(2)!();
    await new Promise((later) => setTimeout(later, 0));
    expect(settled).toBe(false);
    await gated.openAll();
    await expect(done).rejects.toThrow("item 2 failed");
    expect(settled).toBe(true);
    expect(gated.running()).toBe(0);
    expect(gated.started).toEqual([0, 1, 2]);
  });
});
