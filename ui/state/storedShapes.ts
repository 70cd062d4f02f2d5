// Small readers for values that come from a stored document or a file: each gives the value
// when it has the expected type, else the caller's fallback, so one damaged element takes its
// default while everything around it is kept.

export type JsonRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export const textOr = (value: unknown, fallback: string): string =>
  typeof value === "string" ? value : fallback;

export const textOrNull = (value: unknown): string | null =>
  typeof value === "string" ? value : null;

export const isFiniteNumber = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value);

export const numberOr = (value: unknown, fallback: number): number =>
  isFiniteNumber(value) ? value : fallback;

export const isIndex = (value: unknown): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= 0;

/** The elements that `read` accepts (it gives null for the others); [] for anything but a list. */
export function listOf<T>(value: unknown, read: (item: unknown, index: number) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  const kept: T[] = [];
  value.forEach((item, index) => {
    const element = read(item, index);
    if (element !== null) kept.push(element);
  });
  return kept;
}

/** The record with every optional member of `keys` removed when it fails `accept`. */
export function withoutInvalid(
  record: JsonRecord,
  keys: readonly string[],
  accept: (value: unknown) => boolean,
): JsonRecord {
  const checked = { ...record };
  for (const key of keys) if (key in checked && !accept(checked[key])) delete checked[key];
  return checked;
}
