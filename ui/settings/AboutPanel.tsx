import type { ReactNode } from "react";
import { Button } from "../kit/controls/Button";
import { Icons } from "../kit/icons";
import { Logo } from "../kit/Logo";
import { APP_VERSION } from "../lib/appFacts";
import { checkForUpdatesInteractive } from "../updates/interactiveCheck";
import { Wordmark } from "../kit/Wordmark";
import { BUG_REPORT_URL, CONTACT_URL, openExternal } from "./aboutLinks";
import { SettingsSection } from "./SettingsLayout";

const qualities = [
  "Fully Offline — No AI, No Cloud",
  "Low Latency Audio Engine",
  "60 FPS GPU Accelerated UI",
  "MIDI Controller Support",
  "Keyboard Mapping",
  "Drag-and-Drop Everywhere",
] as const;

function CreditRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex min-w-0 items-center text-xs">
      <span className="w-20 shrink-0 text-slate-500">{label}</span>
      <span className="min-w-0 truncate text-slate-300">{children}</span>
    </div>
  );
}

/** The About tab: identity, credits, qualities, bug report and the update check. */
export function AboutPanel() {
  return (
    <div className="flex flex-col">
      <header className="mb-4 flex flex-col items-center gap-4 border-b border-border py-8">
        <Logo size={96} className="drop-shadow-[0_0_20px_rgba(34,211,238,0.45)]" />
        <Wordmark
          className="text-[22px] tracking-wider text-slate-100"
          accentClassName="text-primary-highlight"
        />
        <span className="text-[10px] font-medium tracking-widest text-slate-500 uppercase">
          Professional Audio Controller
        </span>
        <span className="font-mono text-[11px] text-slate-400">v{APP_VERSION}</span>
      </header>

      <SettingsSection title="About">
        <p className="text-xs leading-relaxed text-slate-400">
          Zelvano is a professional event audio controller designed for pageants, competitions,
          ceremonies, and live productions.
        </p>
      </SettingsSection>

      <SettingsSection title="Credits">
        <div className="flex flex-col gap-1.5">
          <CreditRow label="Creator:">Korvane</CreditRow>
          <CreditRow label="Contact:">
            <a
              href={CONTACT_URL}
              target="_blank"
              rel="noopener noreferrer"
              className="block truncate text-primary hover:underline"
            >
              {CONTACT_URL}
            </a>
          </CreditRow>
        </div>
      </SettingsSection>

      <SettingsSection title="Performance">
        <ul className="flex flex-col gap-1">
          {qualities.map((quality) => (
            <li key={quality} className="flex items-center gap-2 text-xs text-slate-300">
              <span className="h-1.5 w-1.5 shrink-0 rounded-full bg-[#22C55E]" />
              {quality}
            </li>
          ))}
        </ul>
      </SettingsSection>

      <SettingsSection title="Links & Support">
        <div className="flex flex-col gap-2">
          <Button
            variant="outline"
            className="h-9 w-full justify-start gap-2"
            onClick={() => openExternal(BUG_REPORT_URL)}
          >
            <Icons.AlertCircle size={14} className="text-[#EF4444]" />
            Report a Bug
          </Button>
          <Button
            variant="outline"
            className="h-9 w-full justify-start gap-2"
            onClick={() => void checkForUpdatesInteractive()}
          >
            <Icons.Download size={14} className="text-[#22C55E]" />
            Check for Updates
          </Button>
        </div>
      </SettingsSection>
    </div>
  );
}
