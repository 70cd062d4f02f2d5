import { useKeyCapture } from "../kit/useKeyCapture";
import { useShortcuts } from "../state/shortcuts";

/**
 * While `target` is set, the next key pressed anywhere in the window is bound to it, ahead of
 * every other listener. Escape cancels learning; the bank keys are refused and learning goes on.
 */
export function useKeyLearn(target: string | null, onDone: () => void): void {
  useKeyCapture(target !== null, {
    onKey: (key) => {
      if (target !== null) useShortcuts.getState().setBinding(target, key);
      onDone();
    },
    onCancel: onDone,
    onRefused: () => undefined,
  });
}
