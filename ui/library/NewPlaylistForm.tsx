// The body of the "New Playlist" dialog: a name field with Cancel and Create.

import { useState } from "react";
import { Button, TextInput } from "../kit/controls";

export interface NewPlaylistFormProps {
  onCreate: (name: string) => void;
  onCancel: () => void;
}

export function NewPlaylistForm({ onCreate, onCancel }: NewPlaylistFormProps) {
  const [name, setName] = useState("");
  const create = () => {
    const trimmed = name.trim();
    if (trimmed !== "") onCreate(trimmed);
  };
  return (
    <div className="flex flex-col gap-4">
      <TextInput
        autoFocus
        placeholder="Playlist name"
        value={name}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") create();
        }}
      />
      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
        <Button variant="primary" onClick={create}>
          Create
        </Button>
      </div>
    </div>
  );
}
