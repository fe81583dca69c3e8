// Rich text printed as plain text.
#include "engine/report/TppRichText.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/report/PropertyHelpers.h"
#include "rtl/ansistring.h"

namespace engine
{

// Turns the stored rich text into the plain lines a memo prints. SetRichText keeps the source text
// untouched; LoadMemo converts it and hands the result to the memo's lines. The data-aware class
// first fills the same stored text from its pipeline field, then runs the inherited LoadMemo. The
// conversion is a single pass over the characters that tracks group depth, drops groups that hold
// no text and translates the few control words that produce some.
RTL_DEFINE_CLASS(TppRichText, TppCustomMemo, u"ppRichTx", [](kxrb::ClassBuilder &b) {
    publish<&TppRichText::RichText, &TppRichText::SetRichText>(b, u"RichText");
})

RTL_DEFINE_CLASS(TppDBRichText, TppRichText, u"ppRichTx",
                 [](kxrb::ClassBuilder &b) { TppComponent::describeDataProperties(b); })

TppRichText::TppRichText(rtl::TComponent *owner) : TppCustomMemo(owner) {}

void TppRichText::SetRichText(const rtl::String &text)
{
    m_richText = text;
    PropertyChange();
}

rtl::String TppRichText::PlainText() const
{
    return rtfToPlainText(m_richText.view());
}

void TppRichText::LoadMemo()
{
    SetLinesText(PlainText());
}

TppDBRichText::TppDBRichText(rtl::TComponent *owner) : TppRichText(owner) {}

void TppDBRichText::LoadMemo()
{
    TppDataPipeline *p = DataPipeline();
    // The stored text is replaced on every load, with an empty one when there is no field, active
    // pipeline or record, so text of an earlier record can't print again. This must come before
    // the inherited call, which converts the stored text.
    if (p && !DataField().isEmpty() && p->Active() && p->RecordNo() != 0)
        SetRichText(p->GetFieldAsString(DataField()));
    else
        SetRichText(rtl::String());
    TppRichText::LoadMemo();
}

namespace
{

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Tells the caller that the character is no hex digit; 0 is a valid digit and can't serve for
    // that.
    return -1;
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

rtl::String rtfToPlainText(std::u16string_view rtf)
{
    if (rtf.substr(0, 5) != u"{\\rtf")
        return rtl::String(rtf);
    std::u16string out;
    // Groups whose content is not text (font and colour tables, pictures, "\*" groups) are
    // skipped whole: skipDepth is the depth at which skipping started.
    int depth = 0, skipDepth = 0;
    int ucSkip = 1; // characters after \uN that stand in for it
    size_t pendingSkip = 0;
    for (size_t i = 0; i < rtf.size();) {
        char16_t c = rtf[i];
        if (c == u'{') {
            ++depth;
            ++i;
            continue;
        }
        if (c == u'}') {
            // Compared before depth drops, because skipDepth holds the depth inside the group. In
            // {\rtf1{\fonttbl{\f0 Arial;}}Hi} skipping starts at depth 2, the brace closing depth
            // 3 leaves it on, the next one ends it, and Hi is kept.
            if (skipDepth && depth == skipDepth)
                skipDepth = 0;
            --depth;
            ++i;
            continue;
        }
        // Raw line breaks in the source are not text; breaks in the output come from \par and
        // \line.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            if (!skipDepth) {
                if (pendingSkip)
                    --pendingSkip;
                else
                    out.push_back(c);
            }
            ++i;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= rtf.size())
            break;
        c = rtf[i];
        if (c == u'\\' || c == u'{' || c == u'}') {
            if (!skipDepth)
                out.push_back(c);
            ++i;
            continue;
        }
        if (c == u'*') {
            // A mark nested in a skipped group must not move skipDepth, or skipping would end at
            // the inner brace.
            if (!skipDepth)
                skipDepth = depth;
            ++i;
            continue;
        }
        if (c == u'\'') {
            int hi = i + 1 < rtf.size() ? hexDigit(rtf[i + 1]) : -1;
            int lo = i + 2 < rtf.size() ? hexDigit(rtf[i + 2]) : -1;
            // Steps over the quote and two digits even if they are malformed or cut off; the loop
            // condition catches an index past the end. For \'41 the digits 4 and 1 give 4 * 16 + 1
            // = 65, the letter A.
            i += 3;
            if (hi >= 0 && lo >= 0 && !skipDepth) {
                if (pendingSkip) {
                    --pendingSkip;
                } else {
                    out.push_back(rtl::cp1250ToUnicode(uint8_t(hi * 16 + lo)));
                }
            }
            continue;
        }
        if (!isLetter(c)) {
            ++i; // other control symbols (\~ \- \_) carry no text we keep
            if (c == u'~' && !skipDepth)
                out.push_back(u' ');
            continue;
        }
        size_t start = i;
        while (i < rtf.size() && isLetter(rtf[i]))
            ++i;
        std::u16string_view word = rtf.substr(start, i - start);
        bool hasParam = false, negative = false;
        long param = 0;
        if (i < rtf.size() && rtf[i] == u'-') {
            negative = true;
            ++i;
        }
        while (i < rtf.size() && rtf[i] >= u'0' && rtf[i] <= u'9') {
            hasParam = true;
            param = param * 10 + (rtf[i] - u'0');
            // The cap keeps a long run of digits from overflowing param.
            if (param > 0xFFFFF)
                param = 0xFFFFF;
            ++i;
        }
        if (negative)
            param = -param;
        if (i < rtf.size() && rtf[i] == u' ')
            ++i; // the delimiter blank belongs to the control word
        // Tested only after the word, its number and its blank are consumed, so the scan goes on
        // behind them.
        if (skipDepth)
            continue;
        // The whole word is compared, so \pard is not taken for \par and is dropped.
        if (word == u"par" || word == u"line") {
            out += u"\r\n";
        } else if (word == u"tab") {
            out.push_back(u'\t');
        } else if (word == u"uc" && hasParam) {
            ucSkip = int(param);
        } else if (word == u"u" && hasParam) {
            // Values above 32767 are written as negative 16-bit numbers: -10179 + 65536 = 55357.
            out.push_back(char16_t(param < 0 ? param + 65536 : param));
            pendingSkip = size_t(ucSkip < 0 ? 0 : ucSkip);
        } else if (word == u"fonttbl" || word == u"colortbl" || word == u"stylesheet" ||
                   word == u"info" || word == u"pict" || word == u"header" || word == u"footer") {
            skipDepth = depth;
        }
    }
    // A trailing paragraph mark does not make an empty last line.
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, u"\r\n") == 0)
        out.resize(out.size() - 2);
    return rtl::String(out);
}

} // namespace engine
