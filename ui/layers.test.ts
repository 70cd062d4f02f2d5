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
    ["ui/state/probe.ts", 'import { dialog } from "../kit/dialog";', true],
    ["ui/state/probe.ts", 'import { newId } from "../lib/helpers";', false],
    ["ui/lib/probe.ts", 'import { isHostRuntime } from "../runtime";', true],
    ["ui/bridge/probe.ts", 'export const load = () => import("../state/pads");', true],
    ["ui/audio/probe.ts", 'export * from "../pads/padTrigger";', true],
    ["ui/pads/probe.ts", 'import { Button } from "../kit/controls/Button";', true],
    ["ui/pads/Probe.tsx", 'import { Button } from "../kit/controls/Button";', false],
    ["ui/pads/useProbe.ts", 'import { dialog } from "../kit/dialog";', false],
    ["ui/scenes/probe.ts", 'import { padKey } from "../audio/padKey";', false],
    ["ui/control/probe.ts", 'import { App } from "../app/App";', true],
    ["ui/settings/Probe.tsx", 'import { usePads } from "../state/pads";', false],
    // The kit sits below every view, and the app above them: only main.tsx imports it.
    ["ui/kit/probe.ts", 'import { SettingsView } from "../settings/SettingsView";', true],
    ["ui/kit/Probe.tsx", 'import { QueuePanel } from "../library/QueuePanel";', true],
    ["ui/kit/Probe.tsx", 'import { App } from "../app/App";', true],
    ["ui/kit/Probe.tsx", 'import { keyLabel } from "../control/keys";', false],
    ["ui/settings/Probe.tsx", 'import { Button } from "../kit/controls";', false],
    ["ui/settings/Probe.tsx", 'import { App } from "../app/App";', true],
    ["ui/updates/Probe.tsx", 'import { TitleBar } from "../app/TitleBar";', true],
    ["ui/settings/Probe.tsx", 'import { UpdateDialog } from "../updates/UpdateDialog";', false],
    ["ui/main.tsx", 'import { App } from "./app/App";', false],
    ["ui/app/Probe.tsx", 'import { SettingsView } from "../settings/SettingsView";', false],
    // Engine folders, their views included, import no other engine folder; control drives them.
    ["ui/pads/probe.ts", 'import { musicPlayer } from "../music/player";', true],
    ["ui/pads/Probe.tsx", 'import { musicPlayer } from "../music/player";', true],
    ["ui/pads/useProbe.ts", 'import { keyLabel } from "../control/keys";', true],
    ["ui/music/probe.ts", 'import { triggerPad } from "../pads/padTrigger";', true],
    ["ui/music/probe.ts", 'export const load = () => import("../scenes/sceneLoad");', true],
    ["ui/scenes/probe.ts", 'import { triggerPad } from "../pads/padTrigger";', true],
    ["ui/scenes/probe.ts", 'import { runAction } from "../control/actions";', true],
    ["ui/music/probe.ts", 'import { sfxEngine } from "../audio/sfxEngine";', false],
    // Control drives the engines it is handed at start; it imports none of them.
    ["ui/control/probe.ts", 'import { triggerPad } from "../pads/padTrigger";', true],
    ["ui/control/probe.ts", 'import { musicPlayer } from "../music";', true],
    ["ui/control/useProbe.ts", 'export const load = () => import("../scenes/sceneLoad");', true],
    ["ui/control/probe.ts", 'import { sfxEngine } from "../audio/sfxEngine";', false],
    ["ui/app/probe.ts", 'import { loadSceneOntoBoard } from "../scenes/sceneLoad";', false],
  ])("%s: %s fails: %s", async (filePath, code, fails) => {
    const problems = await layerProblems(filePath, `${code}\nexport {};\n`);
    expect(problems.length > 0).toBe(fails);
  });

  it("names both layers and the README in its message", async () => {
    const [problem] = await layerProblems("ui/state/probe.ts", 'import "../kit/dialog";\n');
    expect(problem).toMatch(/ui\/state\/probe\.ts may not import \.\.\/kit\/dialog/);
    expect(problem).toMatch(/kit is above state \(see ui\/README\.md\)/);
  });

  it("names the engine crossing and where shared code goes", async () => {
    const [problem] = await layerProblems("ui/music/probe.ts", 'import "../pads/padTrigger";\n');
    expect(problem).toMatch(/ui\/music\/probe\.ts may not import \.\.\/pads\/padTrigger/);
    expect(problem).toMatch(/engine folders do not import one another; move what they share below/);
  });
});
