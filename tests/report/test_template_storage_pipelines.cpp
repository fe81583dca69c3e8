// Loading a template resolves the data pipelines its components name: among the report's own
// components and those of the report's owner (where the host's pipelines for the same host
// object live), only while the template is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppDBText.h"
#include "engine/streaming/TemplateStream.h"
#include "report/kxReport.h"
#include "rtl/streams.h"

namespace
{

engine::TppDBText *dbText(rtl::TComponent *root, std::u16string_view name)
{
    for (int i = 0; i < root->ComponentCount(); ++i) {
        rtl::TComponent *c = root->Components(i);
        if (c->Name().view() == name)
            return dynamic_cast<engine::TppDBText *>(c);
        if (auto *found = dbText(c, name))
            return found;
    }
    return nullptr;
}

class TemplatePipelines : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_file = std::filesystem::temp_directory_path() /
                 ("kxrb-pipelines-" + std::to_string(rd()) + std::to_string(rd()) + ".rtm");
        // A saved template whose texts name four pipelines: "plDane" (the owner's, as the host
        // names it), "PLPOMOC" (the owner's, in another case), "plObcy" (another owner's) and
        // "plBrak" (a component of the owner that is no pipeline).
        rtl::TComponent elsewhere(nullptr);
        TkxReport *r = new TkxReport(&elsewhere);
        r->CreateDefaultBands();
        for (const char16_t *name : {u"plDane", u"PLPOMOC", u"plObcy", u"plBrak"}) {
            auto *p = new engine::TppMemoryPipeline(&elsewhere);
            p->SetName(rtl::String(name));
            auto *t = new engine::TppDBText(r->Detail());
            t->SetName(rtl::String(std::u16string(u"db_") + name));
            t->SetDataPipeline(p);
            t->SetDataField(rtl::String(u"NAZWA"));
        }
        ASSERT_TRUE(r->SaveToFile(fileName()));
    }
    void TearDown() override { std::filesystem::remove(m_file); }
    rtl::String fileName() const { return rtl::String::fromUtf8(m_file.string()); }
    std::filesystem::path m_file;
};

TEST_F(TemplatePipelines, NamesResolveAmongTheReportsAndItsOwnersComponents)
{
    rtl::TComponent owner(nullptr), other(nullptr);
    auto *hosts = new engine::TppMemoryPipeline(&owner);
    hosts->SetName(rtl::String(u"plDane"));
    auto *foreign = new engine::TppMemoryPipeline(&other);
    foreign->SetName(rtl::String(u"plObcy"));
    auto *notAPipeline = new rtl::TComponent(&owner);
    notAPipeline->SetName(rtl::String(u"plBrak"));
    TkxReport *r = new TkxReport(&owner);
    // Whatever else the report owns is its layout, replaced by the read; names compare as the
    // designer's do, without regard to case.
    auto *helper = new engine::TppMemoryPipeline(&owner);
    helper->SetName(rtl::String(u"plPomoc"));

    ASSERT_TRUE(r->LoadFromFile(fileName()));
    const struct {
        const char16_t *text;
        engine::TppDataPipeline *expected;
    } cases[] = {
        {u"db_plDane", hosts},
        {u"db_PLPOMOC", helper},
        {u"db_plObcy", nullptr},
        {u"db_plBrak", nullptr},
    };
    for (const auto &c : cases) {
        engine::TppDBText *t = dbText(r, c.text);
        ASSERT_NE(t, nullptr) << rtl::String(c.text).utf8();
        EXPECT_EQ(t->DataPipeline(), c.expected) << rtl::String(c.text).utf8();
    }

    // The lookup belongs to the load: a plain read afterwards finds nothing of the owner's.
    TkxReport *plain = new TkxReport(nullptr);
    rtl::TFileStream in(fileName(), rtl::fmOpenRead);
    engine::ReadComponent(in, plain, rtl::String(u"plain"));
    ASSERT_NE(dbText(plain, u"db_plDane"), nullptr);
    EXPECT_EQ(dbText(plain, u"db_plDane")->DataPipeline(), nullptr);
    plain->Free();
}

} // namespace
