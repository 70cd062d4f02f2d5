// What the program says about itself.

import { invoke } from "./core";

export function getName(): Promise<string> {
  return invoke("app|name");
}

export function getVersion(): Promise<string> {
  return invoke("app|version");
}

/** The reverse-domain identifier, which also names the app data folder. */
export function getIdentifier(): Promise<string> {
  return invoke("app|identifier");
}
