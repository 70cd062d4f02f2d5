// Previous, play/pause, next and stop of the music player.

import { musicPlayer, usePlayerStatus } from "../music";
import { IconButton, type IconButtonProps, Tooltip } from "../kit/controls";
import { Icons } from "../kit/icons";

function TransportButton(props: Omit<IconButtonProps, "className">) {
  return (
    <IconButton
      {...props}
      className="flex h-11 w-11 items-center justify-center rounded-lg border border-border bg-bg-elevated text-slate-200 transition-colors hover:bg-border hover:text-white"
    />
  );
}

export function TransportButtons() {
  const playing = usePlayerStatus((status) => status.state === "playing");
  // A track without decoded audio cannot start; the button does not pretend it can.
  const startable = usePlayerStatus((status) => status.playable);
  const playLabel = playing ? "Pause (Space)" : "Play (Space)";
  return (
    <div className="flex items-center gap-2">
      <TransportButton label="Previous" onClick={() => musicPlayer.prev()}>
        <Icons.SkipBack size={18} />
      </TransportButton>
      <Tooltip label={playLabel}>
        <button
          type="button"
          aria-label={playLabel}
          disabled={!playing && !startable}
          onClick={() => (playing ? musicPlayer.pause() : musicPlayer.play())}
          className="flex h-14 w-14 items-center justify-center rounded-full bg-gradient-to-br from-primary-highlight to-primary text-white shadow-glow transition-opacity disabled:cursor-not-allowed disabled:opacity-40"
        >
          {playing ? <Icons.Pause size={24} /> : <Icons.Play size={25} />}
        </button>
      </Tooltip>
      <TransportButton label="Next" onClick={() => musicPlayer.next()}>
        <Icons.SkipForward size={18} />
      </TransportButton>
      <TransportButton label="Stop" onClick={() => musicPlayer.stop()}>
        <Icons.Stop size={15} />
      </TransportButton>
    </div>
  );
}
