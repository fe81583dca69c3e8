// The device registry.
#include <gtest/gtest.h>

#include <memory>

#include "engine/devices/TppDevice.h"
#include "engine/devices/TppScreenDevice.h"

using namespace engine;

namespace
{

// Looking up an engine device ignores case, but the device reports its own spelling: asking for
// "printer" gives a device whose type is "Printer". An unknown name and an empty name both give a
// null pointer rather than an exception, so callers have to test the result.
TEST(DeviceRegistry, EngineDevicesAreFoundByNameWithoutRegardToCase)
{
    struct Case {
        const char16_t *asked;
        const char16_t *type;
    } cases[] = {{u"Screen", u"Screen"},     {u"printer", u"Printer"},
                 {u"PDF", u"PDF"},           {u"pdf", u"PDF"},
                 {u"TextFile", u"TextFile"}, {u"REPORTTEXTFILE", u"ReportTextFile"},
                 {u"Archive", u"Archive"}};
    for (const Case &c : cases) {
        // The device is created without an owner component, so the unique_ptr is what deletes it.
        std::unique_ptr<TppDevice> d(CreateDevice(rtl::String(c.asked), nullptr));
        ASSERT_TRUE(d) << rtl::String(c.asked).utf8();
        EXPECT_EQ(d->DeviceType(), rtl::String(c.type));
    }
    EXPECT_EQ(CreateDevice(rtl::String(u"XLSData"), nullptr), nullptr);
    EXPECT_EQ(CreateDevice(rtl::String(u""), nullptr), nullptr);
}

class CustomDevice : public TppDevice
{
  public:
    using TppDevice::TppDevice;
    rtl::String DeviceType() const override { return rtl::String(u"Custom"); }
};

TEST(DeviceRegistry, RegisterReplaceAndUnregister)
{
    // The registry outlives a single test and already holds the engine's devices, so the counts
    // are checked relative to this starting size.
    size_t before = DeviceTypes().size();
    RegisterDevice(rtl::String(u"Custom"),
                   [](rtl::TComponent *o) -> TppDevice * { return new CustomDevice(o); });
    EXPECT_EQ(DeviceTypes().size(), before + 1);
    std::unique_ptr<TppDevice> d(CreateDevice(rtl::String(u"custom"), nullptr));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DeviceType(), rtl::String(u"Custom"));
    // Registering a name again replaces the factory rather than adding an entry.
    RegisterDevice(rtl::String(u"CUSTOM"),
                   [](rtl::TComponent *o) -> TppDevice * { return new TppScreenDevice(o); });
    EXPECT_EQ(DeviceTypes().size(), before + 1);
    d.reset(CreateDevice(rtl::String(u"Custom"), nullptr));
    EXPECT_EQ(d->DeviceType(), rtl::String(u"Screen"));
    // Removal ignores case too. It also brings the registry back to its starting size, so other
    // tests in the process do not meet the extra entry.
    UnregisterDevice(rtl::String(u"custom"));
    EXPECT_EQ(DeviceTypes().size(), before);
    EXPECT_EQ(CreateDevice(rtl::String(u"Custom"), nullptr), nullptr);
}

TEST(ScreenDevice, KeepsThePagesAndFontsOfTheJob)
{
    FontTable fonts;
    fonts.intern(FontSpec());
    std::vector<Page> pages(3);
    for (int i = 0; i < 3; ++i)
        pages[size_t(i)].pageNo = i + 1;
    TppScreenDevice screen(nullptr);
    JobInfo job;
    job.fonts = &fonts;
    screen.StartJob(job);
    for (auto &p : pages)
        screen.ReceivePage(p);
    // The font count of 2 expected below includes this font, interned after StartJob. A device
    // that copied the table only at the start of the job would still show 1.
    fonts.intern(FontSpec{rtl::String(u"Courier New"), 12, 0, 0}); // the table may grow
    screen.ReceivePage(pages[0]);
    screen.EndJob();
    // Three pages plus the first one sent again make four: a repeated page is kept as a further
    // entry, not merged by its number. Indexes start at zero, so Page(2) has number 3 and Page(4)
    // is just past the end.
    EXPECT_EQ(screen.PageCount(), 4);
    EXPECT_EQ(screen.Page(2).pageNo, 3);
    EXPECT_EQ(screen.Fonts().size(), 2);
    EXPECT_TRUE(screen.Complete());
    EXPECT_THROW(screen.Page(4), rtl::EListError);
}

} // namespace
