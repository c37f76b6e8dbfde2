/*
 * Merges the device lists of the registered components and routes each selection to the component
 * that owns the chosen entry. build_lists records where each component's entries start.
 * select_input and select_output share select_device, which closes the manager's current device,
 * retires every released device through the manager, then creates and opens the new device and
 * hands it to the manager. The choice is saved and reloaded by name under "port_in" and
 * "port_out".
 */
#include "midi/midi_dev_sel_dispatcher.h"

#include "basic/c_text.h"
#include "basic/conf_key.h"
#include "midi/midi_dev_sel_comp_interface.h"
#include "midi/midi_in_chn.h"
#include "midi/midi_mgr.h"
#include "midi/midi_out.h"

#include <algorithm>

namespace fxbase {

namespace {

// Writes the name "none" when no device is open; the device's own keys are saved only while no
// earlier save has failed, so error keeps the first failure.
void save_port(basic::ConfKeyMulti& midi, const char* key_name, const std::string& name, MidiDevInterface* dev,
               int& error)
{
    auto port = std::make_unique<basic::ConfKeyMulti>(key_name);
    auto name_key = std::make_unique<basic::ConfKeyData>("name");
    name_key->set_string(dev != nullptr ? name : "none");
    port->add_key(std::move(name_key));
    if (dev != nullptr && error == 0) {
        error = dev->save_settings(*port);
    }
    midi.add_key(std::move(port));
}

// What selecting an input and selecting an output differ in: where the manager holds the
// device, how a component creates and gives it up, where its entries start.
template <class Dev>
struct DeviceEnd {
    Dev* (MidiMgr::*get)() const;
    void (MidiMgr::*set)(Dev*);
    Dev* (MidiDevSelCompInterface::*create)(int);
    std::unique_ptr<Dev> (MidiDevSelCompInterface::*release)();
    // A member pointer to in_start or out_start, so a merged index minus it gives the component's
    // own position.
    int MidiDevSelCompInterface::*start;
};

const DeviceEnd<MidiInInterface> k_input_end{&MidiMgr::get_input, &MidiMgr::set_input,
                                             &MidiDevSelCompInterface::create_input,
                                             &MidiDevSelCompInterface::release_input, &MidiDevSelCompInterface::in_start};
const DeviceEnd<MidiOutInterface> k_output_end{&MidiMgr::get_output, &MidiMgr::set_output,
                                               &MidiDevSelCompInterface::create_output,
                                               &MidiDevSelCompInterface::release_output,
                                               &MidiDevSelCompInterface::out_start};

// Closes the device open at `end` (keeping it when it refuses to close), lets every
// component give up its device (freed after the audio thread's next block), then opens
// entry `index` of `list` (none when out of range) and hands it to the manager.
template <class Dev, class List>
int select_device(const DeviceEnd<Dev>& end, MidiMgr& mgr, const std::vector<MidiDevSelCompInterface*>& comps,
                  const List& list, int& current, int index)
{
    // A device that refuses to close stays with the manager, the choice is unchanged, and the
    // error is returned.
    if (Dev* open = (mgr.*end.get)(); open != nullptr) {
        if (const int res = open->close(); res != 0) {
            return res;
        }
        (mgr.*end.set)(nullptr);
    }
    // From here the choice is none until a new device opens.
    current = -1;
    for (auto* comp : comps) {
        // Every component gives up its device, not only the one just closed; a component with no
        // device gives null.
        mgr.retire((comp->*end.release)());
    }
    // An index of -1, or any index out of range, leaves nothing open and succeeds.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return 0;
    }
    MidiDevSelCompInterface* comp = list[static_cast<std::size_t>(index)].comp;
    // For example, if component A has 2 inputs (in_start 0) and B has 3 (in_start 2), index 3 asks
    // B for its entry 1.
    Dev* dev = (comp->*end.create)(index - comp->*end.start);
    if (dev == nullptr) {
        return -1;
    }
    // The device is linked to the manager and its channel state is reset before it is opened.
    dev->attach(&mgr, mgr.get_dsp(), mgr.get_dsp_receiver());
    dev->reset_channels();
    // A device that fails to open is released and retired like a replaced one, so nothing is
    // selected.
    if (const int res = dev->open(); res != 0) {
        mgr.retire((comp->*end.release)());
        return res;
    }
    // The manager receives the device last, and only once it is open.
    current = index;
    (mgr.*end.set)(dev);
    return 0;
}

}  // namespace

// Registers as the manager's device selector; the destructor removes that registration after
// closing the devices.
MidiDevSelDispatcher::MidiDevSelDispatcher(MidiMgr& mgr) : mgr_(&mgr) { mgr.set_dev_selector(this); }

MidiDevSelDispatcher::~MidiDevSelDispatcher()
{
    close_all();
    mgr_->set_dev_selector(nullptr);
}

void MidiDevSelDispatcher::register_comp(MidiDevSelCompInterface* comp)
{
    // Null and duplicate components are ignored; registration order becomes list order.
    if (comp != nullptr && std::find(comps_.begin(), comps_.end(), comp) == comps_.end()) {
        comps_.push_back(comp);
    }
}

void MidiDevSelDispatcher::unregister_comp(MidiDevSelCompInterface* comp)
{
    // The component's entries are also dropped from both merged lists, so the positions of later
    // entries move down.
    comps_.erase(std::remove(comps_.begin(), comps_.end(), comp), comps_.end());
    inputs_.erase(std::remove_if(inputs_.begin(), inputs_.end(), [comp](const Entry& e) { return e.comp == comp; }),
                  inputs_.end());
    outputs_.erase(std::remove_if(outputs_.begin(), outputs_.end(), [comp](const Entry& e) { return e.comp == comp; }),
                   outputs_.end());
}

void MidiDevSelDispatcher::build_lists()
{
    inputs_.clear();
    outputs_.clear();
    for (auto* comp : comps_) {
        std::vector<std::string> names;
        comp->enum_inputs(names);
        // start is the merged size before this component appends; a component with no names gets a
        // count of 0.
        comp->in_start = static_cast<int>(inputs_.size());
        comp->in_count = static_cast<int>(names.size());
        for (auto& name : names) {
            inputs_.push_back({std::move(name), comp});
        }
    }
    // The output list is built the same way, in the same component order.
    for (auto* comp : comps_) {
        std::vector<std::string> names;
        comp->enum_outputs(names);
        comp->out_start = static_cast<int>(outputs_.size());
        comp->out_count = static_cast<int>(names.size());
        for (auto& name : names) {
            outputs_.push_back({std::move(name), comp});
        }
    }
    built_ = true;
}

int MidiDevSelDispatcher::select_input(int index)
{
    return select_device(k_input_end, *mgr_, comps_, inputs_, cur_in_, index);
}

int MidiDevSelDispatcher::select_output(int index)
{
    return select_device(k_output_end, *mgr_, comps_, outputs_, cur_out_, index);
}

void MidiDevSelDispatcher::select_default(bool open)
{
    if (open) {
        // Opens the first entry of each list if there is one; the results are ignored.
        if (input_count() > 0) {
            select_input(0);
        }
        if (output_count() > 0) {
            select_output(0);
        }
    } else {
        select_input(-1);
        select_output(-1);
    }
}

int MidiDevSelDispatcher::close_all()
{
    // Both closes are attempted even when the input fails; the input's error takes precedence.
    const int in = select_input(-1);
    const int out = select_output(-1);
    return in != 0 ? in : out;
}

std::string MidiDevSelDispatcher::input_name(int index) const
{
    // Indices out of range, including -1, give an empty string.
    return index >= 0 && index < input_count() ? inputs_[static_cast<std::size_t>(index)].name : std::string();
}

std::string MidiDevSelDispatcher::output_name(int index) const
{
    return index >= 0 && index < output_count() ? outputs_[static_cast<std::size_t>(index)].name : std::string();
}

int MidiDevSelDispatcher::find_by_name(const std::vector<Entry>& list, const std::string& name) const
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first case-insensitive match wins; -1 means no match, which the select functions
        // treat as none, so a saved "none" closes the device.
        if (basic::equal_no_case(list[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int MidiDevSelDispatcher::save_settings(basic::ConfKeyMulti& midi)
{
    int error = 0;
    save_port(midi, "port_in", input_name(cur_in_), mgr_->get_input(), error);
    save_port(midi, "port_out", output_name(cur_out_), mgr_->get_output(), error);
    return error;
}

int MidiDevSelDispatcher::load_settings(const basic::ConfKeyMulti& midi)
{
    int error = 0;
    // Gives false when the port key, its "name" key or that key's string value is missing.
    auto read_name = [](const basic::ConfKeyMulti* port, std::string& name) {
        const basic::ConfKeyData* data = port != nullptr ? port->find_data("name") : nullptr;
        if (data == nullptr || data->get_value_string() == nullptr) {
            return false;
        }
        name = data->get_value_string()->get_text();
        return true;
    };
    std::string name;
    const basic::ConfKeyMulti* port_in = midi.find_multi("port_in");
    if (read_name(port_in, name)) {
        // The input is selected before its own keys are loaded, so those keys go to the newly
        // opened device.
        error = select_input(find_by_name(inputs_, name));
    }
    // The device's keys are loaded only when there is no error so far, into whichever input is
    // open, even if no name was read.
    if (MidiInInterface* in = mgr_->get_input(); in != nullptr && port_in != nullptr && error == 0) {
        error = in->load_settings(*port_in);
    }
    const basic::ConfKeyMulti* port_out = midi.find_multi("port_out");
    if (read_name(port_out, name)) {
        const int res = select_output(find_by_name(outputs_, name));
        // The output is selected even after an input error, but the first error is kept.
        error = error != 0 ? error : res;
    }
    // Same rule as for the input: keys load into the open output only when there has been no
    // error.
    if (MidiOutInterface* out = mgr_->get_output(); out != nullptr && port_out != nullptr && error == 0) {
        error = out->load_settings(*port_out);
    }
    return error;
}

}  // namespace fxbase
