// The library's header bar: caption, search, category chooser, mode button and the imports.

import { memo } from "react";
import { Button, TextInput } from "../kit/controls";
import { Icons } from "../kit/icons";
import { useLibrarySearch } from "./useLibrarySearch";

export type LibraryMode = "list" | "grid";

export interface LibraryHeaderProps {
  mode: LibraryMode;
  onToggleMode: () => void;
  categories: string[];
  category: string;
  onCategory: (category: string) => void;
  onFiles: () => void;
  onFolder: () => void;
}

// One choice per album: kept apart so a keystroke in the search does not redraw them.
const CategoryChooser = memo(function CategoryChooser({
  categories,
  category,
  onCategory,
}: Pick<LibraryHeaderProps, "categories" | "category" | "onCategory">) {
  return (
    <select
      aria-label="Category"
      className="h-8 rounded-md border border-border bg-bg-surface px-2 text-sm text-slate-200"
      value={category}
      onChange={(event) => onCategory(event.target.value)}
    >
      {categories.map((choice) => (
        <option key={choice} value={choice}>
          {choice}
        </option>
      ))}
    </select>
  );
});

// The field reads the search text itself: a keystroke redraws the field, not the header.
function LibrarySearchField() {
  const [search, setSearch] = useLibrarySearch();
  return (
    <TextInput
      icon={<Icons.Search size={14} />}
      placeholder="Search tracks, artists, albums…"
      value={search}
      onChange={(event) => setSearch(event.target.value)}
    />
  );
}

export const LibraryHeader = memo(function LibraryHeader({
  mode,
  onToggleMode,
  categories,
  category,
  onCategory,
  onFiles,
  onFolder,
}: LibraryHeaderProps) {
  return (
    <div
      className="flex shrink-0 items-center gap-3 border-b border-border px-4 py-3"
      data-library-header=""
    >
      <div className="flex items-center gap-2 text-slate-200">
        <Icons.Music size={16} className="text-primary" />
        <span className="text-xs font-bold tracking-[0.2em] whitespace-nowrap uppercase">
          Music Library
        </span>
      </div>
      <div className="h-5 w-px bg-border" />
      <div className="w-72 shrink-0">
        <LibrarySearchField />
      </div>
      <CategoryChooser categories={categories} category={category} onCategory={onCategory} />
      <div className="flex-1" />
      <Button variant="secondary" size="sm" onClick={onToggleMode}>
        {mode === "list" ? <Icons.Grid size={14} /> : <Icons.ListMusic size={14} />}
        {mode === "list" ? "Grid" : "List"}
      </Button>
      <Button variant="secondary" onClick={onFiles}>
        <Icons.Upload size={14} />
        Files
      </Button>
      <Button variant="primary" onClick={onFolder}>
        <Icons.Folder size={14} />
        Folder
      </Button>
    </div>
  );
});
