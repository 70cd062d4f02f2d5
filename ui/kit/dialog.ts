// The one modal dialog of the page, kept in memory only; DialogHost draws it.

import type { ReactNode } from "react";
import { create } from "zustand";

export type DialogSize = "sm" | "md" | "lg" | "xl";

export interface DialogOptions {
  title: string;
  /** One line under the title. */
  description?: string;
  /** The body, with its own action buttons. */
  content?: ReactNode;
  /** Maximum panel width; md when absent. */
  size?: DialogSize;
  /** No header and no body padding: the content draws its own title. */
  hideHeader?: boolean;
  /** Runs when the dialog is closed, not when another dialog replaces it. */
  onClose?: () => void;
  /**
   * Lies above the welcome card too: for a question that must be seen at once, such as
   * whether to quit.
   */
  aboveOverlays?: boolean;
}

export interface DialogState extends DialogOptions {
  open: boolean;
  hideHeader: boolean;
  /** A token of the dialog on screen, new at every `show`. */
  shown: object | null;

  /**
   * Opens a dialog, replacing any open one; fields left out do not carry over. Gives the
   * function that closes this dialog, and nothing once another one has replaced it.
   */
  show: (options: DialogOptions) => () => void;
  /** Runs the dialog's close callback, then closes it. */
  close: () => void;
}

const closedDialog = {
  open: false,
  title: "",
  description: undefined,
  content: undefined,
  size: undefined,
  hideHeader: false,
  onClose: undefined,
  aboveOverlays: undefined,
  shown: null,
};

export const useDialog = create<DialogState>()((set, get) => ({
  ...closedDialog,
  show: (options) => {
    const shown = {};
    set({
      ...closedDialog,
      ...options,
      open: true,
      hideHeader: options.hideHeader ?? false,
      shown,
    });
    return () => {
      if (get().shown === shown) get().close();
    };
  },
  close: () => {
    const { onClose } = get();
    // The callback belongs to the dialog that is closing: clearing it keeps a second close
    // (a button's late call after Escape) from running it again.
    set({ onClose: undefined });
    onClose?.();
    set(closedDialog);
  },
}));
