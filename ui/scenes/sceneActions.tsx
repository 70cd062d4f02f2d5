// The scenes view's actions on a scene: load, create from the banks, overwrite, edit, delete,
// export, and what the operator is told when an export or a drop import goes only partly well.
// Dialogs act on the scene and the banks as they were when the dialog opened.

import type { ReactNode } from "react";
import { Button } from "../kit/controls/Button";
import { useDialog } from "../kit/dialog";
import { usePads } from "../state/pads";
import { useScenes, type Scene } from "../state/scenes";
import { exportSceneArchive } from "./sceneArchiveExport";
import { SceneEditForm, type SceneEdit } from "./SceneEditForm";
import { newSceneId } from "./sceneId";
import { loadSceneOntoBoard } from "./sceneLoad";
import type { DropImportOutcome } from "./sceneImports";
import { hasBanks, layoutSnapshot, newSceneFromLayout } from "./sceneViewModel";

const close = () => useDialog.getState().close();

function DialogButtons({ children }: { children: ReactNode }) {
  return <div className="flex justify-end gap-2">{children}</div>;
}

function confirm(
  title: string,
  description: string | undefined,
  action: { label: string; variant: "primary" | "danger"; run: () => void },
) {
  useDialog.getState().show({
    title,
    description,
    content: (
      <DialogButtons>
        <Button
          variant={action.variant}
          onClick={() => {
            action.run();
            close();
          }}
        >
          {action.label}
        </Button>
        <Button variant="secondary" onClick={close}>
          Cancel
        </Button>
      </DialogButtons>
    ),
  });
}

/** A message with an OK button. */
export function showNotice(title: string, message: string) {
  useDialog.getState().show({
    title,
    size: "sm",
    content: (
      <div className="flex flex-col gap-5">
        <p className="text-sm text-slate-300">{message}</p>
        <DialogButtons>
          <Button variant="primary" onClick={close}>
            OK
          </Button>
        </DialogButtons>
      </div>
    ),
  });
}

const banksWord = (count: number) => (count === 1 ? "bank" : "banks");

/** The load dialog's description, with the banks the load replaces. */
export function loadDescription(scene: Scene, activeBank: number): string {
  if (hasBanks(scene)) {
    const count = scene.banks.length;
    return `This will replace all ${count} ${banksWord(count)} with this scene layout.`;
  }
  return `This will replace your current Bank ${activeBank + 1} pad layout.`;
}

export function confirmLoadScene(scene: Scene) {
  const bank = usePads.getState().activeBank;
  confirm(`Load "${scene.name}" scene?`, loadDescription(scene, bank), {
    label: "Load",
    variant: "primary",
    run: () => loadSceneOntoBoard(scene, bank, "whole"),
  });
}

/** Saves every bank as a new scene at the end of the list, at once and without a dialog. */
export function createSceneFromBanks(): string {
  // The next free "scene-<ms>": two scenes made within one millisecond keep their own ids.
  return useScenes.getState().createScene(newSceneFromLayout(usePads.getState(), newSceneId()));
}

export function confirmOverwriteScene(scene: Scene) {
  const count = usePads.getState().banks.length;
  confirm(
    `Update "${scene.name}"?`,
    `This will overwrite the saved scene with ALL your current ${count} ${banksWord(count)}.`,
    {
      label: "Update",
      variant: "primary",
      run: () => useScenes.getState().updateScene(scene.id, layoutSnapshot(usePads.getState())),
    },
  );
}

export function openSceneEditor(scene: Scene) {
  useDialog.getState().show({
    title: `Edit "${scene.name}"`,
    content: (
      <SceneEditForm
        scene={scene}
        onSave={(edit: SceneEdit) => {
          useScenes.getState().updateScene(scene.id, edit);
          close();
        }}
        onCancel={close}
      />
    ),
  });
}

export function confirmDeleteScene(scene: Scene) {
  confirm(`Delete "${scene.name}"?`, undefined, {
    label: "Delete",
    variant: "danger",
    run: () => useScenes.getState().deleteScene(scene.id),
  });
}

/** Exports the scene and tells the operator when it failed or left clips out. */
export async function exportScene(scene: Scene) {
  const outcome = await exportSceneArchive(scene);
  if (outcome.kind === "failed") {
    showNotice("Export failed", `The scene could not be exported: ${outcome.error}`);
  } else if (outcome.kind === "saved" && outcome.unpackedPads > 0) {
    const pads = outcome.unpackedPads === 1 ? "1 pad" : `${outcome.unpackedPads} pads`;
    showNotice(
      "Exported with missing audio",
      `The scene was saved, but the audio of ${pads} could not be read and is not in the file.`,
    );
  }
}

/** Tells the operator which dropped scene files did not import; nothing when all did. */
export function reportDropImport({ imported, failed }: DropImportOutcome) {
  if (failed.length === 0) return;
  const total = imported + failed.length;
  showNotice(
    "Some scenes were not imported",
    `${failed.length} of ${total} scene files could not be imported: ${failed.join(", ")}.`,
  );
}
