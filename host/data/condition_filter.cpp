/*
 * Parsing of report-code row conditions into parameterised SQL (see condition_filter.h).
 *
 * A recursive-descent parser that appends the SQL to one string as it goes, so its cost is
 * linear in the condition; nesting (parentheses and NOT) is limited to kMaxConditionDepth
 * levels, which keeps the recursion far from the stack's end and the SQL within what
 * SQLite parses.
 */
#include "data/condition_filter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "data/sql_dialect.h"
#include "data/sqlite_connection.h"

namespace kxhost
{

namespace
{

// One lexical unit of the condition, with its text already decoded: quoted text and quoted names
// have lost their outer quotes and had doubled quotes reduced to one. Keeping QuotedName apart
// from Name is what lets a column share its spelling with a keyword.
struct Tok {
    enum Kind { End, Name, QuotedName, Text, Number, Op, LParen, RParen, Comma, Dot } kind;
    std::string text;
};

// Turns one condition into SQL by having each grammar method consume tokens and append its part to
// m_sql, while literals go to m_values. On entry to a grammar method m_tok is the first token it
// must judge; on return it is the first one it did not use. Column names are written from the
// supplied list and values as placeholders, so source text is not copied into the SQL. The views
// and the column list are borrowed and must outlive the parser.
class Parser
{
  public:
    Parser(std::string_view src, std::string_view table, const std::vector<std::string> &columns)
        : m_src(src), m_table(table), m_columns(columns)
    {
        // Loads the first token, since every grammar method expects one to be waiting.
        advance();
    }

    // Meant for a single call, because it moves the collected SQL and values out. A blank
    // condition gives an empty result instead of an error. The SQL has no outer parentheses, so a
    // caller joining an OR condition to other terms must add them.
    CompiledCondition run()
    {
        CompiledCondition c;
        if (m_tok.kind == Tok::End)
            return c;
        condition();
        // A complete condition followed by anything else, such as "a = 1 b" or a stray ")", is
        // refused here.
        if (m_tok.kind != Tok::End)
            fail("nieoczekiwany tekst");
        c.sql = std::move(m_sql);
        c.values = std::move(m_values);
        return c;
    }

  private:
    [[noreturn]] void fail(const std::string &why)
    {
        // At most 40 bytes of the text, not cutting a character in two.
        size_t end = std::min(m_src.size(), m_tokStart + 40);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it
        // stands on a character's first byte.
        while (end > m_tokStart && end < m_src.size() && (m_src[end] & 0xC0) == 0x80)
            --end;
        raiseDatabaseError(
            std::string_view("Niedozwolony warunek (" + why + ") przy: '" +
                             std::string(m_src.substr(m_tokStart, end - m_tokStart)) + "'"));
    }

    // Replaces m_tok with the next token; at the end of the source it yields End however often it
    // is called. m_tokStart is set before scanning, so an error found inside a token still quotes
    // it from its beginning.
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
                    // A doubled quote stands for one character of the content: 'O''Neil' becomes
                    // O'Neil. A single one closes the token.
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
            // Takes digits and points without checking their number; literal() refuses a text such
            // as 1.2.3. A sign is never part of the token.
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
            // Joins two-character operators. Combinations that are no comparison, such as "==",
            // also come out as one Op and are refused by the grammar methods.
            if (m_pos < m_src.size() && (m_src[m_pos] == '=' || (c == '<' && m_src[m_pos] == '>')))
                op.push_back(m_src[m_pos++]);
            m_tok = {Tok::Op, op};
        } else {
            fail("niedozwolony znak");
        }
    }

    // Compares without regard to case; kw must be given in capitals. A quoted name never matches.
    bool keyword(const char *kw) const
    {
        if (m_tok.kind != Tok::Name)
            return false;
        std::string u = m_tok.text;
        for (char &ch : u)
            ch = char(std::toupper((unsigned char)ch));
        return u == kw;
    }

    // OR binds loosest and AND tighter, as in SQL itself, so the operators can be written in
    // source order without added parentheses.
    void condition()
    {
        term();
        while (keyword("OR")) {
            advance();
            m_sql += " OR ";
            term();
        }
    }

    void term()
    {
        factor();
        while (keyword("AND")) {
            advance();
            m_sql += " AND ";
            factor();
        }
    }

    void factor()
    {
        if (keyword("NOT")) {
            // The guard lives until the nested factor has been parsed, so m_depth counts the
            // levels open at this point, not all those in the condition. Parentheses standing side
            // by side do not add up.
            Nesting nested(*this);
            advance();
            m_sql += "NOT ";
            factor();
            return;
        }
        if (m_tok.kind == Tok::LParen) {
            Nesting nested(*this);
            advance();
            m_sql += '(';
            condition();
            if (m_tok.kind != Tok::RParen)
                fail("brak nawiasu zamykającego");
            advance();
            m_sql += ')';
            return;
        }
        comparison();
    }

    // One level of parentheses or NOT, refused beyond the limit.
    struct Nesting {
        Parser &p;
        explicit Nesting(Parser &parser) : p(parser)
        {
            if (++p.m_depth > kMaxConditionDepth)
                p.fail("zagnieżdżenie nawiasów i NOT głębsze niż " +
                       std::to_string(kMaxConditionDepth) + " poziomów");
        }
        ~Nesting() { --p.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
    };

    // Appends the quoted column.
    void column()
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
            if (sameText(c, name)) {
                // Writes the list's own spelling, not the one typed in the condition.
                m_sql += quoteIdentifier(c);
                return;
            }
        fail("nieznana kolumna " + name);
    }

    // Appends "?" and binds the literal.
    void literal()
    {
        // The minus arrives as a separate Op token, and only a number may follow it: -5 is bound
        // as one integer, while -'x' is refused.
        bool negative = false;
        if (m_tok.kind == Tok::Op && m_tok.text == "-") {
            negative = true;
            advance();
        }
        if (m_tok.kind == Tok::Text && !negative) {
            m_values.push_back(Value::text(m_tok.text));
        } else if (m_tok.kind == Tok::Number) {
            const std::string &t = m_tok.text;
            const size_t dot = t.find('.');
            // Eighteen digits always fit in int64_t, so stoll cannot overflow and negation is
            // harmless. Longer numbers, and those with a point, are bound as real.
            if (dot == std::string::npos && t.size() <= 18) {
                int64_t x = std::stoll(t);
                m_values.push_back(Value::integer(negative ? -x : x));
            } else {
                // Digits with at most one point; a number beyond a double is refused rather
                // than bound as infinity.
                if (dot != std::string::npos && t.find('.', dot + 1) != std::string::npos)
                    fail("niepoprawna liczba");
                errno = 0;
                double x = std::strtod(t.c_str(), nullptr);
                // ERANGE is also set for a value too small for a double; that result is finite and
                // is accepted.
                if (errno == ERANGE && !std::isfinite(x))
                    fail("liczba poza zakresem");
                m_values.push_back(Value::real(negative ? -x : x));
            }
        } else {
            fail("oczekiwano wartości");
        }
        advance();
        m_sql += '?';
    }

    // A column always stands on the left and literals on the right, so comparing two columns, or
    // writing "= NULL", is refused.
    void comparison()
    {
        column();
        if (m_tok.kind == Tok::Op) {
            // Both spellings of inequality become "<>". The check below also stops the tokens "!"
            // and "-".
            std::string op = m_tok.text == "!=" ? "<>" : m_tok.text;
            if (op != "=" && op != "<>" && op != "<" && op != ">" && op != "<=" && op != ">=")
                fail("nieznany operator");
            advance();
            m_sql += ' ';
            m_sql += op;
            m_sql += ' ';
            literal();
            return;
        }
        if (keyword("IS")) {
            advance();
            bool negated = keyword("NOT");
            if (negated)
                advance();
            if (!keyword("NULL"))
                fail("oczekiwano NULL");
            advance();
            m_sql += negated ? " IS NOT NULL" : " IS NULL";
            return;
        }
        // After this NOT only LIKE, BETWEEN or IN may follow.
        const char *neg = "";
        if (keyword("NOT")) {
            neg = "NOT ";
            advance();
        }
        if (keyword("LIKE")) {
            advance();
            m_sql += std::string(" ") + neg + "LIKE ";
            literal();
            return;
        }
        if (keyword("BETWEEN")) {
            advance();
            m_sql += std::string(" ") + neg + "BETWEEN ";
            literal();
            // This AND belongs to BETWEEN and must be consumed here, before term() could take it
            // for a conjunction: "a BETWEEN 1 AND 5 AND b = 2" gives three values, and only the
            // second AND joins two comparisons.
            if (!keyword("AND"))
                fail("oczekiwano AND");
            advance();
            m_sql += " AND ";
            literal();
            return;
        }
        if (keyword("IN")) {
            advance();
            if (m_tok.kind != Tok::LParen)
                fail("oczekiwano nawiasu");
            advance();
            m_sql += std::string(" ") + neg + "IN (";
            // At least one value is required, so an empty list is refused.
            literal();
            while (m_tok.kind == Tok::Comma) {
                advance();
                m_sql += ", ";
                literal();
            }
            if (m_tok.kind != Tok::RParen)
                fail("brak nawiasu zamykającego");
            advance();
            m_sql += ')';
            return;
        }
        fail("oczekiwano operatora porównania");
    }

    // Folds case byte by byte, so texts of different byte length never match.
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
    // m_pos is the first byte not yet scanned, already past the current token; m_tokStart is where
    // that token begins.
    size_t m_pos = 0, m_tokStart = 0;
    Tok m_tok{Tok::End, {}};
    std::string m_sql;
    // In the order of the "?" marks in m_sql: literal() adds one value and one mark together.
    std::vector<Value> m_values;
    int m_depth = 0;
};

} // namespace

CompiledCondition compileCondition(std::u16string_view condition, std::string_view table,
                                   const std::vector<std::string> &columns)
{
    // The UTF-8 copy needs a name of its own because the parser holds only a view of it until
    // run() returns.
    std::string src = kxrb::utf16ToUtf8(condition);
    return Parser(src, table, columns).run();
}

} // namespace kxhost
