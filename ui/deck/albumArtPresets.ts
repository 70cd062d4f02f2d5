// The gradient presets of the placeholder tile, chosen by a hash of the track id so that a
// track always shows the same one.

export interface ArtGradient {
  from: string;
  via: string;
  to: string;
  accent: string;
}

export const ART_GRADIENTS: readonly ArtGradient[] = [
  { from: "#0a1733", via: "#1e3a8a", to: "#38bdf8", accent: "#60a5fa" },
  { from: "#1a0b2e", via: "#581c87", to: "#a855f7", accent: "#c084fc" },
  { from: "#0c1a2c", via: "#0e7490", to: "#22d3ee", accent: "#67e8f9" },
  { from: "#1f0e1f", via: "#9d174d", to: "#ec4899", accent: "#f9a8d4" },
  { from: "#0f1a14", via: "#166534", to: "#22c55e", accent: "#86efac" },
  { from: "#1a1106", via: "#9a3412", to: "#f59e0b", accent: "#fcd34d" },
  { from: "#1a0a0a", via: "#991b1b", to: "#ef4444", accent: "#fca5a5" },
  { from: "#0a0a1a", via: "#1e40af", to: "#3b82f6", accent: "#93c5fd" },
];

/** hash = hash × 31 + code unit, kept to 32 bits unsigned. */
export function trackIdHash(id: string): number {
  let hash = 0;
  for (let i = 0; i < id.length; i++) {
    hash = (Math.imul(hash, 31) + id.charCodeAt(i)) >>> 0;
  }
  return hash;
}

/** The preset position of a track id; 0 with no track. */
export function artPresetIndex(id: string | null | undefined): number {
  if (!id) return 0;
  return trackIdHash(id) % ART_GRADIENTS.length;
}

/** The six soft blobs of a tile of `size` px: centre and radius. */
export function artBlobs(size: number): { x: number; y: number; r: number }[] {
  return Array.from({ length: 6 }, (_, k) => ({
    x: (k * 173 + 41) % size,
    y: (k * 211 + 67) % size,
    r: 18 + ((k * 13) % 32),
  }));
}
