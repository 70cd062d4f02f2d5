// The shared controls every view builds on.

export { Badge, type BadgeProps, type BadgeTone } from "./Badge";
export { Button, type ButtonProps, type ButtonSize, type ButtonVariant } from "./Button";
export {
  DropdownMenu,
  MENU_CLOSE_ATTRIBUTE,
  MenuItem,
  MenuSeparator,
  type DropdownMenuProps,
  type MenuItemProps,
} from "./DropdownMenu";
export { FieldLabel } from "./FieldLabel";
export { IconButton, type IconButtonProps } from "./IconButton";
export { Knob, type KnobProps } from "./Knob";
export { Marquee, type MarqueeProps } from "./Marquee";
export { Popover, type PopoverProps } from "./Popover";
export { ResizeHandle, type ResizeHandleProps } from "./ResizeHandle";
export { Slider, type SliderAccent, type SliderProps } from "./Slider";
export { Tab, Tabs, type TabProps, type TabsProps } from "./Tabs";
export { TextInput, type TextInputProps } from "./TextInput";
export { Toggle, type ToggleProps } from "./Toggle";
export { Tooltip, type TooltipProps } from "./Tooltip";
export { resizeWithin } from "./controlMath";
export { useMenuInsideWindow } from "./useMenuInsideWindow";
