/*
 * Firebird-to-SQLite rewriting (see sql_dialect.h). A small tokenizer keeps literals,
 * quoted identifiers and comments intact; a stack of parenthesis levels lets every
 * subquery carry its own LIMIT, written just before the level closes.
 */
#include "data/sql_dialect.h"

#include <cctype>
#include <optional>
#include <vector>

namespace kxhost
{

namespace
{

// Rewrites one SQL text in a single left-to-right pass. The tokenizer cuts the input into pieces
// that, joined again, give exactly the same text, so what the rewriter doesn't touch comes out
// byte for byte. The rewriter copies pieces to an output list, replaces catalogue tables and ROWS
// clauses where they stand, and holds back FIRST and SKIP counts until their SELECT ends. Two
// helpers at the end check and quote identifiers and share nothing with the rewriter.
enum class Tok { Space, Comment, String, QuotedIdent, Word, Number, Param, Punct };

struct Token {
    Tok kind;
    std::string text;
};

// Bytes from 0x80 up count as word characters, so a multi-byte UTF-8 letter is never split between
// tokens. The argument is unsigned because isalnum is undefined for negative values.
bool isWordChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Each pass of the loop consumes at least one byte and pushes one token, so it ends on malformed
// input too. The order of the tests matters: digits are word characters as well and must be caught
// as numbers first.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const size_t start = i;
        const unsigned char c = (unsigned char)s[i];
        Tok kind;
        if (std::isspace(c)) {
            while (i < n && std::isspace((unsigned char)s[i]))
                ++i;
            kind = Tok::Space;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            kind = Tok::Comment;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            // An unclosed comment runs to the end of the text.
            i = end == std::string_view::npos ? n : end + 2;
            kind = Tok::Comment;
        } else if (c == '\'' || c == '"') {
            const char q = char(c);
            ++i;
            while (i < n) {
                if (s[i] == q) {
                    // A doubled quote stands for one quote inside the literal, so 'it''s' stays a
                    // single token. Without this step the rest of the literal would be scanned as
                    // SQL.
                    if (i + 1 < n && s[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = q == '\'' ? Tok::String : Tok::QuotedIdent;
        } else if (std::isdigit(c)) {
            while (i < n && (std::isalnum((unsigned char)s[i]) || s[i] == '.'))
                ++i;
            kind = Tok::Number;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar((unsigned char)s[i]))
                ++i;
            kind = Tok::Word;
        } else if (c == '?' ||
                   ((c == ':' || c == '@') && i + 1 < n && isWordChar((unsigned char)s[i + 1]))) {
            // Takes the mark and the name or number after it, so :NAME, @NAME and ?1 are one token
            // each; a bare ? is a token by itself. A colon with no word character after it is
            // punctuation.
            ++i;
            while (i < n && isWordChar((unsigned char)s[i]))
                ++i;
            kind = Tok::Param;
        } else {
            ++i;
            kind = Tok::Punct;
        }
        out.push_back(Token{kind, std::string(s.substr(start, i - start))});
    }
    return out;
}

std::string upper(std::string_view s)
{
    std::string u(s);
    for (char &c : u)
        c = char(std::toupper((unsigned char)c));
    return u;
}

// kw must be given in upper case, since only the token is folded. Quoted identifiers and strings
// have other kinds and never match.
bool isKeyword(const Token &t, std::string_view kw)
{
    return t.kind == Tok::Word && upper(t.text) == kw;
}

bool significant(const Token &t)
{
    return t.kind != Tok::Space && t.kind != Tok::Comment;
}

// Digits only: 10 passes, 1.5 and 0x1F do not. The limit of 18 digits keeps the later std::stoll
// calls within long long, whose largest value has 19.
bool isCount(const Token &t)
{
    if (t.kind != Tok::Number)
        return false;
    for (char c : t.text)
        if (!std::isdigit((unsigned char)c))
            return false;
    return t.text.size() <= 18;
}

// Words after a table reference that cannot be its alias.
bool endsTableReference(const Token &t)
{
    static const char *const words[] = {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN",      "LEFT",
                                        "RIGHT", "INNER", "OUTER", "CROSS",  "FULL",      "NATURAL",
                                        "ON",    "USING", "UNION", "EXCEPT", "INTERSECT", "LIMIT",
                                        "ROWS",  "PLAN",  "FOR",   "AS"};
    // A comma, a bracket, a semicolon or other non-word token means that no bare alias follows.
    if (t.kind != Tok::Word)
        return true;
    const std::string u = upper(t.text);
    for (const char *w : words)
        if (u == w)
            return true;
    return false;
}

// The name must come in upper case. The result is a bracketed subquery without an alias, which the
// caller adds if the statement has none. Names beginning with sqlite_ are left out; the ESCAPE
// makes the underscore literal, as LIKE would otherwise take it for any character.
std::optional<std::string> catalogueView(const std::string &name)
{
    if (name == "RDB$RELATIONS")
        return "(SELECT name AS RDB$RELATION_NAME, 1 AS RDB$FLAGS, 0 AS RDB$SYSTEM_FLAG, "
               "CASE type WHEN 'view' THEN sql END AS RDB$VIEW_SOURCE FROM sqlite_master "
               "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite^_%' ESCAPE '^')";
    if (name == "RDB$RELATION_FIELDS")
        return "(SELECT m.name AS RDB$RELATION_NAME, p.name AS RDB$FIELD_NAME, "
               "p.cid AS RDB$FIELD_POSITION, p.type AS RDB$FIELD_SOURCE, "
               "CASE WHEN p.\"notnull\" THEN 1 END AS RDB$NULL_FLAG FROM sqlite_master AS m "
               "JOIN pragma_table_info(m.name) AS p WHERE m.type IN ('table', 'view') "
               "AND m.name NOT LIKE 'sqlite^_%' ESCAPE '^')";
    if (name == "RDB$DATABASE")
        return "(SELECT NULL AS RDB$DESCRIPTION, 0 AS RDB$RELATION_ID)";
    return std::nullopt;
}

// State of one bracket level: the statement itself is the bottom entry, and each open bracket adds
// one. Because inFrom belongs to a level, the FROM inside EXTRACT(YEAR FROM D) is forgotten at its
// closing bracket and doesn't affect the list around it.
struct Level {
    bool inFrom = false;
    std::string limit;  // "LIMIT n" part gathered from FIRST/SKIP
    std::string offset; // "OFFSET m" part
    bool skipOnly = false;
};

std::string limitClause(const Level &l)
{
    if (l.limit.empty() && l.offset.empty())
        return {};
    // SQLite accepts OFFSET only after a LIMIT, and a negative limit means no upper bound; SKIP 10
    // alone therefore gives LIMIT -1 OFFSET 10. The leading space parts the clause from the token
    // before it.
    std::string s = " LIMIT " + (l.limit.empty() ? std::string("-1") : l.limit);
    if (!l.offset.empty())
        s += " OFFSET " + l.offset;
    return s;
}

} // namespace

std::string translateToSqlite(std::string_view sql)
{
    std::vector<Token> toks = tokenize(sql);
    std::vector<std::string> out;
    std::vector<Level> levels(1);
    // Points into toks, which must not change size during the loop.
    const Token *prevSig = nullptr;

    auto nextSig = [&](size_t from) -> size_t {
        while (from < toks.size() && !significant(toks[from]))
            ++from;
        return from;
    };

    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        if (!significant(t)) {
            out.push_back(t.text);
            continue;
        }
        Level &lv = levels.back();
        const std::string u = t.kind == Tok::Word ? upper(t.text) : std::string();

        if (t.kind == Tok::Punct && t.text == "(") {
            // This may move the vector's storage and leave lv dangling, so lv must not be used
            // after it in this pass.
            levels.emplace_back();
        } else if (t.kind == Tok::Punct && t.text == ")" && levels.size() > 1) {
            // The bracket itself is pushed at the end of the loop body, so the limit lands just
            // inside it. The size test in the condition keeps the bottom level on the stack even
            // when brackets don't balance.
            out.push_back(limitClause(levels.back()));
            levels.pop_back();
        } else if (u == "SELECT") {
            // SELECT FIRST 5 SKIP 10 * FROM T sets limit to 5 and offset to 10, moves i onto the
            // 10 and so drops the tokens between. The output becomes SELECT * FROM T LIMIT 5
            // OFFSET 10.
            out.push_back(t.text);
            prevSig = &t;
            // FIRST n and SKIP m follow SELECT directly, in that order.
            size_t j = nextSig(i + 1);
            // FIRST counts as the keyword only when a whole number or parameter follows; otherwise
            // it is copied as an ordinary name, such as a column called FIRST.
            if (j < toks.size() && isKeyword(toks[j], "FIRST")) {
                size_t k = nextSig(j + 1);
                if (k < toks.size() && (isCount(toks[k]) || toks[k].kind == Tok::Param)) {
                    lv.limit = toks[k].text;
                    i = k;
                    j = nextSig(i + 1);
                }
            }
            if (j < toks.size() && isKeyword(toks[j], "SKIP")) {
                size_t k = nextSig(j + 1);
                if (k < toks.size() && (isCount(toks[k]) || toks[k].kind == Tok::Param)) {
                    lv.offset = toks[k].text;
                    i = k;
                }
            }
            continue;
        } else if (u == "FROM") {
            // From here a comma at this level separates tables. In a select list or ORDER BY it
            // separates expressions, and names after it must not be replaced.
            lv.inFrom = true;
        } else if (u == "WHERE" || u == "GROUP" || u == "HAVING" || u == "ORDER" || u == "UNION" ||
                   u == "LIMIT") {
            lv.inFrom = false;
        } else if (u == "ROWS" && prevSig &&
                   !(prevSig->kind == Tok::Punct &&
                     (prevSig->text == "," || prevSig->text == "." || prevSig->text == "(")) &&
                   !isKeyword(*prevSig, "AS") && !isKeyword(*prevSig, "SELECT")) {
            // The condition above rules out places where ROWS is a name, as in T.ROWS or AS ROWS.
            // If no whole number follows, as in ROWS BETWEEN, the word is copied unchanged below.
            size_t j = nextSig(i + 1);
            if (j < toks.size() && isCount(toks[j])) {
                long long m = std::stoll(toks[j].text);
                size_t k = nextSig(j + 1);
                size_t toAt = k;
                size_t l = k < toks.size() ? nextSig(k + 1) : k;
                lv.inFrom = false;
                if (toAt < toks.size() && isKeyword(toks[toAt], "TO") && l < toks.size() &&
                    isCount(toks[l])) {
                    long long n = std::stoll(toks[l].text);
                    // ROWS 11 TO 20 gives a count of 10 and an offset of 10, as ROWS counts from 1
                    // and both ends are included. With n below m the count is 0, because a
                    // negative LIMIT would return every row.
                    long long count = n >= m ? n - m + 1 : 0;
                    out.push_back("LIMIT " + std::to_string(count) + " OFFSET " +
                                  std::to_string(m > 0 ? m - 1 : 0));
                    i = l;
                } else {
                    out.push_back("LIMIT " + std::to_string(m));
                    i = j;
                }
                prevSig = &toks[i];
                continue;
            }
        } else if (t.kind == Tok::Word && lv.inFrom && prevSig &&
                   (isKeyword(*prevSig, "FROM") || isKeyword(*prevSig, "JOIN") ||
                    (prevSig->kind == Tok::Punct && prevSig->text == ","))) {
            // Only a name straight after FROM, JOIN or a comma in the table list gets here, so a
            // column of the same name is left alone.
            if (std::optional<std::string> view = catalogueView(u)) {
                out.push_back(*view);
                size_t j = nextSig(i + 1);
                // Without an alias of its own the subquery takes the table's name, so qualified
                // columns such as RDB$RELATIONS.RDB$FLAGS still resolve. In FROM RDB$RELATIONS R
                // the alias R is kept and nothing is added.
                if (j >= toks.size() || endsTableReference(toks[j]))
                    if (j >= toks.size() || !isKeyword(toks[j], "AS"))
                        out.push_back(" AS " + u);
                prevSig = &t;
                continue;
            }
        }
        out.push_back(t.text);
        prevSig = &t;
    }

    // The outer statement's LIMIT goes before a closing semicolon and trailing blanks.
    std::string tail = limitClause(levels.front());
    if (!tail.empty()) {
        size_t at = out.size();
        // Steps back over trailing comments as well: a limit written after a closing -- comment
        // would become part of it. For SELECT FIRST 1 * FROM T -- x the clause goes between T and
        // the blank before the comment.
        while (at > 0) {
            const std::string &s = out[at - 1];
            bool blank = s.find_first_not_of(" \t\r\n") == std::string::npos;
            bool comment = s.rfind("--", 0) == 0 || s.rfind("/*", 0) == 0;
            if (blank || comment || s == ";")
                --at;
            else
                break;
        }
        out.insert(out.begin() + long(at), tail);
    }
    std::string result;
    for (auto &s : out)
        result += s;
    return result;
}

bool isPlainIdentifier(std::u16string_view name)
{
    if (name.empty() || name.size() > 63)
        return false;
    // Plain ranges instead of isalpha, so accented letters are refused whatever the locale.
    auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (!letter(name[0]) && name[0] != u'_')
        return false;
    for (char16_t c : name)
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'$')
            return false;
    return true;
}

// The name a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q.push_back('"');
        q.push_back(c);
    }
    q.push_back('"');
    return q;
}

} // namespace kxhost
