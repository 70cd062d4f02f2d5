// The scenes screen: search, import through the open dialog or by dropping files anywhere on
// it, "Save all banks as a new scene", the import progress, and the grid of scene cards.

import { useState, type DragEvent } from "react";
import { TextInput } from "../kit/controls/TextInput";
import { IconButton, type IconButtonProps } from "../kit/controls/IconButton";
import { Icons } from "../kit/icons";
import { useScenes } from "../state/scenes";
import { createSceneFromBanks, reportDropImport } from "./sceneActions";
import { SceneCard } from "./SceneCard";
import { importDroppedScenes, importSceneArchive, type SceneImportProgress } from "./sceneImports";
import { matchingScenes } from "./sceneViewModel";

const noImport: SceneImportProgress = { importing: false, done: 0, total: 0 };

function HeaderButton(props: Omit<IconButtonProps, "className" | "side">) {
  return (
    <IconButton
      {...props}
      side="bottom"
      className="flex h-8 w-8 shrink-0 items-center justify-center rounded-md border border-border bg-bg-surface text-slate-300 transition hover:bg-bg-elevated hover:text-white"
    />
  );
}

function ImportBanner({ done, total }: { done: number; total: number }) {
  return (
    <div role="status" className="flex flex-col gap-1.5 border-b border-border px-4 py-2">
      <p className="text-xs text-slate-300">
        Importing {done} of {total} scenes…
      </p>
      <div className="h-1.5 overflow-hidden rounded-full bg-bg-surface">
        <div
          className="h-full rounded-full bg-gradient-to-r from-primary to-[#22D3EE] transition-[width] duration-200 ease-out"
          style={{ width: `${total > 0 ? (done / total) * 100 : 0}%` }}
        />
      </div>
    </div>
  );
}

export function ScenesView() {
  const scenes = useScenes((state) => state.scenes);
  const activeSceneId = useScenes((state) => state.activeSceneId);
  const [search, setSearch] = useState("");
  const [progress, setProgress] = useState(noImport);

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    const files = [...event.dataTransfer.files];
    void importDroppedScenes(files, setProgress).then(reportDropImport);
  };

  return (
    <div
      data-view="ScenesView"
      className="flex h-full flex-col"
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      <header className="flex h-10 shrink-0 items-center gap-2 border-b border-border px-4">
        <h2 className="text-[13px] font-bold tracking-[0.12em] text-slate-100 uppercase">Scenes</h2>
        <div className="min-w-0 flex-1">
          <TextInput
            icon={<Icons.Search size={12} />}
            placeholder="Search scenes…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            className="h-7 py-1 text-xs"
          />
        </div>
        <HeaderButton
          label="Import .zelvano scene archive"
          onClick={() => void importSceneArchive()}
        >
          <Icons.Download size={14} />
        </HeaderButton>
        <HeaderButton label="Save all banks as a new scene" onClick={() => createSceneFromBanks()}>
          <Icons.Plus size={14} />
        </HeaderButton>
      </header>
      {progress.importing && <ImportBanner done={progress.done} total={progress.total} />}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        <div
          data-scene-grid=""
          className="scene-grid md:[--columns:2] lg:[--columns:3] xl:[--columns:4]"
        >
          {matchingScenes(scenes, search).map((scene) => (
            <SceneCard key={scene.id} scene={scene} active={scene.id === activeSceneId} />
          ))}
        </div>
      </div>
    </div>
  );
}
