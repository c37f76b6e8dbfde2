#pragma once
// The tree of named keys that setting files are made of, and its text writer.
//
// A key is either a multi key (an ordered list of child keys) or a data key (one value);
// a value is either a string or a list of values. Every node writes itself as text;
// ConfKeyFactory (basic/conf_key_factory.h) reads the text back. Keys and values are
// plain objects for the user-interface thread: nothing here is thread-safe.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

class ConfKeyData;
class ConfKeyContentInterface;
class ConfKeyContentString;
class ConfKeyContentMulti;

// Anything that writes itself into the key text format.
class ConfKeyStreamInterface {
public:
    // Deepest nesting of multi keys and lists that is written and read. Deeper trees are
    // refused on both sides so that the reader never recurses without bound.
    static constexpr int k_max_nesting = 256;

    virtual ~ConfKeyStreamInterface() = default;

    // Appends the text of this node to `out`, indented for `level` (3 blanks per level).
    // Throws std::runtime_error when the node cannot be written so that it reads back the
    // same (anonymous key, a double quote or newline in a name or value, too deep); `out`
    // then holds a partial text.
    virtual void do_write_to_string(std::string& out, int level) const = 0;

    // The whole text of this node at level 0. Throws as do_write_to_string.
    std::string write_to_string() const;

    // True when `text` can be written as a name or value (no double quote, no newline).
    static bool is_writable_text(std::string_view text);
    // True when `text` must be written between double quotes to read back as one token.
    static bool needs_quotes(std::string_view text);
};

// A named key with an optional comment. The comment is written but never read back.
class ConfKeyInterface : public ConfKeyStreamInterface {
public:
    // Throws "basic::ConfKeyInterface::check_name_throw() : Invalid name." when `name`
    // contains a slash or a backslash. An empty name is allowed in memory only.
    explicit ConfKeyInterface(const std::string& name, const std::string& comment = {});
    ~ConfKeyInterface() override = default;

    ConfKeyInterface(const ConfKeyInterface&) = delete;
    ConfKeyInterface& operator=(const ConfKeyInterface&) = delete;

    // Refuses an anonymous key, else writes the body (no newline after it).
    void do_write_to_string(std::string& out, int level) const override;
    // A deep copy of this key and everything below it.
    virtual std::unique_ptr<ConfKeyInterface> clone() const = 0;

    const std::string& get_name() const { return m_name; }
    // Renames the key; throws like the constructor.
    void set_name(const std::string& name);
    const std::string& get_comment() const { return m_comment; }
    void set_comment(const std::string& comment) { m_comment = comment; }

    // Throws "basic::ConfKeyInterface::check_name_throw() : Invalid name." when `name`
    // contains a slash or a backslash (they separate key paths).
    static void check_name_throw(const std::string& name);

protected:
    // The kind's own text at `level`; the name has been checked to be non-empty.
    virtual void write_body(std::string& out, int level) const = 0;
    // Appends the name, quoted when needed; throws when it cannot be written.
    void write_name(std::string& out) const;
    // Appends the comment with newlines turned into blanks, so it stays on its line.
    void write_comment(std::string& out) const;

private:
    std::string m_name;
    std::string m_comment;
};

// A key holding an ordered list of child keys, which it owns.
class ConfKeyMulti : public ConfKeyInterface {
public:
    explicit ConfKeyMulti(const std::string& name, const std::string& comment = {});

    std::unique_ptr<ConfKeyInterface> clone() const override;

    // Appends `key` at the end and takes ownership; a null key is ignored.
    void add_key(std::unique_ptr<ConfKeyInterface> key);
    // Position of the first child named exactly `name` (case-sensitive) at or after
    // `start`, or -1.
    int find_key(const std::string& name, int start = 0) const;
    // The child at `pos`, or null when `pos` is out of range. Owned by this key.
    ConfKeyInterface* get_key(int pos) const;
    int get_key_count() const { return static_cast<int>(m_keys.size()); }

    // The first child named `name` when it is a multi key (resp. a data key), else null.
    ConfKeyMulti* find_multi(const std::string& name) const;
    ConfKeyData* find_data(const std::string& name) const;

    // The key below this one at `path` (names separated by "/" or "\\"), or null when a
    // component is missing or a non-final component is not a multi key. Throws
    // "basic::ConfKeyMulti::split_key_path_first() : Invalid key path." on an empty
    // component.
    ConfKeyInterface* get_key_by_path(const std::string& path) const;

    // Splits `path` at its first "/" or "\\" into `first` and `rest` (empty without a
    // separator). Throws "basic::ConfKeyMulti::split_key_path_first() : Invalid key
    // path." when `first` would be empty.
    static void split_key_path_first(const std::string& path, std::string& first, std::string& rest);

protected:
    void write_body(std::string& out, int level) const override;

private:
    std::vector<std::unique_ptr<ConfKeyInterface>> m_keys;
};

// A key holding one value, which it owns. A new data key holds the empty string.
class ConfKeyData : public ConfKeyInterface {
public:
    explicit ConfKeyData(const std::string& name, const std::string& comment = {});
    // A key holding a copy of `value`.
    ConfKeyData(const std::string& name, const ConfKeyContentInterface& value,
                const std::string& comment = {});
    ~ConfKeyData() override;

    std::unique_ptr<ConfKeyInterface> clone() const override;

    // Stores a copy of `value`.
    void set_value(const ConfKeyContentInterface& value);
    // Takes ownership of `value`; a null value stores the empty string.
    void set_value(std::unique_ptr<ConfKeyContentInterface> value);
    // Stores the string `text`.
    void set_string(const std::string& text);
    // The value, never null; owned by this key.
    const ConfKeyContentInterface* get_value() const { return m_value.get(); }
    ConfKeyContentInterface* get_value() { return m_value.get(); }
    // The value when it is a string (resp. a list), else null.
    const ConfKeyContentString* get_value_string() const;
    const ConfKeyContentMulti* get_value_multi() const;

protected:
    void write_body(std::string& out, int level) const override;

private:
    std::unique_ptr<ConfKeyContentInterface> m_value;
};

// A value of a data key.
class ConfKeyContentInterface : public ConfKeyStreamInterface {
public:
    ConfKeyContentInterface() = default;
    ConfKeyContentInterface(const ConfKeyContentInterface&) = delete;
    ConfKeyContentInterface& operator=(const ConfKeyContentInterface&) = delete;

    // A deep copy of this value.
    virtual std::unique_ptr<ConfKeyContentInterface> clone() const = 0;
};

// A text value. Written between double quotes when it is empty or holds a blank, tab,
// comma, carriage return, backspace, vertical tab, "=", "{", "}" or two slashes; a double
// quote or a newline cannot be written (see is_writable_text).
class ConfKeyContentString : public ConfKeyContentInterface {
public:
    explicit ConfKeyContentString(std::string text = {}) : m_text(std::move(text)) {}

    void do_write_to_string(std::string& out, int level) const override;
    std::unique_ptr<ConfKeyContentInterface> clone() const override;

    const std::string& get_text() const { return m_text; }
    void set_text(const std::string& text) { m_text = text; }

private:
    std::string m_text;
};

// An ordered list of values, which it owns; values may themselves be lists. Written on
// one line up to 7 values, one value per line from 8.
class ConfKeyContentMulti : public ConfKeyContentInterface {
public:
    // Lists longer than this are written one value per line.
    static constexpr int k_max_values_on_one_line = 7;

    ConfKeyContentMulti() = default;

    void do_write_to_string(std::string& out, int level) const override;
    std::unique_ptr<ConfKeyContentInterface> clone() const override;

    // Appends `value` and takes ownership; a null value is ignored.
    void add_value(std::unique_ptr<ConfKeyContentInterface> value);
    // Appends a copy of `value`.
    void add_value(const ConfKeyContentInterface& value);
    // Appends the string `text`.
    void add_string(const std::string& text);
    // The value at `pos`, or null when out of range. Owned by this list.
    const ConfKeyContentInterface* get_value(int pos) const;
    int get_value_count() const { return static_cast<int>(m_values.size()); }

private:
    std::vector<std::unique_ptr<ConfKeyContentInterface>> m_values;
};

}  // namespace basic
