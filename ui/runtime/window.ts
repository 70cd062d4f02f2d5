// The page's window, driven through the host's window service.

import { invoke } from "./core";
import { hostInternals } from "./host";

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface PhysicalPosition {
  x: number;
  y: number;
}

/** One window, named by its label. */
export class HostWindow {
  constructor(readonly label: string) {}

  private call<T = null>(command: string): Promise<T> {
    return invoke<T>(`window|${command}`, { label: this.label });
  }

  /** Makes the window visible; the page calls it once its first frame is drawn. */
  show = () => this.call("show");
  hide = () => this.call("hide");
  minimize = () => this.call("minimize");
  toggleMaximize = () => this.call("toggle_maximize");
  /** Asks to close, exactly as the title bar's close button would. */
  close = () => this.call("close");
  /** Moves the window with the pointer that is down (a frameless window's title bar). */
  startDragging = () => this.call("start_dragging");

  isMaximized = () => this.call<boolean>("is_maximized");
  isMinimized = () => this.call<boolean>("is_minimized");
  isVisible = () => this.call<boolean>("is_visible");
  isFocused = () => this.call<boolean>("is_focused");
  isFullscreen = () => this.call<boolean>("is_fullscreen");
  isDecorated = () => this.call<boolean>("is_decorated");
  isResizable = () => this.call<boolean>("is_resizable");
  title = () => this.call<string>("title");
  theme = () => this.call<"light" | "dark" | null>("theme");
  scaleFactor = () => this.call<number>("scale_factor");
  innerSize = () => this.call<PhysicalSize>("inner_size");
  outerSize = () => this.call<PhysicalSize>("outer_size");
  outerPosition = () => this.call<PhysicalPosition>("outer_position");
}

/** The window this page is shown in. */
export function getCurrentWindow(): HostWindow {
  return new HostWindow(hostInternals().label);
}
