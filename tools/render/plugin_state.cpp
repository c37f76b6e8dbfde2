/*
 * Takes an instance's state into a StateFile and puts one back. The plug-in's chunk is preferred,
 * and parameter values are read program by program only when it gives none. Capturing a bank
 * switches through every program and then returns to the current one. Restoring checks the plug-in
 * id, and for value files the parameter and program counts, before it touches the instance.
 */
#include "tools/render/plugin_state.h"

#include <algorithm>

namespace host {

namespace {

std::vector<float> current_values(Vst2Host& host)
{
    // A negative parameter count gives an empty list rather than a huge allocation.
    std::vector<float> values(static_cast<std::size_t>(std::max<VstInt32>(0, host.num_params())));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = host.get_param(static_cast<VstInt32>(i));
    }
    return values;
}

void put_values(Vst2Host& host, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        host.set_param(static_cast<VstInt32>(i), values[i]);
    }
}

}  // namespace

StateFile capture_state(Vst2Host& host, StateKind kind)
{
    StateFile s;
    s.kind = kind;
    s.plugin_id = host.unique_id();
    s.plugin_version = host.plugin_version();
    s.num_params = host.num_params();
    s.num_programs = host.num_programs();
    const VstInt32 current = host.current_program();
    s.current_program = current;
    s.program_name = host.program_name(current);
    // The plug-in's own chunk whenever it gives one: it holds all its state, names and
    // anything beyond the parameters included.
    s.chunk = host.get_chunk(kind == StateKind::program);
    // An empty chunk means the plug-in gave none. Only then are values read; an opaque file
    // carries no values.
    s.opaque = !s.chunk.empty();
    if (s.opaque) {
        return s;
    }
    if (kind == StateKind::program) {
        s.values = current_values(host);
        return s;
    }
    // Values are read from the selected program, so each program is selected in turn. With zero
    // programs the list stays empty.
    for (VstInt32 p = 0; p < s.num_programs; ++p) {
        host.set_program(p);
        s.programs.push_back({host.program_name(p), current_values(host)});
    }
    host.set_program(current);
    return s;
}

int restore_state(Vst2Host& host, const StateFile& s, std::string& error)
{
    // The id is checked for every file, chunk files included. The counts below are checked only
    // for value files.
    if (s.plugin_id != host.unique_id()) {
        error = "it was saved by the plug-in with id '" + id_text(s.plugin_id) + "', this one is '"
                + id_text(host.unique_id()) + "'";
        return -1;
    }
    const bool bank = s.kind == StateKind::bank;
    if (!s.opaque && s.num_params != host.num_params()) {
        error = "it holds " + std::to_string(s.num_params) + " parameters, the plug-in has "
                + std::to_string(host.num_params());
        return -1;
    }
    // A program file fills only the current program, so its program count is not compared.
    if (bank && !s.opaque && s.num_programs != host.num_programs()) {
        error = "it holds " + std::to_string(s.num_programs) + " programs, the plug-in has "
                + std::to_string(host.num_programs());
        return -1;
    }
    if (s.opaque) {
        // The second argument is true for a program chunk. A zero answer counts as a refusal.
        if (s.chunk.empty() || host.set_chunk(s.chunk, !bank) == 0) {
            error = "the plug-in refused its chunk";
            return -1;
        }
    } else if (bank) {
        // Indexes s.programs up to num_programs, which the count check above has matched to the
        // plug-in's own count.
        for (VstInt32 p = 0; p < s.num_programs; ++p) {
            host.set_program(p);
            put_values(host, s.programs[static_cast<std::size_t>(p)].values);
            host.set_program_name(s.programs[static_cast<std::size_t>(p)].name);
        }
    } else {
        put_values(host, s.values);
        host.set_program_name(s.program_name);
    }
    if (bank) {
        // The bank's own current program (version 1 files do not say: the first).
        const VstInt32 current = s.current_program >= 0 && s.current_program < host.num_programs() ? s.current_program : 0;
        host.set_program(current);
    }
    return 0;
}

}  // namespace host
