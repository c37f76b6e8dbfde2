/*
 * Parses a Standard MIDI File from a byte buffer into timed channel messages. A bounds-checked
 * ByteReader walks the header and the chunks. Each MTrk chunk gets its own reader, limited to that
 * chunk, and parse_track turns it into tick-stamped events, resolving running status and keeping
 * tempo changes. The events of all tracks are then merged by tick and converted to seconds, with
 * the tempo in force timing each gap between events. load_midi_file reads the file into memory
 * with a size cap and hands the bytes to the parser.
 */
#include "tools/render/midi_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace host {

namespace {

// With no tempo event, each tick lasts tempo / division microseconds: at 480 ticks per quarter
// note, 480 ticks make 0.5 seconds.
constexpr std::uint32_t k_default_tempo = 500000;  // microseconds per quarter note (120 BPM)
// Larger files are not MIDI files a renderer is meant to play.
constexpr std::size_t k_max_file_bytes = 64u << 20;

// A bounded reader over the file's bytes: every read checks what is left.
class ByteReader {
public:
    // Does not own the bytes, which must outlive the reader. byte, peek, be and skip return false
    // without moving when too few bytes are left.
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t left() const { return size_ - position_; }
    std::size_t position() const { return position_; }
    bool byte(std::uint8_t& out)
    {
        if (left() < 1) {
            return false;
        }
        out = data_[position_++];
        return true;
    }
    bool peek(std::uint8_t& out) const
    {
        if (left() < 1) {
            return false;
        }
        out = data_[position_];
        return true;
    }
    // Big-endian: the bytes 00 00 01 E0 read with 4 give 480.
    bool be(int bytes, std::uint32_t& out)
    {
        if (left() < static_cast<std::size_t>(bytes)) {
            return false;
        }
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            out = (out << 8) | data_[position_++];
        }
        return true;
    }
    bool skip(std::size_t bytes)
    {
        if (left() < bytes) {
            return false;
        }
        position_ += bytes;
        return true;
    }
    const std::uint8_t* here() const { return data_ + position_; }
    // A variable-length quantity: at most four bytes, seven bits each.
    // Answers 0, -1 when the bytes run out, -2 when it runs over four bytes.
    int vlq(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) {
                return -1;
            }
            // Bytes 0x81 0x00 give 1 after the first byte, whose high bit asks for more, then (1
            // << 7) | 0 = 128. On failure the position has already moved past the bytes consumed.
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0) {
                return 0;
            }
        }
        return -2;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A track event before conversion to seconds. tick counts from the track's start. value holds
// microseconds per quarter note for a tempo change, and bytes holds a channel message's status and
// data.
struct TickEvent {
    std::uint64_t tick;
    bool tempo;  // a tempo change (value) rather than a channel message (bytes)
    std::uint32_t value;
    std::uint8_t bytes[3];
};

// Data bytes that follow a channel status.
int data_bytes(std::uint8_t status)
{
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, and the other channel
    // kinds carry two. This is only reached with statuses 0x80 to 0xEF.
    const std::uint8_t kind = status & 0xF0u;
    return kind == 0xC0u || kind == 0xD0u ? 1 : 2;
}

// Takes the reader by value, so it walks a copy bounded to one chunk and the file reader's
// position is untouched. Events appended before an error stay in `out`.
int parse_track(ByteReader track, int index, std::vector<TickEvent>& out, std::string& error)
{
    const std::string where = "track " + std::to_string(index + 1);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (track.left() > 0) {
        std::uint32_t delta = 0;
        if (const int r = track.vlq(delta); r != 0) {
            error = where + (r == -1 ? ": an event is cut off" : ": a delta time is longer than four bytes");
            return -1;
        }
        tick += delta;
        std::uint8_t status = 0;
        if (!track.peek(status)) {
            error = where + ": an event is cut off";
            return -1;
        }
        // A byte at or above 0x80 is a new status and is consumed. A lower byte is left in place
        // for the data loop below.
        if (status >= 0x80u) {
            track.skip(1);
        } else if (running != 0) {
            status = running;  // running status: the byte read next is data
        } else {
            error = where + ": a data byte without a status byte";
            return -1;
        }
        if (status == 0xFFu || status == 0xF0u || status == 0xF7u) {
            running = 0;  // meta and system exclusive events end running status
            std::uint8_t type = 0;
            if (status == 0xFFu && !track.byte(type)) {
                error = where + ": a meta event is cut off";
                return -1;
            }
            std::uint32_t length = 0;
            if (const int r = track.vlq(length); r != 0) {
                error = where + (r == -1 ? ": an event is cut off" : ": an event length is longer than four bytes");
                return -1;
            }
            // Checked before the tempo bytes are read or the body is skipped, so the body is known
            // to lie inside the track.
            if (track.left() < length) {
                error = where + ": an event is longer than the track";
                return -1;
            }
            if (status == 0xFFu && type == 0x2Fu) {
                return 0;  // end of track; anything after it is not part of the track
            }
            if (status == 0xFFu && type == 0x51u && length == 3) {
                const std::uint8_t* p = track.here();
                const std::uint32_t tempo = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                // A zero tempo is dropped, so the tempo in force never becomes 0.
                if (tempo > 0) {
                    out.push_back({tick, true, tempo, {0, 0, 0}});
                }
            }
            track.skip(length);
            continue;
        }
        // Only 0xF1 to 0xFE arrive here, since 0xF0, 0xF7 and 0xFF were handled above.
        if (status >= 0xF0u) {
            char text[8];
            std::snprintf(text, sizeof(text), "0x%02X", status);
            error = where + ": the system message " + text + " is not allowed in a MIDI file";
            return -1;
        }
        running = status;
        TickEvent e{tick, false, 0, {status, 0, 0}};
        for (int i = 0; i < data_bytes(status); ++i) {
            std::uint8_t d = 0;
            if (!track.byte(d)) {
                error = where + ": a channel message is cut off";
                return -1;
            }
            if (d >= 0x80u) {
                error = where + ": a data byte above 127";
                return -1;
            }
            e.bytes[1 + i] = d;
        }
        out.push_back(e);
    }
    return 0;  // a track without its end event is taken as it stands
}

}  // namespace

// Both outputs are cleared first. On -1, `messages` stays empty, because it is filled only after
// every track has parsed.
int parse_midi_file(const std::uint8_t* data, std::size_t size, std::vector<MidiMessage>& messages,
                    std::string& error)
{
    messages.clear();
    error.clear();
    // A size of at least 14 covers the tag, the 4-byte length and the six header bytes, so the
    // unchecked reads below cannot run out.
    if (data == nullptr || size < 14 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd") {
        error = "not a Standard MIDI File (no MThd header)";
        return -1;
    }
    ByteReader file(data, size);
    file.skip(4);
    std::uint32_t header_length = 0;
    std::uint32_t format = 0;
    std::uint32_t tracks = 0;
    std::uint32_t division = 0;
    file.be(4, header_length);
    // A header longer than 6 bytes is accepted, and its extra bytes are skipped after the three
    // fields.
    if (header_length < 6 || header_length > file.left()) {
        error = "the MThd header has a bad length";
        return -1;
    }
    const std::size_t header_end = file.position() + header_length;
    file.be(2, format);
    file.be(2, tracks);
    file.be(2, division);
    file.skip(header_end - file.position());
    if (format > 1) {
        error = "MIDI file format " + std::to_string(format) + " is not supported (only 0 and 1)";
        return -1;
    }
    if (tracks == 0 || (format == 0 && tracks != 1)) {
        error = "a format " + std::to_string(format) + " file announcing " + std::to_string(tracks) + " tracks";
        return -1;
    }
    // Bit 15 of the division word marks SMPTE frame-based timing.
    if ((division & 0x8000u) != 0) {
        error = "SMPTE time division is not supported (only ticks per quarter note)";
        return -1;
    }
    if (division == 0) {
        error = "a time division of 0 ticks per quarter note";
        return -1;
    }

    std::vector<TickEvent> events;
    std::uint32_t found = 0;
    // Only MTrk chunks count toward `tracks`. Anything after the last counted track is never read.
    while (found < tracks) {
        std::uint32_t type = 0;
        std::uint32_t length = 0;
        if (!file.be(4, type) || !file.be(4, length)) {
            error = "the file ends after " + std::to_string(found) + " of " + std::to_string(tracks) + " tracks";
            return -1;
        }
        if (length > file.left()) {
            error = "a chunk is cut off (it says " + std::to_string(length) + " bytes, " + std::to_string(file.left())
                    + " are left)";
            return -1;
        }
        if (type == 0x4D54726Bu) {  // "MTrk"; other chunk types are skipped, as the format asks
            if (parse_track(ByteReader(file.here(), length), static_cast<int>(found), events, error) != 0) {
                return -1;
            }
            ++found;
        }
        file.skip(length);
    }

    // Tracks merged by time; at the same tick a tempo change comes first (it does not
    // change that tick's time anyway) and messages keep their track and file order.
    std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) {
        // A tempo event orders before a message at the same tick. Two events of the same kind and
        // tick compare equal, so stable_sort keeps their append order, which is track by track.
        return a.tick != b.tick ? a.tick < b.tick : (a.tempo && !b.tempo);
    });
    double seconds = 0.0;
    std::uint64_t last_tick = 0;
    std::uint32_t tempo = k_default_tempo;
    messages.reserve(events.size());
    for (const TickEvent& e : events) {
        // The gap since the previous event is timed at the tempo in force over it, so a tempo
        // change affects only later gaps. Example: 960 ticks at 500000 microseconds per quarter
        // note and a division of 480 add 960 * 500000 / (1e6 * 480) = 1.0 second.
        seconds += static_cast<double>(e.tick - last_tick) * tempo / (1e6 * division);
        last_tick = e.tick;
        if (e.tempo) {
            tempo = e.value;
        } else {
            MidiMessage m;
            m.seconds = seconds;
            std::copy(std::begin(e.bytes), std::end(e.bytes), m.bytes);
            messages.push_back(m);
        }
    }
    return 0;
}

int load_midi_file(const std::string& path, std::vector<MidiMessage>& messages, std::string& error)
{
    messages.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return -1;
    }
    std::vector<std::uint8_t> data;
    char buffer[65536];
    // The last read fails at end of file but still delivers a partial block through gcount, which
    // the second condition lets in. The next pass gets 0 and stops.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        data.insert(data.end(), buffer, buffer + in.gcount());
        // The cap is checked after each block, so at most one 64 KiB block beyond it is held
        // before giving up.
        if (data.size() > k_max_file_bytes) {
            error = "the file is larger than 64 MB";
            return -1;
        }
    }
    // bad() tells a read error apart from reaching end of file, which sets only eof and fail.
    if (in.bad()) {
        error = "reading the file failed";
        return -1;
    }
    return parse_midi_file(data.data(), data.size(), messages, error);
}

}  // namespace host
