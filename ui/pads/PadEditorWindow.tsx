import { useEffect, useRef, type RefObject } from "react";
import { Button } from "../kit/controls";
import { useMidi } from "../state/midi";
import { activeBankPads, usePads } from "../state/pads";
import { useShortcuts } from "../state/shortcuts";
import { PadEditor } from "./PadEditor";
import { releasePad, triggerPad } from "./padTrigger";

export interface PadEditorWindowProps {
  slot: number;
  keyLearnTarget: string | null;
  onLearnKey: (action: string) => void;
  onLoad: () => void;
  onClose: () => void;
}

/** The pad editor over a dimmed window, wired to the pad at one slot of the active bank. */
export function PadEditorWindow({
  slot,
  keyLearnTarget,
  onLearnKey,
  onLoad,
  onClose,
}: PadEditorWindowProps) {
  const bank = usePads((state) => state.activeBank);
  const pad = usePads((state) => activeBankPads(state)[slot]);
  const setPad = usePads((state) => state.setPad);
  const setPadSettings = usePads((state) => state.setPadSettings);
  const action = `pad_${slot}`;
  const shortcutKey = useShortcuts(
    (state) => state.bindings.find((binding) => binding.action === action)?.key ?? null,
  );
  const removeShortcut = useShortcuts((state) => state.removeBinding);
  const midiBinding = useMidi(
    (state) => state.bindings.find((binding) => binding.action === action) ?? null,
  );
  const midiLearning = useMidi((state) => state.learnTarget === action);
  const lastMidiEvent = useMidi((state) => state.lastEvent);
  const setMidiLearnTarget = useMidi((state) => state.setLearnTarget);
  const removeMidiBinding = useMidi((state) => state.removeBinding);
  const panel = useRef<HTMLDivElement>(null);
  useCloseOnEscape(panel, onClose);
  if (!pad) return null;

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center p-4">
      <div
        data-editor-backdrop=""
        className="absolute inset-0 bg-black/60 backdrop-blur-sm"
        onClick={onClose}
      />
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Pad editor"
        className="surface relative flex max-h-[85vh] w-[600px] max-w-full flex-col shadow-2xl animate-scale-in"
      >
        <div className="relative min-h-0 flex-1 overflow-y-auto">
          <PadEditor
            pad={pad}
            padIndex={slot}
            bankIndex={bank}
            shortcutKey={shortcutKey}
            shortcutLearning={keyLearnTarget === action}
            midiBinding={midiBinding}
            midiLearning={midiLearning}
            lastMidiEvent={lastMidiEvent}
            onChangeSettings={(patch) => setPadSettings(bank, pad.id, patch)}
            onChangeLabel={(label) => setPad(bank, pad.id, { label })}
            onChangeColor={(color) => setPad(bank, pad.id, { color })}
            onChangeMode={(mode) => setPad(bank, pad.id, { mode })}
            onTest={() => void triggerPad(slot)}
            onStop={() => releasePad(slot)}
            onLearnShortcut={() => onLearnKey(action)}
            onClearShortcut={() => removeShortcut(action)}
            onLearnMidi={() => setMidiLearnTarget(action)}
            onClearMidi={removeMidiBinding}
            onLoadAudio={onLoad}
            onClose={onClose}
          />
        </div>
        <div className="shrink-0 border-t border-border p-4">
          <Button variant="primary" className="w-full" onClick={onClose}>
            Save & Close
          </Button>
        </div>
      </div>
    </div>
  );
}

/**
 * Escape closes the editor as it closes a dialog; being modal, the editor also keeps the
 * press from running the key's bound action. A dialog opened over the editor takes the press.
 */
function useCloseOnEscape(panel: RefObject<HTMLDivElement | null>, onClose: () => void) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      const modals = document.querySelectorAll('[role="dialog"][aria-modal="true"]');
      if (modals.length === 1 && modals[0] === panel.current) onClose();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [panel, onClose]);
}
