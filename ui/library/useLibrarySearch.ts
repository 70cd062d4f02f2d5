// The library's search text. The field and the list follow every keystroke at once; the
// library store, whose every change rewrites its whole stored document (megabytes for a large
// library), takes the text when typing pauses and when the view closes.

import { useCallback, useEffect, useRef, useState } from "react";
import { useLibrary } from "../state/library";

const STORE_AFTER_MS = 400;

export function useLibrarySearch(): [string, (text: string) => void] {
  const [text, setText] = useState(() => useLibrary.getState().search);
  const pending = useRef<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const store = useCallback(() => {
    clearTimeout(timer.current);
    if (pending.current === null) return;
    useLibrary.getState().setSearch(pending.current);
    pending.current = null;
  }, []);
  useEffect(() => store, [store]);

  const change = useCallback(
    (next: string) => {
      setText(next);
      pending.current = next;
      clearTimeout(timer.current);
      timer.current = setTimeout(store, STORE_AFTER_MS);
    },
    [store],
  );
  return [text, change];
}
