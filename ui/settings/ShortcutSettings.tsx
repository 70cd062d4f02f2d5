// The Shortcuts tab: every keyboard binding with its key, learning a key by pressing it,
// removing bindings, adding bindings for more actions and going back to the defaults.

import { useState } from "react";
import { SHORTCUT_ACTIONS } from "../control/actionIds";
import { bankKeyNotice, displacedAction, keyLabel } from "../control/keys";
import { useKeyCapture } from "../kit/useKeyCapture";
import { Button } from "../kit/controls";
import { confirmDanger } from "../kit/confirmDanger";
import { cn } from "../lib/helpers";
import { Icons } from "../kit/icons";
import { useShortcuts } from "../state/shortcuts";
import { SettingsSection } from "./SettingsLayout";

const ADD_PROMPT = "Add shortcut…";

function confirmReset(reset: () => void) {
  confirmDanger({
    title: "Reset shortcuts?",
    description: "Every key goes back to its default.",
    details: (
      <p className="text-sm text-slate-300">Keys given to pads and hot cues are removed as well.</p>
    ),
    confirmLabel: "Reset",
    onConfirm: reset,
  });
}

export function ShortcutSettings() {
  const bindings = useShortcuts((state) => state.bindings);
  const learnTarget = useShortcuts((state) => state.learnTarget);
  const { setBinding, removeBinding, setLearnTarget, resetDefaults } = useShortcuts.getState();
  const [notice, setNotice] = useState<{ text: string; tone: "displaced" | "refused" } | null>(
    null,
  );

  useKeyCapture(learnTarget !== null, {
    onKey: (key) => {
      if (learnTarget === null) return;
      const displaced = displacedAction(bindings, learnTarget, key);
      setNotice(
        displaced === null
          ? null
          : { text: `"${displaced}" was unbound (replaced by this key).`, tone: "displaced" },
      );
      setBinding(learnTarget, key);
      setLearnTarget(null);
    },
    onCancel: () => {
      setNotice(null);
      setLearnTarget(null);
    },
    onRefused: (key) => setNotice({ text: bankKeyNotice(key), tone: "refused" }),
  });

  return (
    <SettingsSection title="Keyboard Shortcuts">
      {notice && (
        <div role="status" className="surface mb-2 px-3 py-2 text-xs text-warning">
          {notice.text}
        </div>
      )}
      <ul aria-label="Shortcuts" className="flex flex-col gap-1">
        {bindings.length === 0 && (
          <li className="text-xs text-slate-400 italic">No shortcuts yet.</li>
        )}
        {bindings.map((binding, index) => {
          const learning = binding.action === learnTarget;
          const name = binding.label ?? binding.action;
          return (
            <li
              key={`${binding.id}-${index}`}
              data-action={binding.action}
              className={cn(
                "surface flex items-center gap-2 px-3 py-1.5",
                learning && "ring-2 ring-primary",
              )}
            >
              <span className="min-w-0 flex-1 truncate text-xs text-slate-200">{name}</span>
              <button
                type="button"
                aria-label={`Key for ${name}`}
                aria-pressed={learning}
                className={cn("kbd min-w-12 text-xs", learning && "ring-2 ring-primary")}
                onClick={() => {
                  setNotice(null);
                  setLearnTarget(binding.action);
                }}
              >
                {keyLabel(binding.key)}
              </button>
              <Button
                variant="ghost"
                size="sm"
                aria-label={`Remove ${name}`}
                onClick={() => removeBinding(binding.action)}
              >
                <Icons.X size={11} />
              </Button>
            </li>
          );
        })}
      </ul>
      <div className="mt-3 flex items-center gap-2">
        <select
          aria-label="Add shortcut"
          className="input h-9 min-w-[200px] text-xs"
          value=""
          onChange={(event) => {
            if (event.target.value === "") return;
            setNotice(null);
            setLearnTarget(event.target.value);
            event.target.blur();
          }}
        >
          <option value="">{ADD_PROMPT}</option>
          {SHORTCUT_ACTIONS.map((action) => (
            <option key={action} value={action}>
              {action}
            </option>
          ))}
        </select>
        <Button variant="ghost" size="sm" onClick={() => confirmReset(resetDefaults)}>
          Reset
        </Button>
      </div>
    </SettingsSection>
  );
}
