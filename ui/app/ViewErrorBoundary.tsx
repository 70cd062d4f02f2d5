// Keeps a view that throws while drawing from blanking the window: the view's area shows a
// short message, and the navigation, title bar and every other view stay usable. Stored
// documents are not touched.

import { Component, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../kit/controls/Button";

interface Props {
  children: ReactNode;
}

interface State {
  failed: boolean;
}

/** Wraps one view; give it the view's name as its key so another view starts afresh. */
export class ViewErrorBoundary extends Component<Props, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: Error, info: ErrorInfo) {
    console.error("A view failed to draw:", error, info.componentStack);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div role="alert" className="flex h-full flex-col items-center justify-center gap-4 p-8">
        <p className="text-sm font-semibold text-slate-100">This view could not be shown.</p>
        <p className="max-w-md text-center text-xs text-slate-400">
          Your show is safe. Choose another view in the navigation, or try this one again.
        </p>
        <Button variant="secondary" size="sm" onClick={() => this.setState({ failed: false })}>
          Try again
        </Button>
      </div>
    );
  }
}
