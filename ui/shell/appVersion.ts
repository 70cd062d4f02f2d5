/** The application's version as the title bar and the welcome card show it; the host's own. */
export const APP_VERSION = "1.1.4";
