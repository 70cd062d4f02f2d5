// Renders components into happy-dom for the shell's tests, without a testing library.

import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const mounted = new Set<{ root: Root; container: HTMLElement }>();

export interface Rendered {
  container: HTMLElement;
  rerender: (node: ReactNode) => void;
}

export function render(node: ReactNode): Rendered {
  const container = document.createElement("div");
  document.body.append(container);
  const root = createRoot(container);
  mounted.add({ root, container });
  act(() => root.render(node));
  return { container, rerender: (next) => act(() => root.render(next)) };
}

/** Unmounts everything rendered so far; call after each test. */
export function cleanup() {
  for (const { root, container } of mounted) {
    act(() => root.unmount());
    container.remove();
  }
  mounted.clear();
}

/** Dispatches an event inside act, so React's updates land before the next line. */
export function fire(target: EventTarget, event: Event) {
  act(() => {
    target.dispatchEvent(event);
  });
}

export function mouse(type: string, init: MouseEventInit = {}): MouseEvent {
  return new MouseEvent(type, { bubbles: true, cancelable: true, ...init });
}

export function key(name: string, type = "keydown"): KeyboardEvent {
  return new KeyboardEvent(type, { key: name, bubbles: true, cancelable: true });
}
