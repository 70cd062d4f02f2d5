/// <reference types="node" />
import { readFileSync } from "node:fs";
import { afterEach, describe, expect, it } from "vitest";
import { applyTheme, computeThemeVars, hexToHsl, resolveThemeVariables, themeFor } from "./theme";
import {
  BASE_VARIABLES,
  LIGHT_VARIABLES,
  PRESET_VARIABLES,
  SURFACE_VARIABLES,
  THEME_VARIABLES,
} from "./themeTokens";

const defaults = {
  themeColor: "blue",
  customThemeColor: "#3B82F6",
  colorMode: "dark",
  monochromeBackgrounds: false,
};

describe("hexToHsl", () => {
  it.each([
    ["#FF0000", { h: 0, s: 100, l: 50 }],
    ["#3B82F6", { h: 217, s: 91, l: 60 }],
    ["3B82F6", { h: 217, s: 91, l: 60 }],
    ["#f80", { h: 32, s: 100, l: 50 }],
    ["#FF0001", { h: 360, s: 100, l: 50 }],
    ["#FFFFFF", { h: 0, s: 0, l: 100 }],
    ["#000000", { h: 0, s: 0, l: 0 }],
    ["#00ff00", { h: 120, s: 100, l: 50 }],
    ["#0000ff", { h: 240, s: 100, l: 50 }],
  ])("%s", (hex, hsl) => {
    expect(hexToHsl(hex)).toEqual(hsl);
  });
});

describe("computeThemeVars", () => {
  it("derives all fourteen variables from a colour in dark mode", () => {
    expect(computeThemeVars("#FF0000")).toEqual({
      "--primary": "0 100% 50%",
      "--primary-secondary": "0 100% 60%",
      "--primary-highlight": "15 100% 60%",
      "--primary-deep": "0 85% 35%",
      "--accent": "15 100% 60%",
      "--accent-cyan": "35 100% 55%",
      "--bg": "0 47% 5%",
      "--bg-surface": "0 48% 11%",
      "--bg-card": "0 46% 14%",
      "--bg-elevated": "0 46% 17%",
      "--bg-deeper": "0 53% 5%",
      "--border": "0 38% 20%",
      "--border-strong": "0 41% 29%",
      "--border-soft": "0 42% 18%",
    });
  });

  it("leaves the surfaces to light mode", () => {
    expect(Object.keys(computeThemeVars("#FF0000", true, true))).toEqual([
      "--primary",
      "--primary-secondary",
      "--primary-highlight",
      "--primary-deep",
      "--accent",
      "--accent-cyan",
    ]);
  });

  it("holds lightness and saturation within 0..100 and wraps shifted hues", () => {
    expect(computeThemeVars("#FFFFFF")).toMatchObject({
      "--primary": "0 0% 100%",
      "--primary-secondary": "0 0% 100%",
      "--primary-deep": "0 0% 85%",
      "--bg": "0 47% 5%",
    });
    expect(computeThemeVars("#FF0001")).toMatchObject({
      "--primary": "360 100% 50%",
      "--primary-highlight": "15 100% 60%",
    });
    expect(computeThemeVars("#3B82F6")["--primary-highlight"]).toBe("232 91% 70%");
  });
});

const grey = {
  "--bg": "0 0% 5%",
  "--bg-surface": "0 0% 11%",
  "--bg-card": "0 0% 14%",
  "--bg-elevated": "0 0% 17%",
  "--bg-deeper": "0 0% 5%",
  "--border": "0 0% 20%",
  "--border-strong": "0 0% 29%",
  "--border-soft": "0 0% 18%",
};

describe("themeFor", () => {
  // The resulting values of a sample of variables: primary and accents, a background, a border
  // and the text scale, for every colour, mode and monochrome combination that differs.
  it.each([
    [
      "blue dark",
      {},
      ["mode-dark"],
      0,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "221 47% 5%", "223 42% 18%", "210 40% 96%"],
    ],
    [
      "blue light",
      { colorMode: "light" },
      ["mode-light"],
      0,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "blue dark monochrome",
      { monochromeBackgrounds: true },
      ["mode-dark"],
      8,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "0 0% 5%", "0 0% 18%", "210 40% 96%"],
    ],
    [
      "blue light monochrome",
      { colorMode: "light", monochromeBackgrounds: true },
      ["mode-light"],
      0,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "red dark",
      { themeColor: "red" },
      ["theme-red", "mode-dark"],
      0,
      ["0 84% 60%", "14 89% 60%", "35 90% 55%", "0 47% 5%", "0 42% 18%", "210 40% 96%"],
    ],
    [
      "red light",
      { themeColor: "red", colorMode: "light" },
      ["theme-red", "mode-light"],
      0,
      ["0 84% 60%", "14 89% 60%", "35 90% 55%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "green dark",
      { themeColor: "green" },
      ["theme-green", "mode-dark"],
      0,
      ["142 71% 45%", "160 84% 45%", "180 80% 50%", "142 47% 5%", "142 42% 18%", "210 40% 96%"],
    ],
    [
      "green dark monochrome",
      { themeColor: "green", monochromeBackgrounds: true },
      ["theme-green", "mode-dark"],
      8,
      ["142 71% 45%", "160 84% 45%", "180 80% 50%", "0 0% 5%", "0 0% 18%", "210 40% 96%"],
    ],
    [
      "purple dark",
      { themeColor: "purple" },
      ["theme-purple", "mode-dark"],
      0,
      ["271 91% 65%", "290 89% 65%", "320 86% 60%", "271 47% 5%", "271 42% 18%", "210 40% 96%"],
    ],
    [
      "orange dark",
      { themeColor: "orange" },
      ["theme-orange", "mode-dark"],
      0,
      ["25 95% 53%", "40 95% 53%", "60 90% 50%", "25 47% 5%", "25 42% 18%", "210 40% 96%"],
    ],
    [
      "orange light monochrome",
      { themeColor: "orange", colorMode: "light", monochromeBackgrounds: true },
      ["theme-orange", "mode-light"],
      0,
      ["25 95% 53%", "40 95% 53%", "60 90% 50%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "custom dark",
      { themeColor: "custom", customThemeColor: "#FF0000" },
      ["mode-dark"],
      14,
      ["0 100% 50%", "15 100% 60%", "35 100% 55%", "0 47% 5%", "0 42% 18%", "210 40% 96%"],
    ],
    [
      "custom light",
      { themeColor: "custom", customThemeColor: "#FF0000", colorMode: "light" },
      ["mode-light"],
      6,
      ["0 100% 50%", "15 100% 60%", "35 100% 55%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "custom dark monochrome",
      { themeColor: "custom", customThemeColor: "#3B82F6", monochromeBackgrounds: true },
      ["mode-dark"],
      14,
      ["217 91% 60%", "232 91% 70%", "252 91% 65%", "217 0% 5%", "217 0% 18%", "210 40% 96%"],
    ],
    [
      "custom light monochrome",
      {
        themeColor: "custom",
        customThemeColor: "#3B82F6",
        colorMode: "light",
        monochromeBackgrounds: true,
      },
      ["mode-light"],
      6,
      ["217 91% 60%", "232 91% 70%", "252 91% 65%", "0 0% 98%", "0 0% 85%", "222 47% 11%"],
    ],
    [
      "custom without a colour",
      { themeColor: "custom", customThemeColor: "" },
      ["mode-dark"],
      0,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "221 47% 5%", "223 42% 18%", "210 40% 96%"],
    ],
    [
      "custom without a colour, monochrome",
      { themeColor: "custom", customThemeColor: "", monochromeBackgrounds: true },
      ["mode-dark"],
      8,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "0 0% 5%", "0 0% 18%", "210 40% 96%"],
    ],
    [
      "no colour mode",
      { colorMode: "" },
      ["mode-dark"],
      0,
      ["217 91% 60%", "199 89% 60%", "188 86% 53%", "221 47% 5%", "223 42% 18%", "210 40% 96%"],
    ],
  ] as const)("%s", (_name, overrides, classes, inlineCount, values) => {
    const state = themeFor({ ...defaults, ...overrides });
    expect(state.classes).toEqual(classes);
    expect(Object.keys(state.inline)).toHaveLength(inlineCount);
    const resolved = resolveThemeVariables(state);
    const sample = [
      "--primary",
      "--primary-highlight",
      "--accent-cyan",
      "--bg",
      "--border-soft",
      "--slate-100",
    ] as const;
    expect(sample.map((name) => resolved[name])).toEqual(values);
  });

  it("writes the grey surfaces over a preset's in dark monochrome", () => {
    const state = themeFor({ ...defaults, themeColor: "red", monochromeBackgrounds: true });
    expect(state.inline).toEqual(grey);
    expect(resolveThemeVariables(state)).toMatchObject({ ...grey, "--primary": "0 84% 60%" });
  });

  it("keeps white and black in every theme", () => {
    const light = resolveThemeVariables(
      themeFor({ ...defaults, themeColor: "purple", colorMode: "light" }),
    );
    expect([light["--white"], light["--black"]]).toEqual(["0 0% 100%", "0 0% 0%"]);
  });
});

describe("applyTheme", () => {
  const root = document.documentElement;
  afterEach(() => {
    root.className = "";
    root.removeAttribute("style");
  });

  it("starts from a clean element each time", () => {
    root.classList.add("dark");
    applyTheme({
      ...defaults,
      themeColor: "custom",
      customThemeColor: "#FF0000",
      colorMode: "light",
    });
    expect(root.style.getPropertyValue("--primary")).toBe("0 100% 50%");
    expect(root.classList.contains("mode-light")).toBe(true);

    applyTheme({ ...defaults, themeColor: "green" });
    expect(THEME_VARIABLES.map((name) => root.style.getPropertyValue(name)).join("")).toBe("");
    expect([...root.classList]).toEqual(["dark", "theme-green", "mode-dark"]);
  });

  it("writes only the surfaces for monochrome with a preset", () => {
    applyTheme({ ...defaults, themeColor: "orange", monochromeBackgrounds: true });
    expect(root.style.getPropertyValue("--primary")).toBe("");
    expect(SURFACE_VARIABLES.map((name) => root.style.getPropertyValue(name))).toEqual(
      Object.values(grey),
    );
  });
});

/** The custom properties of each rule of a style sheet, by selector. */
function rulesOf(sheet: string): Record<string, Record<string, string>> {
  const rules: Record<string, Record<string, string>> = {};
  const withoutComments = sheet.replace(/\/\*[\s\S]*?\*\//g, "");
  for (const [, selector = "", body = ""] of withoutComments.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
    const declarations: Record<string, string> = {};
    for (const [, name = "", value = ""] of body.matchAll(/(--[\w-]+)\s*:\s*([^;]+);/g)) {
      declarations[name] = value.trim();
    }
    rules[selector.trim()] = declarations;
  }
  return rules;
}

describe("theme.css", () => {
  it("holds exactly the values of the theme tokens", () => {
    const themeSheet = readFileSync(`${import.meta.dirname}/theme.css`, "utf8");
    expect(rulesOf(themeSheet)).toEqual({
      ":root": BASE_VARIABLES,
      ".theme-red": PRESET_VARIABLES.red,
      ".theme-green": PRESET_VARIABLES.green,
      ".theme-purple": PRESET_VARIABLES.purple,
      ".theme-orange": PRESET_VARIABLES.orange,
      ".mode-light": LIGHT_VARIABLES,
    });
  });
});
