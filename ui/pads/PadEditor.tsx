import { useState, type ReactNode } from "react";
import { Button, FieldLabel, Slider, TextInput, Tooltip } from "../kit/controls";
import { cn } from "../lib/helpers";
import { Icons } from "../kit/icons";
import type { MidiBinding, MidiEvent } from "../state/midi";
import type { Pad, PadMode, PadSettings } from "../state/padRecords";
import { hexToRgb, PAD_COLORS, safePadColor, withChannel } from "./padColor";
import {
  fadeFromText,
  keyLabel,
  lastMidiEventLabel,
  midiBindingLabel,
  panLabel,
} from "./padEditorText";
import { SampleEditor } from "./SampleEditor";
import { usePress } from "./usePress";

export interface PadEditorProps {
  pad: Pad;
  padIndex: number;
  bankIndex: number;
  shortcutKey: string | null;
  shortcutLearning: boolean;
  midiBinding: MidiBinding | null;
  midiLearning: boolean;
  lastMidiEvent: MidiEvent | null;
  onChangeSettings: (patch: Partial<PadSettings>) => void;
  onChangeLabel: (label: string) => void;
  onChangeColor: (color: string) => void;
  onChangeMode: (mode: PadMode) => void;
  onTest: () => void;
  onStop: () => void;
  onLearnShortcut: () => void;
  onClearShortcut: () => void;
  onLearnMidi: () => void;
  onClearMidi: (bindingId: string) => void;
  onLoadAudio: () => void;
  onClose: () => void;
}

const MODES: ReadonlyArray<[PadMode, string]> = [
  ["one_shot", "One"],
  ["hold", "Hold"],
  ["loop", "Loop"],
  ["kill", "Kill"],
  ["drop", "Drop"],
];

const CHANNELS = [
  [0, "R"],
  [1, "G"],
  [2, "B"],
] as const;

/** The settings panel of one pad; every control writes through at once. */
export function PadEditor(props: PadEditorProps) {
  const { pad, padIndex, bankIndex, onChangeSettings, onChangeColor } = props;
  const [audioEditorOpen, setAudioEditorOpen] = useState(false);
  const color = safePadColor(pad.color);
  const rgb = hexToRgb(pad.color);
  const { volume, pitch, pan, reverb, startOffset, fadeIn, fadeOut } = pad.settings;
  const testPress = usePress(props.onTest, props.onStop);

  return (
    <div className="relative p-5" data-pad-editor={padIndex}>
      <div className="mb-5 flex items-start justify-between gap-4">
        <div>
          <div className="text-[10px] font-bold tracking-wider text-primary-highlight uppercase">
            Bank {bankIndex + 1}
          </div>
          <div className="text-sm font-semibold text-slate-100">
            Pad {String(padIndex + 1).padStart(2, "0")}
          </div>
        </div>
        <div className="flex items-center gap-2">
          <div
            data-swatch=""
            className="h-10 w-10 rounded-md border border-white/10"
            style={{ backgroundColor: color }}
          />
          <Tooltip label="Close">
            <Button variant="ghost" size="icon" aria-label="Close" onClick={props.onClose}>
              <Icons.X size={16} />
            </Button>
          </Tooltip>
        </div>
      </div>

      <div className="grid grid-cols-2 gap-x-6 gap-y-4">
        <div className="flex flex-col gap-4">
          <Field label="Label">
            <TextInput
              aria-label="Label"
              value={pad.label}
              onChange={(event) => props.onChangeLabel(event.target.value)}
            />
          </Field>
          <Field label="RGB Color">
            <div className="flex items-start gap-3">
              <input
                type="color"
                aria-label="Pick colour"
                value={color.toLowerCase()}
                onChange={(event) => onChangeColor(event.target.value)}
                className="h-9 w-9 shrink-0 cursor-pointer rounded border border-border bg-transparent"
              />
              <div className="grid grid-cols-8 gap-1.5">
                {PAD_COLORS.map((swatch) => (
                  <button
                    key={swatch}
                    type="button"
                    aria-label={`Colour ${swatch}`}
                    aria-pressed={swatch === pad.color}
                    className={cn(
                      "h-4 w-4 rounded-sm",
                      swatch === pad.color && "scale-110 ring-2 ring-white",
                    )}
                    style={{ backgroundColor: swatch }}
                    onClick={() => onChangeColor(swatch)}
                  />
                ))}
              </div>
            </div>
            <div className="mt-2 flex gap-2">
              {CHANNELS.map(([channel, name]) => (
                <RgbField
                  key={name}
                  label={name}
                  value={rgb[channel]}
                  onChange={(text) => onChangeColor(withChannel(pad.color, channel, text))}
                />
              ))}
            </div>
          </Field>
          <Field label="Mode">
            <div className="flex gap-1">
              {MODES.map(([mode, text]) => (
                <button
                  key={mode}
                  type="button"
                  aria-pressed={pad.mode === mode}
                  className={cn(
                    "h-7 flex-1 rounded border text-[10px] font-bold uppercase",
                    pad.mode === mode
                      ? "border-primary bg-primary text-white"
                      : "border-border bg-bg-elevated text-slate-400 hover:text-slate-200",
                  )}
                  onClick={() => props.onChangeMode(mode)}
                >
                  {text}
                </button>
              ))}
            </div>
          </Field>
          <Field label="Keyboard Shortcut">
            <LearnRow
              learning={props.shortcutLearning}
              learningText="Press key..."
              text={props.shortcutKey ? keyLabel(props.shortcutKey) : "Assign key"}
              learnLabel="Learn key"
              onLearn={props.onLearnShortcut}
              onClear={props.shortcutKey ? props.onClearShortcut : undefined}
              clearLabel="Clear key"
            />
          </Field>
          <Field label="MIDI Mapping">
            <LearnRow
              learning={props.midiLearning}
              learningText="Move MIDI..."
              text={props.midiBinding ? midiBindingLabel(props.midiBinding) : "Learn MIDI"}
              learnLabel="Learn MIDI"
              onLearn={props.onLearnMidi}
              onClear={
                props.midiBinding
                  ? () => props.onClearMidi((props.midiBinding as MidiBinding).id)
                  : undefined
              }
              clearLabel="Clear MIDI"
            />
            <div className="mt-1 truncate font-mono text-[10px] text-slate-500">
              {lastMidiEventLabel(props.lastMidiEvent)}
            </div>
          </Field>
        </div>

        <div className="flex flex-col gap-4">
          <div className="grid grid-cols-2 gap-4">
            <Field label={`Volume ${Math.round(volume * 100)}%`}>
              <Slider
                aria-label="Volume"
                value={volume * 100}
                min={0}
                max={100}
                onChange={(value) => onChangeSettings({ volume: value / 100 })}
              />
            </Field>
            <Field label={`Pitch ${pitch.toFixed(2)}x`}>
              <Slider
                aria-label="Pitch"
                value={pitch * 100}
                min={50}
                max={200}
                onChange={(value) => onChangeSettings({ pitch: value / 100 })}
              />
            </Field>
          </div>
          <div className="grid grid-cols-2 gap-4">
            <Field label={`Pan ${panLabel(pan)}`}>
              <Slider
                aria-label="Pan"
                value={pan * 100}
                min={-100}
                max={100}
                onChange={(value) => onChangeSettings({ pan: value / 100 })}
              />
            </Field>
            <Field label={`Reverb ${Math.round(reverb * 100)}%`}>
              <Slider
                aria-label="Reverb"
                value={reverb * 100}
                min={0}
                max={100}
                onChange={(value) => onChangeSettings({ reverb: value / 100 })}
              />
            </Field>
          </div>
          <Field label={`Start Offset ${(startOffset ?? 0).toFixed(2)}s`}>
            <Button variant="outline" className="w-full" onClick={() => setAudioEditorOpen(true)}>
              <Icons.AudioWave size={14} />
              Open Audio Editor
            </Button>
          </Field>
          <div className="grid grid-cols-2 gap-4">
            <Field label="Fade In">
              <FadeField
                label="Fade In"
                value={fadeIn}
                onChange={(value) => onChangeSettings({ fadeIn: value })}
              />
            </Field>
            <Field label="Fade Out">
              <FadeField
                label="Fade Out"
                value={fadeOut}
                onChange={(value) => onChangeSettings({ fadeOut: value })}
              />
            </Field>
          </div>
        </div>
      </div>

      <div className="mt-6 grid grid-cols-2 gap-3">
        <Button variant="secondary" size="lg" onClick={props.onLoadAudio}>
          <Icons.Upload size={14} />
          Load
        </Button>
        <Button variant="primary" size="lg" className="touch-none select-none" {...testPress}>
          <Icons.Play size={14} />
          Test (Hold)
        </Button>
      </div>

      {audioEditorOpen && (
        <div className="absolute inset-0 z-10 flex flex-col bg-bg-card p-5" data-audio-editor="">
          <div className="mb-3 flex items-center justify-between">
            <div className="flex items-center gap-2 text-sm font-bold tracking-wide text-slate-100 uppercase">
              <Icons.AudioWave size={16} />
              Audio Editor
            </div>
            <Tooltip label="Close Editor">
              <Button
                variant="ghost"
                size="icon"
                aria-label="Close Editor"
                onClick={() => setAudioEditorOpen(false)}
              >
                <Icons.X size={16} />
              </Button>
            </Tooltip>
          </div>
          <div className="flex min-h-0 flex-1 flex-col">
            <SampleEditor
              source={pad.source}
              settings={pad.settings}
              color={pad.color}
              onChange={onChangeSettings}
            />
          </div>
        </div>
      )}
    </div>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <FieldLabel>{label}</FieldLabel>
      {children}
    </div>
  );
}

/** A channel of the pad colour as a number field; every edit passes the raw text on. */
export function RgbField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number;
  onChange: (text: string) => void;
}) {
  return (
    <label className="flex flex-1 flex-col gap-0.5">
      <span className="text-[8px] font-bold text-slate-500">{label}</span>
      <input
        type="number"
        aria-label={label}
        min={0}
        max={255}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="w-full rounded border border-border bg-bg-surface px-1.5 py-1 font-mono text-xs text-slate-100 outline-none focus:border-primary/50"
      />
    </label>
  );
}

function FadeField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number;
  onChange: (value: number) => void;
}) {
  return (
    <input
      type="number"
      aria-label={label}
      min={0}
      max={5}
      step={0.1}
      value={value}
      onChange={(event) => onChange(fadeFromText(event.target.value))}
      className="w-full rounded-md border border-border bg-bg-surface px-3 py-1.5 font-mono text-sm text-slate-100 outline-none focus:border-primary/50"
    />
  );
}

function LearnRow(props: {
  learning: boolean;
  learningText: string;
  text: string;
  learnLabel: string;
  onLearn: () => void;
  onClear?: () => void;
  clearLabel: string;
}) {
  return (
    <div className="flex gap-1.5">
      <button
        type="button"
        aria-label={props.learnLabel}
        className={cn(
          "h-8 flex-1 truncate rounded-md border px-3 font-mono text-xs",
          props.learning
            ? "border-warning/40 bg-warning/15 text-warning"
            : "border-border bg-bg-elevated text-slate-200 hover:bg-border",
        )}
        onClick={props.onLearn}
      >
        {props.learning ? props.learningText : props.text}
      </button>
      {props.onClear && (
        <Button variant="ghost" size="icon" aria-label={props.clearLabel} onClick={props.onClear}>
          <Icons.X size={14} />
        </Button>
      )}
    </div>
  );
}
