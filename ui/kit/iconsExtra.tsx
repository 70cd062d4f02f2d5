// Icons of the set that no view shows yet.

import { Icon, type IconProps, radialOutline, solid } from "./iconsBase";

const star = radialOutline(
  Array.from(
    { length: 10 },
    (_, corner) => [corner / 10, corner % 2 === 0 ? 9.4 : 4] as [number, number],
  ),
);

const loop =
  "M4.5 11.5V9.8c0-1.5 1.2-2.8 2.8-2.8h12.2M17 4.5 19.5 7 17 9.5M19.5 12.5v1.7c0 1.5-1.2 2.8-2.8 2.8H4.5M7 19.5 4.5 17 7 14.5";

const microphone = (
  <>
    <rect x="9" y="3.5" width="6" height="10.5" rx="3" />
    <path d="M5.8 11a6.2 6.2 0 0 0 12.4 0M12 17.2v3.3M8.5 20.5h7" />
  </>
);

const eye = "M2.5 12s3.5-6.5 9.5-6.5 9.5 6.5 9.5 6.5-3.5 6.5-9.5 6.5S2.5 12 2.5 12z";

export const Shuffle = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3.5 7H7c4.6 0 5.4 10 10 10h3.5M3.5 17H7c4.6 0 5.4-10 10-10h3.5" />
    <path d="m18 4.5 2.5 2.5L18 9.5M18 14.5l2.5 2.5-2.5 2.5" />
  </Icon>
);

export const Repeat = (props: IconProps) => (
  <Icon {...props}>
    <path d={loop} />
  </Icon>
);

export const RepeatOne = (props: IconProps) => (
  <Icon {...props}>
    <path d={loop} />
    <path d="M11.3 9.3 12.8 8h1.4v8h-1.7v-5.7l-.8.7z" {...solid} />
  </Icon>
);

export const Star = (props: IconProps) => (
  <Icon {...props}>
    <path d={star} transform="translate(0 0.6)" />
  </Icon>
);

export const Clock = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7v5l3.4 2.2" />
  </Icon>
);

export const ChevronUp = (props: IconProps) => (
  <Icon {...props}>
    <path d="m5.5 14.5 6.5-6.5 6.5 6.5" />
  </Icon>
);

export const Mic = (props: IconProps) => <Icon {...props}>{microphone}</Icon>;

export const Mic2 = Mic;

export const Keyboard = (props: IconProps) => (
  <Icon {...props}>
    <rect x="2.5" y="6" width="19" height="12" rx="2" />
    <path d="M6.5 9.5h0M10 9.5h0M14 9.5h0M17.5 9.5h0M6.5 12.5h0M10 12.5h0M14 12.5h0M17.5 12.5h0M8.5 15.2h7" />
  </Icon>
);

export const Activity = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3 12h4l2.5-6.5 5 13 2.5-6.5h4" />
  </Icon>
);

export const Zap = (props: IconProps) => (
  <Icon {...props}>
    <path d="M13.5 3 5 13.5h6.2l-1 7.5 8.8-10.6h-6.3z" />
  </Icon>
);

export const AlertTriangle = (props: IconProps) => (
  <Icon {...props}>
    <path d="M10.4 4.4c.7-1.2 2.5-1.2 3.2 0l7.2 12.5c.7 1.2-.2 2.8-1.6 2.8H4.8c-1.4 0-2.3-1.6-1.6-2.8z" />
    <path d="M12 9.5v4M12 16.6h0" />
  </Icon>
);

export const Disc = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="12" cy="12" r="9" />
    <circle cx="12" cy="12" r="2.8" />
  </Icon>
);

export const Heart = (props: IconProps) => (
  <Icon {...props}>
    <path d="M12 19.8s-8-4.7-8-10.2a4.3 4.3 0 0 1 8-2.2 4.3 4.3 0 0 1 8 2.2c0 5.5-8 10.2-8 10.2z" />
  </Icon>
);

export const Eye = (props: IconProps) => (
  <Icon {...props}>
    <path d={eye} />
    <circle cx="12" cy="12" r="3" />
  </Icon>
);

export const EyeOff = (props: IconProps) => (
  <Icon {...props}>
    <path d={eye} />
    <circle cx="12" cy="12" r="3" />
    <path d="m4 4 16 16" />
  </Icon>
);

export const ArrowRight = (props: IconProps) => (
  <Icon {...props}>
    <path d="M4.5 12h15M13.5 6l6 6-6 6" />
  </Icon>
);

export const MoreHorizontal = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="5.5" cy="12" r="1.5" {...solid} />
    <circle cx="12" cy="12" r="1.5" {...solid} />
    <circle cx="18.5" cy="12" r="1.5" {...solid} />
  </Icon>
);

export const Crowd = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="9" cy="8" r="3.2" />
    <circle cx="17" cy="9" r="2.5" />
    <path d="M3 19.5a6 6 0 0 1 12 0M15.8 14.1a4.8 4.8 0 0 1 5.7 4.6" />
  </Icon>
);

export const Trophy = (props: IconProps) => (
  <Icon {...props}>
    <path d="M7.5 4h9v5.2a4.5 4.5 0 0 1-9 0z" />
    <path d="M7.5 6H4.8c0 2.4 1.2 3.8 3.1 4.2M16.5 6h2.7c0 2.4-1.2 3.8-3.1 4.2" />
    <path d="M12 13.7v3.3M8 20.5h8M9.5 20.5c0-1.9 1.1-3.5 2.5-3.5s2.5 1.6 2.5 3.5" />
  </Icon>
);

export const Bell = (props: IconProps) => (
  <Icon {...props}>
    <path d="M6 16.5v-5.3a6 6 0 0 1 12 0v5.3l1.6 1.8H4.4z" />
    <path d="M10 20.8a2.2 2.2 0 0 0 4 0" />
  </Icon>
);

export const Sparkles = (props: IconProps) => (
  <Icon {...props}>
    <path d="M10.5 3.5c.7 4.3 2.2 5.8 6.5 6.5-4.3.7-5.8 2.2-6.5 6.5-.7-4.3-2.2-5.8-6.5-6.5 4.3-.7 5.8-2.2 6.5-6.5z" />
    <path d="M18.5 15.5v5M16 18h5" />
  </Icon>
);

export const TrendUp = (props: IconProps) => (
  <Icon {...props}>
    <path d="m3.5 17 6-6 4 4 7-7.5" />
    <path d="M15 7.5h5.5V13" />
  </Icon>
);

export const Whistle = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="8.5" cy="14" r="4.8" />
    <circle cx="8.5" cy="14" r="1.2" />
    <path d="M8.5 9.2h12v3.6h-7.4M5.5 10.2 3.8 7.2" />
  </Icon>
);

export const Bomb = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="10.5" cy="14" r="6.5" />
    <path d="m15 9.5 2.2-2.2M19 3.5V5M21.5 6H20M20.7 4.3l-1 1" />
  </Icon>
);

export const ThumbsDown = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3.5 4.5h4v10h-4z" />
    <path d="M7.5 14.5 11 20c.9 1 2.8.4 2.7-1l-.6-3.6h5.6c1.1 0 2-1 1.8-2.1l-1.1-6.9c-.2-1.1-1-1.9-2.1-1.9H7.5" />
  </Icon>
);

export const Smile = (props: IconProps) => (
  <Icon {...props}>
    <circle cx="12" cy="12" r="9" />
    <path d="M8.3 14a4.6 4.6 0 0 0 7.4 0M9 9.5h0M15 9.5h0" />
  </Icon>
);

export const Bullhorn = (props: IconProps) => (
  <Icon {...props}>
    <path d="M3.5 10v4H7l8 4.5v-13L7 10z" />
    <path d="m7 14 1.1 5h2.5l-1-4.3M18.5 9a4.2 4.2 0 0 1 0 6" />
  </Icon>
);
