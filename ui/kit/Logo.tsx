import logoUrl from "./logo.svg";

export interface LogoProps {
  /** Width and height in px. */
  size: number;
  className?: string;
  /** Text alternative; "Zelvano Logo" when absent. */
  alt?: string;
}

/** The product's mark, drawn with the page so it needs no request of its own. */
export function Logo({ size, className, alt = "Zelvano Logo" }: LogoProps) {
  return (
    <img
      src={logoUrl}
      alt={alt}
      width={size}
      height={size}
      draggable={false}
      className={className}
    />
  );
}
