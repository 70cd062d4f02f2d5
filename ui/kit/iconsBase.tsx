// The drawing convention of every icon: a 24-unit square, round 1.8-unit strokes in the text
// colour, scaled to `size` px.

import type { SVGProps } from "react";

export interface IconProps extends SVGProps<SVGSVGElement> {
  /** Width and height in px. */
  size?: number;
}

/** Solid shapes: filled with the text colour, untouched by the stroke width. */
export const solid = { fill: "currentColor", stroke: "none" } as const;

/** Wraps an icon's shapes; further drawing properties override the defaults. */
export function Icon({ size = 16, children, ...rest }: IconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      {...rest}
    >
      {children}
    </svg>
  );
}

function point(angle: number, radius: number): string {
  return `${(12 + radius * Math.cos(angle)).toFixed(2)} ${(12 + radius * Math.sin(angle)).toFixed(2)}`;
}

/** A closed outline alternating between two radii around the centre (stars, gear teeth). */
export function radialOutline(corners: Array<[fraction: number, radius: number]>): string {
  const points = corners.map(([fraction, radius]) =>
    point(fraction * 2 * Math.PI - Math.PI / 2, radius),
  );
  return `M${points.join("L")}Z`;
}
