// @vitest-environment node
/// <reference types="node" />
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

const eslint = new ESLint({ cwd: fileURLToPath(new URL("..", import.meta.url)) });

/** The layer rule's messages for one in-memory file at `filePath`, linted with the project config. */
async function layerProblems(filePath: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath });
  return (result?.messages ?? [])
    .filter((message) => message.ruleId === "layers/imports")
    .map((message) => message.message);
}

describe("page layer lint", () => {
  // Loading the project config (parsers, plugins) is the slow part; done once, untimed.
  beforeAll(() => eslint.calculateConfigForFile("ui/state/probe.ts"), 120_000);

  it.each([
    ["ui/state/probe.ts", 'import { dialog } from "../shell/dialog";', true],
    ["ui/state/probe.ts", 'import { newId } from "../lib/helpers";', false],
    ["ui/lib/probe.ts", 'import { isHostRuntime } from "../runtime";', true],
    ["ui/bridge/probe.ts", 'export const load = () => import("../state/pads");', true],
    ["ui/audio/probe.ts", 'export * from "../pads/sfxEngine";', true],
    ["ui/pads/probe.ts", 'import { Button } from "../shell/controls/Button";', true],
    ["ui/pads/Probe.tsx", 'import { Button } from "../shell/controls/Button";', false],
    ["ui/pads/useProbe.ts", 'import { dialog } from "../shell/dialog";', false],
    ["ui/scenes/probe.ts", 'import { padKey } from "../pads/padKey";', false],
    ["ui/control/probe.ts", 'import { App } from "../shell/App";', true],
    ["ui/settings/Probe.tsx", 'import { usePads } from "../state/pads";', false],
  ])("%s: %s fails: %s", async (filePath, code, fails) => {
    const problems = await layerProblems(filePath, `${code}\nexport {};\n`);
    expect(problems.length > 0).toBe(fails);
  });

  it("names both layers and the README in its message", async () => {
    const [problem] = await layerProblems("ui/state/probe.ts", 'import "../shell/App";\n');
    expect(problem).toMatch(/ui\/state\/probe\.ts may not import \.\.\/shell\/App/);
    expect(problem).toMatch(/views is above state \(see ui\/README\.md\)/);
  });
});
