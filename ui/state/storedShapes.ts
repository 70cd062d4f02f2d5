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

/** A finite number held within [min, max]; anything else (NaN, infinities, text) is `fallback`. */
export const numberWithin = (value: unknown, min: number, max: number, fallback: number): number =>
  isFiniteNumber(value) ? Math.min(max, Math.max(min, value)) : fallback;

/** The value when it is one of `allowed`, else `fallback`. */
export const oneOf = <T>(value: unknown, allowed: readonly T[], fallback: T): T =>
  allowed.includes(value as T) ? (value as T) : fallback;

/** The member of `allowed` nearest a finite number; `fallback` for anything else. */
export function nearestOf(value: unknown, allowed: readonly number[], fallback: number): number {
  if (!isFiniteNumber(value)) return fallback;
  return allowed.reduce((best, candidate) =>
    Math.abs(candidate - value) < Math.abs(best - value) ? candidate : best,
  );
}

export const booleanOr = (value: unknown, fallback: boolean): boolean =>
  typeof value === "boolean" ? value : fallback;

/** "#" with 3 or 6 hexadecimal digits: the colours a theme, style or canvas can take as given. */
export const isHexColor = (value: unknown): value is string =>
  typeof value === "string" && /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(value);

/**
 * Records with unique text ids: the first of each id keeps it, a later one gets `freshId()`, so
 * an edit or delete by id can no longer hit two records. Unchanged records are kept as they are.
 */
export function withUniqueIds<T extends { id: string }>(records: T[], freshId: () => string): T[] {
  const seen = new Set<string>();
  return records.map((record) => {
    if (!seen.has(record.id)) {
      seen.add(record.id);
      return record;
    }
    let id = freshId();
    while (seen.has(id)) id = freshId();
    seen.add(id);
    return { ...record, id };
  });
}
