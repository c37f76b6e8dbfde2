#pragma once
// Reads the key text format back into a key tree (see basic/conf_key.h for the writer).

#include "basic/conf_key.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

// Turns a text into its one root key. Reading never throws; it leaves an error code.
// Not thread-safe; one factory may read any number of texts one after the other.
class ConfKeyFactory {
public:
    // Error codes of create_from_text.
    static constexpr int k_error_trailing_tokens = -1015;   // tokens after the root, or no "name =" at the root
    static constexpr int k_error_missing_string = -1016;    // a data key's string value is missing
    static constexpr int k_error_list_unterminated = -1017; // a list runs out of tokens
    static constexpr int k_error_missing_value = -1018;     // a data key's value is missing
    static constexpr int k_error_bad_child = -1019;         // a multi key's child cannot be read, or its body is unterminated
    static constexpr int k_error_unterminated_quote = -1020; // a line ends inside double quotes
    static constexpr int k_error_unexpected_entry = -1024;  // an entry of an unexpected kind ("=" inside a list)
    static constexpr int k_error_too_deep = -1025;          // multi keys and lists nested deeper than k_max_nesting

    // Reads `text`. Answers the root key (caller owns it), or null; get_error() then tells
    // 0 on success (null for a text without tokens) or a negative code above. A partly
    // read multi key root is answered together with its non-zero code; the caller
    // decides whether to use it. Reads only the given characters.
    std::unique_ptr<ConfKeyInterface> create_from_text(std::string_view text);

    // The code of the last create_from_text (0 before the first).
    int get_error() const { return m_error; }

private:
    struct Token {
        std::string text;
        bool quoted = false;   // a quoted token is always a name or value, never structure
    };

    int tokenize(std::string_view text);
    bool is_symbol(std::size_t pos, char symbol) const;
    bool is_literal(std::size_t pos) const;
    int read_key(std::unique_ptr<ConfKeyInterface>& key, int depth);
    int read_value(std::unique_ptr<ConfKeyContentInterface>& value, int depth);
    int read_list(std::unique_ptr<ConfKeyContentInterface>& value, int depth);

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_error = 0;
};

}  // namespace basic
