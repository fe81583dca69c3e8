// The scaling jobs (see ScalingJobs.h): each builds its input outside the timed step and
// checks what the step produced, so a job that got faster by doing less fails its check.
#include "ScalingJobs.h"

#include <chrono>
#include <memory>
#include <string>

#include "app/resolver.h"
#include "bridge/HostProcResolver.h"
#include "components/RBKomponenty.h"
#include "dialogs/oAutoMemoDlg.h"
#include "engine/forms/FormsApplication.h"
#include "engine/report/TppAutoSearchField.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/streaming/TemplateText.h"
#include "report/kxSearchExpression.h"
#include "rtl/streams.h"

namespace bench
{

using namespace engine;

namespace
{

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The host's procedures answer the library's calls (texts to and from the code page, the
// busy cursor, key matching) for the jobs that need them.
struct HostProcedures {
    HostProcedures() { kx::SetResolver(&kxhost::resolveHostProcedure); }
    // Leaves no resolver installed instead of restoring an earlier one, so the lifetime of this
    // object must not overlap with that of another user of the resolver.
    ~HostProcedures() { kx::SetResolver(nullptr); }
};

// Both dialogs are switched off so that printing does not wait for a user. The 10 mm margins leave
// 190 by 277 mm of the A4 sheet to print on.
std::unique_ptr<TppReport> a4Report()
{
    auto r = std::make_unique<TppReport>(nullptr);
    r->SetShowPrintDialog(false);
    r->SetShowCancelDialog(false);
    TppPrinterSetup *ps = r->PrinterSetup();
    ps->SetPaperName(rtl::String(u"A4"));
    ps->SetOrientation(poPortrait);
    for (auto set : {&TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom,
                     &TppPrinterSetup::SetmmMarginLeft, &TppPrinterSetup::SetmmMarginRight})
        (ps->*set)(10000);
    return r;
}

rtl::String number(int64_t k)
{
    return rtl::String::fromUtf8(std::to_string(k));
}

} // namespace

// Building the report is left out of the time; the clock covers PrintToDevice alone. The check
// asks only for at least one printed page.
ScalingResult bandLayout(int64_t labels, bool stretch, TppDevice *device)
{
    // 100 columns of 1.9 mm, as many rows as it takes in 270 mm (a stretching memo of 8 mm
    // above them with stretch).
    constexpr int64_t kColumns = 100;
    // Rounds up, so 250 labels make 3 rows.
    const int64_t rows = (labels + kColumns - 1) / kColumns;
    const double top = stretch ? 8 : 0;
    // The rows share the height left under top, so more labels make flatter rows and not a taller
    // band: 3 rows are 90 mm each without the memo. Zero labels would divide by zero, hence the
    // fallback of 1.
    const double rowHeight = rows ? (270 - top) / double(rows) : 1;
    std::unique_ptr<TppReport> r = a4Report();
    auto *band = r->EnsureBand<TppTitleBand>();
    band->SetHeight(top + double(rows) * rowHeight);
    if (stretch) {
        auto *memo = band->Add<TppMemo>();
        memo->SetLinesText(rtl::String(u"pierwsza\r\ndruga\r\ntrzecia\r\nczwarta\r\npiąta"));
        memo->SetStretch(true);
        // The box is 4 mm high for five lines of text, which makes the memo stretch when it is
        // printed; the labels start at 8 mm, below its designed height.
        memo->SetBounds(0, 0, 190, 4);
    }
    for (int64_t k = 0; k < labels; ++k) {
        auto *label = band->Add<TppLabel>();
        // The remainder keeps the caption to three digits at most, so the text per label does not
        // grow with the number of labels.
        label->SetCaption(number(k % 1000));
        label->Font()->SetSize(2);
        // Label 205 goes to column 5, 9.5 mm from the left, in row 2. The last column ends at 99 *
        // 1.9 + 1.8 = 189.9 mm, inside the 190 mm printable width.
        label->SetBounds(double(k % kColumns) * 1.9, top + double(k / kColumns) * rowHeight, 1.8,
                         rowHeight);
    }
    ScalingResult res;
    res.what = "label";
    res.items = labels;
    const auto t0 = Clock::now();
    r->PrintToDevice(device);
    res.seconds = secondsSince(t0);
    res.pages = r->LastPageCount();
    res.checked = res.pages >= 1;
    return res;
}

// Builds a report with known questions and a matching answers text, times the dialog's RUN over
// them, and then compares the components with what the text should have left in them.
ScalingResult applyAnswers(int64_t lines, bool memo)
{
    engine::EnsureQApplication();
    HostProcedures procs;
    // Ten labels and a memo, each with a question of its own.
    constexpr int kLabels = 10;
    std::unique_ptr<TppReport> r = a4Report();
    auto *band = r->EnsureBand<TppTitleBand>();
    band->SetHeight(100);
    std::vector<TppLabelAsk *> asked;
    for (int k = 0; k < kLabels; ++k) {
        auto *label = band->Add<TppLabelAsk>();
        // The question text is the key that an answer line repeats between angle brackets, so
        // "Pole 0" to "Pole 9" here must match the text built below.
        label->SetTekstAsk(rtl::AnsiString::fromString(u"Pole " + number(k).str()));
        label->SetBounds(0, 5.0 * k, 50, 4);
        asked.push_back(label);
    }
    auto *note = band->Add<TppMemoAsk>();
    note->SetTekstAsk(rtl::AnsiString::fromString(u"Uwagi"));
    note->SetBounds(0, 60, 190, 4);

    // One entry per line, the questions in turn (the last answer of each wins), or one memo
    // answer of that many lines.
    std::u16string text;
    if (memo) {
        text = u"<Uwagi>=";
        for (int64_t k = 0; k < lines; ++k)
            text += u"wiersz " + number(k).str() + u"\r\n";
    } else {
        for (int64_t k = 0; k < lines; ++k)
            text +=
                u"<Pole " + number(k % kLabels).str() + u">=wartość " + number(k).str() + u"\r\n";
    }
    const rtl::String answers(text);

    auto dialog = std::make_unique<TfAutoMemoDlg>(nullptr);
    ScalingResult res;
    res.what = "line";
    res.items = lines;
    const auto t0 = Clock::now();
    const bool ran = dialog->RUN(r.get(), answers, false);
    res.seconds = secondsSince(t0);
    if (memo) {
        // The line count together with the last line shows that the whole answer arrived; the test
        // for zero lines avoids asking for line -1.
        res.checked =
            ran && note->Lines()->Count() == lines &&
            (lines == 0 || note->Lines()->Get(int(lines - 1)) == u"wiersz " + number(lines - 1));
    } else {
        res.checked = ran;
        // With fewer than ten lines some labels get no answer, so only the answered ones are
        // compared.
        for (int k = 0; k < kLabels && k < lines; ++k) {
            // Finds the last line that answers label k: with 25 lines and k = 3 it is 24 - (21 %
            // 10) = 23, and 23 % 10 is 3 again.
            int64_t last = (lines - 1) - ((lines - 1 - k) % kLabels);
            res.checked = res.checked && asked[size_t(k)]->Caption() == u"wartość " + number(last);
        }
    }
    return res;
}

// The lines that match come last, so the reader has to get past all the foreign names before it
// finds the report's own fields.
ScalingResult searchText(int64_t lines)
{
    HostProcedures procs;
    // Twenty search fields; the text's lines name other fields, but the last twenty, which
    // name the report's own.
    constexpr int kFields = 20;
    std::unique_ptr<TppReport> r = a4Report();
    TppAutoSearchFields *fields = r->AutoSearchFields();
    for (int k = 0; k < kFields; ++k) {
        fields->Add(rtl::String(u"KONTRAHENCI"), u"POLE" + number(k), dtString, soEqual);
    }
    std::u16string text;
    for (int64_t k = 0; k < lines; ++k) {
        if (k >= lines - kFields)
            text += u"KONTRAHENCI.POLE" + number(k - (lines - kFields)).str();
        else
            text += u"INNA.POLE" + number(k).str();
        text += u"=" + number(k).str() + u"\r\n";
    }
    const rtl::String search(text);
    ScalingResult res;
    res.what = "line";
    res.items = lines;
    const auto t0 = Clock::now();
    kx::SetSearchExpressionRF(r.get(), search);
    res.seconds = secondsSince(t0);
    res.checked = true;
    // Field k should hold the number of its own line: with 1000 lines, field 3 expects 983. Below
    // twenty lines not every field is named, so the loop is skipped and checked stays true.
    for (int k = 0; k < kFields && lines >= kFields; ++k)
        res.checked = res.checked && !fields->Items(k)->ShowAllValues() &&
                      fields->Items(k)->SearchExpression() == number(lines - kFields + k);
    return res;
}

// The timed step is a round trip: text to binary, binary into a report, and the same binary back
// to text.
ScalingResult templateText(int64_t components, bool unnamed)
{
    // The check compares the size of this text with the text written back, so the indentation,
    // line ends and property order must be those that BinaryToText produces.
    std::string text = "object rptX: TppReport\n  object TppTitleBand\n    mmHeight = 270000\n";
    for (int64_t k = 0; k < components; ++k) {
        const std::string n = std::to_string(k);
        text += unnamed ? "    object TppLabel\n"
                        : "    object l" + n + ": TppLabel\n      UserName = 'l" + n + "'\n";
        text += "      mmLeft = " + std::to_string(k % 100 * 1900) +
                "\n      mmWidth = 1800\n      mmHeight = 1000\n      Caption = 'x" + n +
                "'\n    end\n";
    }
    text += "  end\nend\n";
    rtl::TMemoryStream in, binary, back;
    in.WriteBuffer(text.data(), int32_t(text.size()));
    // Writing leaves the position at the end of the stream, so it is rewound before reading; the
    // binary stream needs the same after TextToBinary and again after the load.
    in.SetPosition(0);
    ScalingResult res;
    res.what = "component";
    res.items = components;
    const auto t0 = Clock::now();
    TextToBinary(in, binary);
    binary.SetPosition(0);
    std::unique_ptr<TppReport> r = a4Report();
    r->Template()->LoadFromStream(binary);
    binary.SetPosition(0);
    BinaryToText(binary, back);
    res.seconds = secondsSince(t0);
    // Equal sizes stand in for a comparison of the bytes, and the component count shows that each
    // label reached the title band. A report loaded without a title band fails the check instead
    // of being dereferenced.
    res.checked =
        back.Size() == in.Size() && r->Title() && r->Title()->ComponentCount() == components;
    return res;
}

} // namespace bench
