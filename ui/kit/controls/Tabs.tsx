import { Children, isValidElement, type ReactElement, type ReactNode } from "react";
import { cn } from "../../lib/helpers";

export interface TabProps {
  value: string;
  label: ReactNode;
}

/** A tab descriptor for Tabs; it draws nothing by itself. */
export function Tab(_props: TabProps): null {
  return null;
}

export interface TabsProps<T extends string> {
  value: T;
  onChange: (value: T) => void;
  /** Tab descriptors; empty entries (false, null) are skipped. */
  children?: ReactNode;
  className?: string;
}

/** A strip of tab buttons; the one whose value matches is shown active. */
export function Tabs<T extends string>({ value, onChange, children, className }: TabsProps<T>) {
  const tabs = Children.toArray(children).filter(
    (child): child is ReactElement<TabProps> => isValidElement(child) && child.type === Tab,
  );
  return (
    <div className={cn("flex border-b border-border px-2", className)} role="tablist">
      {tabs.map(({ props: tab }) => {
        const active = tab.value === value;
        return (
          <button
            key={tab.value}
            type="button"
            role="tab"
            aria-selected={active}
            className={cn(
              "relative px-3 py-2 text-xs font-semibold tracking-wider uppercase transition-colors",
              active ? "text-primary-secondary" : "text-slate-400 hover:text-slate-200",
            )}
            onClick={() => onChange(tab.value as T)}
          >
            {tab.label}
            {active && (
              <span className="absolute inset-x-0 -bottom-px h-0.5 rounded-t-sm bg-primary" />
            )}
          </button>
        );
      })}
    </div>
  );
}
