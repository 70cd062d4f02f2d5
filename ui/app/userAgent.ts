const mobileAgentPattern = /android|iphone|ipad|ipod/i;

/** A phone or tablet browser: it has no window to close and no installer to update. */
export function isMobileAgent(userAgent: string = navigator.userAgent): boolean {
  return mobileAgentPattern.test(userAgent);
}
