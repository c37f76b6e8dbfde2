/*
 * Tests the whole-file bank readers and writer. A file is the four bytes TSPB, a big-endian 32-bit
 * body length and the body BankManager writes; for example, 0x0708 in the header is the 1800-byte
 * body of eight 37-parameter programs. Each fixture test gets its own temporary file named after
 * the test, written and read raw through put and get, and removed in TearDown. Every rejection
 * must return its bank_error code and leave the target bank byte-for-byte unchanged, through both
 * the file reader and the in-memory reader.
 */
#include "preset/bank_file.h"

#include "bank_test_support.h"
#include "preset/bank_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using fxbase::BankManager;
using namespace bank_test;
namespace bank_error = fxbase::bank_error;
namespace fs = std::filesystem;

namespace {

// A temporary file named after the running test, removed afterwards.
class BankFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test so that tests never share a file.
        path_ = fs::temp_directory_path() / (std::string("kestrel_bank_") + info->name() + ".pbk");
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a file that was never written from throwing during
        // cleanup.
        fs::remove(path_, ec);
    }

    std::string path() const { return path_.string(); }

    void put(const Bytes& bytes) const
    {
        // trunc stops a shorter case from keeping the tail of a longer one written earlier.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes get() const
    {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path path_;
};

// length is written as given, so it can disagree with the real body size on purpose.
Bytes file_of(const Bytes& body_bytes, std::uint32_t length)
{
    Bytes b = {'T', 'S', 'P', 'B'};
    put_u32(b, length);
    b.insert(b.end(), body_bytes.begin(), body_bytes.end());
    return b;
}

Bytes file_of(const Bytes& body_bytes)
{
    // The length matches the body exactly.
    return file_of(body_bytes, static_cast<std::uint32_t>(body_bytes.size()));
}

TEST_F(BankFileTest, WriteThenStrictReadReproducesTheBank)
{
    BankManager bank = make_bank(8, 37);
    bank.use_prog(0).set_name(std::string(80, 'n'));
    bank.use_prog(5).set_param(36, 0.33333334f);
    ASSERT_EQ(fxbase::write_bank_file(path().c_str(), bank), 0);

    const Bytes file = get();
    // 8 file-header bytes plus the 1800-byte body.
    ASSERT_EQ(file.size(), 1808u);
    // Magic, length 0x0708 = 1800, then the body's own head: 8 programs and a stride of 0xE0 =
    // 224.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
              (Bytes{'T', 'S', 'P', 'B', 0, 0, 0x07, 0x08, 0, 0, 0, 8, 0, 0, 0, 0xE0}));
    EXPECT_EQ(Bytes(file.begin() + 8, file.end()), bytes_of(bank));

    // Names are preset to "old" so each read name must come from the file.
    BankManager back = make_bank(8, 37);
    for (int i = 0; i < 8; ++i) {
        back.use_prog(i).set_name("old");
    }
    ASSERT_EQ(fxbase::read_bank_file(path().c_str(), back, true), 0);
    // The 80-character name comes back as 63: the name field is 64 bytes (0x40 in the record
    // head), including the NUL.
    EXPECT_EQ(back.use_prog(0).get_name(), std::string(63, 'n'));
    EXPECT_EQ(back.use_prog(7).get_name(), "Program 7");
    EXPECT_EQ(back.use_prog(5).get_param(36), 0.33333334f);
    EXPECT_EQ(Bytes(file.begin() + 8, file.end()), bytes_of(back));

    // Rewriting an existing file truncates it.
    ASSERT_EQ(fxbase::write_bank_file(path().c_str(), BankManager()), 0);
    // An empty bank writes an 8-byte body (count 0, stride 0), so the file shrinks to 16 bytes.
    EXPECT_EQ(get(), (Bytes{'T', 'S', 'P', 'B', 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Every rejection of the whole-file readers, through the file and the memory path.
TEST_F(BankFileTest, ReadersRejectBadFilesAndLeaveTheBankUntouched)
{
    const Bytes good_body = bytes_of(make_bank(8, 37));
    Bytes wrong_magic = file_of(good_body);
    wrong_magic[0] = 'X';
    Bytes bad_record = good_body;
    // 8 skips the body head; offset 4 in a record is the high byte of the name-field size.
    bad_record[8 + 4] = 0xFF;  // negative name field size in the first record
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    };
    // 1801 claims one byte more than the 1800 present, so the body read fails; 1799 reads but cuts
    // the last record, so parsing fails; the 7-program body parses, but strict mode wants 8.
    const Case cases[] = {
        {"empty file", {}, bank_error::k_header_read},
        {"seven bytes", Bytes{'T', 'S', 'P', 'B', 0, 0, 7}, bank_error::k_header_read},
        {"wrong magic", wrong_magic, bank_error::k_bad_magic},
        {"wrong magic, nothing else", Bytes{'t', 's', 'p', 'b', 0xFF, 0xFF, 0xFF, 0xFF}, bank_error::k_bad_magic},
        {"length one beyond the bytes", file_of(good_body, 1801), bank_error::k_body_read},
        {"length 4 GiB", file_of(good_body, 0xFFFFFFFF), bank_error::k_body_read},
        {"empty body", file_of({}), bank_error::k_parse},
        {"malformed record", file_of(bad_record), bank_error::k_parse},
        {"length cuts the last record", file_of(good_body, 1799), bank_error::k_parse},
        {"7 programs, strict", file_of(bytes_of(make_bank(7, 37))), bank_error::k_program_count},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        BankManager bank = make_bank(8, 37);
        const Bytes before = bytes_of(bank);
        EXPECT_EQ(fxbase::read_bank_file(path().c_str(), bank, true), c.expected) << c.what;
        EXPECT_EQ(bytes_of(bank), before) << c.what;

        // The memory reader sees the same bytes in an exact-size buffer.
        const Bytes exact = c.bytes;
        // The empty case passes nullptr with size 0 and must give the same code as the empty file.
        EXPECT_EQ(fxbase::read_bank_memory(exact.empty() ? nullptr : exact.data(), exact.size(), bank, true),
                  c.expected)
            << c.what << " (memory)";
        EXPECT_EQ(bytes_of(bank), before) << c.what << " (memory)";
    }
}

TEST_F(BankFileTest, TrailingBytesAfterTheBodyAreIgnored)
{
    // Three 2-parameter programs followed by four bytes beyond the stated length.
    Bytes file = file_of(bytes_of(make_bank(3, 2)));
    file.insert(file.end(), {'j', 'u', 'n', 'k'});
    put(file);
    BankManager bank = make_bank(8, 37);
    // Non-strict, so the 8-program bank is replaced by the file's 3 programs.
    ASSERT_EQ(fxbase::read_bank_file(path().c_str(), bank, false), 0);
    EXPECT_EQ(bank.get_nbr_prog(), 3);
    BankManager mem;
    ASSERT_EQ(fxbase::read_bank_memory(file.data(), file.size(), mem, false), 0);
    EXPECT_EQ(bytes_of(mem), bytes_of(bank));
}

TEST_F(BankFileTest, UnopenableFilesAndMissingResources)
{
    // The directory does not exist, so opening fails both for reading and for writing.
    const std::string missing = (fs::temp_directory_path() / "kestrel_no_such_dir" / "x.pbk").string();
    BankManager bank = make_bank(2, 2);
    const Bytes before = bytes_of(bank);
    EXPECT_EQ(fxbase::read_bank_file(missing.c_str(), bank, false), bank_error::k_cannot_open);
    EXPECT_EQ(fxbase::write_bank_file(missing.c_str(), bank), bank_error::k_cannot_open);
    EXPECT_EQ(fxbase::read_bank_file(nullptr, bank, false), bank_error::k_cannot_open);
    EXPECT_EQ(fxbase::read_bank_resource("NO_SUCH_BANK", bank), bank_error::k_no_resource);
    EXPECT_EQ(bytes_of(bank), before);
}

// A device that accepts the open but not the bytes: the short write must be reported.
TEST_F(BankFileTest, FailedWriteIsReported)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    // /dev/full accepts the open but fails every write for lack of space, so the body write must
    // report the failure.
    EXPECT_EQ(fxbase::write_bank_file("/dev/full", make_bank(8, 37)), bank_error::k_body_write);
}

}  // namespace
