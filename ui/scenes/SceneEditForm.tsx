// The edit form of a scene: name, description, icon and colour, on a working copy that is
// handed over as it stands when the operator saves.

import { useState, type ReactNode } from "react";
import { cn } from "../lib/helpers";
import { Button } from "../kit/controls/Button";
import { TextInput } from "../kit/controls/TextInput";
import type { Scene } from "../state/scenes";
import { SCENE_COLORS, SCENE_ICONS } from "./sceneViewModel";

export interface SceneEdit {
  name: string;
  description: string;
  icon: string;
  color: string;
}

export interface SceneEditFormProps {
  scene: Scene;
  onSave: (edit: SceneEdit) => void;
  onCancel: () => void;
}

function FormLabel({ children, htmlFor }: { children: ReactNode; htmlFor?: string }) {
  return (
    <label
      htmlFor={htmlFor}
      className="text-[10px] font-bold tracking-[0.15em] text-slate-400 uppercase"
    >
      {children}
    </label>
  );
}

export function SceneEditForm({ scene, onSave, onCancel }: SceneEditFormProps) {
  const [name, setName] = useState(scene.name);
  const [description, setDescription] = useState(scene.description ?? "");
  const [icon, setIcon] = useState(scene.icon);
  const [color, setColor] = useState(scene.color);

  return (
    <div className="flex w-[420px] max-w-full flex-col gap-4">
      <div className="flex flex-col gap-1.5">
        <FormLabel htmlFor="scene-name">Name</FormLabel>
        <TextInput
          id="scene-name"
          value={name}
          placeholder="E.g. Main Set, Intermission..."
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <div className="flex flex-col gap-1.5">
        <FormLabel htmlFor="scene-description">Description</FormLabel>
        <TextInput
          id="scene-description"
          value={description}
          placeholder="What is this scene for?"
          onChange={(event) => setDescription(event.target.value)}
        />
      </div>
      <div className="h-px bg-border" />
      <div className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <FormLabel>Icon</FormLabel>
          <span className="font-emoji text-lg">{icon}</span>
        </div>
        <div className="grid grid-cols-8 gap-1.5">
          {SCENE_ICONS.map((choice) => (
            <button
              key={choice}
              type="button"
              aria-label={`Icon ${choice}`}
              aria-pressed={choice === icon}
              onClick={() => setIcon(choice)}
              className={cn(
                "flex aspect-square items-center justify-center rounded-md border font-emoji text-lg transition",
                choice === icon
                  ? "scale-110 border-primary bg-primary/20 shadow-glow-sm"
                  : "border-transparent bg-bg-surface hover:bg-bg-elevated",
              )}
            >
              {choice}
            </button>
          ))}
        </div>
      </div>
      <div className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <FormLabel>Theme Color</FormLabel>
          <span className="h-3.5 w-3.5 rounded-full" style={{ background: color }} />
        </div>
        <div className="flex items-center gap-2">
          {SCENE_COLORS.map((choice) => (
            <button
              key={choice}
              type="button"
              aria-label={`Color ${choice}`}
              aria-pressed={choice === color}
              onClick={() => setColor(choice)}
              className={cn(
                "h-7 w-7 rounded-md transition",
                choice === color && "scale-110 ring-2 ring-white",
              )}
              style={{ background: choice }}
            />
          ))}
          <span className="mx-1 h-6 w-px bg-border" />
          <input
            type="color"
            title="Custom Color"
            aria-label="Custom Color"
            value={/^#[0-9A-Fa-f]{6}$/.test(color) ? color : "#3B82F6"}
            onChange={(event) => setColor(event.target.value)}
            className="h-8 w-8 cursor-pointer rounded-md border border-border bg-transparent"
          />
        </div>
      </div>
      <div className="mt-2 flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel}>
          Cancel
        </Button>
        <Button variant="primary" onClick={() => onSave({ name, description, icon, color })}>
          Save Scene
        </Button>
      </div>
    </div>
  );
}
