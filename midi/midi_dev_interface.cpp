/*
 * Reads the NRPN numbering from the manager; 1 when there is none.
 */
#include "midi/midi_dev_interface.h"

#include "midi/midi_mgr.h"

namespace fxbase {

int MidiDevInterface::get_nrpn_numbering() const { return mgr_ != nullptr ? mgr_->get_nrpn_numbering() : 1; }

}  // namespace fxbase
