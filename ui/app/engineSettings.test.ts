import { beforeEach, describe, expect, it } from "vitest";
import { SfxEngine } from "../audio/sfxEngine";
import { setVolume } from "../control/actions";
import { MusicPlayer } from "../music";
import { DEFAULT_SETTINGS, useSettings } from "../state/settings";
import { carrySettingsToEngines, type PadEngineSettings } from "./engineSettings";

/** The pad engine's settings side, recording every volume it is given. */
function recordingEngine() {
  const volumes: Array<[string, number]> = [];
  const engine: PadEngineSettings = {
    setMasterVolume: (volume) => void volumes.push(["master", volume]),
    setMusicVolume: (volume) => void volumes.push(["music", volume]),
    setSfxBusVolume: (volume) => void volumes.push(["sfx", volume]),
    duckAmount: -1,
    duckAttack: -1,
    duckRelease: -1,
  };
  return { engine, volumes };
}

const unusedAudio = () => {
  throw new Error("no audio here");
};

beforeEach(() => {
  localStorage.clear();
  useSettings.setState({ ...DEFAULT_SETTINGS });
});

describe("settings to the engines", () => {
  it("starts the engines from the settings' defaults", () => {
    const engine = new SfxEngine(unusedAudio);
    const player = new MusicPlayer({
      context: unusedAudio,
      musicInput: () => null,
      stopAllSfx: () => {},
      loadBuffer: unusedAudio,
      detectTempo: unusedAudio,
      writeTempo: () => {},
    });
    expect([engine.duckAmount, engine.duckAttack, engine.duckRelease]).toEqual([
      DEFAULT_SETTINGS.duckAmount,
      DEFAULT_SETTINGS.duckAttack,
      DEFAULT_SETTINGS.duckRelease,
    ]);
    expect([player.vinylStartTime, player.vinylStopTime]).toEqual([0.3, 0.5]);
  });

  it("puts the stored values in at once; a missing vinyl time is its default, a 0 stays 0", () => {
    useSettings.setState({
      masterVolume: 0.9,
      musicVolume: 0.4,
      sfxVolume: 0.7,
      duckAmount: 0.2,
      duckAttack: 0.01,
      duckRelease: 1.5,
      vinylStartTime: undefined as unknown as number,
      vinylStopTime: 0,
    });
    const { engine, volumes } = recordingEngine();
    const player = { vinylStartTime: -1, vinylStopTime: -1 };
    const stop = carrySettingsToEngines(useSettings, engine, player);
    stop();
    expect(volumes).toEqual([
      ["master", 0.9],
      ["music", 0.4],
      ["sfx", 0.7],
    ]);
    expect(engine).toMatchObject({ duckAmount: 0.2, duckAttack: 0.01, duckRelease: 1.5 });
    expect(player).toEqual({ vinylStartTime: 0.3, vinylStopTime: 0 });
  });

  it("carries each later change once, whoever makes it, until stopped", () => {
    const { engine, volumes } = recordingEngine();
    const player = { vinylStartTime: -1, vinylStopTime: -1 };
    const stop = carrySettingsToEngines(useSettings, engine, player);
    volumes.length = 0;

    setVolume("musicVolume", 0.25);
    useSettings.getState().set("duckAmount", 0.6);
    useSettings.getState().set("vinylStopTime", 2);
    useSettings.setState({ vinylStartTime: undefined as unknown as number, masterVolume: 0.5 });
    useSettings.getState().set("autoNext", false);
    expect(volumes).toEqual([
      ["music", 0.25],
      ["master", 0.5],
    ]);
    expect(engine.duckAmount).toBe(0.6);
    expect(player).toEqual({ vinylStartTime: 0.3, vinylStopTime: 2 });

    stop();
    setVolume("sfxVolume", 0.1);
    useSettings.getState().set("duckAttack", 0.2);
    expect(volumes).toHaveLength(2);
    expect(engine.duckAttack).toBe(DEFAULT_SETTINGS.duckAttack);
  });
});
