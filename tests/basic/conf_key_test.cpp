/*
 * Checks the configuration-key tree in both directions: ConfKeyMulti and ConfKeyData trees written
 * to text, and text read back into a tree by ConfKeyFactory. Most writer checks round-trip,
 * building a tree, writing it, reading it with read() and comparing a value or a second write, so
 * the writer's quoting and layout are proved readable. Reader checks map texts to the factory's
 * error code and to whether a partly read root comes back. Path lookup, name rules, the nesting
 * limit and deep copies are covered as well, with error_text turning a thrown std::runtime_error
 * into its message for exact comparison.
 */
#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using basic::ConfKeyContentMulti;
using basic::ConfKeyContentString;
using basic::ConfKeyData;
using basic::ConfKeyFactory;
using basic::ConfKeyInterface;
using basic::ConfKeyMulti;

// The message of the std::runtime_error that `fn` throws, or "" when it throws none.
template <class Fn>
std::string error_text(Fn&& fn)
{
    // Only std::runtime_error is caught; any other exception leaves the helper and fails the
    // calling test.
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// A fresh factory for each call, so the code answered belongs to this text alone; the key may be
// null or a partly read root.
std::unique_ptr<ConfKeyInterface> read(const std::string& text, int& error)
{
    ConfKeyFactory factory;
    auto key = factory.create_from_text(text);
    error = factory.get_error();
    return key;
}

std::size_t line_count(const std::string& text)
{
    // Newlines plus one, since the writer ends its text with no final newline: "x =\n{\n}" counts
    // 3 lines.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// A setting file as the clients write it: a product root with the MIDI map and the
// parameter order.
std::unique_ptr<ConfKeyMulti> make_settings()
{
    auto root = std::make_unique<ConfKeyMulti>("Kestrel_config_section");
    root->add_key(std::make_unique<ConfKeyData>("version", ConfKeyContentString("1.00")));
    auto midi = std::make_unique<ConfKeyMulti>("midi");
    // A multi key's comment is written on its own line above the key, a data key's after a tab on
    // the key's line, as the expected text shows.
    auto map = std::make_unique<ConfKeyMulti>("control_map", "Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.");
    map->add_key(std::make_unique<ConfKeyData>("id_5", ConfKeyContentString("cc_7"), "Volume"));
    map->add_key(std::make_unique<ConfKeyData>("id_12", ConfKeyContentString("nrpn_300"), "Comb"));
    midi->add_key(std::move(map));
    midi->add_key(std::make_unique<ConfKeyData>("port_in", ConfKeyContentString("USB MIDI 1")));
    root->add_key(std::move(midi));
    // Three strings make a list that is written in braces on one line.
    ConfKeyContentMulti order;
    for (const char* v : {"1_Mix", "0_Comb", "2_Feedback"})
        order.add_string(v);
    root->add_key(std::make_unique<ConfKeyData>("parameter_reorder_map", order));
    return root;
}

TEST(ConfKeyWriter, WritesTheDocumentedLayout)
{
    // Each nesting level indents by three spaces; "USB MIDI 1" is quoted for its spaces while 1.00
    // and cc_7 stay bare.
    const std::string expected =
        "Kestrel_config_section =\n"
        "{\n"
        "   version = 1.00\n"
        "   midi =\n"
        "   {\n"
        "      // Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.\n"
        "      control_map =\n"
        "      {\n"
        "         id_5 = cc_7\t// Volume\n"
        "         id_12 = nrpn_300\t// Comb\n"
        "      }\n"
        "      port_in = \"USB MIDI 1\"\n"
        "   }\n"
        "   parameter_reorder_map = { 1_Mix 0_Comb 2_Feedback }\n"
        "}";
    const auto root = make_settings();
    EXPECT_EQ(root->write_to_string(), expected);

    int error = 1;
    const auto back = read(expected, error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(back, nullptr);
    // Comments are not read back; everything else is.
    const std::string reread = back->write_to_string();
    EXPECT_EQ(reread.find("//"), std::string::npos);
    // The path descends midi, then control_map; id_12 is then found by name within that key.
    const auto* map = dynamic_cast<ConfKeyMulti*>(back.get())->get_key_by_path("midi/control_map");
    ASSERT_NE(map, nullptr);
    const auto* id12 = dynamic_cast<const ConfKeyMulti*>(map)->find_data("id_12");
    ASSERT_NE(id12, nullptr);
    ASSERT_NE(id12->get_value_string(), nullptr);
    EXPECT_EQ(id12->get_value_string()->get_text(), "nrpn_300");
}

TEST(ConfKeyWriter, ListsUpToSevenValuesStayOnOneLine)
{
    for (int n : {0, 1, 7, 8, 12}) {
        SCOPED_TRACE(n);
        ConfKeyContentMulti list;
        for (int i = 0; i < n; ++i)
            list.add_string("v" + std::to_string(i));
        ConfKeyMulti root("root");
        root.add_key(std::make_unique<ConfKeyData>("x", list));
        const std::string text = root.write_to_string();
        // "root =", "{", the key's lines, "}".
        const std::size_t key_lines = n > 7 ? static_cast<std::size_t>(n) + 2 : 1;
        EXPECT_EQ(line_count(text), key_lines + 3);
        if (n == 0) {
            EXPECT_NE(text.find("   x = { }\n"), std::string::npos);
        }
        if (n == 8) {
            EXPECT_NE(text.find("   x = {\n      v0\n      v1\n"), std::string::npos);
        }
        if (n > 7) {
            EXPECT_NE(text.find("      v7\n"), std::string::npos);
            // The last seven characters are the newline, the list's closing brace at indent 3, and
            // the root's brace with no final newline.
            EXPECT_EQ(text.substr(text.size() - 7), "\n   }\n}");
        }

        int error = 1;
        const auto back = read(text, error);
        ASSERT_EQ(error, 0);
        ASSERT_NE(back, nullptr);
        // The written text is a fixed point: read and written again it gives the same bytes,
        // whether on one line or broken.
        EXPECT_EQ(back->write_to_string(), text);
    }
}

// Names and values that need quoting, or that an unquoted writer would lose.
TEST(ConfKeyWriter, AwkwardTextsReadBackIdentically)
{
    // Each text is used as a data value, a list item and an item of a nested list, and where
    // allowed as a multi-key name and a data-key name inside it; the last one holds an embedded
    // zero byte, so its length is given.
    const std::string texts[] = {
        "plain", "a,b", "a b", " lead", "trail ", "a\tb", "a=b", "=", "{", "}", "{}", "a{b",
        "x}", "http://host/x", "//", "a//", "a/b", "/", "", "\r", "a\rb", "\bv\v", "caf\xc3\xa9",
        std::string("nul\0byte", 8),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text [" + text + "]");
        ConfKeyMulti root("root");
        root.add_key(std::make_unique<ConfKeyData>("k", ConfKeyContentString(text), "c"));
        ConfKeyContentMulti list;
        list.add_string(text);
        list.add_string("next");
        ConfKeyContentMulti nested;
        nested.add_string(text);
        list.add_value(nested);
        root.add_key(std::make_unique<ConfKeyData>("list", list));
        // The text as a name too (names cannot be empty or hold slashes).
        const bool usable_name = !text.empty() && text.find_first_of("/\\") == std::string::npos;
        if (usable_name) {
            auto sub = std::make_unique<ConfKeyMulti>(text);
            sub->add_key(std::make_unique<ConfKeyData>(text, ConfKeyContentString("v")));
            root.add_key(std::move(sub));
        }

        const std::string written = root.write_to_string();
        int error = 1;
        const auto back = read(written, error);
        ASSERT_EQ(error, 0) << written;
        const auto* multi = dynamic_cast<const ConfKeyMulti*>(back.get());
        ASSERT_NE(multi, nullptr);

        const auto* k = multi->find_data("k");
        ASSERT_NE(k, nullptr);
        ASSERT_NE(k->get_value_string(), nullptr);
        EXPECT_EQ(k->get_value_string()->get_text(), text);

        const auto* l = multi->find_data("list");
        ASSERT_NE(l, nullptr);
        const auto* values = l->get_value_multi();
        ASSERT_NE(values, nullptr);
        // Three items: the text, "next" and the nested list, which is index 2.
        ASSERT_EQ(values->get_value_count(), 3);
        const auto* first = dynamic_cast<const ConfKeyContentString*>(values->get_value(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->get_text(), text);
        const auto* inner = dynamic_cast<const ConfKeyContentMulti*>(values->get_value(2));
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->get_value_count(), 1);
        EXPECT_EQ(dynamic_cast<const ConfKeyContentString*>(inner->get_value(0))->get_text(), text);

        if (usable_name) {
            const auto* sub = multi->find_multi(text);
            ASSERT_NE(sub, nullptr);
            EXPECT_NE(sub->find_data(text), nullptr);
        }
        // Writing again gives the same text, minus the comment.
        std::string without_comment = written;
        // Removes the five characters "\t// c" of the comment on k, the only comment in this tree.
        without_comment.erase(without_comment.find("\t// c"), 5);
        EXPECT_EQ(back->write_to_string(), without_comment);
    }
}

TEST(ConfKeyWriter, EmptyStringIsWrittenAsAPairOfQuotes)
{
    // A data key made with a name alone holds an empty string, written as a pair of quotes so a
    // value token still follows "="; a bare "x =" fails to read.
    EXPECT_EQ(ConfKeyData("k").write_to_string(), "k = \"\"");
    ConfKeyContentMulti list;
    list.add_string("");
    list.add_string("a");
    EXPECT_EQ(ConfKeyData("k", list).write_to_string(), "k = { \"\" a }");
}

TEST(ConfKeyWriter, RefusesWhatCannotReadBack)
{
    struct Case {
        std::unique_ptr<ConfKeyInterface> key;
        const char* error;
    };
    const char* bad_value =
        "basic::ConfKeyContentString::do_write_to_string() : Value can't contain a double quote or a newline.";
    const char* bad_name =
        "basic::ConfKeyInterface::do_write_to_string() : Name can't contain a double quote or a newline.";
    ConfKeyContentMulti quoted_list;
    quoted_list.add_string("ok");
    quoted_list.add_string("say \"hi\"");
    auto nested_bad = std::make_unique<ConfKeyMulti>("outer");
    // The anonymous key is one level down, so the check is shown to apply to children and not only
    // to the root.
    nested_bad->add_key(std::make_unique<ConfKeyData>("", ConfKeyContentString("v")));

    Case cases[] = {
        {std::make_unique<ConfKeyData>("", ConfKeyContentString("v")),
         "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous."},
        {std::make_unique<ConfKeyMulti>(""), "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous."},
        {std::move(nested_bad), "basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous."},
        {std::make_unique<ConfKeyData>("k", ConfKeyContentString("a\"b")), bad_value},
        {std::make_unique<ConfKeyData>("k", ConfKeyContentString("line\nbreak")), bad_value},
        {std::make_unique<ConfKeyData>("k", quoted_list), bad_value},
        {std::make_unique<ConfKeyData>("a\"b"), bad_name},
        {std::make_unique<ConfKeyMulti>("two\nlines"), bad_name},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The write must throw with exactly this message; a write that returns, or throws another
        // text, fails.
        EXPECT_EQ(error_text([&] { c.key->write_to_string(); }), c.error);
    }
}

TEST(ConfKeyWriter, CommentsStayOnTheirLine)
{
    ConfKeyMulti root("root", "first\nsecond");
    root.add_key(std::make_unique<ConfKeyData>("k", ConfKeyContentString("v"), "note\r\nx = 1"));
    const std::string text = root.write_to_string();
    // Newlines in comments become spaces, "\r\n" giving the two spaces in "note  x = 1", so "x =
    // 1" is never read as a key and the root reads back with only k.
    EXPECT_EQ(text, "// first second\nroot =\n{\n   k = v\t// note  x = 1\n}");
    int error = 1;
    const auto back = read(text, error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<ConfKeyMulti*>(back.get())->get_key_count(), 1);
}

TEST(ConfKeyWriter, EmptyMultiKeyReadsBackAsAnEmptyList)
{
    const ConfKeyMulti empty("x");
    // The reader cannot tell an empty multi key from an empty list, so each of these forms comes
    // back as a ConfKeyData holding a list with no items.
    EXPECT_EQ(empty.write_to_string(), "x =\n{\n}");
    for (const std::string text : {"x =\n{\n}", "x = { }", "x={}"}) {
        SCOPED_TRACE(text);
        int error = 1;
        const auto back = read(text, error);
        ASSERT_EQ(error, 0);
        const auto* data = dynamic_cast<const ConfKeyData*>(back.get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->get_name(), "x");
        ASSERT_NE(data->get_value_multi(), nullptr);
        EXPECT_EQ(data->get_value_multi()->get_value_count(), 0);
    }
}

// Texts that read without error, and how the tree they give is written.
TEST(ConfKeyReader, ReadsTheFormatsVariants)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // A null written text marks an input expected to fail with k_error_trailing_tokens; the others
    // show comments dropped, spaces around "=" optional, CRLF line ends accepted, lists nested in
    // lists, and quoted braces or "=" read as plain values.
    const Case cases[] = {
        {"x = 5 // note", "x = 5"},
        {"x = 5// note", "x = 5"},
        {"k = \"\"", "k = \"\""},
        {"k=\"a b\"", "k = \"a b\""},
        {"k = \"a//b\" // c", "k = \"a//b\""},
        {"k = ab\"cd\"", nullptr},   // a quote ends the token before it: two tokens
        {"a = { b = 1 c = { d = 2 } }", "a =\n{\n   b = 1\n   c =\n   {\n      d = 2\n   }\n}"},
        {"a\r\n=\r\n{\r\nb = 1\r\n}\r\n", "a =\n{\n   b = 1\n}"},
        {"\n\n// header\nx =\t{ 1 { 2 3 } \"\" }\n", "x = { 1 { 2 3 } \"\" }"},
        {"x = {\n1\n2\n}", "x = { 1 2 }"},
        {"k = \"{\"", "k = \"{\""},
        {"a = { k = \"}\" }", "a =\n{\n   k = \"}\"\n}"},
        {"x = { a \"=\" }", "x = { a \"=\" }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int error = 1;
        const auto key = read(c.text, error);
        if (!c.written) {
            EXPECT_EQ(error, ConfKeyFactory::k_error_trailing_tokens);
            continue;
        }
        ASSERT_EQ(error, 0);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->write_to_string(), c.written);
    }
}

TEST(ConfKeyReader, ErrorCodes)
{
    struct Case {
        std::string text;
        int error;
        bool partial_root;   // a partly read root comes back with the code
    };
    // Empty and comment-only texts give code 0 and no key; partial_root marks the inputs, such as
    // "x = 5 y", where the factory answers a partly read root along with the code.
    const Case cases[] = {
        {"", 0, false},
        {"  \n\t// only a comment\n", 0, false},
        {"x", -1015, false},
        {"= 5", -1015, false},
        {"x 5", -1015, false},
        {"\"\" = 5", -1015, false},
        {"\"a/b\" = 5", -1015, false},
        {"x = 5 y", -1015, true},
        {"x = 5 }", -1015, true},
        {"x = }", -1016, false},
        {"x = {", -1016, false},
        {"x = =", -1016, false},
        {"x = { a b", -1017, false},
        {"x = { a {", -1017, false},
        {"x =", -1018, false},
        {"a = { b = 5 c }", -1019, true},
        {"a = { b = 5", -1019, true},
        {"a = { b = 5 \"a\\b\" = 6 }", -1019, true},
        {"a = { b = { c", -1017, true},
        {"x = \"abc", -1020, false},
        {"a = 1\nb = \"x\ny\"", -1020, false},
        {"x = { = }", -1024, false},
        {"a = { b = { = } }", -1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int error = 1;
        const auto key = read(c.text, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(key != nullptr, c.partial_root);
    }
}

TEST(ConfKeyReader, PartialRootKeepsTheChildrenReadSoFar)
{
    int error = 0;
    // b and c are read before the bare token e breaks the child list, so the root keeps those two,
    // c with its own child d.
    const auto key = read("a = { b = 5 c = { d = 1 } e }", error);
    EXPECT_EQ(error, ConfKeyFactory::k_error_bad_child);
    const auto* root = dynamic_cast<const ConfKeyMulti*>(key.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->get_key_count(), 2);
    EXPECT_NE(root->get_key_by_path("c/d"), nullptr);
}

std::string nested_lists(int depth)
{
    // depth 2 gives "x = { { v } } ", the depth being the number of brace pairs around v.
    std::string text = "x = ";
    for (int i = 0; i < depth; ++i)
        text += "{ ";
    text += "v ";
    for (int i = 0; i < depth; ++i)
        text += "} ";
    return text;
}

std::string nested_keys(int depth)
{
    // depth 2 gives "k = { k = { v = 1 } } ", each level a multi key named k.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "k = { ";
    text += "v = 1 ";
    for (int i = 0; i < depth; ++i)
        text += "} ";
    return text;
}

TEST(ConfKeyReader, NestingIsBoundedOnBothSides)
{
    const int limit = basic::ConfKeyStreamInterface::k_max_nesting;
    for (auto make : {nested_lists, nested_keys}) {
        int error = 1;
        // Exactly k_max_nesting levels must read, write and read again unchanged; one level more
        // fails with k_error_too_deep.
        const auto deepest = read(make(limit), error);
        ASSERT_EQ(error, 0);
        ASSERT_NE(deepest, nullptr);
        const std::string written = deepest->write_to_string();
        const auto again = read(written, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(again->write_to_string(), written);

        read(make(limit + 1), error);
        EXPECT_EQ(error, ConfKeyFactory::k_error_too_deep);
        // Far beyond the limit the reader answers instead of exhausting the stack.
        read(make(100000), error);
        EXPECT_EQ(error, ConfKeyFactory::k_error_too_deep);
    }

    // The writer refuses what the reader would refuse.
    auto root = std::make_unique<ConfKeyMulti>("k");
    ConfKeyMulti* inner = root.get();
    // The root plus limit children makes limit + 1 nested multi keys, one more than
    // nested_keys(limit) has.
    for (int i = 1; i < limit + 1; ++i) {
        auto child = std::make_unique<ConfKeyMulti>("k");
        ConfKeyMulti* next = child.get();
        inner->add_key(std::move(child));
        inner = next;
    }
    EXPECT_EQ(error_text([&] { root->write_to_string(); }),
              "basic::ConfKeyMulti::do_write_to_string() : Keys nested too deep.");
    auto list = std::make_unique<ConfKeyContentMulti>();
    list->add_string("v");
    // The innermost list plus limit wrappers makes limit + 1 list levels, one more than
    // nested_lists(limit) has.
    for (int i = 1; i < limit + 1; ++i) {
        auto outer = std::make_unique<ConfKeyContentMulti>();
        outer->add_value(std::move(list));
        list = std::move(outer);
    }
    ConfKeyData data("x");
    data.set_value(std::move(list));
    EXPECT_EQ(error_text([&] { data.write_to_string(); }),
              "basic::ConfKeyContentMulti::do_write_to_string() : Keys nested too deep.");
}

TEST(ConfKeyMulti, FindAndAccessChildren)
{
    ConfKeyMulti root("root");
    // Names compare with case, so "A" is a key of its own at index 3.
    for (const char* name : {"a", "b", "a", "A"})
        root.add_key(std::make_unique<ConfKeyData>(name));
    // A null child is not added: the count stays at four.
    root.add_key(nullptr);
    EXPECT_EQ(root.get_key_count(), 4);
    EXPECT_EQ(root.find_key("a"), 0);
    // The second argument is the index to search from: a negative start acts as 0, and a start
    // past the last match answers -1.
    EXPECT_EQ(root.find_key("a", 1), 2);
    EXPECT_EQ(root.find_key("a", 3), -1);
    EXPECT_EQ(root.find_key("A"), 3);
    EXPECT_EQ(root.find_key("c"), -1);
    EXPECT_EQ(root.find_key("a", -5), 0);
    EXPECT_EQ(root.get_key(-1), nullptr);
    EXPECT_EQ(root.get_key(4), nullptr);
    EXPECT_EQ(root.get_key(1)->get_name(), "b");
    // find_multi answers null for "a" because both keys named a are data keys, which find_data
    // does find.
    EXPECT_EQ(root.find_multi("a"), nullptr);
    EXPECT_NE(root.find_data("a"), nullptr);
}

TEST(ConfKeyMulti, KeyPaths)
{
    const auto root = make_settings();
    struct Case {
        const char* path;
        const char* found;   // name of the key found, or null
    };
    // Either slash separates parts, a trailing slash is ignored, names match with case, and a path
    // through a data key finds nothing.
    const Case cases[] = {
        {"midi", "midi"},
        {"midi/control_map", "control_map"},
        {"midi\\control_map\\id_12", "id_12"},
        {"midi\\control_map/id_5", "id_5"},
        {"midi/", "midi"},
        {"midi/nothing", nullptr},
        {"version/below_data", nullptr},
        {"Midi", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ConfKeyInterface* key = root->get_key_by_path(c.path);
        if (c.found) {
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->get_name(), c.found);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
    // An empty path, a leading separator or an empty part between two separators throws instead of
    // answering null.
    for (const char* bad : {"", "/midi", "\\midi", "midi//control_map", "midi/\\x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(error_text([&] { root->get_key_by_path(bad); }),
                  "basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
    }
    std::string first, rest;
    // Only the first part is split off; the rest keeps its separators as written.
    ConfKeyMulti::split_key_path_first("a\\b/c", first, rest);
    EXPECT_EQ(first, "a");
    EXPECT_EQ(rest, "b/c");
    ConfKeyMulti::split_key_path_first("solo", first, rest);
    EXPECT_EQ(first, "solo");
    EXPECT_EQ(rest, "");
}

TEST(ConfKeyInterface, NamesRefuseSlashes)
{
    const std::string invalid = "basic::ConfKeyInterface::check_name_throw() : Invalid name.";
    // Any slash or backslash in a name is refused by both constructors and by set_name, which then
    // keeps the old name.
    for (const char* name : {"a/b", "a\\b", "/", "\\", "trailing/"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(error_text([&] { ConfKeyMulti key(name); }), invalid);
        EXPECT_EQ(error_text([&] { ConfKeyData key(name); }), invalid);
        ConfKeyData renamed("ok");
        EXPECT_EQ(error_text([&] { renamed.set_name(name); }), invalid);
        EXPECT_EQ(renamed.get_name(), "ok");
    }
    // The empty name passes this check; an anonymous key is refused only when written.
    for (const char* name : {"", "a b", "id_5", "a.b:c"})
        EXPECT_EQ(error_text([&] { ConfKeyInterface::check_name_throw(name); }), "");
}

TEST(ConfKeyData, ValuesAreCopiesAndClonesAreDeep)
{
    ConfKeyContentMulti list;
    list.add_string("a");
    ConfKeyData data("k", list);
    list.add_string("b");   // the key holds its own copy
    EXPECT_EQ(data.get_value_multi()->get_value_count(), 1);

    data.set_value(*data.get_value());   // copying its own value is safe
    EXPECT_EQ(data.write_to_string(), "k = { a }");
    // A null value is written as an empty string, the same as a data key made with no value.
    data.set_value(nullptr);
    EXPECT_EQ(data.write_to_string(), "k = \"\"");

    auto root = make_settings();
    const std::string before = root->write_to_string();
    // The clone is deep: changing a nested value and adding a key to the original leave the copy's
    // text as before.
    auto copy = root->clone();
    root->find_multi("midi")->find_multi("control_map")->find_data("id_5")->set_string("cc_9");
    root->add_key(std::make_unique<ConfKeyData>("extra"));
    EXPECT_EQ(copy->write_to_string(), before);
    EXPECT_NE(root->write_to_string(), before);
}

}  // namespace
