/*
 * Turns the key tree into text and answers lookups over it. Every node appends to one shared
 * std::string. write_to_string starts at level 0, a key's do_write_to_string refuses an empty name
 * and passes to its kind's write_body, and multi keys and lists call their children at level + 1,
 * so indentation and the nesting check follow depth. Names and string values must pass
 * is_writable_text, then needs_quotes decides whether double quotes go around them. Clones rebuild
 * the whole subtree through each child's own clone, and path lookups descend one multi key per
 * path component.
 */
#include "basic/conf_key.h"

#include <stdexcept>

namespace basic {

namespace {

// Three blanks per level, so level 2 gives 6 blanks; zero or a negative level adds nothing.
void append_indent(std::string& out, int level)
{
    if (level > 0)
        out.append(static_cast<std::size_t>(level) * 3, ' ');
}

// Appends a name or value so that the reader gives back exactly `text` as one token.
void append_text(std::string& out, std::string_view text)
{
    // An empty text also needs quotes, so it is written as two quotes and a token still follows
    // the "=" on reading.
    if (ConfKeyStreamInterface::needs_quotes(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += text;
    }
}

void check_nesting_throw(int level, const char* who)
{
    // Checked before this node appends anything, so levels 0 to 255 are written and reaching level
    // 256 throws.
    if (level >= ConfKeyStreamInterface::k_max_nesting)
        throw std::runtime_error(std::string(who) + " : Keys nested too deep.");
}

}  // namespace

// ---------------------------------------------------------------------------

std::string ConfKeyStreamInterface::write_to_string() const
{
    std::string out;
    do_write_to_string(out, 0);
    return out;
}

bool ConfKeyStreamInterface::is_writable_text(std::string_view text)
{
    // No escape exists for a quote, and a newline ends the line before the token does.
    return text.find_first_of("\"\n") == std::string_view::npos;
}

bool ConfKeyStreamInterface::needs_quotes(std::string_view text)
{
    // Blank, tab, comma and newline as the format always had it; the rest are the
    // separators and structure characters of the reader, and the comment start.
    return text.empty() || text.find_first_of(" \t\n,={}\b\v\r") != std::string_view::npos ||
           text.find("//") != std::string_view::npos;
}

// ---------------------------------------------------------------------------

ConfKeyInterface::ConfKeyInterface(const std::string& name, const std::string& comment)
    : m_name(name), m_comment(comment)
{
    // A throw here means the key is never constructed, so no object with a slash or backslash in
    // its name exists.
    check_name_throw(name);
}

void ConfKeyInterface::check_name_throw(const std::string& name)
{
    if (name.find_first_of("/\\") != std::string::npos)
        throw std::runtime_error("basic::ConfKeyInterface::check_name_throw() : Invalid name.");
}

void ConfKeyInterface::set_name(const std::string& name)
{
    // Checked before assigning, so a refused name leaves the old name in place.
    check_name_throw(name);
    m_name = name;
}

void ConfKeyInterface::do_write_to_string(std::string& out, int level) const
{
    // Only writing refuses an empty name; the constructor and set_name accept it.
    if (m_name.empty())
        throw std::runtime_error("basic::ConfKeyInterface::do_write_to_string() : Key can't be anonymous.");
    // A negative level is clamped to 0, so indentation and the nesting check never see one.
    write_body(out, level < 0 ? 0 : level);
}

void ConfKeyInterface::write_name(std::string& out) const
{
    // The name is checked only here, so a name holding a quote can exist in memory; the throw
    // leaves out holding a partial text.
    if (!is_writable_text(m_name))
        throw std::runtime_error(
            "basic::ConfKeyInterface::do_write_to_string() : Name can't contain a double quote or a newline.");
    append_text(out, m_name);
}

void ConfKeyInterface::write_comment(std::string& out) const
{
    // Only newlines and carriage returns are replaced; the reader drops everything after "//" to
    // the line end, so other characters cannot break the tokens.
    for (char c : m_comment)
        out += (c == '\n' || c == '\r') ? ' ' : c;
}

// ---------------------------------------------------------------------------

ConfKeyMulti::ConfKeyMulti(const std::string& name, const std::string& comment)
    : ConfKeyInterface(name, comment)
{
}

std::unique_ptr<ConfKeyInterface> ConfKeyMulti::clone() const
{
    // The copy goes through the constructor, so its name passes the check again; children are
    // cloned one by one in their order.
    auto copy = std::make_unique<ConfKeyMulti>(get_name(), get_comment());
    copy->m_keys.reserve(m_keys.size());
    for (const auto& key : m_keys)
        copy->m_keys.push_back(key->clone());
    return copy;
}

void ConfKeyMulti::add_key(std::unique_ptr<ConfKeyInterface> key)
{
    // Null keys are dropped, so every stored child can be dereferenced by find_key and write_body.
    if (key)
        m_keys.push_back(std::move(key));
}

int ConfKeyMulti::find_key(const std::string& name, int start) const
{
    if (start < 0)
        start = 0;
    // A start past the end finds nothing; with children a, b, a, find_key("a", 1) gives 2.
    for (std::size_t i = static_cast<std::size_t>(start); i < m_keys.size(); ++i) {
        if (m_keys[i]->get_name() == name)
            return static_cast<int>(i);
    }
    return -1;
}

ConfKeyInterface* ConfKeyMulti::get_key(int pos) const
{
    if (pos < 0 || static_cast<std::size_t>(pos) >= m_keys.size())
        return nullptr;
    return m_keys[static_cast<std::size_t>(pos)].get();
}

ConfKeyMulti* ConfKeyMulti::find_multi(const std::string& name) const
{
    // A missing name gives -1, so get_key answers null, and casting null gives null. Only the
    // first child with that name is tried, even when a later one has the asked kind.
    return dynamic_cast<ConfKeyMulti*>(get_key(find_key(name)));
}

ConfKeyData* ConfKeyMulti::find_data(const std::string& name) const
{
    return dynamic_cast<ConfKeyData*>(get_key(find_key(name)));
}

void ConfKeyMulti::split_key_path_first(const std::string& path, std::string& first, std::string& rest)
{
    const std::size_t sep = path.find_first_of("/\\");
    // An empty path or a leading separator throws. "a/" splits into "a" and an empty rest, so it
    // finds the same key as "a". "a//b" throws on its second step.
    if (sep == 0 || path.empty())
        throw std::runtime_error("basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
    if (sep == std::string::npos) {
        first = path;
        rest.clear();
    } else {
        first = path.substr(0, sep);
        rest = path.substr(sep + 1);
    }
}

ConfKeyInterface* ConfKeyMulti::get_key_by_path(const std::string& path) const
{
    const ConfKeyMulti* parent = this;
    std::string remaining = path;
    for (;;) {
        std::string first;
        std::string rest;
        split_key_path_first(remaining, first, rest);
        // Example: "x/y" finds x, requires it to be a multi key, then looks up "y" in it and
        // returns that key because nothing is left.
        ConfKeyInterface* key = parent->get_key(parent->find_key(first));
        if (!key || rest.empty())
            return key;
        parent = dynamic_cast<const ConfKeyMulti*>(key);
        if (!parent)
            return nullptr;
        remaining = std::move(rest);
    }
}

void ConfKeyMulti::write_body(std::string& out, int level) const
{
    check_nesting_throw(level, "basic::ConfKeyMulti::do_write_to_string()");
    if (!get_comment().empty()) {
        append_indent(out, level);
        out += "// ";
        write_comment(out);
        out += '\n';
    }
    append_indent(out, level);
    write_name(out);
    // The output is the name and " =", then "{" on its own line, each child at level + 1 followed
    // by a newline, and "}" with no newline, which the parent adds.
    out += " =\n";
    append_indent(out, level);
    out += "{\n";
    for (const auto& key : m_keys) {
        key->do_write_to_string(out, level + 1);
        out += '\n';
    }
    append_indent(out, level);
    out += '}';
}

// ---------------------------------------------------------------------------

ConfKeyData::ConfKeyData(const std::string& name, const std::string& comment)
    : ConfKeyInterface(name, comment), m_value(std::make_unique<ConfKeyContentString>())
{
}

ConfKeyData::ConfKeyData(const std::string& name, const ConfKeyContentInterface& value,
                         const std::string& comment)
    : ConfKeyInterface(name, comment), m_value(value.clone())
{
}

ConfKeyData::~ConfKeyData() = default;

std::unique_ptr<ConfKeyInterface> ConfKeyData::clone() const
{
    // Goes through the value constructor, so the value is cloned rather than shared.
    return std::make_unique<ConfKeyData>(get_name(), *m_value, get_comment());
}

void ConfKeyData::set_value(const ConfKeyContentInterface& value)
{
    // Clone first: `value` may be part of the current value.
    auto copy = value.clone();
    m_value = std::move(copy);
}

void ConfKeyData::set_value(std::unique_ptr<ConfKeyContentInterface> value)
{
    // A null value falls back to the empty string, keeping m_value non-null for get_value and
    // write_body.
    m_value = value ? std::move(value) : std::make_unique<ConfKeyContentString>();
}

void ConfKeyData::set_string(const std::string& text)
{
    m_value = std::make_unique<ConfKeyContentString>(text);
}

const ConfKeyContentString* ConfKeyData::get_value_string() const
{
    return dynamic_cast<const ConfKeyContentString*>(m_value.get());
}

const ConfKeyContentMulti* ConfKeyData::get_value_multi() const
{
    return dynamic_cast<const ConfKeyContentMulti*>(m_value.get());
}

void ConfKeyData::write_body(std::string& out, int level) const
{
    append_indent(out, level);
    write_name(out);
    out += " = ";
    // A list value keeps the key's level, so its lines indent just under the key.
    m_value->do_write_to_string(out, level);
    if (!get_comment().empty()) {
        // The comment follows the value on the same line; the reader ignores it because "//"
        // outside quotes ends the line.
        out += "\t// ";
        write_comment(out);
    }
}

// ---------------------------------------------------------------------------

void ConfKeyContentString::do_write_to_string(std::string& out, int) const
{
    if (!is_writable_text(m_text))
        throw std::runtime_error(
            "basic::ConfKeyContentString::do_write_to_string() : Value can't contain a double quote or a newline.");
    append_text(out, m_text);
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentString::clone() const
{
    return std::make_unique<ConfKeyContentString>(m_text);
}

// ---------------------------------------------------------------------------

void ConfKeyContentMulti::do_write_to_string(std::string& out, int level) const
{
    if (level < 0)
        level = 0;
    check_nesting_throw(level, "basic::ConfKeyContentMulti::do_write_to_string()");
    // Example: 7 values give "{ a b c d e f g }" on one line; 8 values give one value per line at
    // level + 1, with "}" at level.
    const bool one_per_line = m_values.size() > static_cast<std::size_t>(k_max_values_on_one_line);
    const char sep = one_per_line ? '\n' : ' ';
    out += '{';
    out += sep;
    for (const auto& value : m_values) {
        if (one_per_line)
            append_indent(out, level + 1);
        // Nested lists get level + 1, so their lines indent deeper and they count toward the
        // nesting limit.
        value->do_write_to_string(out, level + 1);
        out += sep;
    }
    if (one_per_line)
        append_indent(out, level);
    out += '}';
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyContentMulti::clone() const
{
    auto copy = std::make_unique<ConfKeyContentMulti>();
    copy->m_values.reserve(m_values.size());
    for (const auto& value : m_values)
        copy->m_values.push_back(value->clone());
    return copy;
}

void ConfKeyContentMulti::add_value(std::unique_ptr<ConfKeyContentInterface> value)
{
    // Null values are dropped, so get_value answers null only for an out-of-range position.
    if (value)
        m_values.push_back(std::move(value));
}

void ConfKeyContentMulti::add_value(const ConfKeyContentInterface& value)
{
    m_values.push_back(value.clone());
}

void ConfKeyContentMulti::add_string(const std::string& text)
{
    m_values.push_back(std::make_unique<ConfKeyContentString>(text));
}

const ConfKeyContentInterface* ConfKeyContentMulti::get_value(int pos) const
{
    if (pos < 0 || static_cast<std::size_t>(pos) >= m_values.size())
        return nullptr;
    return m_values[static_cast<std::size_t>(pos)].get();
}

}  // namespace basic
