// One scene in the scenes view's grid: its tile, name, counts and description, and the buttons
// that load, export, overwrite, edit and delete it.

import { Button } from "../kit/controls/Button";
import { IconButton, type IconButtonProps } from "../kit/controls/IconButton";
import { Icons } from "../kit/icons";
import { cn } from "../lib/helpers";
import type { Scene } from "../state/scenes";
import {
  confirmDeleteScene,
  confirmLoadScene,
  confirmOverwriteScene,
  exportScene,
  openSceneEditor,
} from "./sceneActions";
import { bankCountLabel, safeSceneColor, userPadCount } from "./sceneViewModel";

export interface SceneCardProps {
  scene: Scene;
  active: boolean;
}

function CardButton({
  danger = false,
  ...props
}: Omit<IconButtonProps, "className" | "side"> & { danger?: boolean }) {
  return (
    <IconButton
      {...props}
      className={cn(
        "flex h-8 w-8 items-center justify-center rounded-md text-slate-300 opacity-70 transition",
        "group-hover:opacity-100 hover:bg-bg-elevated hover:text-white",
        danger && "hover:text-danger",
      )}
    />
  );
}

export function SceneCard({ scene, active }: SceneCardProps) {
  const color = safeSceneColor(scene.color);
  const description = typeof scene.description === "string" ? scene.description : "";
  const category = typeof scene.category === "string" ? scene.category : "";
  return (
    <article
      data-scene-id={scene.id}
      data-active={active || undefined}
      className={cn(
        "group relative flex flex-col gap-3 overflow-hidden rounded-2xl border p-4 shadow-md transition-all duration-300",
        active
          ? "border-primary/40 bg-primary/5 shadow-glow ring-2 ring-primary"
          : "border-border bg-bg-card hover:-translate-y-0.5 hover:brightness-110 hover:shadow-xl",
      )}
    >
      <div
        aria-hidden="true"
        className="pointer-events-none absolute -top-12 -right-12 h-36 w-36 rounded-full opacity-10 blur-[60px] transition-opacity duration-500 group-hover:opacity-30"
        style={{ background: color }}
      />
      <div className="relative flex items-center gap-3">
        <div
          data-scene-tile=""
          className="flex h-12 w-12 shrink-0 items-center justify-center rounded-xl font-emoji text-2xl transition-transform duration-300 group-hover:scale-105 group-hover:rotate-3"
          style={{ background: `linear-gradient(135deg, ${color}dd 0%, ${color}50 100%)` }}
        >
          {scene.icon}
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <h3 className="truncate text-sm font-bold text-slate-100">{scene.name}</h3>
            {active && (
              <span
                title="Currently Active"
                className="h-1.5 w-1.5 shrink-0 animate-pulse rounded-full bg-primary"
              />
            )}
          </div>
          <p className="truncate text-[10px] text-slate-400">
            <span className="text-primary-highlight uppercase">{category}</span>
            {" • "}
            {bankCountLabel(scene)}
            {" • "}
            {userPadCount(scene)} Pads
          </p>
        </div>
      </div>
      <p
        className={cn(
          "relative line-clamp-2 min-h-9 text-xs",
          description === "" ? "text-slate-400 italic opacity-50" : "text-slate-300",
        )}
      >
        {description === "" ? "No description provided." : description}
      </p>
      <div className="relative flex flex-wrap items-center gap-1 border-t border-border/60 pt-3">
        <Button
          size="sm"
          variant={active ? "secondary" : "primary"}
          className="mr-auto text-xs tracking-wider whitespace-nowrap uppercase"
          onClick={() => confirmLoadScene(scene)}
        >
          <Icons.Upload size={14} />
          {active ? "Reload" : "Load Scene"}
        </Button>
        <CardButton label="Export (.zelvano)" onClick={() => void exportScene(scene)}>
          <Icons.Download size={14} />
        </CardButton>
        <CardButton
          label="Overwrite with current pads"
          onClick={() => confirmOverwriteScene(scene)}
        >
          <Icons.Save size={14} />
        </CardButton>
        <CardButton label="Edit Scene" onClick={() => openSceneEditor(scene)}>
          <Icons.Settings size={14} />
        </CardButton>
        <CardButton label="Delete Scene" danger onClick={() => confirmDeleteScene(scene)}>
          <Icons.Trash size={14} />
        </CardButton>
      </div>
    </article>
  );
}
