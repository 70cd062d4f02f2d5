import logoUrl from "./logo.svg";

export interface LogoProps {
  /** Width and height in px. */
  size: number;
  className?: string;
}

/** The product's mark, drawn with the page so it needs no request of its own. */
export function Logo({ size, className }: LogoProps) {
  return (
    <img
      src={logoUrl}
      alt="Zelvano Logo"
      width={size}
      height={size}
      draggable={false}
      className={className}
    />
  );
}
