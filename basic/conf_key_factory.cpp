#include "basic/conf_key_factory.h"

namespace basic {

namespace {

// read_key's answer when the tokens do not start with a name and "=": the caller turns it
// into the code of its own context.
constexpr int k_no_key = 1;

bool is_separator(char c)
{
    // Carriage returns count as blanks so that files with Windows line ends read the same
    // everywhere.
    return c == ' ' || c == '\t' || c == '\b' || c == '\v' || c == '\r';
}

}  // namespace

// Cuts the text into lines and the lines into tokens: outside double quotes, "//" starts a
// comment and "=", "{", "}" are tokens of their own; a double-quoted run is one token.
int ConfKeyFactory::tokenize(std::string_view text)
{
    m_tokens.clear();
    std::string current;
    bool have_current = false;
    auto flush = [&]() {
        if (have_current) {
            m_tokens.push_back(Token{std::move(current), false});
            current.clear();
            have_current = false;
        }
    };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // One line: [i, end).
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos)
            end = n;
        bool in_quote = false;
        for (std::size_t k = i; k < end; ++k) {
            const char c = text[k];
            if (in_quote) {
                if (c == '"') {
                    m_tokens.push_back(Token{std::move(current), true});
                    current.clear();
                    in_quote = false;
                } else {
                    current += c;
                }
            } else if (c == '"') {
                flush();
                in_quote = true;
            } else if (c == '/' && k + 1 < end && text[k + 1] == '/') {
                break;
            } else if (c == '=' || c == '{' || c == '}') {
                flush();
                m_tokens.push_back(Token{std::string(1, c), false});
            } else if (is_separator(c)) {
                flush();
            } else {
                current += c;
                have_current = true;
            }
        }
        if (in_quote) {
            m_tokens.clear();
            return k_error_unterminated_quote;
        }
        flush();
        i = end + 1;
    }
    return 0;
}

bool ConfKeyFactory::is_symbol(std::size_t pos, char symbol) const
{
    return pos < m_tokens.size() && !m_tokens[pos].quoted && m_tokens[pos].text.size() == 1 &&
           m_tokens[pos].text[0] == symbol;
}

bool ConfKeyFactory::is_literal(std::size_t pos) const
{
    return pos < m_tokens.size() && !is_symbol(pos, '=') && !is_symbol(pos, '{') && !is_symbol(pos, '}');
}

// Reads one key at m_pos. Answers 0, k_no_key (nothing consumed that matters), or an error
// code; a multi key that fails half-way is still handed out in `key`.
int ConfKeyFactory::read_key(std::unique_ptr<ConfKeyInterface>& key, int depth)
{
    if (!is_literal(m_pos) || !is_symbol(m_pos + 1, '='))
        return k_no_key;
    const std::string& name = m_tokens[m_pos].text;
    // Only names that the writer can write back are accepted.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        return k_no_key;

    if (is_symbol(m_pos + 2, '{') && is_symbol(m_pos + 4, '=')) {
        if (depth >= ConfKeyStreamInterface::k_max_nesting)
            return k_error_too_deep;
        auto multi = std::make_unique<ConfKeyMulti>(name);
        m_pos += 3;
        int code = 0;
        for (;;) {
            if (m_pos >= m_tokens.size()) {
                code = k_error_bad_child;
                break;
            }
            if (is_symbol(m_pos, '}')) {
                ++m_pos;
                break;
            }
            std::unique_ptr<ConfKeyInterface> child;
            code = read_key(child, depth + 1);
            multi->add_key(std::move(child));
            if (code == k_no_key)
                code = k_error_bad_child;
            if (code != 0)
                break;
        }
        key = std::move(multi);
        return code;
    }

    m_pos += 2;
    std::unique_ptr<ConfKeyContentInterface> value;
    const int code = read_value(value, depth);
    if (code != 0)
        return code;
    auto data = std::make_unique<ConfKeyData>(name);
    data->set_value(std::move(value));
    key = std::move(data);
    return 0;
}

// A data key's value at m_pos: a list when it opens with "{" and more tokens follow,
// otherwise one literal token.
int ConfKeyFactory::read_value(std::unique_ptr<ConfKeyContentInterface>& value, int depth)
{
    if (m_pos >= m_tokens.size())
        return k_error_missing_value;
    if (is_symbol(m_pos, '{') && m_pos + 1 < m_tokens.size())
        return read_list(value, depth);
    if (!is_literal(m_pos))
        return k_error_missing_string;
    value = std::make_unique<ConfKeyContentString>(m_tokens[m_pos].text);
    ++m_pos;
    return 0;
}

// A list at m_pos (its "{"); `depth` counts the multi keys and lists around it.
int ConfKeyFactory::read_list(std::unique_ptr<ConfKeyContentInterface>& value, int depth)
{
    if (depth >= ConfKeyStreamInterface::k_max_nesting)
        return k_error_too_deep;
    auto list = std::make_unique<ConfKeyContentMulti>();
    ++m_pos;
    for (;;) {
        if (m_pos >= m_tokens.size())
            return k_error_list_unterminated;
        if (is_symbol(m_pos, '}')) {
            ++m_pos;
            break;
        }
        if (is_symbol(m_pos, '{')) {
            if (m_pos + 1 >= m_tokens.size())
                return k_error_list_unterminated;
            std::unique_ptr<ConfKeyContentInterface> nested;
            const int code = read_list(nested, depth + 1);
            if (code != 0)
                return code;
            list->add_value(std::move(nested));
        } else if (is_symbol(m_pos, '=')) {
            return k_error_unexpected_entry;
        } else {
            list->add_string(m_tokens[m_pos].text);
            ++m_pos;
        }
    }
    value = std::move(list);
    return 0;
}

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::create_from_text(std::string_view text)
{
    m_pos = 0;
    m_error = tokenize(text);
    if (m_error != 0 || m_tokens.empty())
        return nullptr;

    std::unique_ptr<ConfKeyInterface> root;
    const int code = read_key(root, 0);
    if (code == k_no_key)
        m_error = k_error_trailing_tokens;
    else if (code != 0)
        m_error = code;
    else if (m_pos < m_tokens.size())
        m_error = k_error_trailing_tokens;
    m_tokens.clear();
    m_tokens.shrink_to_fit();
    return root;
}

}  // namespace basic
