// The page's layers for ESLint: a module under ui/ imports only from its own layer or below.
// ui/README.md says the same in words; keep the two together.

import { existsSync, statSync } from "node:fs";
import path from "node:path";

/** Lowest first. Every other folder under ui/, and ui/main.tsx, holds views (the top layer). */
export const pageLayers = [
  ["lib"],
  ["runtime", "bridge"],
  ["state"],
  ["audio"],
  ["pads", "music", "scenes"],
  ["control"],
];

/** In these engine folders, React components and hooks are views. */
const foldersWithViews = new Set(["pads", "music", "scenes"]);
const viewFile = /(\.tsx|[\\/]use[A-Z][^\\/]*\.ts)$/;

const viewRank = pageLayers.length;
const layerName = (rank) => (rank === viewRank ? "views" : pageLayers[rank].join("/"));

/** The layer of a file under uiRoot: its rank and what to call it. */
function layerOf(uiRoot, file) {
  const parts = path.relative(uiRoot, file).split(path.sep);
  if (parts.length < 2) return viewRank;
  const [folder] = parts;
  if (foldersWithViews.has(folder) && viewFile.test(file)) return viewRank;
  const rank = pageLayers.findIndex((folders) => folders.includes(folder));
  return rank < 0 ? viewRank : rank;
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
      docs: { description: "A page module imports only from its own layer or below" },
      messages: {
        upward:
          "{{from}} may not import {{target}}: {{targetLayer}} is above {{fromLayer}} (see ui/README.md)",
      },
      schema: [],
    },
    create(context) {
      const file = context.filename;
      if (!file.startsWith(uiRoot + path.sep)) return {};
      const fromRank = layerOf(uiRoot, file);
      if (fromRank === viewRank) return {};
      const check = (source) => {
        if (!source || source.type !== "Literal" || typeof source.value !== "string") return;
        const target = importTarget(uiRoot, file, source.value);
        if (target === null || !target.startsWith(uiRoot + path.sep)) return;
        const targetRank = layerOf(uiRoot, target);
        if (targetRank <= fromRank) return;
        context.report({
          node: source,
          messageId: "upward",
          data: {
            from: path.relative(path.dirname(uiRoot), file),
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
