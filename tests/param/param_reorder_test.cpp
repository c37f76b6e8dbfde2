/*
 * Tests ParamReorder, the map between host parameter indices and DSP indices, which is loaded from
 * and saved to a settings key named ParamReorder::k_key_name. FakeDsp supplies only named
 * parameters, and root_with_map builds the settings tree that a load reads. host_to_internal and
 * expect_permutation turn a map into a vector and check that its two directions undo each other.
 * In the expected tables each entry gives the internal index for the next host index. Unreadable,
 * out-of-range and repeated entries leave that host index empty. An empty host index takes its own
 * index when that is free, and otherwise the lowest free one.
 */
#include "param/param_reorder.h"

#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "contract/dsp_interface.h"
#include "param/param_percent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace fxbase;

namespace {

// A DSP that only has parameters.
class FakeDsp : public DspInterface {
public:
    // Each parameter is a percent parameter at 0 with the given name. Only the names and the count
    // matter to the map.
    explicit FakeDsp(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            auto p = std::make_unique<ParamPercent>();
            p->init_param(0.0, 0, name);
            params_.push_back(std::move(p));
        }
    }
    // The other overrides return neutral values, since ParamReorder uses only the parameter list.
    int init() override { return 0; }
    void set_default_state() override {}
    void deinit() override {}
    HostDspInterface* get_host_dsp() const override { return nullptr; }
    void set_host_dsp(HostDspInterface*) override {}
    GuiInterface* get_gui() const override { return nullptr; }
    void set_gui(GuiInterface*) override {}
    basic::SettingMgrInterface* get_setting_mgr() override { return nullptr; }
    const basic::SettingMgrInterface* get_setting_mgr() const override { return nullptr; }
    int get_nbr_in_groups() const override { return 1; }
    const PinGroup& use_in_group(int) const override { return pins_; }
    int get_nbr_out_groups() const override { return 1; }
    const PinGroup& use_out_group(int) const override { return pins_; }
    double get_min_sample_freq() const override { return 44100.0; }
    double get_max_sample_freq() const override { return 384000.0; }
    void set_sample_freq(double) override {}
    int get_nbr_param() const override { return static_cast<int>(params_.size()); }
    NormalizedParamInterface* use_param(int index) override
    {
        return index >= 0 && index < get_nbr_param() ? params_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    void set_program_name(const std::string&) override {}
    std::string get_program_name() const override { return {}; }
    void set_lfo_phase(int, float) override {}
    double get_info_num(const char*) const override { return 0.0; }
    std::string get_info_str(const char*) const override { return {}; }
    void refresh_after_reset() override {}
    void set_tempo(float) override {}
    int load_program(const ProgramSlot&) override { return 0; }
    int store_program(ProgramSlot&) const override { return 0; }
    void process_replacing(float**, float**, int) override {}
    void process_adding(float**, float**, int) override {}

private:
    std::vector<std::unique_ptr<ParamPercent>> params_;
    PinGroup pins_{"Main", "Left", "Right"};
};

// Element h holds the internal index of host index h.
std::vector<int> host_to_internal(const ParamReorder& r)
{
    std::vector<int> map;
    for (int h = 0; h < r.get_nbr_param(); ++h) {
        map.push_back(r.to_internal(h));
    }
    return map;
}

void expect_permutation(const ParamReorder& r)
{
    for (int h = 0; h < r.get_nbr_param(); ++h) {
        // Mapping a host index to internal and back must give the same index, which holds only if
        // the map is a permutation.
        EXPECT_EQ(r.to_host(r.to_internal(h)), h) << h;
    }
}

// A root key holding "parameter_reorder_map" as a list of the given strings.
std::unique_ptr<basic::ConfKeyMulti> root_with_map(const std::vector<std::string>& values)
{
    auto root = std::make_unique<basic::ConfKeyMulti>("kestrel");
    auto list = std::make_unique<basic::ConfKeyContentMulti>();
    for (const auto& v : values) {
        list->add_string(v);
    }
    // The key holds a list of strings; the malformed-key test below uses other value kinds under
    // the same name.
    auto key = std::make_unique<basic::ConfKeyData>(ParamReorder::k_key_name);
    key->set_value(std::move(list));
    root->add_key(std::move(key));
    return root;
}

TEST(ParamReorder, IdentityAfterInitAndOutOfRangeUnchanged)
{
    FakeDsp dsp({"a", "b", "c"});
    ParamReorder r;
    r.init(dsp);
    EXPECT_EQ(r.get_nbr_param(), 3);
    EXPECT_EQ(host_to_internal(r), (std::vector<int>{0, 1, 2}));
    // Indices outside 0 to 2 pass through unchanged in both directions.
    for (const int k : {-1, 3, 44}) {
        EXPECT_EQ(r.to_internal(k), k);
        EXPECT_EQ(r.to_host(k), k);
    }
}

struct LoadCase {
    const char* what;
    std::vector<std::string> values;
    std::vector<int> expected;  // internal index of each host index
};

TEST(ParamReorder, LoadedMapsAlwaysGivePermutations)
{
    // Trace of "garbage among valid": host 0 takes 3, "abc" leaves host 1 empty, host 2 takes 0,
    // and the repeated "0_a" leaves host 3 empty. The fifth entry has no host index. Host 1 then
    // keeps its own 1, and host 3 takes the lowest free index, 2. In "number overflow" the
    // oversized number is not read as an index, so host 0 stays empty and the identity results.
    const LoadCase cases[] = {
        {"full reversal", {"3_d", "2_c", "1_b", "0_a"}, {3, 2, 1, 0}},
        {"duplicate ignored, identity fills", {"2_x", "2_y", "0_z"}, {2, 1, 0, 3}},
        {"short map", {"1_b", "0_a"}, {1, 0, 2, 3}},
        {"short map, rest ascending", {"2_c"}, {2, 1, 0, 3}},
        {"garbage entries", {"x_1", "", "-1_a", "99_z"}, {0, 1, 2, 3}},
        {"garbage among valid", {"3", "abc", "0_a", "0_a", "+1_b"}, {3, 1, 0, 2}},
        {"number overflow", {"4294967296_a", "1_b"}, {0, 1, 2, 3}},
        {"longer than the parameters", {"1", "0", "3", "2", "0", "1"}, {1, 0, 3, 2}},
        {"empty list", {}, {0, 1, 2, 3}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDsp dsp({"a", "b", "c", "d"});
        ParamReorder r;
        r.init(dsp);
        // The load reports success even when every entry is rejected.
        EXPECT_EQ(r.load_settings(*root_with_map(c.values)), 0);
        EXPECT_EQ(host_to_internal(r), c.expected);
        expect_permutation(r);
    }
}

TEST(ParamReorder, MissingOrMalformedKeyChangesNothing)
{
    FakeDsp dsp({"a", "b", "c"});
    ParamReorder r;
    r.init(dsp);
    ASSERT_EQ(r.load_settings(*root_with_map({"2", "1", "0"})), 0);
    const std::vector<int> before = host_to_internal(r);
    ASSERT_EQ(before, (std::vector<int>{2, 1, 0}));

    basic::ConfKeyMulti no_key("kestrel");
    // A missing key leaves the previous map in place.
    EXPECT_EQ(r.load_settings(no_key), 0);
    EXPECT_EQ(host_to_internal(r), before);

    basic::ConfKeyMulti string_key("kestrel");
    auto data = std::make_unique<basic::ConfKeyData>(ParamReorder::k_key_name);
    // A single string instead of a list is ignored as a whole.
    data->set_string("0_a");
    string_key.add_key(std::move(data));
    EXPECT_EQ(r.load_settings(string_key), 0);
    EXPECT_EQ(host_to_internal(r), before);

    basic::ConfKeyMulti multi_key("kestrel");
    // A key of that name holding sub-keys instead of data is ignored too.
    multi_key.add_key(std::make_unique<basic::ConfKeyMulti>(ParamReorder::k_key_name));
    EXPECT_EQ(r.load_settings(multi_key), 0);
    EXPECT_EQ(host_to_internal(r), before);
}

TEST(ParamReorder, SaveWritesHostOrderAndReadsBackThroughText)
{
    FakeDsp dsp({"Tempo", "Comb Mode", "Comb", std::string(300, 'x')});
    ParamReorder r;
    r.init(dsp);
    // Three entries for four parameters: host 3 keeps its own index, 3.
    ASSERT_EQ(r.load_settings(*root_with_map({"2", "0", "1"})), 0);

    basic::ConfKeyMulti root("kestrel");
    // Entries are written in host order as "<internal index>_<name>". Host 0 maps to internal 2,
    // which is named "Comb", so the first entry is "2_Comb".
    ASSERT_EQ(r.save_settings(root), 0);
    const basic::ConfKeyData* key = root.find_data(ParamReorder::k_key_name);
    ASSERT_NE(key, nullptr);
    const basic::ConfKeyContentMulti* list = key->get_value_multi();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->get_value_count(), 4);
    auto text_at = [&](int k) {
        return dynamic_cast<const basic::ConfKeyContentString&>(*list->get_value(k)).get_text();
    };
    EXPECT_EQ(text_at(0), "2_Comb");
    EXPECT_EQ(text_at(1), "0_Tempo");
    EXPECT_EQ(text_at(2), "1_Comb Mode");
    // The 300-character name is shortened so that the whole entry is 255 characters.
    EXPECT_EQ(text_at(3).size(), 255u);
    EXPECT_EQ(text_at(3).substr(0, 3), "3_x");

    // Through the file format and into a fresh map.
    basic::ConfKeyFactory factory;
    // The text goes through the file format and back. The loader still reads the shortened entry
    // as index 3, and the map comes back with host 3 unchanged.
    auto read = factory.create_from_text(root.write_to_string());
    ASSERT_EQ(factory.get_error(), 0);
    auto* read_root = dynamic_cast<basic::ConfKeyMulti*>(read.get());
    ASSERT_NE(read_root, nullptr);
    ParamReorder fresh;
    fresh.init(dsp);
    EXPECT_EQ(fresh.load_settings(*read_root), 0);
    EXPECT_EQ(host_to_internal(fresh), (std::vector<int>{2, 0, 1, 3}));
}

// The host reads the map (audio thread) while a setting file is loaded (editor thread):
// every answer stays a valid index (run under ThreadSanitizer).
TEST(ParamReorder, ReadersDuringLoadSeeValidIndices)
{
    FakeDsp dsp({"a", "b", "c", "d"});
    ParamReorder r;
    r.init(dsp);
    const auto forward = root_with_map({"0", "1", "2", "3"});
    const auto backward = root_with_map({"3", "2", "1", "0"});
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    // The reader queries both directions for every index, while loads swap the map underneath it.
    std::thread reader([&] {
        while (!stop.load()) {
            for (int k = 0; k < 4; ++k) {
                const int i = r.to_internal(k);
                const int h = r.to_host(k);
                if (i < 0 || i > 3 || h < 0 || h > 3) {
                    ++bad;
                }
            }
        }
    });
    // The loads alternate between the two maps. The last one, n = 499, is odd and loads forward,
    // so the identity is expected at the end.
    for (int n = 0; n < 500; ++n) {
        r.load_settings(n % 2 == 0 ? *backward : *forward);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(host_to_internal(r), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
