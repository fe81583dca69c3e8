// "Printer": prints the pages through Qt's print support with PagePainter, so a printed page
// matches the PDF. PrinterName picks the printer (empty: the system's default one); with no
// printer installed, or an unknown name, StartJob raises an error that says so.
#pragma once

#include <memory>

#include "engine/devices/TppDevice.h"

class QPainter;
class QPrinter;

namespace engine
{

class TppPrinterDevice : public TppDevice
{
    RTL_CLASS(TppPrinterDevice)
  public:
    explicit TppPrinterDevice(rtl::TComponent *owner);
    ~TppPrinterDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"Printer"); }

    const rtl::String &PrinterName() const { return m_printerName; }
    void SetPrinterName(const rtl::String &name) { m_printerName = name; }
    // True when the system knows at least one printer.
    static bool PrinterAvailable();

  private:
    rtl::String m_printerName;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace engine
