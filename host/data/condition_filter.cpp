/*
 * Parsing of report-code row conditions into parameterised SQL (see condition_filter.h).
 */
#include "data/condition_filter.h"

#include <cctype>

#include "data/sql_dialect.h"
#include "data/sqlite_connection.h"

namespace kxhost
{

namespace
{

struct Tok {
    enum Kind { End, Name, QuotedName, Text, Number, Op, LParen, RParen, Comma, Dot } kind;
    std::string text;
};

class Parser
{
  public:
    Parser(std::string_view src, std::string_view table, const std::vector<std::string> &columns)
        : m_src(src), m_table(table), m_columns(columns)
    {
        advance();
    }

    CompiledCondition run()
    {
        CompiledCondition c;
        if (m_tok.kind == Tok::End)
            return c;
        c.sql = condition();
        if (m_tok.kind != Tok::End)
            fail("nieoczekiwany tekst");
        c.values = std::move(m_values);
        return c;
    }

  private:
    [[noreturn]] void fail(const std::string &why)
    {
        raiseDatabaseError(std::string_view("Niedozwolony warunek (" + why + ") przy: '" +
                                            std::string(m_src.substr(m_tokStart, 40)) + "'"));
    }

    void advance()
    {
        while (m_pos < m_src.size() && std::isspace((unsigned char)m_src[m_pos]))
            ++m_pos;
        m_tokStart = m_pos;
        if (m_pos >= m_src.size()) {
            m_tok = {Tok::End, {}};
            return;
        }
        const char c = m_src[m_pos];
        if (c == '\'' || c == '"') {
            std::string s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_src.size())
                    fail("niezamknięty cudzysłów");
                if (m_src[m_pos] == c) {
                    if (m_pos + 1 < m_src.size() && m_src[m_pos + 1] == c) {
                        s.push_back(c);
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s.push_back(m_src[m_pos++]);
            }
            m_tok = {c == '\'' ? Tok::Text : Tok::QuotedName, s};
        } else if (std::isdigit((unsigned char)c)) {
            size_t b = m_pos;
            while (m_pos < m_src.size() &&
                   (std::isdigit((unsigned char)m_src[m_pos]) || m_src[m_pos] == '.'))
                ++m_pos;
            m_tok = {Tok::Number, std::string(m_src.substr(b, m_pos - b))};
        } else if (std::isalpha((unsigned char)c) || c == '_') {
            size_t b = m_pos;
            while (m_pos < m_src.size() && (std::isalnum((unsigned char)m_src[m_pos]) ||
                                            m_src[m_pos] == '_' || m_src[m_pos] == '$'))
                ++m_pos;
            m_tok = {Tok::Name, std::string(m_src.substr(b, m_pos - b))};
        } else if (c == '(' || c == ')' || c == ',' || c == '.') {
            ++m_pos;
            m_tok = {c == '(' ? Tok::LParen
                              : (c == ')' ? Tok::RParen : (c == ',' ? Tok::Comma : Tok::Dot)),
                     std::string(1, c)};
        } else if (c == '=' || c == '<' || c == '>' || c == '!' || c == '-') {
            std::string op(1, c);
            ++m_pos;
            if (m_pos < m_src.size() && (m_src[m_pos] == '=' || (c == '<' && m_src[m_pos] == '>')))
                op.push_back(m_src[m_pos++]);
            m_tok = {Tok::Op, op};
        } else {
            fail("niedozwolony znak");
        }
    }

    bool keyword(const char *kw) const
    {
        if (m_tok.kind != Tok::Name)
            return false;
        std::string u = m_tok.text;
        for (char &ch : u)
            ch = char(std::toupper((unsigned char)ch));
        return u == kw;
    }

    std::string condition()
    {
        std::string s = term();
        while (keyword("OR")) {
            advance();
            s += " OR " + term();
        }
        return s;
    }

    std::string term()
    {
        std::string s = factor();
        while (keyword("AND")) {
            advance();
            s += " AND " + factor();
        }
        return s;
    }

    std::string factor()
    {
        if (keyword("NOT")) {
            advance();
            return "NOT " + factor();
        }
        if (m_tok.kind == Tok::LParen) {
            advance();
            std::string s = "(" + condition() + ")";
            if (m_tok.kind != Tok::RParen)
                fail("brak nawiasu zamykającego");
            advance();
            return s;
        }
        return comparison();
    }

    std::string column()
    {
        if (m_tok.kind != Tok::Name && m_tok.kind != Tok::QuotedName)
            fail("oczekiwano nazwy kolumny");
        std::string name = m_tok.text;
        advance();
        if (m_tok.kind == Tok::Dot) {
            // A qualified name must qualify with the table being read.
            if (!sameText(name, m_table))
                fail("kolumna innej tabeli");
            advance();
            if (m_tok.kind != Tok::Name && m_tok.kind != Tok::QuotedName)
                fail("oczekiwano nazwy kolumny");
            name = m_tok.text;
            advance();
        }
        for (const std::string &c : m_columns)
            if (sameText(c, name))
                return quoteIdentifier(c);
        fail("nieznana kolumna " + name);
    }

    std::string literal()
    {
        bool negative = false;
        if (m_tok.kind == Tok::Op && m_tok.text == "-") {
            negative = true;
            advance();
        }
        if (m_tok.kind == Tok::Text && !negative) {
            m_values.push_back(Value::text(m_tok.text));
        } else if (m_tok.kind == Tok::Number) {
            const std::string &t = m_tok.text;
            if (t.find('.') == std::string::npos && t.size() <= 18) {
                int64_t x = std::stoll(t);
                m_values.push_back(Value::integer(negative ? -x : x));
            } else {
                double x = std::stod(t);
                m_values.push_back(Value::real(negative ? -x : x));
            }
        } else {
            fail("oczekiwano wartości");
        }
        advance();
        return "?";
    }

    std::string comparison()
    {
        std::string col = column();
        if (m_tok.kind == Tok::Op) {
            std::string op = m_tok.text == "!=" ? "<>" : m_tok.text;
            if (op != "=" && op != "<>" && op != "<" && op != ">" && op != "<=" && op != ">=")
                fail("nieznany operator");
            advance();
            return col + " " + op + " " + literal();
        }
        if (keyword("IS")) {
            advance();
            bool negated = keyword("NOT");
            if (negated)
                advance();
            if (!keyword("NULL"))
                fail("oczekiwano NULL");
            advance();
            return col + (negated ? " IS NOT NULL" : " IS NULL");
        }
        std::string neg;
        if (keyword("NOT")) {
            neg = "NOT ";
            advance();
        }
        if (keyword("LIKE")) {
            advance();
            return col + " " + neg + "LIKE " + literal();
        }
        if (keyword("BETWEEN")) {
            advance();
            std::string a = literal();
            if (!keyword("AND"))
                fail("oczekiwano AND");
            advance();
            return col + " " + neg + "BETWEEN " + a + " AND " + literal();
        }
        if (keyword("IN")) {
            advance();
            if (m_tok.kind != Tok::LParen)
                fail("oczekiwano nawiasu");
            advance();
            std::string list = literal();
            while (m_tok.kind == Tok::Comma) {
                advance();
                list += ", " + literal();
            }
            if (m_tok.kind != Tok::RParen)
                fail("brak nawiasu zamykającego");
            advance();
            return col + " " + neg + "IN (" + list + ")";
        }
        fail("oczekiwano operatora porównania");
    }

    static bool sameText(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i]))
                return false;
        return true;
    }

    std::string_view m_src;
    std::string_view m_table;
    const std::vector<std::string> &m_columns;
    size_t m_pos = 0, m_tokStart = 0;
    Tok m_tok{Tok::End, {}};
    std::vector<Value> m_values;
};

} // namespace

CompiledCondition compileCondition(std::u16string_view condition, std::string_view table,
                                   const std::vector<std::string> &columns)
{
    std::string src = kxrb::utf16ToUtf8(condition);
    return Parser(src, table, columns).run();
}

} // namespace kxhost
