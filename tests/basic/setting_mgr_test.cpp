/*
 * Tests the setting manager against real files in a per-test temporary folder and a per-test
 * persistent key tree. It checks the exact text a save writes and the order in which registered
 * clients are asked to save and load. It also checks the error code of each kind of failed load or
 * save, which clients the failure reached, and the autoload switch with its latest-file path.
 * Finally it checks how persistent options repair invalid stored values. The fixture clears both
 * the folder and the key tree before and after each test.
 */
#include "basic/setting_mgr.h"

#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "basic/persistent_option.h"
#include "basic/setting_client_interface.h"
#include "sys/persistent_key_list.h"
#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using basic::ConfKeyMulti;

// A per-user key of each test's own ("<maker>/Kestrel/Autoload/"), so that test cases
// running in parallel processes never share one.
std::string test_maker()
{
    // Appending the running test's name keeps the keys of different tests apart, so remove_tree in
    // SetUp and TearDown only touches that test's own data.
    return std::string("Tessarine-Tests-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A client that keeps one text under its own key and logs the calls it gets.
class TextClient : public basic::SettingClientInterface {
public:
    // The log is held by pointer, so the vector passed in must outlive the client; in the fixture
    // it is log_, declared before both clients.
    TextClient(std::string key, std::vector<std::string>& log) : key_(std::move(key)), log_(&log) {}

    // The call is logged before the error check, so a failing client still shows in the log; on
    // error nothing is added to root.
    int save_settings(ConfKeyMulti& root) override
    {
        log_->push_back("save " + key_);
        if (save_error != 0) {
            return save_error;
        }
        auto data = std::make_unique<basic::ConfKeyData>(key_);
        data->set_string(text);
        root.add_key(std::move(data));
        return 0;
    }
    int load_settings(const ConfKeyMulti& root) override
    {
        log_->push_back("load " + key_);
        if (load_error != 0) {
            return load_error;
        }
        // A missing key or a value that is not a string leaves text as it was, and the load still
        // answers 0.
        if (const auto* data = root.find_data(key_); data != nullptr && data->get_value_string() != nullptr) {
            text = data->get_value_string()->get_text();
        }
        return 0;
    }

    // text is what a save writes and where a load puts its value; save_error and load_error, when
    // non-zero, are returned at once instead of doing the work.
    std::string text;
    int save_error = 0;
    int load_error = 0;

private:
    std::string key_;
    std::vector<std::string>* log_;
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // The expected texts below use only \n, so dropping every carriage return lets them match on
    // any platform.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());  // Windows line ends
    return text;
}

void write_file(const fs::path& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line reads or loads it.
    std::ofstream(path, std::ios::binary) << text;
}

class SettingMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
               / ("kestrel-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removing first clears anything an interrupted earlier run of the same test left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // ASSERT stops the test if stale keys of this test's name cannot be removed, since they
        // would change what autoload and the options read.
        ASSERT_EQ(sys::PersistentKeyList::remove_tree(maker_), 0);
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        EXPECT_EQ(sys::PersistentKeyList::remove_tree(maker_), 0);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    // Members are initialised in declaration order: maker_ must precede mgr_, which is built from
    // it, and log_ must precede the two clients, which keep a pointer to it.
    std::string maker_ = test_maker();
    std::vector<std::string> log_;
    fxbase::SettingMgr mgr_{"Kestrel", 1.0, maker_};
    TextClient midi_{"midi", log_};
    TextClient order_{"parameter_reorder_map", log_};
    // dir_ is only set in SetUp, so file() must not be used while the fixture is being
    // constructed.
    fs::path dir_;
};

TEST(SettingMgrCodes, TheKeyReadersCodesNeverReadAsTheManagersOwn)
{
    // Both readers number their faults -1016 ... -1020, each with its own meaning; the
    // manager passes the key reader's codes on shifted, so a caller can tell them apart.
    using basic::ConfKeyFactory;
    using basic::SettingMgrInterface;
    // The trailing 0 stands for a reader that found no key at all, which a load reports as 0 plus
    // the offset.
    const int reader[] = {ConfKeyFactory::k_error_trailing_tokens,    ConfKeyFactory::k_error_missing_string,
                          ConfKeyFactory::k_error_list_unterminated,  ConfKeyFactory::k_error_missing_value,
                          ConfKeyFactory::k_error_bad_child,          ConfKeyFactory::k_error_unterminated_quote,
                          ConfKeyFactory::k_error_unexpected_entry,   ConfKeyFactory::k_error_too_deep, 0};
    const int manager[] = {SettingMgrInterface::k_error_bad_root, SettingMgrInterface::k_error_write,
                           SettingMgrInterface::k_error_open_write, SettingMgrInterface::k_error_read,
                           SettingMgrInterface::k_error_open_read, fxbase::SettingMgr::k_error_wrong_section};
    // Every reader code, once shifted, is compared with every manager code, including the one for
    // a wrong section.
    for (int r : reader) {
        for (int m : manager) {
            EXPECT_NE(r + SettingMgrInterface::k_reader_code_offset, m) << r;
        }
    }
}

TEST_F(SettingMgrTest, SavesTheSectionWithItsVersionAndNoClients)
{
    // Worked example for plugin name Kestrel: the section is Kestrel plus _config_section, and the
    // autoload key path is maker, plugin name, then Autoload/.
    EXPECT_EQ(mgr_.get_section_name(), "Kestrel_config_section");
    EXPECT_EQ(mgr_.use_autoload().get_key_path(), maker_ + "/Kestrel/Autoload/");
    ASSERT_EQ(mgr_.save_to_file(file("none.cfg.txt")), 0);
    // The version 1.0 is written with two decimals, and each entry is indented three spaces inside
    // the braces.
    EXPECT_EQ(read_file(file("none.cfg.txt")), "Kestrel_config_section =\n{\n   version = 1.00\n}\n");
    EXPECT_EQ(mgr_.load_from_file(file("none.cfg.txt")), 0);
}

// A host in a German locale must still write the same file as everyone else.
TEST_F(SettingMgrTest, TheVersionIsWrittenWithAPointUnderACommaDecimalLocale)
{
    const test_support::CommaLocale locale;
    // When the machine has no comma-decimal locale the test is skipped rather than counted as
    // passed.
    if (!locale.ok()) {
        GTEST_SKIP() << test_support::CommaLocale::skip_reason();
    }
    fxbase::SettingMgr mgr{"Kestrel", 1.0, maker_};
    ASSERT_EQ(mgr.save_to_file(file("de.cfg.txt")), 0);
    // The expected text is identical to the default-locale test: 1.00, not 1,00.
    EXPECT_EQ(read_file(file("de.cfg.txt")), "Kestrel_config_section =\n{\n   version = 1.00\n}\n");
    EXPECT_EQ(mgr.load_from_file(file("de.cfg.txt")), 0);
}

TEST_F(SettingMgrTest, ClientsSaveAndLoadInRegistrationOrder)
{
    mgr_.add_client(&midi_);
    mgr_.add_client(&order_);
    // Adding a client that is already registered and adding null are both ignored, so the count
    // stays at 2.
    mgr_.add_client(&midi_);  // already there
    mgr_.add_client(nullptr);
    EXPECT_EQ(mgr_.get_client_count(), 2);
    midi_.text = "a b";
    order_.text = "x";
    ASSERT_EQ(mgr_.save_to_file(file("s.cfg.txt")), 0);
    // A text containing a space is written in double quotes; a single word is written bare.
    EXPECT_EQ(read_file(file("s.cfg.txt")),
              "Kestrel_config_section =\n{\n   version = 1.00\n   midi = \"a b\"\n   parameter_reorder_map = x\n}\n");
    midi_.text.clear();
    order_.text.clear();
    ASSERT_EQ(mgr_.load_from_file(file("s.cfg.txt")), 0);
    EXPECT_EQ(midi_.text, "a b");
    EXPECT_EQ(order_.text, "x");
    // Both saving and loading go through the clients in the order they were first added.
    EXPECT_EQ(log_, (std::vector<std::string>{"save midi", "save parameter_reorder_map", "load midi",
                                              "load parameter_reorder_map"}));
}

// Every way a load can fail, and what each client saw.
TEST_F(SettingMgrTest, FailedLoadsAnswerTheirCodeAndTouchNoLaterClient)
{
    mgr_.add_client(&midi_);
    mgr_.add_client(&order_);
    struct Case {
        const char* text;  // null: no file
        int code;
        std::vector<std::string> calls;
    };
    // The offset is -1024: an empty file turns the reader's 0 into -1024, and a body left open
    // gives -1019 - 1024 = -2043. Unshifted codes, such as -1016 for the bare text and the "{ a b
    // }" body, come from the manager itself.
    const std::vector<Case> cases = {
        {nullptr, -1020, {}},
        {"", -1024, {}},  // no key at all: the reader's 0 minus 1024
        {"Other_config_section =\n{\n   midi = m\n}\n", -3071, {}},
        {"kestrel_config_section = { }\n", -3071, {}},  // names are case-sensitive
        {"Kestrel_config_section = text\n", -1016, {}},
        {"Kestrel_config_section = { a b }\n", -1016, {}},
        // Half a file: the reader stops inside the body; nothing is loaded.
        {"Kestrel_config_section =\n{\n   midi = m\n", -1019 - 1024, {}},
        {"Kestrel_config_section =\n{\n   midi = \"m\n}\n", -1020 - 1024, {}},
        {"Kestrel_config_section = { }\n", 0, {"load midi", "load parameter_reorder_map"}},
        {"Kestrel_config_section =\n{\n}\n", 0, {"load midi", "load parameter_reorder_map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(no file)");
        log_.clear();
        // midi_.text is reset each time so that a failure that still reached midi would show up as
        // a changed text.
        midi_.text = "kept";
        // Removing the file first makes the null case a missing file and keeps each case from
        // seeing the previous one's text.
        fs::remove(file("in.cfg.txt"));
        if (c.text != nullptr) {
            write_file(file("in.cfg.txt"), c.text);
        }
        EXPECT_EQ(mgr_.load_from_file(file("in.cfg.txt")), c.code);
        EXPECT_EQ(log_, c.calls);
        EXPECT_EQ(midi_.text, "kept");
    }

    // A client's own code stops the load; the clients before it keep what they read.
    write_file(file("in.cfg.txt"), "Kestrel_config_section =\n{\n   midi = new\n   parameter_reorder_map = p\n}\r\n");
    // The file's last line ends in \r\n, which the load accepts.
    log_.clear();
    order_.load_error = -7;
    // midi is loaded before order_ fails, so its new text stays even though the whole load answers
    // -7.
    EXPECT_EQ(mgr_.load_from_file(file("in.cfg.txt")), -7);
    EXPECT_EQ(midi_.text, "new");
    order_.load_error = 0;
    midi_.load_error = -5;
    log_.clear();
    EXPECT_EQ(mgr_.load_from_file(file("in.cfg.txt")), -5);
    // With midi failing first, order_ is never asked to load.
    EXPECT_EQ(log_, std::vector<std::string>{"load midi"});
}

TEST_F(SettingMgrTest, FailedSavesLeaveTheFileAlone)
{
    mgr_.add_client(&midi_);
    mgr_.add_client(&order_);
    write_file(file("old.cfg.txt"), "old");
    midi_.text = "say \"hi\"";  // a double quote cannot be written in this format
    // A client text that the format cannot hold fails the whole save, and the file on disk keeps
    // its previous content.
    EXPECT_EQ(mgr_.save_to_file(file("old.cfg.txt")), -1017);
    EXPECT_EQ(read_file(file("old.cfg.txt")), "old");

    midi_.text = "fine";
    midi_.save_error = -9;
    log_.clear();
    EXPECT_EQ(mgr_.save_to_file(file("old.cfg.txt")), -9);
    // The first client's error stops the save before order_ is asked.
    EXPECT_EQ(log_, std::vector<std::string>{"save midi"});
    EXPECT_EQ(read_file(file("old.cfg.txt")), "old");

    midi_.save_error = 0;
    // -1018 is also the answer when the target's folder does not exist.
    EXPECT_EQ(mgr_.save_to_file(dir_.string()), -1018);  // a folder cannot be opened as a file
    EXPECT_EQ(mgr_.save_to_file(file("missing-folder/x.cfg.txt")), -1018);
}

TEST_F(SettingMgrTest, AutoloadLoadsTheLatestFileOnlyWhenSwitchedOn)
{
    mgr_.add_client(&midi_);
    fxbase::SettingAutoload& autoload = mgr_.use_autoload();
    std::string path = "stale";
    // With nothing stored, get_latest_file answers false and clears the string it was given.
    EXPECT_FALSE(autoload.get_latest_file(path));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(autoload.get_autoload());
    EXPECT_EQ(autoload.run_autoload(), 0);  // nothing stored at all

    write_file(file("auto.cfg.txt"), "Kestrel_config_section =\n{\n   midi = loaded\n}\n");
    autoload.set_autoload(true);
    // A switched-on autoload without a latest file does nothing and still reports success, so midi
    // keeps its empty text.
    EXPECT_EQ(autoload.run_autoload(), 0);  // on, but no latest file
    EXPECT_EQ(midi_.text, "");

    autoload.set_latest_file(file("auto.cfg.txt"));
    autoload.set_autoload(false);
    // While switched off, a stored latest file is ignored.
    EXPECT_EQ(autoload.run_autoload(), 0);
    EXPECT_EQ(midi_.text, "");

    autoload.set_autoload(true);
    EXPECT_TRUE(autoload.get_latest_file(path));
    EXPECT_EQ(path, file("auto.cfg.txt"));
    EXPECT_EQ(autoload.run_autoload(), 0);
    EXPECT_EQ(midi_.text, "loaded");

    fs::remove(file("auto.cfg.txt"));
    // A latest file that has since been deleted gives -1020, the same code as loading a missing
    // file.
    EXPECT_EQ(autoload.run_autoload(), -1020);

    // The switch is on for any text that is not empty and does not start with 0.
    for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"yes", true}, {"0", false}, {"01", false}, {"", false}}) {
        // Writing LatestConfigAutoload directly under the autoload key path shows that
        // get_autoload reads the stored text each time; "01" counts as off because it starts with
        // 0.
        ASSERT_EQ(basic::write_persistent_text(autoload.get_key_path(), "LatestConfigAutoload", text), 0);
        EXPECT_EQ(autoload.get_autoload(), on) << text;
    }
}

TEST_F(SettingMgrTest, PersistentOptionsAcceptOnlyValidValuesAndRepairTheRest)
{
    const std::string key = maker_;
    const std::vector<std::string> modes = {"0", "1"};
    std::string stored;
    auto read_back = [&](const char* name) {
        // A fresh key list for each read shows what is actually stored, not what the option
        // functions answered.
        sys::PersistentKeyList k(key, false);
        k.read(name, stored);
        return stored;
    };

    // Missing: keeps the current value and stores it.
    EXPECT_EQ(basic::read_persistent_choice(key, "Autobind Mode", modes, 1), 1);
    // The missing value was written back as the current one, so the store now holds "1".
    EXPECT_EQ(read_back("Autobind Mode"), "1");
    // An invalid value is replaced by the current one.
    ASSERT_EQ(basic::write_persistent_text(key, "Autobind Mode", "7"), 0);
    // 7 is not one of the modes, so the current value 1 is answered and stored over it.
    EXPECT_EQ(basic::read_persistent_choice(key, "Autobind Mode", modes, 1), 1);
    EXPECT_EQ(read_back("Autobind Mode"), "1");
    // A valid value wins over the current one.
    ASSERT_EQ(basic::write_persistent_text(key, "Autobind Mode", "0"), 0);
    EXPECT_EQ(basic::read_persistent_choice(key, "Autobind Mode", modes, 1), 0);

    struct IntCase {
        const char* text;
        int expected;
    };
    // With bounds 0 and 2 only 0 and 1 are accepted. The values 2 and -1, text with trailing
    // characters and empty text all fall back to the default 0, which is then written back.
    for (const IntCase& c : std::vector<IntCase>{{"1", 1}, {"0", 0}, {"2", 0}, {"-1", 0}, {"1x", 0}, {"", 0}}) {
        ASSERT_EQ(basic::write_persistent_text(key, "MouseCompatibility", c.text), 0);
        EXPECT_EQ(basic::read_persistent_int(key, "MouseCompatibility", 0, 2, 0), c.expected) << c.text;
        EXPECT_EQ(read_back("MouseCompatibility"), std::to_string(c.expected)) << c.text;
    }
}

}  // namespace
