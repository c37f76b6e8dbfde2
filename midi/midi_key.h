#pragma once
// The 32-bit keys of MIDI controllers, RPNs and NRPNs in the controller map, and their
// 14-bit values.

#include <cstdint>

namespace fxbase {

constexpr int k_midi_kind_nrpn = 99;   // the NRPN number MSB controller
constexpr int k_midi_kind_rpn = 101;   // the RPN number MSB controller
constexpr int k_midi_value14_max = 16383;

// Controller c: c << 16. RPN n: (101 << 16) + n. NRPN n: (99 << 16) + n. The numbers
// are 14-bit, so the kind and the number can always be told apart again.
constexpr std::int32_t midi_key_cc(int controller) { return static_cast<std::int32_t>(controller) << 16; }
constexpr std::int32_t midi_key_rpn(int number) { return midi_key_cc(k_midi_kind_rpn) + (number & 0x3FFF); }
constexpr std::int32_t midi_key_nrpn(int number) { return midi_key_cc(k_midi_kind_nrpn) + (number & 0x3FFF); }

constexpr int midi_key_kind(std::int32_t key) { return static_cast<int>(key >> 16); }
constexpr int midi_key_number(std::int32_t key) { return static_cast<int>(key & 0xFFFF); }

}  // namespace fxbase
