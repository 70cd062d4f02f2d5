import { LEFT_DRAWN_WIDTH_MAX } from "../state/layout";
import { useView } from "../state/view";
import { cn } from "../lib/helpers";
import { NAV_ITEMS } from "./navItems";

export interface NavSidebarProps {
  /** Pixels; 0 hides the navigation. Drawn no wider than the sidebar's maximum. */
  width: number;
}

/** The column of view switches at the left of the window. */
export function NavSidebar({ width }: NavSidebarProps) {
  const view = useView((state) => state.view);
  const setView = useView((state) => state.setView);
  if (width === 0) return null;

  return (
    <nav
      aria-label="Views"
      className="flex shrink-0 flex-col gap-2 border-r border-border bg-bg-deeper/90 px-2 py-4 backdrop-blur-xs"
      style={{ width: Math.min(width, LEFT_DRAWN_WIDTH_MAX) }}
    >
      {NAV_ITEMS.map(({ id, label, icon: Icon, view: target }) => {
        const active = view === target;
        return (
          <button
            key={id}
            type="button"
            aria-current={active ? "page" : undefined}
            className={cn("nav-pill", active && "active")}
            onClick={() => setView(target)}
          >
            <Icon size={22} strokeWidth={active ? 2.2 : 1.8} />
            <span>{label}</span>
          </button>
        );
      })}
    </nav>
  );
}
