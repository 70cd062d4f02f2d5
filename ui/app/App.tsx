import { useEffect, useLayoutEffect, useState } from "react";
import { existingAudioContext } from "../audio/audioContext";
import { suspendWhenIdle } from "../audio/idleSuspend";
import { isHostRuntime } from "../bridge";
import { musicPlayer, startPlayerController } from "../music";
import { PadBoard } from "../pads/PadBoard";
import { sfxEngine } from "../audio/sfxEngine";
import { importDefaultScene } from "../scenes";
import { draggedLeftWidth, useLayout } from "../state/layout";
import { backFillBanks, usePads } from "../state/pads";
import { fromDocument } from "../state/documentFailures";
import { playlistsStorageKey } from "../state/playlists";
import { padsStorageKey } from "../state/pads";
import { settingsStorageKey, useSettings } from "../state/settings";
import { useView } from "../state/view";
import { listenForCloseRequests } from "./closeRequests";
import { ResizeHandle } from "../kit/controls/ResizeHandle";
import { DialogHost } from "../kit/dialogHost";
import { HostGoneNotice } from "./HostGoneNotice";
import { carrySettingsToEngines } from "./engineSettings";
import { NavSidebar } from "./NavSidebar";
import { MusicLibraryView, QueuePanel } from "./placeholders";
import { PlayerDeck } from "../deck/PlayerDeck";
import { MixerBar } from "../mixer/MixerBar";
import { ScenesView } from "../scenes/ScenesView";
import { MidiDeviceNotice } from "../settings/MidiDeviceNotice";
import { SettingsView } from "../settings/SettingsView";
import { SplashScreen } from "./SplashScreen";
import { applyTheme } from "../kit/theme";
import { TitleBar } from "./TitleBar";
import { useGlobalShortcuts } from "../control/useGlobalShortcuts";
import { useMidiInput } from "../control/useMidiInput";
import { checkForUpdatesOnStart } from "../updates/startupCheck";
import { UpdateToast } from "../updates/UpdateToast";
import { ViewErrorBoundary } from "./ViewErrorBoundary";
import { isMobileAgent } from "./userAgent";
import { WelcomeOverlay } from "./WelcomeOverlay";
import { showWindow } from "./windowOperations";

/** How long the splash stays before it fades. */
const SPLASH_MS = 800;

const viewComponents = {
  library: MusicLibraryView,
  pads: PadBoard,
  scenes: ScenesView,
  settings: SettingsView,
} as const;

// A drag of the navigation's handle writes the stored width directly, kept within its range.
function resizeNavigation(delta: number) {
  useLayout.setState({ leftWidth: draggedLeftWidth(useLayout.getState().leftWidth, delta) });
}

const preventDefault = (event: Event) => event.preventDefault();

/** The page root: start-up, the window's layout and the page-wide layers. */
export function App() {
  // Each field observed by itself, so only a change of one of these redraws the frame.
  const view = useView((state) => state.view);
  const leftCollapsed = useLayout((state) => state.leftCollapsed);
  const rightCollapsed = useLayout((state) => state.rightCollapsed);
  const leftWidth = useLayout((state) => state.leftWidth);
  const themeColor = useSettings((state) => state.themeColor);
  const customThemeColor = useSettings((state) => state.customThemeColor);
  const colorMode = useSettings((state) => state.colorMode);
  const monochromeBackgrounds = useSettings((state) => state.monochromeBackgrounds);
  const bankCount = usePads((state) => state.banks.length);
  const [splashDone, setSplashDone] = useState(false);

  useGlobalShortcuts();
  useMidiInput();

  // Applied within the commit, so nothing reads or paints the page in the previous theme.
  useLayoutEffect(() => {
    fromDocument(settingsStorageKey, () =>
      applyTheme({ themeColor, customThemeColor, colorMode, monochromeBackgrounds }),
    );
  }, [themeColor, customThemeColor, colorMode, monochromeBackgrounds]);

  useEffect(() => {
    sfxEngine.init();
    const stopIdleSuspend = suspendWhenIdle(
      existingAudioContext,
      () => sfxEngine.sounding || musicPlayer.sounding,
    );
    void importDefaultScene();
    const splashTimer = setTimeout(() => setSplashDone(true), SPLASH_MS);
    // The window was created hidden; shown now, it opens on the drawn splash.
    showWindow();
    // Views open their own menus on a right click; the browser's never shows.
    document.addEventListener("contextmenu", preventDefault);
    return () => {
      clearTimeout(splashTimer);
      stopIdleSuspend();
      document.removeEventListener("contextmenu", preventDefault);
    };
  }, []);

  useEffect(() => {
    if (!isHostRuntime || isMobileAgent()) return;
    return listenForCloseRequests();
  }, []);

  useEffect(() => {
    if (!splashDone || !isHostRuntime || isMobileAgent()) return;
    let unmounted = false;
    void checkForUpdatesOnStart(() => unmounted);
    return () => {
      unmounted = true;
    };
  }, [splashDone]);

  useEffect(
    () =>
      fromDocument(settingsStorageKey, () =>
        carrySettingsToEngines(useSettings, sfxEngine, musicPlayer),
      ),
    [],
  );

  // The player's listener lives as long as the page, whichever view is open.
  useEffect(() => fromDocument(playlistsStorageKey, () => startPlayerController(musicPlayer)), []);

  useEffect(() => {
    fromDocument(padsStorageKey, backFillBanks);
  }, [bankCount]);

  const CurrentView = viewComponents[view];
  const inSettings = view === "settings";

  return (
    <div className="flex h-full w-full flex-col overflow-hidden bg-bg text-slate-100">
      <SplashScreen done={splashDone} />
      <UpdateToast />
      <TitleBar />
      <div className="flex min-h-0 flex-1 bg-gradient-to-b from-bg to-bg-deeper">
        <NavSidebar width={leftCollapsed ? 0 : leftWidth} />
        {!leftCollapsed && <ResizeHandle className="bg-border/40" onResize={resizeNavigation} />}
        <div className="flex min-w-0 flex-1 flex-col">
          {!inSettings && (
            <div className="shrink-0 border-b border-border bg-bg-surface/50">
              <PlayerDeck />
            </div>
          )}
          <div className="flex min-h-0 flex-1">
            <main className="min-w-0 flex-1 overflow-y-auto">
              <ViewErrorBoundary key={view}>
                <CurrentView />
              </ViewErrorBoundary>
            </main>
            {!inSettings && !rightCollapsed && (
              <aside className="w-[340px] shrink-0 border-l border-border bg-bg-surface/45 shadow-[-8px_0_24px_rgba(0,0,0,0.3)]">
                <QueuePanel />
              </aside>
            )}
          </div>
          <MixerBar />
        </div>
      </div>
      <DialogHost />
      <MidiDeviceNotice />
      <WelcomeOverlay />
      <HostGoneNotice />
    </div>
  );
}
