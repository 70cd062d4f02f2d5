import appFacts from "../../resources/app-facts.json";

/** The application's version as the title bar and the welcome card show it; the host's own. */
export const APP_VERSION: string = appFacts.version;
