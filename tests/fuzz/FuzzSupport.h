// Pieces the fuzz targets share: a template-error dialog that ignores the problem (so a read
// goes on as far as it can), a per-process scratch folder for the file devices, and devices
// that fan pages out or just look at them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/devices/TppDevice.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/TppCustomTemplateErrorDialog.h"

namespace fuzzsupport
{

class TIgnoringDialog : public engine::TppCustomTemplateErrorDialog
{
    RTL_CLASS(TIgnoringDialog)
  public:
    using TppCustomTemplateErrorDialog::TppCustomTemplateErrorDialog;
    int ShowModal() override { return engine::mrIgnoreThis; }
};

// Registers TIgnoringDialog for "TppCustomTemplateErrorDialog" (once per process).
void ignoreTemplateErrors();

// A folder of this process for the files of the file devices, removed at exit.
const std::filesystem::path &scratchDir();
std::string scratchPath(const char *name);

// UTF-16 text from the fuzzer's bytes, two bytes a code unit (lone surrogates included).
inline std::u16string utf16Of(const uint8_t *data, size_t size)
{
    std::u16string s(size / 2, u'\0');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    return s;
}

// Reads every draw command and text of a page, so that garbage in them shows under ASan.
class InspectingDevice : public engine::TppDevice
{
  public:
    InspectingDevice() : TppDevice(nullptr) {}
    void ReceivePage(const engine::Page &page) override;
    rtl::String DeviceType() const override { return rtl::String(u"Fuzz"); }
    size_t pages = 0;
    uint64_t checksum = 0;
};

// Hands every step of a job to each of the devices, in order.
class TeeDevice : public engine::TppDevice
{
  public:
    explicit TeeDevice(std::vector<engine::TppDevice *> devices)
        : TppDevice(nullptr), m_devices(std::move(devices))
    {
    }
    void StartJob(const engine::JobInfo &job) override;
    void ReceivePage(const engine::Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"Fuzz"); }

  private:
    std::vector<engine::TppDevice *> m_devices;
};

} // namespace fuzzsupport
