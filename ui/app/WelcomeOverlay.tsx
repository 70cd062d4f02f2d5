import type { ReactNode } from "react";
import { useSettings } from "../state/settings";
import { APP_VERSION } from "../lib/appFacts";
import { Button } from "../kit/controls/Button";
import { Icons } from "../kit/icons";
import { Logo } from "../kit/Logo";
import { Wordmark } from "../kit/Wordmark";

interface Feature {
  icon: (typeof Icons)[keyof typeof Icons];
  heading: string;
  text: ReactNode;
}

const features: readonly Feature[] = [
  {
    icon: Icons.Layers,
    heading: "Dual Engines",
    text: "Crossfade background tracks independently while firing off simultaneous, multi-pad sound effects from your grid.",
  },
  {
    icon: Icons.Piano,
    heading: "MIDI Integration",
    text: "Hook up your hardware. Map continuous faders strictly to master volumes, or link drum pads directly to SFX cues.",
  },
  {
    icon: Icons.Save,
    heading: "Portable Archives",
    text: (
      <>
        Never lose a track. Entire pad layouts are exported as{" "}
        <span className="font-mono text-primary-highlight">.zelvano</span> archives with the audio
        fully embedded.
      </>
    ),
  },
  {
    icon: Icons.ListMusic,
    heading: "Instant Caching",
    text: "Drag-and-drop huge batches of files. Intelligent memory caching provides absolute zero-latency playback.",
  },
];

/** The first-start welcome card; once dismissed it stays away for good. */
export function WelcomeOverlay() {
  const hasSeenWelcome = useSettings((state) => state.hasSeenWelcome);
  const set = useSettings((state) => state.set);

  if (hasSeenWelcome) return null;

  // Only the button dismisses it: Escape and clicks beside the card do nothing.
  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-black/80 p-4 backdrop-blur-xs">
      <section
        aria-label="Welcome"
        className="w-full max-w-3xl animate-slide-in overflow-hidden rounded-xl border border-border bg-bg-surface shadow-2xl"
      >
        <header className="flex flex-col items-center gap-4 border-b border-border bg-bg-deeper p-8">
          <Logo size={80} className="drop-shadow-lg" />
          <div className="flex flex-col items-center">
            <h1 className="mb-2 text-3xl tracking-wider text-slate-100">
              <Wordmark accentClassName="text-primary-highlight" />
            </h1>
            <p className="font-sans text-sm font-medium tracking-wide text-slate-400">
              PROFESSIONAL AUDIO CONTROLLER
            </p>
          </div>
        </header>
        <div className="grid grid-cols-1 gap-5 bg-bg-surface p-8 md:grid-cols-2">
          {features.map(({ icon: Icon, heading, text }) => (
            <article
              key={heading}
              className="rounded-lg border border-border bg-bg-card p-5 transition-colors hover:border-primary-highlight/50 hover:bg-bg-elevated"
            >
              <div className="mb-3 flex items-center gap-3">
                <div className="rounded-md border border-border bg-bg-deeper p-2">
                  <Icon size={18} className="text-primary-highlight" />
                </div>
                <h2 className="text-sm font-semibold tracking-wide text-slate-200 uppercase">
                  {heading}
                </h2>
              </div>
              <p className="font-sans text-xs leading-relaxed text-slate-400">{text}</p>
            </article>
          ))}
        </div>
        <footer className="flex items-center justify-between border-t border-border bg-bg-deeper p-6">
          <span className="text-[10px] tracking-widest text-slate-500 uppercase">
            Version {APP_VERSION}
          </span>
          <Button
            variant="primary"
            size="md"
            className="px-8! font-semibold! tracking-wide uppercase"
            onClick={() => set("hasSeenWelcome", true)}
          >
            Enter Workspace
          </Button>
        </footer>
      </section>
    </div>
  );
}
