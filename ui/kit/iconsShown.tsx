// The icons the views show.

import { Icon, type IconProps, radialOutline, solid } from "./iconsBase";

const gear = radialOutline(
  Array.from({ length: 8 }, (_, tooth) => {
    const centre = tooth / 8;
    return [
      [centre - 0.036, 7.2],
      [centre - 0.02, 9.6],
      [centre + 0.02, 9.6],
      [centre + 0.036, 7.2],
    ] as Array<[number, number]>;
  }).flat(),
);

const speaker = "M3.5 9.2h3.2l5.3-4.4v14.4l-5.3-4.4H3.5z";
const tray = "M4 14.5v3.8c0 .9.7 1.7 1.7 1.7h12.6c1 0 1.7-.8 1.7-1.7v-3.8";
const folder =
  "M3.5 7.2c0-.9.7-1.7 1.7-1.7h3.9l2 2.4h7.7c.9 0 1.7.8 1.7 1.7v7.9c0 .9-.8 1.7-1.7 1.7H5.2c-1 0-1.7-.8-1.7-1.7z";

export const Play = (props: IconProps) => (
  <Icon {...props}>
    <path d="M7 4.6 19.6 12 7 19.4z" {...solid} />
  </Icon>
);

export const Pause = (props: IconProps) => (
  <Icon {...props}>
    <rect x="6" y="4.5" width="4" height="15" rx="1" {...solid} />
    <rect x="14" y="4.5" width="4" height="15" rx="1" {...solid} />
  </Icon>
);

export const Stop = (props: IconProps) => (
  <Icon {...props}>
    <rect x="5.5" y="5.5" width="13" height="13" rx="2" {...solid} />
  </Icon>
);

export const SkipBack = (props: IconProps) => (
  <Icon {...props}>
    <path d="M19 5.2 8.6 12 19 18.8z" {...solid} />
    <rect x="5" y="5.2" width="2.4" height="13.6" rx="1" {...solid} />
  </Icon>
);

export const SkipForward = (props: IconProps) => (
  <Icon {...props}>
    <path d="M5 5.2 15.4 12 5 18.8z" {...solid} />
    <rect x="16.6" y="5.2" width="2.4" height="13.6" rx="1" {...solid} />
  </Icon>
);

export const Volume = (props: IconProps) => (
  <Icon {...props}>
    <path d={speaker} {...solid} />
    <path d="M15.3 9.2a4 4 0 0 1 0 5.6M18.2 6.4a8 8 0 0 1 0 11.2" />
  </Icon>
);

export const Mute = (props: IconProps) => (
  <Icon {...props}>
    <path d={speaker} {...solid} />
    <path d="m15.5 9.5 5 5m0-5-5 5" />
  </Icon>
);

export const Plus = (props: IconProps) => (
  <Icon {...props}>
    <path d="M12 5v14M5 12h14" />
  </Icon>
);

export const Minus = (props: IconProps) => (
  <Icon {...props}>
    <path d="M5 12h14" />
  </Icon>
);

export const X = (props: IconProps) => (
  <Icon {...props}>
    <path d="m6 6 12 12M18 6 6 18" />
  </Icon>
);

export const Search = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="10.5" cy="10.5" r="6.2" />
    <path d="m15.2 15.2 5 5" />
  </Icon>
);

export const Music = (props: IconProps) => (
  <Icon {...props}>
    <path d="M8.6 17V7.4l10.6-3V15M8.6 10.6l10.6-3" />
    <ellipse cx="6.3" cy="17.2" rx="2.5" ry="2" transform="rotate(-20 6.3 17.2)" />
    <ellipse cx="16.9" cy="15.2" rx="2.5" ry="2" transform="rotate(-20 16.9 15.2)" />
  </Icon>
);

export const Grid = (props: IconProps) => (
  <Icon {...props}>
    <rect x="4" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="4" y="13.5" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.5" />
  </Icon>
);

export const Settings = (props: IconProps) => (
  <Icon {...props}>
    <path d={gear} />
    <circle cx="12" cy="12" r="3" />
  </Icon>
);

export const ChevronLeft = (props: IconProps) => (
  <Icon {...props}>
    <path d="m14.5 5.5-6.5 6.5 6.5 6.5" />
  </Icon>
);

export const ChevronRight = (props: IconProps) => (
  <Icon {...props}>
    <path d="m9.5 5.5 6.5 6.5-6.5 6.5" />
  </Icon>
);

export const ChevronDown = (props: IconProps) => (
  <Icon {...props}>
    <path d="m5.5 9.5 6.5 6.5 6.5-6.5" />
  </Icon>
);

export const Upload = (props: IconProps) => (
  <Icon {...props}>
    <path d={tray} />
    <path d="M12 15V4.5M7.8 8.7 12 4.5l4.2 4.2" />
  </Icon>
);

export const Download = (props: IconProps) => (
  <Icon {...props}>
    <path d={tray} />
    <path d="M12 4.5V15m-4.2-4.2L12 15l4.2-4.2" />
  </Icon>
);

export const Trash = (props: IconProps) => (
  <Icon {...props}>
    <path d="M4 6.5h16M9.5 6.5V4.3h5v2.2" />
    <path d="m6.2 6.5 1 12.8c.1.7.6 1.2 1.3 1.2h7c.7 0 1.2-.5 1.3-1.2l1-12.8" />
    <path d="M10.2 10.5v6m3.6-6v6" />
  </Icon>
);

export const Edit = (props: IconProps) => (
  <Icon {...props}>
    <path d="M11.5 4.5H6.2c-1 0-1.7.8-1.7 1.7v11.6c0 .9.7 1.7 1.7 1.7h11.6c.9 0 1.7-.8 1.7-1.7v-5.3" />
    <path d="M17.6 3.6a1.9 1.9 0 0 1 2.8 2.8l-8.2 8.2-3.7.9.9-3.7z" />
  </Icon>
);

export const Save = (props: IconProps) => (
  <Icon {...props}>
    <path d="M5.2 4h11.2L20 7.6v11.2c0 .7-.5 1.2-1.2 1.2H5.2c-.7 0-1.2-.5-1.2-1.2V5.2C4 4.5 4.5 4 5.2 4z" />
    <path d="M8 4v4.5h7V4M7.5 20v-6.2h9V20" />
  </Icon>
);

export const Folder = (props: IconProps) => (
  <Icon {...props}>
    <path d={folder} />
  </Icon>
);

export const FolderPlus = (props: IconProps) => (
  <Icon {...props}>
    <path d={folder} />
    <path d="M12 10.8v5m-2.5-2.5h5" />
  </Icon>
);

export const ListMusic = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3.5 6h11M3.5 11h11M3.5 16h6.5" />
    <path d="M19 16.2V6.5l2.5 1.2" />
    <circle cx="17" cy="16.4" r="2" />
  </Icon>
);

export const Layers = (props: IconProps) => (
  <Icon {...props}>
    <path d="m12 3.6 8.6 4.3-8.6 4.3-8.6-4.3z" />
    <path d="m3.4 12 8.6 4.3 8.6-4.3M3.4 16.1l8.6 4.3 8.6-4.3" />
  </Icon>
);

export const Piano = (props: IconProps) => (
  <Icon {...props}>
    <rect x="3" y="5" width="18" height="14" rx="2.2" />
    <path d="M9 5v14M15 5v14" />
  </Icon>
);

export const AudioWave = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3 12h0M6.6 9v6M10.2 5v14M13.8 7.5v9M17.4 10v4M21 12h0" />
  </Icon>
);

export const StopCircle = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="12" cy="12" r="9" />
    <rect x="9" y="9" width="6" height="6" rx="1" {...solid} />
  </Icon>
);

export const Power = (props: IconProps) => (
  <Icon {...props}>
    <path d="M12 3.5v8" />
    <path d="M7.2 6.6a7.6 7.6 0 1 0 9.6 0" />
  </Icon>
);

export const Check = (props: IconProps) => (
  <Icon {...props}>
    <path d="m5 12.5 4.5 4.5L19 7.5" />
  </Icon>
);

export const Move = (props: IconProps) => (
  <Icon {...props}>
    <path d="M12 3v18M3 12h18" />
    <path d="M9.6 5.4 12 3l2.4 2.4M9.6 18.6 12 21l2.4-2.4M5.4 9.6 3 12l2.4 2.4M18.6 9.6 21 12l-2.4 2.4" />
  </Icon>
);

export const AlertCircle = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7.5V13M12 16.5h0" />
  </Icon>
);
