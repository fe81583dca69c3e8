// Search texts with relative-date keywords, both directions.
//
// The dates behind the keywords come from the host ("GetDateRF"); keys are matched through
// the host's "ZastapF" and counts checked with its "StrToInt0", so that a host without these
// procedures gets the documented fallbacks (the current date, count 0, no line matching).
#include "report/kxSearchExpression.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/kxGlobal.h"
#include "engine/report/TppReport.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

namespace kx
{

namespace
{

using std::u16string;
using std::u16string_view;

struct Keyword {
    u16string_view name;
    int32_t code;
};

// In the order they are searched for: the first one found in the value decides.
constexpr Keyword kPeriodKeywords[] = {
    {u"DZISIAJ", 1},      {u"WCZORAJ", 2},      {u"AKT_TYDZIEN", 11}, {u"POP_TYDZIEN", 12},
    {u"AKT_MIESIAC", 13}, {u"POP_MIESIAC", 14}, {u"AKT_KWARTAL", 15}, {u"POP_KWARTAL", 16},
};
constexpr Keyword kDayKeywords[] = {
    {u"DZISIAJ", 1}, {u"WCZORAJ", 2}, {u"JUTRO", 3}, {u"N_MIES_WSTECZ", 4}, {u"N_DNI_WSTECZ", 5},
};

u16string_view keywordOfCode(int32_t code)
{
    for (const Keyword &k : kPeriodKeywords)
        if (k.code == code)
            return k.name;
    for (const Keyword &k : kDayKeywords)
        if (k.code == code)
            return k.name;
    return {};
}

// Keys are upper-cased in ASCII only: the host writes them that way, whatever the locale.
u16string upperAscii(u16string_view s)
{
    u16string out(s);
    for (char16_t &c : out)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return out;
}

std::vector<u16string> splitLines(u16string_view text)
{
    std::vector<u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == text.npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

std::vector<u16string> splitAt(u16string_view s, char16_t separator)
{
    std::vector<u16string> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(separator, start);
        parts.emplace_back(s.substr(start, p == s.npos ? s.npos : p - start));
        if (p == s.npos)
            return parts;
        start = p + 1;
    }
}

u16string dateOf(int32_t code, bool period, bool periodStart, int32_t count)
{
    return rtl::DateToStr(kxGlobal::GetDateRF(code, period, periodStart, count)).str();
}

// The text inside the parentheses: after the first "(" up to the last character (which is
// the closing parenthesis). False when the value has no "(".
bool innerOf(u16string_view value, u16string &inner)
{
    const size_t open = value.find(u'(');
    if (open == value.npos)
        return false;
    const size_t begin = open + 1, end = value.size() - 1;
    inner = begin < end ? u16string(value.substr(begin, end - begin)) : u16string();
    return true;
}

u16string periodValue(int32_t code, u16string_view value)
{
    const u16string start = dateOf(code, true, true, 0), end = dateOf(code, true, false, 0);
    u16string inner;
    if (!innerOf(value, inner))
        return start + u"," + end + u" 23:59:59";
    u16string p1, p2;
    const size_t comma = inner.find(u',');
    if (comma == inner.npos) {
        p2 = inner;
    } else {
        p1 = inner.substr(0, comma);
        p2 = inner.substr(comma + 1);
    }
    // An end without a time is the end of the last day, as without parentheses: the text the
    // library writes back for a period ("AKT_MIESIAC(,)") must not lose the period's last day.
    if (p2.empty())
        p2 = u"23:59:59";
    return start + (p1.empty() ? u16string() : u" " + p1) + u"," + end + u" " + p2;
}

u16string dayValue(int32_t code, u16string_view value)
{
    const u16string day = dateOf(code, false, false, 0);
    u16string inner;
    if (!innerOf(value, inner))
        return day;
    return day + u" " + inner;
}

u16string countValue(int32_t code, u16string_view value)
{
    u16string n;
    innerOf(value, n);
    if (kxGlobal::StrToInt0(kxrb::Text(n)) > 0) {
        // The host took it for a positive count; a text that is not an integer still fails
        // here, so the marker only ever carries a number.
        const int32_t count = rtl::StrToInt(n);
        return dateOf(code, true, false, count) + u" 00:00:00 /*" + n + u"*/";
    }
    return dateOf(code, true, false, 0) + u" 00:00:00 /*0*/";
}

template <size_t N> const Keyword *findKeyword(u16string_view value, const Keyword (&table)[N])
{
    for (const Keyword &k : table)
        if (value.find(k.name) != value.npos)
            return &k;
    return nullptr;
}

// The value of a line for the field: a keyword becomes dates and marks the field with minus
// its code; any other value is taken as it stands and leaves FieldLength alone.
u16string convertValue(u16string_view value, engine::TppAutoSearchField &field)
{
    u16string converted;
    const Keyword *keyword = nullptr;
    if (field.SearchOperator() == soBetween) {
        if ((keyword = findKeyword(value, kPeriodKeywords)))
            converted = periodValue(keyword->code, value);
    } else if ((keyword = findKeyword(value, kDayKeywords))) {
        converted =
            keyword->code <= 3 ? dayValue(keyword->code, value) : countValue(keyword->code, value);
    }
    if (!keyword)
        return u16string(value);
    field.SetFieldLength(-keyword->code);
    return converted;
}

// The field a line's key names: the host turns "TABLE.FIELD" into "TABLE;FIELD", and the
// first two parts must equal the upper-cased names exactly. False when it names none.
bool keyOf(u16string_view key, std::pair<u16string, u16string> &names)
{
    kxrb::Text answer = kxGlobal::ZastapF(kxrb::Text(u"."), kxrb::Text(u";"), kxrb::Text(key));
    std::vector<u16string> parts = splitAt(answer.view(), u';');
    if (parts.size() < 2)
        return false;
    names = {std::move(parts[0]), std::move(parts[1])};
    return true;
}

// "hh:nn" of a date-time text (EConvertError when it is none).
u16string timeOf(u16string_view dateTime)
{
    return rtl::FormatDateTime(u"hh:nn", rtl::StrToDateTime(dateTime)).str();
}

u16string quotedSideTime(u16string_view side)
{
    if (side.empty() || side.front() != u'"')
        return u16string();
    u16string_view inner = side.size() >= 2 ? side.substr(1, side.size() - 2) : u16string_view();
    return timeOf(inner);
}

// The search expression of a date-time field with the keyword that produced it restored.
u16string reverseValue(const engine::TppAutoSearchField &field)
{
    const u16string_view x = field.SearchExpression().view();
    const int32_t length = field.FieldLength();
    const bool between = field.SearchOperator() == soBetween;
    const u16string_view keyword = length < 0 ? keywordOfCode(-length) : u16string_view();
    if (keyword.empty())
        return u16string(x);
    if (!between && length >= -3) {
        const u16string t = timeOf(x);
        return u16string(keyword) + u"(" + (t == u"00:00" ? u16string() : t) + u")";
    }
    if (!between && length >= -5) {
        u16string n;
        const size_t open = x.find(u"/*"), close = x.find(u"*/");
        if (open != x.npos && close != x.npos && close > open + 2)
            n = x.substr(open + 2, close - open - 2);
        return u16string(keyword) + u"(" + n + u")";
    }
    if (between && (length >= -2 || length <= -11)) {
        u16string_view a, b = x;
        const size_t comma = x.find(u',');
        if (comma != x.npos) {
            a = x.substr(0, comma);
            b = x.substr(comma + 1);
        }
        return u16string(keyword) + u"(" + quotedSideTime(a) + u"," + quotedSideTime(b) + u")";
    }
    return u16string(x);
}

} // namespace

void CopyMandatoryTwins(engine::TppAutoSearchFields &fields)
{
    // The first non-mandatory field of each field name and operator, found in one pass.
    std::map<std::pair<u16string, int>, engine::TppAutoSearchField *> twins;
    for (int j = 0; j < fields.Count(); ++j) {
        engine::TppAutoSearchField *twin = fields.Items(j);
        if (!twin->Mandatory())
            twins.emplace(std::make_pair(twin->FieldName().str(), int(twin->SearchOperator())),
                          twin);
    }
    for (int i = 0; i < fields.Count(); ++i) {
        engine::TppAutoSearchField *mandatory = fields.Items(i);
        if (!mandatory->Mandatory())
            continue;
        auto it = twins.find(
            std::make_pair(mandatory->FieldName().str(), int(mandatory->SearchOperator())));
        if (it == twins.end())
            continue;
        mandatory->SetSearchExpression(it->second->SearchExpression());
        mandatory->SetFieldLength(it->second->FieldLength());
    }
}

void SetSearchExpressionRF(engine::TppAutoSearchFields &fields, const rtl::String &aText)
{
    const std::vector<u16string> lines = splitLines(aText.view());
    // The lines naming each field, in text order; each line serves one field. The keys are
    // split once per line, so the cost is linear in the text whatever the number of fields.
    std::map<std::pair<u16string, u16string>, std::deque<size_t>> byField;
    bool keyed = false;
    for (int i = 0; i < fields.Count(); ++i) {
        engine::TppAutoSearchField *field = fields.Items(i);
        if (field->Mandatory())
            continue;
        if (!keyed) {
            keyed = true;
            std::pair<u16string, u16string> names;
            for (size_t k = 0; k < lines.size(); ++k) {
                const size_t eq = lines[k].find(u'=');
                if (eq != u16string::npos && keyOf(u16string_view(lines[k]).substr(0, eq), names))
                    byField[names].push_back(k);
            }
        }
        u16string converted;
        auto named = byField.find(std::make_pair(upperAscii(field->TableName().view()),
                                                 upperAscii(field->FieldName().view())));
        if (named != byField.end() && !named->second.empty()) {
            const u16string &line = lines[named->second.front()];
            named->second.pop_front();
            converted = convertValue(u16string_view(line).substr(line.find(u'=') + 1), *field);
        }
        if (!converted.empty()) {
            field->SetSearchExpression(rtl::String(converted));
            field->SetShowAllValues(false);
        } else {
            field->SetShowAllValues(true);
        }
    }
    CopyMandatoryTwins(fields);
}

rtl::String GetSearchExpressionRF(engine::TppAutoSearchFields &fields)
{
    CopyMandatoryTwins(fields);
    u16string text;
    for (int i = 0; i < fields.Count(); ++i) {
        const engine::TppAutoSearchField *field = fields.Items(i);
        if (field->Mandatory())
            continue;
        text += upperAscii(field->TableName().view()) + u"." +
                upperAscii(field->FieldName().view()) + u"=";
        if (!field->ShowAllValues())
            text += field->DataType() == dtDateTime ? reverseValue(*field)
                                                    : field->SearchExpression().str();
        text += u"\r\n";
    }
    return rtl::String(text);
}

void SetSearchExpressionRF(engine::TppReport *report, const rtl::String &aText)
{
    if (report)
        SetSearchExpressionRF(*report->AutoSearchFields(), aText);
}

rtl::String GetSearchExpressionRF(engine::TppReport *report)
{
    return report ? GetSearchExpressionRF(*report->AutoSearchFields()) : rtl::String();
}

} // namespace kx
