// The library's search text: the store's, taken at every keystroke (it is no stored field, so
// typing writes no document).

import { useLibrary } from "../state/library";

export function useLibrarySearch(): [string, (text: string) => void] {
  const text = useLibrary((state) => state.search);
  const setSearch = useLibrary((state) => state.setSearch);
  return [text, setSearch];
}
