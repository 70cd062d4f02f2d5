// The last line against a blank window: whatever throws while the app draws or starts up (its
// effects included) replaces the app with a recovery screen that says what failed and, when
// one stored document is to blame, offers to reset that document alone after saving it aside.

import { Component, type ErrorInfo, type ReactNode } from "react";
import { DocumentError, documentName, resetStoredDocument } from "../state/documentFailures";
import { Button } from "../kit/controls/Button";
import { showWindow } from "./windowOperations";

interface Props {
  children: ReactNode;
  /** Loads the page again; a test seam, the browser's reload otherwise. */
  reload?: () => void;
}

interface State {
  error: unknown;
  /** What the reset said when it could not save the document aside. */
  resetFailure: string | null;
}

const messageOf = (error: unknown) =>
  error instanceof Error ? `${error.name}: ${error.message}` : String(error);

/** Wraps the whole app, once, in the page's entry. */
export class AppErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, resetFailure: null };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error ?? new Error("unknown failure") };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("The app failed:", error, info.componentStack);
    // The window may still be hidden behind a splash that never drew.
    showWindow();
  }

  private reload = () => (this.props.reload ?? (() => location.reload()))();

  private async reset(key: string) {
    if (await resetStoredDocument(key)) this.reload();
    else
      this.setState({
        resetFailure: `No copy of the stored ${documentName(key)} could be saved, so it was kept.`,
      });
  }

  override render() {
    const { error, resetFailure } = this.state;
    if (error === null) return this.props.children;
    const key = error instanceof DocumentError ? error.documentKey : null;
    return (
      <div
        role="alert"
        className="flex h-full w-full flex-col items-center justify-center gap-4 bg-bg p-8 text-slate-100"
      >
        <h1 className="text-lg font-semibold">Zelvano ran into a problem</h1>
        {key !== null && (
          <p className="text-sm">The stored {documentName(key)} could not be used.</p>
        )}
        <p className="max-w-xl text-center font-mono text-xs text-slate-400">
          What failed: {messageOf(error instanceof DocumentError ? error.reason : error)}
        </p>
        {key !== null && (
          <p className="max-w-md text-center text-xs text-slate-400">
            Resetting saves a copy of the stored {documentName(key)} in the backups folder first;
            every other part of your show stays as it is.
          </p>
        )}
        {resetFailure && <p className="text-xs text-danger">{resetFailure}</p>}
        <div className="flex gap-2">
          {key !== null && (
            <Button variant="primary" onClick={() => void this.reset(key)}>
              Reset {documentName(key)}
            </Button>
          )}
          <Button variant="secondary" onClick={this.reload}>
            Reload
          </Button>
        </div>
      </div>
    );
  }
}
