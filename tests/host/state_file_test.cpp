// The .fxb/.fxp reader and writer on their own: every variant round-trips, and every cut,
// extension or changed count of a good file is refused without reading past it.
#include "tools/render/state_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

host::StateFile variant(host::StateKind kind, bool opaque)
{
    host::StateFile s;
    s.kind = kind;
    s.opaque = opaque;
    s.plugin_id = 0x4b737472;  // "Kstr"
    s.plugin_version = 3;
    s.num_params = 2;
    s.num_programs = 3;
    s.current_program = 2;
    s.program_name = "A name longer than the twenty-seven characters";
    if (opaque) {
        s.chunk = {1, 2, 3, 4, 5, 0, 255};
    } else if (kind == host::StateKind::program) {
        s.values = {0.25f, 1.0f};
    } else {
        s.programs = {{"One", {0.0f, 0.5f}}, {"Two", {0.125f, 1.0f}}, {"Three", {1.0f, 0.0f}}};
    }
    return s;
}

TEST(StateFile, EveryVariantRoundTrips)
{
    for (const auto kind : {host::StateKind::program, host::StateKind::bank}) {
        for (const bool opaque : {true, false}) {
            const host::StateFile in = variant(kind, opaque);
            const std::vector<std::uint8_t> bytes = host::encode_state(in);
            ASSERT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
            EXPECT_EQ(std::memcmp(bytes.data() + 16, "Kstr", 4), 0);
            host::StateFile out;
            std::string error;
            ASSERT_EQ(host::decode_state(bytes.data(), bytes.size(), out, error), 0) << error;
            EXPECT_EQ(out.kind, kind);
            EXPECT_EQ(out.opaque, opaque);
            EXPECT_EQ(out.plugin_id, in.plugin_id);
            EXPECT_EQ(out.plugin_version, 3);
            EXPECT_EQ(out.chunk, in.chunk);
            EXPECT_EQ(out.values, in.values);
            if (kind == host::StateKind::bank) {
                EXPECT_EQ(out.current_program, 2);
                EXPECT_EQ(out.num_programs, 3);
                ASSERT_EQ(out.programs.size(), in.programs.size());
                for (std::size_t p = 0; p < in.programs.size(); ++p) {
                    EXPECT_EQ(out.programs[p].name, in.programs[p].name);
                    EXPECT_EQ(out.programs[p].values, in.programs[p].values);
                }
            } else {
                EXPECT_EQ(out.program_name, "A name longer than the twen");  // 27 characters and the end
            }
        }
    }
}

TEST(StateFile, DamagedFilesAreRefusedAndLeaveTheTargetAlone)
{
    for (const auto kind : {host::StateKind::program, host::StateKind::bank}) {
        for (const bool opaque : {true, false}) {
            const std::vector<std::uint8_t> good = host::encode_state(variant(kind, opaque));
            host::StateFile target;
            target.plugin_id = 77;
            std::string error;
            // Every cut, and one byte too many (each copy sized exactly, so a reader that
            // looked beyond it would be caught by the sanitizers).
            for (std::size_t size = 0; size <= good.size() + 1; ++size) {
                if (size == good.size()) {
                    continue;
                }
                std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::min(size, good.size()));
                bytes.resize(size, 0);
                EXPECT_EQ(host::decode_state(bytes.data(), bytes.size(), target, error), -1) << size;
                EXPECT_FALSE(error.empty());
                EXPECT_EQ(target.plugin_id, 77);
            }
        }
    }
    // Counts that do not fit what follows.
    std::vector<std::uint8_t> bank = host::encode_state(variant(host::StateKind::bank, false));
    host::StateFile target;
    std::string error;
    for (const std::size_t at : {std::size_t{27}, std::size_t{31}, std::size_t{156 + 27}}) {
        std::vector<std::uint8_t> bytes = bank;
        bytes[at] ^= 0x40;  // the program count, the current program, the first program's value count
        EXPECT_EQ(host::decode_state(bytes.data(), bytes.size(), target, error), -1) << at;
    }
    std::vector<std::uint8_t> chunk = host::encode_state(variant(host::StateKind::program, true));
    chunk[59] += 1;  // the chunk announces a byte more than there is
    EXPECT_EQ(host::decode_state(chunk.data(), chunk.size(), target, error), -1);
    EXPECT_NE(error.find("chunk"), std::string::npos) << error;
}

}  // namespace
