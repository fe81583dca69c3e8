// The report-code function registry and the signature parser.
#include "engine/registry/TraFunctionRegistry.h"

#include <algorithm>
#include <cctype>

#include "engine/registry/EngineHooks.h"
#include "rtl/casemap.h"
#include "rtl/exceptions.h"

namespace engine
{

// Turns signature texts into function records, keeps them in one program-wide list and runs them
// by name. Registering parses the text, drops a record of the same name and appends the new one. A
// call finds the record, builds a fresh TraParamList from it, copies the arguments in, runs the
// entry, then copies var parameters back and returns the result slot. The value list has one slot
// more than there are parameters, and that last slot holds the result.
TraParamList::TraParamList(std::vector<TraParam> params, bool hasResult, TppDataType resultType)
    : m_params(std::move(params)), m_values(m_params.size() + 1), m_hasResult(hasResult),
      m_resultType(resultType)
{
}

const TraParam &TraParamList::Param(int index) const
{
    // Count() itself is refused here because the result slot has a value but no TraParam.
    if (index < 0 || index >= Count())
        rtl::raiseListIndexError(index);
    return m_params[size_t(index)];
}

rtl::Variant TraParamList::GetParamValue(int index) const
{
    // Count() passes this check, unlike in Param, because it addresses the result: with two
    // parameters, indexes 0 and 1 are arguments and 2 is the result.
    if (index < 0 || index > Count())
        rtl::raiseListIndexError(index);
    return m_values[size_t(index)];
}

void TraParamList::SetParamValue(int index, const rtl::Variant &value)
{
    if (index < 0 || index > Count())
        rtl::raiseListIndexError(index);
    m_values[size_t(index)] = value;
}

// Several names fold into one type (Byte, Word and Cardinal all give dtInteger), so the exact
// spelling survives only in the type name stored beside it.
TppDataType DataTypeOfTypeName(std::u16string_view t)
{
    struct Map {
        const char16_t *name;
        TppDataType type;
    };
    static const Map kMap[] = {
        {u"Integer", dtInteger},   {u"Longint", dtLongint},    {u"Smallint", dtInteger},
        {u"Shortint", dtInteger},  {u"Byte", dtInteger},       {u"Word", dtInteger},
        {u"Cardinal", dtInteger},  {u"Int64", dtLargeInt},     {u"Double", dtDouble},
        {u"Real", dtDouble},       {u"Single", dtSingle},      {u"Extended", dtExtended},
        {u"Currency", dtCurrency}, {u"Boolean", dtBoolean},    {u"String", dtString},
        {u"AnsiString", dtString}, {u"WideString", dtString},  {u"UnicodeString", dtString},
        {u"Char", dtChar},         {u"TDateTime", dtDateTime}, {u"TDate", dtDate},
        {u"TTime", dtTime},        {u"Variant", dtVariant},
    };
    for (const Map &m : kMap)
        if (rtl::AnsiCompareText(m.name, t) == 0)
            return m.type;
    return dtVariant;
}

namespace
{

// Recursive-descent parser with one cursor, m_pos, that only moves forward. word() and accept()
// skip leading blanks themselves, so blanks and line breaks may stand between tokens.
class SignatureParser
{
  public:
    // m_s views the parser's own copy of the text, so m_sig must stay declared before m_s and must
    // not change during parsing.
    explicit SignatureParser(const rtl::String &s) : m_sig(s), m_s(m_sig.view()) {}

    TraFunctionInfo parse()
    {
        TraFunctionInfo f;
        f.signature = m_sig;
        rtl::String kind = word();
        if (rtl::AnsiCompareText(kind, u"function") == 0)
            f.isFunction = true;
        else if (rtl::AnsiCompareText(kind, u"procedure") != 0)
            fail();
        f.name = word();
        if (f.name.isEmpty())
            fail();
        if (accept(u'(')) {
            // Empty parentheses are accepted and mean the same as none.
            if (!accept(u')')) {
                do
                    group(f.params);
                while (accept(u';'));
                expect(u')');
            }
        }
        if (f.isFunction) {
            expect(u':');
            f.resultTypeName = word();
            if (f.resultTypeName.isEmpty())
                fail();
            f.resultType = DataTypeOfTypeName(f.resultTypeName);
        }
        // The closing semicolon is optional, but other text after the declaration makes it fail.
        accept(u';');
        skipBlanks();
        if (m_pos != m_s.size())
            fail();
        return f;
    }

  private:
    // Reads one group, such as "var A, B: Integer". The names are collected first because their
    // type comes last; here both A and B become separate Integer parameters with isVar set.
    void group(std::vector<TraParam> &out)
    {
        bool isVar = false, isConst = false;
        rtl::String w = word();
        // "out" is treated as "var", so its value is also copied back to the caller.
        if (rtl::AnsiCompareText(w, u"var") == 0 || rtl::AnsiCompareText(w, u"out") == 0) {
            isVar = true;
            w = word();
        } else if (rtl::AnsiCompareText(w, u"const") == 0) {
            isConst = true;
            w = word();
        }
        std::vector<rtl::String> names{w};
        while (accept(u','))
            names.push_back(word());
        expect(u':');
        rtl::String type = word();
        for (auto &n : names) {
            // word() returns an empty string when it meets no word character, so "A,,B: Integer"
            // is caught here.
            if (n.isEmpty() || type.isEmpty())
                fail();
            out.push_back(TraParam{n, DataTypeOfTypeName(type), type, isVar, isConst});
        }
    }
    void skipBlanks()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == u' ' || m_s[m_pos] == u'\t' ||
                                      m_s[m_pos] == u'\r' || m_s[m_pos] == u'\n'))
            ++m_pos;
    }
    rtl::String word()
    {
        skipBlanks();
        size_t start = m_pos;
        // Characters from 128 up are mapped to 0, which isalnum rejects: it is defined only for
        // unsigned char values and EOF. Names are therefore limited to ASCII letters, digits and
        // underscores.
        while (m_pos < m_s.size() &&
               (std::isalnum(m_s[m_pos] < 128 ? int(m_s[m_pos]) : 0) || m_s[m_pos] == u'_'))
            ++m_pos;
        return rtl::String(m_s.substr(start, m_pos - start));
    }
    bool accept(char16_t c)
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(char16_t c)
    {
        if (!accept(c))
            fail();
    }
    [[noreturn]] void fail()
    {
        throw rtl::EConvertError(u"Nieprawidłowa deklaracja funkcji: \"" + m_sig + u"\"");
    }

    rtl::String m_sig;
    std::u16string_view m_s;
    size_t m_pos = 0;
};

std::vector<TraFunctionInfo> &functions()
{
    static std::vector<TraFunctionInfo> f;
    return f;
}

} // namespace

TraFunctionInfo ParseSignature(const rtl::String &signature)
{
    return SignatureParser(signature).parse();
}

void RegisterFunction(const rtl::String &signature, const rtl::String &category,
                      TraFunctionEntry entry)
{
    // Parsing comes before the old record is removed, so a signature that does not parse throws
    // and leaves the registry as it was.
    TraFunctionInfo f = ParseSignature(signature);
    f.category = category;
    f.entry = std::move(entry);
    UnregisterFunction(f.name);
    functions().push_back(std::move(f));
}

void UnregisterFunction(const rtl::String &name)
{
    auto &fs = functions();
    for (auto it = fs.begin(); it != fs.end(); ++it)
        if (sameName(it->name, name)) {
            fs.erase(it);
            return;
        }
}

// The pointer leads into the registry's vector, so it holds only until the next registration or
// removal.
const TraFunctionInfo *FindFunction(std::u16string_view name)
{
    for (auto &f : functions())
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

rtl::Variant CallFunction(std::u16string_view name, std::vector<rtl::Variant> &args)
{
    const TraFunctionInfo *f = FindFunction(name);
    // A record registered with an empty entry raises the same error as an unknown name.
    if (!f || !f->entry)
        throw rtl::EInvalidOperation(u"Nieznana funkcja: " + rtl::String(name));
    // Each call gets its own list, so nested calls of one function do not share values.
    TraParamList params = f->NewParamList();
    // Surplus arguments are ignored and missing ones leave their slots empty.
    for (int i = 0; i < params.Count() && size_t(i) < args.size(); ++i)
        params.SetParamValue(i, args[size_t(i)]);
    f->entry(params);
    // Only var parameters that the caller supplied are written back; args never grows. With three
    // var parameters and one argument, just args[0] is updated.
    for (int i = 0; i < params.Count() && size_t(i) < args.size(); ++i)
        if (params.Param(i).isVar)
            args[size_t(i)] = params.GetParamValue(i);
    // A procedure returns an empty Variant even if its entry called SetResult.
    return f->isFunction ? params.Result() : rtl::Variant();
}

// Categories come in order of first registration, in the spelling of the first function that used
// each one.
std::vector<rtl::String> FunctionCategories()
{
    std::vector<rtl::String> out;
    for (auto &f : functions())
        if (std::none_of(out.begin(), out.end(),
                         [&](const rtl::String &c) { return sameName(c, f.category); }))
            out.push_back(f.category);
    return out;
}

std::vector<const TraFunctionInfo *> FunctionsOfCategory(std::u16string_view category)
{
    std::vector<const TraFunctionInfo *> out;
    for (auto &f : functions())
        if (sameName(f.category, category))
            out.push_back(&f);
    return out;
}

} // namespace engine
