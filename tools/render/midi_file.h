#pragma once
// A Standard MIDI File reader for the renderer: formats 0 and 1, ticks per quarter note,
// tempo changes honoured. Only channel messages come out; meta events, system exclusive
// and other chunks are skipped. The file is outside data: every length is checked.
// Platform-free.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One channel message: status and up to two data bytes (zero padded), at a time in
// seconds from the start of the file.
struct MidiMessage {
    double seconds = 0.0;
    std::uint8_t bytes[3] = {0, 0, 0};
};

// Parses the file's bytes. Answers 0 with `messages` sorted by time (messages at the same
// time keep their track order, then file order), or -1 with `error` saying why. Any thread.
int parse_midi_file(const std::uint8_t* data, std::size_t size, std::vector<MidiMessage>& messages,
                    std::string& error);

// Reads and parses the file at `path`; as parse_midi_file.
int load_midi_file(const std::string& path, std::vector<MidiMessage>& messages, std::string& error);

}  // namespace host
