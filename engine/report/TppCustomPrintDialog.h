// TppCustomPrintDialog: the abstract print dialog the report creates through the dialog
// registry ("TppCustomPrintDialog") before a print when ShowPrintDialog is on.
//
// The report hands the dialog itself (Report), shows it modally and reads back the choices
// of a dialog closed with OK: the device type, the printer, the number of copies and the
// output file. The engine's standard class is TppPrintDialog (StandardDialogs.h); without a
// registered class the report prints without asking.
#pragma once

#include "engine/registry/TppCustomCancelDialog.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppReport;

class TppCustomPrintDialog : public rtl::TComponent
{
    RTL_CLASS(TppCustomPrintDialog)
  public:
    explicit TppCustomPrintDialog(rtl::TComponent *owner) : rtl::TComponent(owner) {}

    TppReport *Report() const { return m_report; }
    void SetReport(TppReport *report) { m_report = report; }
    // Shows the dialog; returns and keeps the modal result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int r) { m_modalResult = r; }

    // The choices (empty device type: unchanged).
    const rtl::String &DeviceType() const { return m_deviceType; }
    void SetDeviceType(const rtl::String &v) { m_deviceType = v; }
    int32_t Copies() const { return m_copies; }
    void SetCopies(int32_t v) { m_copies = v; }
    const rtl::String &PrinterName() const { return m_printerName; }
    void SetPrinterName(const rtl::String &v) { m_printerName = v; }
    // The file of a file device (PDF, ReportTextFile, TextFile, Archive).
    const rtl::String &FileName() const { return m_fileName; }
    void SetFileName(const rtl::String &v) { m_fileName = v; }

  private:
    TppReport *m_report = nullptr;
    int m_modalResult = mrNone;
    rtl::String m_deviceType;
    int32_t m_copies = 0;
    rtl::String m_printerName;
    rtl::String m_fileName;
};

} // namespace engine
