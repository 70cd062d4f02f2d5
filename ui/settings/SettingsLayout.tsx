// The card and the labelled row that every settings tab is built from.

import type { ReactNode } from "react";

export interface SettingsSectionProps {
  title: string;
  children?: ReactNode;
}

/** A titled card of related settings. */
export function SettingsSection({ title, children }: SettingsSectionProps) {
  return (
    <section aria-label={title} className="surface mb-2 p-3">
      <h3 className="mb-3 text-sm font-semibold text-slate-100">{title}</h3>
      {children}
    </section>
  );
}

export interface SettingsRowProps {
  label: string;
  /** A short reading of the current value, beside the label. */
  value?: string;
  children?: ReactNode;
}

/** One setting: its label and value on the left, its control on the right. */
export function SettingsRow({ label, value, children }: SettingsRowProps) {
  return (
    <div className="flex items-center justify-between gap-3">
      <div className="flex shrink-0 items-baseline gap-2">
        <span className="text-xs text-slate-200">{label}</span>
        {value !== undefined && (
          <span data-setting-value={label} className="font-mono text-xs text-slate-400">
            {value}
          </span>
        )}
      </div>
      <div className="flex max-w-[200px] min-w-0 flex-1 justify-end">{children}</div>
    </div>
  );
}

export interface ChoiceButtonProps {
  label: string;
  chosen: boolean;
  onChoose: () => void;
}

/** One of a few exclusive choices (colour mode, waveform style). */
export function ChoiceButton({ label, chosen, onChoose }: ChoiceButtonProps) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={
        "rounded border px-4 py-2 text-sm font-semibold transition-all duration-150 " +
        (chosen
          ? "border-primary/50 bg-primary/20 text-primary"
          : "border-border bg-bg-elevated text-slate-300 hover:border-primary/30")
      }
    >
      {label}
    </button>
  );
}
