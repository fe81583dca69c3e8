// The fill-in dialog and its input rows.
#include "dialogs/oAutoMemoDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <unordered_map>

#include "bridge/kxGlobal.h"
#include "components/RBKomponenty.h"
#include "dialogs/AutoMemoAnswers.h"
#include "engine/forms/Resources.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSubReport.h"
#include "rtl/classregistry.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

// The layout file, embedded by the build (EmbedLayouts.cmake).
namespace kxrb_layouts
{
// The array is declared without a bound, so sizeof cannot give its length here; the length travels
// in the separate size constant.
extern const unsigned char oAutoMemoDlg[];
extern const size_t oAutoMemoDlg_size;
} // namespace kxrb_layouts

namespace
{

// Inputs whose tag is this keep their own colour.
constexpr intptr_t kOwnColourTag = 999;
// Objects whose reading-order key is beyond this are not asked about.
constexpr float kLastKey = 100000000.0f;
// The input area grows with the rows up to this height, then scrolls.
constexpr int32_t kMaxHeightClient = 360;

// Makes the layout text and the form class known under the name TfAutoMemoDlg. The constructor
// calls it before InitLayout, which needs both, and the static flag limits the work to the first
// dialog built.
void registerLayout()
{
    static bool done = false;
    if (done)
        return;
    engine::RegisterTextLayout(
        engine::LibraryModule(), u"TfAutoMemoDlg",
        std::string_view(reinterpret_cast<const char *>(kxrb_layouts::oAutoMemoDlg),
                         kxrb_layouts::oAutoMemoDlg_size));
    rtl::RegisterClass<TfAutoMemoDlg>();
    // Set last, so that a registration that throws is tried again by the next dialog.
    done = true;
}

// Gives the input kind for a component from its runtime type. When prompted comes back false the
// returned tkLabel means nothing, and handleObject drops the component without using it.
TTypKomp kindOf(const engine::TppComponent *c, bool &prompted)
{
    prompted = true;
    if (dynamic_cast<const TppLabelAsk *>(c))
        return tkLabel;
    if (dynamic_cast<const TppMemoAsk *>(c))
        return tkMemo;
    if (dynamic_cast<const TppCheckBoxAsk *>(c))
        return tkCheckBox;
    if (dynamic_cast<const TppDataAsk *>(c))
        return tkData;
    prompted = false;
    return tkLabel;
}

} // namespace

// ---- TAutoEditMemoPanel -----------------------------------------------------------------

RTL_DEFINE_CLASS(TAutoEditMemoPanel, engine::TPanel, u"oAutoMemoDlg", nullptr)

TAutoEditMemoPanel::TAutoEditMemoPanel(rtl::TComponent *owner) : engine::TPanel(owner) {}

// Builds the row hierarchy under the new row as owner, so freeing the row frees its label and
// input too. The caller receives the row and must keep or free it; topOffset is advanced even for
// a hidden row.
TAutoEditMemoPanel *TAutoEditMemoPanel::MCreate(rtl::TComponent *AOwner,
                                                engine::TWinControl *AParent, TTypKomp ATyp,
                                                bool aVisible, int32_t &topOffset)
{
    using namespace engine;
    // Holds the row until the end, so an exception while the controls are built frees the
    // half-made row.
    rtl::Owned<TAutoEditMemoPanel> row(new TAutoEditMemoPanel(AOwner));
    TAutoEditMemoPanel *p = row.get();
    p->Typ = ATyp;
    p->FVisible = aVisible;
    p->SetVisible(aVisible);
    p->SetParent(AParent);
    p->SetTop(topOffset + 1);
    p->SetAlign(alTop);
    p->SetBevelOuter(bvNone);
    p->SetBevelInner(bvNone);
    // The rows lie on the white scroll box; panel colours are ours to choose.
    p->SetParentColor(true);

    // A check box carries the question as its own caption and starts at 4. The other kinds have a
    // label above the input: with a label 13 high the input starts at 13 + 6 = 19.
    int32_t inputTop = 4;
    if (ATyp != tkCheckBox) {
        p->FLabel = new TLabel(p);
        p->FLabel->SetParent(p);
        p->FLabel->SetLeft(8);
        p->FLabel->SetTop(4);
        inputTop = p->FLabel->Height() + 6;
    }
    TWinControl *input = nullptr;
    switch (ATyp) {
    case tkLabel:
        p->FEdit = new TEdit(p);
        p->FEdit->SetParent(p);
        p->FEdit->SetBounds(8, inputTop, 400, p->FEdit->Height());
        p->FEdit->SetText(rtl::String());
        input = p->FEdit;
        break;
    case tkMemo:
        p->FMemo = new TMemo(p);
        p->FMemo->SetParent(p);
        p->FMemo->SetBounds(8, inputTop, AParent->ClientWidth() - 16, 67);
        p->FMemo->SetAnchors((1 << akLeft) | (1 << akTop) | (1 << akRight));
        p->FMemo->SetScrollBars(ssVertical);
        input = p->FMemo;
        break;
    case tkCheckBox:
        p->FCheckBox = new TCheckBox(p);
        p->FCheckBox->SetParent(p);
        p->FCheckBox->SetBounds(8, inputTop, AParent->ClientWidth() - 16, p->FCheckBox->Height());
        p->FCheckBox->SetParentColor(true);
        input = p->FCheckBox;
        break;
    case tkData:
        p->FData = new TDateTimePicker(p);
        p->FData->SetParent(p);
        p->FData->SetLeft(8);
        p->FData->SetTop(inputTop);
        input = p->FData;
        break;
    }
    // The height follows from the input, with 8 left below it. A memo starting at 19 gives 19 + 67
    // + 8 = 94, and topOffset moves on by the same 94, so the next row is placed after this one.
    p->SetHeight(inputTop + input->Height() + 8);
    topOffset += p->Height();

    // The inputs light up while they have the focus, in the colours the host sets.
    for (int32_t k = 0; k < p->ControlCount(); ++k) {
        auto *c = dynamic_cast<TWinControl *>(p->Controls(k));
        if (!c)
            continue;
        if (!c->OnEnter)
            c->OnEnter = engine::TNotifyEvent::of<&TAutoEditMemoPanel::inputEnter>(p);
        if (!c->OnExit)
            c->OnExit = engine::TNotifyEvent::of<&TAutoEditMemoPanel::inputExit>(p);
        if (c->Tag() != kOwnColourTag)
            c->SetColor(kxGlobal::zg_InterfaceProp_KolorEditInActiv());
    }
    p->SetVisible(aVisible);
    return row.release();
}

// Swaps the colour only when the input still has the inactive one, so an input with a colour of
// its own is left as it is. inputExit mirrors this, testing for the active colour.
void TAutoEditMemoPanel::inputEnter(rtl::TObject *sender)
{
    auto *c = dynamic_cast<engine::TControl *>(sender);
    if (c && c->Color() == kxGlobal::zg_InterfaceProp_KolorEditInActiv())
        c->SetColor(kxGlobal::zg_InterfaceProp_KolorEditActiv());
}

void TAutoEditMemoPanel::inputExit(rtl::TObject *sender)
{
    auto *c = dynamic_cast<engine::TControl *>(sender);
    if (c && c->Color() == kxGlobal::zg_InterfaceProp_KolorEditActiv())
        c->SetColor(kxGlobal::zg_InterfaceProp_KolorEditInActiv());
}

// The caption is also kept in FMCaption, because it is more than display: fillFromAnswers,
// synchronizeDuplicates and WarunkiStr all read it back through MCaption as the question that
// identifies the row.
void TAutoEditMemoPanel::SetMCaption(const rtl::String &caption)
{
    FMCaption = caption;
    if (Typ == tkCheckBox) {
        if (FCheckBox)
            FCheckBox->SetCaption(caption);
    } else if (FLabel) {
        FLabel->SetCaption(caption);
    }
}

rtl::String TAutoEditMemoPanel::ValueText() const
{
    switch (Typ) {
    case tkLabel:
        return FEdit->Text();
    case tkMemo:
        return FMemo->Text();
    case tkCheckBox:
        // The numeric form goes into the answers text and comes back through StrToBool in
        // SetValueText.
        return FCheckBox->Checked() ? rtl::String(u"-1") : rtl::String(u"0");
    case tkData:
        // Only the day is written; a time of day in the picker does not reach the answers text.
        return rtl::DateToStr(FData->Date());
    }
    return {};
}

void TAutoEditMemoPanel::SetValueText(const rtl::String &value)
{
    switch (Typ) {
    case tkLabel:
        FEdit->SetText(value);
        break;
    case tkMemo:
        FMemo->SetText(value);
        break;
    case tkCheckBox:
        FCheckBox->SetChecked(rtl::StrToBool(value.view()));
        break;
    case tkData:
        FData->SetDateTime(rtl::StrToDateTime(value.view()));
        break;
    }
}

// Reads the other row's input of this row's kind without testing it for null, so both rows must
// have the same Typ. synchronizeDuplicates ensures this by having the kind in its look-up key.
void TAutoEditMemoPanel::CopyValueFrom(const TAutoEditMemoPanel &other)
{
    switch (Typ) {
    case tkLabel:
        FEdit->SetText(other.FEdit->Text());
        break;
    case tkMemo:
        FMemo->SetText(other.FMemo->Text());
        break;
    case tkCheckBox:
        FCheckBox->SetChecked(other.FCheckBox->Checked());
        break;
    case tkData:
        FData->SetDateTime(other.FData->DateTime());
        break;
    }
}

// ---- TfAutoMemoDlg ----------------------------------------------------------------------

RTL_DEFINE_CLASS(TfAutoMemoDlg, engine::TForm, u"oAutoMemoDlg", nullptr)

TfAutoMemoDlg::TfAutoMemoDlg(rtl::TComponent *owner) : engine::TForm(owner)
{
    registerLayout();
    InitLayout();
    // The control type is deduced from the member, so a layout control of the right name but the
    // wrong class fails just like a missing one. After the calls below every layout member is
    // non-null, and the rest of the class uses them untested.
    auto find = [this]<class T>(T *&field, std::u16string_view name) {
        field = dynamic_cast<T *>(FindComponent(name));
        if (!field)
            throw rtl::EResNotFound(u"Resource TfAutoMemoDlg: no " + rtl::String(name));
    };
    find(Pedycja, u"Pedycja");
    find(ScrollBox1, u"ScrollBox1");
    find(Panel1, u"Panel1");
    find(Panel2, u"Panel2");
    find(BBzapisz, u"BBzapisz");
    find(BBanuluj, u"BBanuluj");
    find(BBpomoc, u"BBpomoc");
    // Event bindings are code, not layout.
    BBzapisz->OnClick = engine::TNotifyEvent::of<&TfAutoMemoDlg::BBzapiszClick>(this);
    BBanuluj->OnClick = engine::TNotifyEvent::of<&TfAutoMemoDlg::BBanulujClick>(this);
    // Button pictures from the style: save, cancel, help.
    QStyle *style = QApplication::style();
    static_cast<QPushButton *>(BBzapisz->Widget())
        ->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    static_cast<QPushButton *>(BBanuluj->Widget())
        ->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
    static_cast<QPushButton *>(BBpomoc->Widget())
        ->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
    FormCreate(this);
}

TfAutoMemoDlg::~TfAutoMemoDlg()
{
    // Named with its class because virtual dispatch no longer matters here. If the rows were
    // already cleared by an earlier call, clearRows finds empty lists.
    TfAutoMemoDlg::BeforeDestruction();
}

void TfAutoMemoDlg::BeforeDestruction()
{
    // The rows sit on the scroll box, which the form frees with its other controls.
    clearRows();
    engine::TForm::BeforeDestruction();
}

// Drops the pointers without freeing rows or withdrawing notifications, so it belongs where no
// rows exist yet, as at the end of construction. clearRows is the one to use later.
void TfAutoMemoDlg::FormCreate(rtl::TObject *)
{
    FAutoEditMemoList.clear();
    FPanelEditMemoList.clear();
    FShownRows.clear();
}

// Returns the dialog to the state before a collection. Notifications are withdrawn first, skipping
// components that were freed meanwhile, and the borrowed row pointers in FShownRows go before the
// rows they point to.
void TfAutoMemoDlg::clearRows()
{
    for (engine::TppComponent *c : FAutoEditMemoList)
        if (c)
            c->RemoveFreeNotification(this);
    FAutoEditMemoList.clear();
    FShownRows.clear();
    while (!FPanelEditMemoList.empty()) {
        TAutoEditMemoPanel *row = FPanelEditMemoList.back();
        // Taken off the list before it is freed, so the list never holds a dangling row.
        FPanelEditMemoList.pop_back();
        row->Free();
    }
}

void TfAutoMemoDlg::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    engine::TForm::Notification(component, operation);
    // A collected component freed before the next run: its row stays, nothing is written.
    if (operation == rtl::opRemove)
        for (engine::TppComponent *&c : FAutoEditMemoList)
            if (c == component)
                c = nullptr;
}

// Each run starts over: collect discards the rows of the previous one. An answer that does not
// convert throws out of fillFromAnswers, before anything has been written into a component.
bool TfAutoMemoDlg::RUN(engine::TppReport *aGlobMainRaport, const rtl::String &aWarunki, bool aShow)
{
    fByloAnuluj = false;
    FTopOffset = 0;
    FHeightClient = 0;
    if (!aGlobMainRaport)
        return false;
    FGlobMainRaport = aGlobMainRaport;
    collect();
    if (FAutoEditMemoList.empty())
        return false;
    // Only visible rows count towards this height. Five visible memo rows of 94 would need 470 and
    // are limited to 360; two need 188 and keep it.
    FHeightClient = std::min(FHeightClient, kMaxHeightClient);
    SetHeight(Panel1->Height() + FHeightClient + 57);
    if (!aWarunki.isEmpty())
        fillFromAnswers(aWarunki);
    // On this path the components are written by BBzapiszClick while the dialog is open, so
    // nothing is left to write after ShowModal.
    if (aShow)
        return ShowModal() == engine::mrOk;
    synchronizeDuplicates();
    PrzepiszDane();
    return true;
}

rtl::String TfAutoMemoDlg::RUNSR(engine::TppReport *aGlobMainRaport, const rtl::String &aWarunki)
{
    // The result is ignored on purpose of the contract: WarunkiStr reads the input controls, not
    // the components, so edits in the visible rows appear in the text even when the dialog was not
    // confirmed.
    RUN(aGlobMainRaport, aWarunki, true);
    return WarunkiStr();
}

void TfAutoMemoDlg::collect()
{
    clearRows();
    // This order decides which of several equal questions gets the visible row: the main report's
    // bands come before those of any subreport, and a subreport without a child report is passed
    // over.
    for (engine::TppBand *band : FGlobMainRaport->Bands())
        processBand(band);
    for (engine::TppSubReport *sub : FGlobMainRaport->SubReports())
        if (engine::TppChildReport *child = sub->FindChildReport())
            for (engine::TppBand *band : child->Bands())
                processBand(band);
}

void TfAutoMemoDlg::processBand(engine::TppBand *band)
{
    // Reading order: top first, then left; the key is held as the 32-bit float it always
    // was, so objects whose keys round together are taken in that float's order.
    struct Keyed {
        float key;
        int32_t index;
        engine::TppComponent *component;
    };
    std::vector<Keyed> objects;
    for (int32_t i = 0; i < band->ComponentCount(); ++i)
        if (auto *c = dynamic_cast<engine::TppComponent *>(band->Components(i))) {
            // Top 2, Left 30 gives 20030 and comes before Top 3, Left 1 with 30001. Above 16777216
            // a 32-bit float no longer holds every whole number: Top 2000 with Left 1 rounds from
            // 20000001 to 20000000, the key of Left 0.
            const float key = float(c->Top() * 10000.0 + c->Left());
            // Keys beyond the last one (and NaN) are never handled.
            if (key <= kLastKey)
                objects.push_back({key, int32_t(objects.size()), c});
        }
    // Smallest key first; on equal keys the later object first.
    std::sort(objects.begin(), objects.end(), [](const Keyed &a, const Keyed &b) {
        // The index is unique, so the order is fully determined although std::sort is not stable.
        // Two objects with key 10002 and indexes 3 and 7 are taken as 7, then 3.
        return a.key != b.key ? a.key < b.key : a.index > b.index;
    });
    for (const Keyed &o : objects)
        handleObject(o.component);
}

// Turns one prompted component into a row, preset with the component's present value. The
// component and its row are appended to their lists together, so equal indexes belong together;
// PrzepiszDane relies on that pairing.
void TfAutoMemoDlg::handleObject(engine::TppComponent *component)
{
    bool prompted;
    TTypKomp kind = kindOf(component, prompted);
    rtl::AnsiString ansiQuestion;
    if (!prompted || !RBKomponenty::TryGetTekstAsk(component, ansiQuestion))
        return;
    rtl::String question =
        rtl::String::fromKx(kxGlobal::convertToString(ansiQuestion.view()).get());

    // Kind and question together make a duplicate. A label and a date picker that both ask "Start"
    // get two visible rows, while a second label asking "Start" gets a hidden one.
    const auto shownKey = std::make_pair(kind, question.str());
    const bool duplicate = FShownRows.count(shownKey) != 0;
    rtl::Owned<TAutoEditMemoPanel> row(
        TAutoEditMemoPanel::MCreate(this, ScrollBox1, kind, !duplicate, FTopOffset));
    if (!duplicate)
        FHeightClient += row->Height();

    switch (kind) {
    case tkLabel:
        row->FEdit->SetText(static_cast<TppLabelAsk *>(component)->Caption());
        break;
    case tkMemo:
        row->FMemo->SetText(static_cast<TppMemoAsk *>(component)->LinesText());
        break;
    case tkCheckBox:
        row->FCheckBox->SetChecked(static_cast<TppCheckBoxAsk *>(component)->Checked());
        break;
    case tkData:
        row->FData->SetDateTime(static_cast<TppDataAsk *>(component)->Data());
        break;
    }
    row->SetMCaption(question);
    // Asks to be told when the component is freed, so that Notification can null its entry. The
    // entry is nulled, not erased, which keeps the two lists aligned.
    component->FreeNotification(this);
    FAutoEditMemoList.push_back(component);
    if (!duplicate)
        FShownRows.emplace(shownKey, row.get());
    FPanelEditMemoList.push_back(row.release());
}

void TfAutoMemoDlg::fillFromAnswers(const rtl::String &answers)
{
    // An answer goes to the first row of its question, whatever its kind.
    std::unordered_map<std::u16string, TAutoEditMemoPanel *> byQuestion;
    // emplace keeps the first row for a question, which is a visible one, since a row is hidden
    // only when an earlier row already asked the same.
    for (TAutoEditMemoPanel *row : FPanelEditMemoList)
        byQuestion.emplace(row->MCaption().str(), row);
    AutoMemoAnswers::ReadAnswers(answers.view(),
                                 [&](const rtl::String &question, const rtl::String &value) {
                                     auto it = byQuestion.find(question.str());
                                     // Answers to questions the report does not ask are ignored.
                                     // If the text repeats a question, the later entry replaces
                                     // the earlier one.
                                     if (it != byQuestion.end())
                                         it->second->SetValueText(value);
                                 });
}

// Must run before PrzepiszDane, which writes hidden rows like visible ones: without it the
// component of a hidden row would get its own old value back instead of the answer given in the
// shown row.
void TfAutoMemoDlg::synchronizeDuplicates()
{
    for (TAutoEditMemoPanel *row : FPanelEditMemoList) {
        if (row->FVisible)
            continue;
        auto it = FShownRows.find(std::make_pair(row->Typ, row->MCaption().str()));
        if (it != FShownRows.end())
            row->CopyValueFrom(*it->second);
    }
}

void TfAutoMemoDlg::PrzepiszDane()
{
    for (size_t k = 0; k < FPanelEditMemoList.size(); ++k) {
        TAutoEditMemoPanel *row = FPanelEditMemoList[k];
        engine::TppComponent *c = FAutoEditMemoList[k];
        if (!c)
            continue;
        // The static casts hold because Typ was chosen by kindOf from the runtime type of this
        // same component.
        switch (row->Typ) {
        case tkMemo:
            static_cast<TppMemoAsk *>(c)->SetLinesText(row->FMemo->Text());
            break;
        case tkLabel:
            static_cast<TppLabelAsk *>(c)->SetCaption(row->FEdit->Text());
            break;
        case tkCheckBox:
            static_cast<TppCheckBoxAsk *>(c)->SetChecked(row->FCheckBox->Checked());
            break;
        case tkData:
            static_cast<TppDataAsk *>(c)->SetData(row->FData->Date());
            break;
        }
    }
}

rtl::String TfAutoMemoDlg::WarunkiStr() const
{
    rtl::String out;
    for (TAutoEditMemoPanel *row : FPanelEditMemoList)
        out += AutoMemoAnswers::AnswerEntry(row->MCaption(), row->ValueText());
    return out;
}

// Writes the answers under the wait cursor, and hides the cursor on success and on failure alike.
void TfAutoMemoDlg::BBzapiszClick(rtl::TObject *)
{
    kxGlobal::ShowKlepsydra();
    try {
        synchronizeDuplicates();
        PrzepiszDane();
    } catch (...) {
        try {
            kxGlobal::HideKlepsydra();
        } catch (...) {
            // The error that is passing matters more than one from hiding the cursor.
        }
        // Passes on the error from writing, since the inner handler has already ended. Components
        // written before the failure keep their new values.
        throw;
    }
    kxGlobal::HideKlepsydra();
    // Reached only after every write succeeded, so RUN does not return true because of a failed
    // save.
    SetModalResult(engine::mrOk);
}

rtl::String TfAutoMemoDlg::SilencedBy() const
{
    // The setting and option names are plain text here, so the compiler will not notice when one
    // of them is renamed.
    return u"Podaj odpowiedzi bez pokazywania okna: SetAutoAskValues przy wyłączonym "
           u"ShowAutoMemoDlg (w kxhost: --answers PLIK bez --ask).";
}

void TfAutoMemoDlg::BBanulujClick(rtl::TObject *)
{
    // Only records the press; the rows keep what was entered. RUN clears the flag at its start.
    fByloAnuluj = true;
}
