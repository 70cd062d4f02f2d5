// The page's layers for ESLint: a module under ui/ imports only from its own layer or below, and
// the engine folders do not import one another. ui/README.md says the same in words; keep the
// two together.

import { existsSync, statSync } from "node:fs";
import path from "node:path";

/** Lowest first. Every other folder under ui/ holds views, between `kit` and `app`. */
export const pageLayers = [
  ["lib"],
  ["runtime", "bridge"],
  ["state"],
  ["audio"],
  ["pads", "music", "scenes"],
  ["control"],
  ["kit"],
];

/** In these engine folders, React components and hooks are views. */
const foldersWithViews = new Set(["pads", "music", "scenes"]);
const viewFile = /(\.tsx|[\\/]use[A-Z][^\\/]*\.ts)$/;

/**
 * Engine folders, views included, import none of these but their own: what two of them share
 * lives below them. Control drives the engines through what the app root hands it at start.
 */
const enginesApart = new Set(["pads", "music", "scenes", "control"]);

const viewRank = pageLayers.length;
/** The root and its start-up: only ui/main.tsx, which is on this layer too, imports it. */
const appRank = viewRank + 1;
const layerName = (rank) =>
  rank === viewRank ? "views" : rank === appRank ? "app" : pageLayers[rank].join("/");

const folderOf = (uiRoot, file) => {
  const parts = path.relative(uiRoot, file).split(path.sep);
  return parts.length < 2 ? null : parts[0];
};

/** The layer of a file under uiRoot: its rank and what to call it. */
function layerOf(uiRoot, file) {
  const folder = folderOf(uiRoot, file);
  if (folder === null) return path.basename(file).startsWith("main.") ? appRank : viewRank;
  if (folder === "app") return appRank;
  if (foldersWithViews.has(folder) && viewFile.test(file)) return viewRank;
  const rank = pageLayers.findIndex((folders) => folders.includes(folder));
  return rank < 0 ? viewRank : rank;
}

/** Whether an import from one folder to another crosses between engines. */
function crossesEngines(fromFolder, targetFolder) {
  if (fromFolder === targetFolder || !enginesApart.has(fromFolder)) return false;
  return enginesApart.has(targetFolder);
}

const isFile = (file) => existsSync(file) && statSync(file).isFile();

/** The file an import names, trying the endings the bundler tries; the bare .ts form if none. */
function resolveModule(base) {
  const candidates = [
    base,
    ...[".ts", ".tsx", "/index.ts", "/index.tsx"].map((ending) => base + ending),
  ];
  return candidates.find(isFile) ?? `${base}.ts`;
}

function importTarget(uiRoot, fromFile, specifier) {
  if (specifier.startsWith("/ui/")) return resolveModule(path.join(uiRoot, specifier.slice(4)));
  if (specifier.startsWith("./") || specifier.startsWith("../")) {
    return resolveModule(path.resolve(path.dirname(fromFile), specifier));
  }
  return null;
}

/** A plugin with one rule, `layers/imports`; `uiRoot` is the page's source folder. */
export function pageLayersPlugin(uiRoot) {
  const rule = {
    meta: {
      type: "problem",
      docs: {
        description:
          "A page module imports only from its own layer or below, and engines not from each other",
      },
      messages: {
        upward:
          "{{from}} may not import {{target}}: {{targetLayer}} is above {{fromLayer}} (see ui/README.md)",
        acrossEngines:
          "{{from}} may not import {{target}}: the engine folders do not import one another; move what they share below them (see ui/README.md)",
      },
      schema: [],
    },
    create(context) {
      const file = context.filename;
      if (!file.startsWith(uiRoot + path.sep)) return {};
      const fromRank = layerOf(uiRoot, file);
      const fromFolder = folderOf(uiRoot, file);
      const check = (source) => {
        if (!source || source.type !== "Literal" || typeof source.value !== "string") return;
        const target = importTarget(uiRoot, file, source.value);
        if (target === null || !target.startsWith(uiRoot + path.sep)) return;
        const from = path.relative(path.dirname(uiRoot), file);
        if (crossesEngines(fromFolder, folderOf(uiRoot, target))) {
          context.report({
            node: source,
            messageId: "acrossEngines",
            data: { from, target: source.value },
          });
          return;
        }
        const targetRank = layerOf(uiRoot, target);
        if (targetRank <= fromRank) return;
        context.report({
          node: source,
          messageId: "upward",
          data: {
            from,
            target: source.value,
            fromLayer: layerName(fromRank),
            targetLayer: layerName(targetRank),
          },
        });
      };
      return {
        ImportDeclaration: (node) => check(node.source),
        ExportNamedDeclaration: (node) => check(node.source),
        ExportAllDeclaration: (node) => check(node.source),
        ImportExpression: (node) => check(node.source),
      };
    },
  };
  return { rules: { imports: rule } };
}
