// WAV fixtures built in memory: 32-bit float samples, so a test controls every value exactly,
// NaN and infinities included.

/**
 * A float WAV of the given channels (equal-length arrays of numbers) at `sampleRate`.
 * Returns a Buffer.
 */
export function floatWav(channels, sampleRate) {
  const channelCount = channels.length;
  const frames = channels[0].length;
  const dataBytes = frames * channelCount * 4;
  const wav = Buffer.alloc(44 + dataBytes);
  wav.write("RIFF", 0, "ascii");
  wav.writeUInt32LE(36 + dataBytes, 4);
  wav.write("WAVE", 8, "ascii");
  wav.write("fmt ", 12, "ascii");
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(3, 20); // IEEE float
  wav.writeUInt16LE(channelCount, 22);
  wav.writeUInt32LE(sampleRate, 24);
  wav.writeUInt32LE(sampleRate * channelCount * 4, 28);
  wav.writeUInt16LE(channelCount * 4, 32);
  wav.writeUInt16LE(32, 34);
  wav.write("data", 36, "ascii");
  wav.writeUInt32LE(dataBytes, 40);
  for (let frame = 0; frame < frames; frame++) {
    for (let channel = 0; channel < channelCount; channel++) {
      wav.writeFloatLE(channels[channel][frame], 44 + (frame * channelCount + channel) * 4);
    }
  }
  return wav;
}

/** `seconds` of one value on every channel. */
export function constantWav({ level, seconds, sampleRate, channels = 2 }) {
  const samples = new Array(Math.round(seconds * sampleRate)).fill(level);
  return floatWav(
    Array.from({ length: channels }, () => samples),
    sampleRate,
  );
}

/** A data: URL of WAV bytes. */
export function wavDataUrl(wav) {
  return `data:audio/wav;base64,${wav.toString("base64")}`;
}
