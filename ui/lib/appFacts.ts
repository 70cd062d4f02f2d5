// What the host and the page share about the application, from the one file both read.
import appFacts from "../../resources/app-facts.json";

/** The application's version as the title bar and the welcome card show it; the host's own. */
export const APP_VERSION: string = appFacts.version;

/** The event the host sends when the window is asked to close. */
export const CLOSE_REQUESTED_EVENT: string = appFacts.closeRequestedEvent;
