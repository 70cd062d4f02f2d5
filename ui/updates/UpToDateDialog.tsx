import { Button } from "../kit/controls/Button";
import { useDialog } from "../kit/dialog";
import { Logo } from "../kit/Logo";

/** Told after a check that succeeded and found nothing newer. */
export function UpToDateDialog() {
  const close = useDialog((state) => state.close);
  return (
    <div className="mx-auto flex w-[420px] max-w-full flex-col items-center gap-5 p-8 text-center">
      <Logo size={64} alt="Zelvano" className="drop-shadow-[0_0_16px_hsl(var(--primary)/0.5)]" />
      <h2 className="text-lg font-bold text-slate-100">You're up to date!</h2>
      <p className="text-sm text-slate-400">You are running the latest version of Zelvano.</p>
      <Button variant="outline" className="h-10 w-full" onClick={close}>
        Close
      </Button>
    </div>
  );
}
