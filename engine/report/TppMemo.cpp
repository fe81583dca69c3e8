// Memos: lines of text that wrap and stretch.
#include "engine/report/TppMemo.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Keeps a memo's text as a list of lines and passes it to the shared text layout. Layout calls
// LoadMemo first, where the data memo refills its lines from the field, and builds the draw
// command after that, so the command reflects the current record.
RTL_DEFINE_CLASS(TppCustomMemo, TppComponent, u"ppMemo", [](kxrb::ClassBuilder &b) {
    // Lines stream as one text (CR LF between lines): a plain string property every reader
    // and writer handles.
    publish<&TppCustomMemo::LinesText, &TppCustomMemo::SetLinesText>(b, u"Lines");
    publish<&TppCustomMemo::CharWrap, &TppCustomMemo::SetCharWrap>(b, u"CharWrap");
    publish<&TppCustomMemo::mmLeading, &TppCustomMemo::SetmmLeading>(b, u"mmLeading");
})

RTL_DEFINE_CLASS(TppMemo, TppCustomMemo, u"ppMemo", nullptr)

RTL_DEFINE_CLASS(TppDBMemo, TppCustomMemo, u"ppMemo",
                 [](kxrb::ClassBuilder &b) { TppComponent::describeDataProperties(b); })

TppCustomMemo::TppCustomMemo(rtl::TComponent *owner)
    : TppComponent(owner), m_lines(std::make_unique<rtl::TStringList>())
{
    SetWordWrap(true);
}

TppCustomMemo::~TppCustomMemo() = default;

void TppCustomMemo::SetLines(rtl::TStrings *lines)
{
    // The lines are copied into the memo's own list; null empties it.
    if (lines)
        m_lines->Assign(lines);
    else
        m_lines->Clear();
    LinesChanged();
}

rtl::String TppCustomMemo::LinesText() const
{
    rtl::String text;
    for (int i = 0; i < m_lines->Count(); ++i) {
        // The break goes before each line but the first, so the lines a and b give a, CR LF, b
        // with nothing trailing. An empty list and a single empty line both give an empty text.
        if (i > 0)
            text += u"\r\n";
        text += m_lines->Get(i);
    }
    return text;
}

void TppCustomMemo::SetLinesText(const rtl::String &text)
{
    m_lines->SetText(text.view());
    LinesChanged();
}

rtl::String TppCustomMemo::GetText()
{
    return LinesText();
}

Micron TppCustomMemo::Layout(LayoutContext &ctx)
{
    LoadMemo();
    TppDrawText cmd;
    PropertiesToDrawCommand(cmd);
    return layoutText(ctx, cmd);
}

TppMemo::TppMemo(rtl::TComponent *owner) : TppCustomMemo(owner) {}

TppDBMemo::TppDBMemo(rtl::TComponent *owner) : TppCustomMemo(owner) {}

void TppDBMemo::LoadMemo()
{
    TppDataPipeline *p = DataPipeline();
    // With no record to read, the lines are cleared so that the text of an earlier record does not
    // print again.
    if (!p || DataField().isEmpty() || !p->Active() || p->RecordNo() == 0)
        SetLinesText(rtl::String());
    else
        SetLinesText(p->GetFieldAsString(DataField()));
}

} // namespace engine
