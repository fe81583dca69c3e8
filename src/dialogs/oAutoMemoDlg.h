// The fill-in dialog: asks every distinct question of a report's prompted components once.
//
// TfAutoMemoDlg collects the TppLabelAsk, TppMemoAsk, TppCheckBoxAsk and TppDataAsk of a
// report and its subreports in reading order (per band top to bottom, then left to right;
// subreports after the main report) and builds one input row (TAutoEditMemoPanel) per
// component: an edit, a memo, a check box or a date picker under the question. Components
// that share a kind and a question share the first row; their own rows stay hidden and
// take its value before anything is written. "&Zapisz" writes the values into the
// components; RUN with aShow false does the same without a window, from an answers text:
//
//     <question>=value CR LF     (memo values keep their own lines, CR LF between them)
//
// WarunkiStr gives that text for the current rows, so a host can replay the answers.
// "&Zapisz" is the default button: Enter confirms the dialog from any row but a memo's,
// where it starts a new line.
//
// The layout is the library's layout resource "TfAutoMemoDlg" (oAutoMemoDlg.layout,
// embedded at build time), read through InitInheritedComponent at construction.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/forms/StdControls.h"
#include "engine/forms/TForm.h"

namespace engine
{
class TppBand;
class TppComponent;
class TppReport;
} // namespace engine

enum TTypKomp { tkLabel, tkMemo, tkCheckBox, tkData };

class TAutoEditMemoPanel : public engine::TPanel
{
    RTL_CLASS(TAutoEditMemoPanel)
  public:
    // A row of kind aTyp on aParent (the dialog's scroll box) at topOffset + 1; topOffset
    // grows by the row's height, hidden rows included.
    static TAutoEditMemoPanel *MCreate(rtl::TComponent *AOwner, engine::TWinControl *AParent,
                                       TTypKomp ATyp, bool aVisible, int32_t &topOffset);
    explicit TAutoEditMemoPanel(rtl::TComponent *owner);

    const rtl::String &MCaption() const { return FMCaption; }
    // Shown as the check box's own caption for tkCheckBox, else as the label's.
    void SetMCaption(const rtl::String &caption);

    // The row's value as the answers text writes it, and read from it (EConvertError for a
    // check-box or date value that does not convert).
    rtl::String ValueText() const;
    void SetValueText(const rtl::String &value);
    // Copies the value of another row of the same kind.
    void CopyValueFrom(const TAutoEditMemoPanel &other);

    // Only the controls of the row's kind exist; the others are null. The row owns them.
    engine::TMemo *FMemo = nullptr;
    engine::TCheckBox *FCheckBox = nullptr;
    engine::TLabel *FLabel = nullptr;
    engine::TEdit *FEdit = nullptr;
    engine::TDateTimePicker *FData = nullptr;

    TTypKomp Typ = tkLabel;
    bool FVisible = true;

  private:
    void inputEnter(rtl::TObject *sender);
    void inputExit(rtl::TObject *sender);

    rtl::String FMCaption;
};

class TfAutoMemoDlg : public engine::TForm
{
    RTL_CLASS(TfAutoMemoDlg)
  public:
    explicit TfAutoMemoDlg(rtl::TComponent *owner);
    ~TfAutoMemoDlg() override;
    void BeforeDestruction() override;

    // Collects, fills from aWarunki when it is not empty, then shows the dialog (true: closed
    // with "&Zapisz") or writes the values silently (true). False, and nothing else done,
    // for a null report or one without prompted components.
    bool RUN(engine::TppReport *aGlobMainRaport, const rtl::String &aWarunki, bool aShow);
    // RUN shown, then WarunkiStr whatever the outcome.
    rtl::String RUNSR(engine::TppReport *aGlobMainRaport, const rtl::String &aWarunki);
    // Writes the value of every row into its component.
    void PrzepiszDane();
    // The answers text of all rows, hidden duplicates included, in collection order.
    rtl::String WarunkiStr() const;

    // Where nobody can answer the dialog: the answers given beforehand, without the dialog.
    rtl::String SilencedBy() const override;

    bool ByloAnuluj() const { return fByloAnuluj; }
    void SetByloAnuluj(bool v) { fByloAnuluj = v; }

    int32_t RowCount() const { return int32_t(FPanelEditMemoList.size()); }
    TAutoEditMemoPanel *Row(int32_t index) const { return FPanelEditMemoList.at(size_t(index)); }
    engine::TppComponent *RowComponent(int32_t index) const
    {
        return FAutoEditMemoList.at(size_t(index));
    }
    int32_t HeightClient() const { return FHeightClient; }

    // The controls of the layout.
    engine::TPanel *Pedycja = nullptr;
    engine::TScrollBox *ScrollBox1 = nullptr;
    engine::TPanel *Panel1 = nullptr;
    engine::TPanel *Panel2 = nullptr;
    engine::TButton *BBzapisz = nullptr;
    engine::TButton *BBanuluj = nullptr;
    engine::TButton *BBpomoc = nullptr;

    void FormCreate(rtl::TObject *Sender);
    void BBzapiszClick(rtl::TObject *Sender);
    void BBanulujClick(rtl::TObject *Sender);

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    void clearRows();
    void collect();
    void processBand(engine::TppBand *band);
    void handleObject(engine::TppComponent *component);
    void fillFromAnswers(const rtl::String &answers);
    void synchronizeDuplicates();

    int32_t FHeightClient = 0;
    int32_t FTopOffset = 0;
    std::vector<engine::TppComponent *> FAutoEditMemoList; // not owned
    std::vector<TAutoEditMemoPanel *> FPanelEditMemoList;  // owned
    // The visible row of each kind and question, so that a question is found in one look-up
    // however many components the report has.
    std::map<std::pair<TTypKomp, std::u16string>, TAutoEditMemoPanel *> FShownRows;
    engine::TppReport *FGlobMainRaport = nullptr;
    bool fByloAnuluj = false;
};
