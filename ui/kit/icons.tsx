// The shared icon set: views name an icon directly, for example <Icons.Download size={12} />.

import * as extra from "./iconsExtra";
import * as shown from "./iconsShown";

export { Icon, type IconProps } from "./iconsBase";

export const Icons = { ...shown, ...extra };

export type IconName = keyof typeof Icons;
