// The names under which the pad sound engine keeps voices.

/** A pad's voices: bank number and the pad's id (not its place), so a moved pad keeps them. */
export function padKey(bank: number, padId: number): string {
  return `${bank}-${padId}`;
}

/** The sample editor's preview voice. */
export const EDITOR_PREVIEW_KEY = "editor-preview";
