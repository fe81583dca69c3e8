// Template storage of TkxReport: a new empty report, loading and saving templates in the host
// database (the template dataset's "NAZWA"/"TEMPLATE" row) or in a file, and the library's
// trailer after the engine template.
//
// Stored layout: the engine template, then "IRO" when the report is read-only, then "VER" and
// one byte (FWersja - 200) when the saving program's version is 200 or more. The engine's
// reader stops at its own end marker, so older readers ignore the trailer. A read-only
// template's engine bytes are in the host's coded form; the host decodes them in place
// ("KodujDekodujRF") before the engine reads.
#include <cstring>
#include <string>

#include "bridge/kxGlobal.h"
#include "data/TppDBPipeline.h"
#include "engine/streaming/TemplateStream.h"
#include "report/kxReport.h"
#include "rtl/casemap.h"
#include "rtl/exceptions.h"

namespace
{

const char16_t kTemplateField[] = u"TEMPLATE";

// Reads exactly count bytes at pos; false when the stream has fewer (or pos is before its
// start), which counts as "no mark there".
bool readAt(rtl::TStream &stream, int64_t pos, uint8_t *buffer, int32_t count)
{
    if (pos < 0 || pos + count > stream.Size())
        return false;
    stream.SetPosition(pos);
    return stream.Read(buffer, count) == count;
}

// The host decodes the stream in place. It gets the library's stream object by reference and
// may hand back another library stream instead; the engine then reads that one's bytes.
void decodeReadOnlyTemplate(rtl::TStream &stream)
{
    void *original = static_cast<kxrb::KxObject *>(&stream);
    void *given = original;
    kxGlobal::KodujDekodujRF(given);
    if (!given || given == original)
        return;
    if (!rtl::descriptorInheritsFrom(kxClassOf(given), rtl::TStream::staticClass()))
        return;
    auto *replacement = static_cast<rtl::TStream *>(static_cast<kxrb::KxObject *>(given));
    stream.SetSize(0);
    stream.SetPosition(0);
    replacement->SetPosition(0);
    stream.CopyFrom(*replacement, 0);
}

rtl::String decimal(int64_t v)
{
    std::string s = std::to_string(v);
    return rtl::String(std::u16string(s.begin(), s.end()));
}

// The data pipeline named name among the components of owner (component names compare
// without regard to case, as the designer's do).
engine::TppDataPipeline *pipelineNamed(rtl::TComponent *owner, std::u16string_view name)
{
    if (!owner)
        return nullptr;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto *p = dynamic_cast<engine::TppDataPipeline *>(owner->Components(i)))
            if (rtl::SameText(p->Name().view(), name))
                return p;
    return nullptr;
}

// For the duration of one template read: a template names its data pipelines
// ("DataPipeline = @plDane"), and the pipelines are not part of it. They are the report's own
// or the ones the host created for the same host object as the report (owned by the same fake
// owner), which the host names before it loads the template.
class ScopedPipelineResolver
{
  public:
    explicit ScopedPipelineResolver(rtl::TComponent *report)
        : m_id(
              engine::AddReferenceResolver([report](std::u16string_view name) -> rtl::TComponent * {
                  if (engine::TppDataPipeline *p = pipelineNamed(report, name))
                      return p;
                  return pipelineNamed(report->Owner(), name);
              }))
    {
    }
    ~ScopedPipelineResolver() { engine::RemoveReferenceResolver(m_id); }
    ScopedPipelineResolver(const ScopedPipelineResolver &) = delete;
    ScopedPipelineResolver &operator=(const ScopedPipelineResolver &) = delete;

  private:
    int m_id;
};

} // namespace

bool TkxReport::New()
{
    Parameters()->Clear();
    clearLayout();
    CreateDefaultBands();
    Template()->SetFileName(rtl::String());
    Template()->DatabaseSettings()->SetName(rtl::String());
    if (Template()->OnNew)
        Template()->OnNew(Template());
    FReadOnlyReport = false;
    ApplyDefaults();
    return true;
}

bool TkxReport::LoadFromDataBase(const rtl::String &aNazwa)
{
    Parameters()->Clear();
    AttachEngineEvents();
    Template()->SetSaveTo(engine::stDatabase);
    Template()->SetFileName(aNazwa);
    Template()->DatabaseSettings()->SetName(aNazwa);

    // The pipeline builds its fields from the host dataset when it opens (a closed host
    // dataset may not list them): one that has not opened yet is opened now, as the engine's
    // load would do next anyway.
    engine::TppField *field = FppDBPRaport ? FppDBPRaport->FieldByName(kTemplateField) : nullptr;
    if (!field && FppDBPRaport && FppDBPRaport->DataSet()) {
        if (!FppDBPRaport->Active())
            FppDBPRaport->Open();
        field = FppDBPRaport->FieldByName(kTemplateField);
    }
    if (!field)
        throw rtl::Exception(u"Błąd odczytu z bazy danych - odczyt z pola: TEMPLATE");
    // As a blob the field moves as bytes; as a string or memo it would be taken for text.
    field->SetDataType(dtBLOB);

    {
        ScopedPipelineResolver pipelines(this);
        Template()->LoadFromDatabase();
    }
    rememberTemplateName(engine::stDatabase, aNazwa);
    ApplyComponentValues();
    ApplyDefaults();
    return true;
}

bool TkxReport::LoadFromFile(const rtl::String &aFileName)
{
    Parameters()->Clear();
    AttachEngineEvents();
    Template()->SetSaveTo(engine::stFile);
    Template()->SetFileName(aFileName);
    {
        ScopedPipelineResolver pipelines(this);
        Template()->LoadFromFile();
    }
    rememberTemplateName(engine::stFile, aFileName);
    ApplyComponentValues();
    ApplyDefaults();
    return true;
}

bool TkxReport::SaveToDataBase(const rtl::String &aNazwa)
{
    DetachEngineEvents();
    Template()->SetSaveTo(engine::stDatabase);
    Template()->SetFileName(aNazwa);
    Template()->DatabaseSettings()->SetName(aNazwa);
    if (FppDBPRaport)
        if (engine::TppField *field = FppDBPRaport->FieldByName(kTemplateField))
            field->SetDataType(dtBLOB);
    // The row of the name is edited (a new name inserted) and posted; the save-end event
    // appends the trailer to what is written.
    Template()->SaveToDatabase();
    return true;
}

bool TkxReport::SaveToFile(const rtl::String &aFileName)
{
    DetachEngineEvents();
    Template()->SetSaveTo(engine::stFile);
    Template()->SetFileName(aFileName);
    Template()->SaveToFile();
    return true;
}

void TkxReport::rememberTemplateName(engine::TppTemplateSaveTo saveTo, const rtl::String &name)
{
    // A template carries the storage settings it was saved with; the report keeps the name it
    // was loaded by, wherever the template was saved before.
    Template()->SetSaveTo(saveTo);
    Template()->SetFileName(name);
    if (saveTo == engine::stDatabase)
        Template()->DatabaseSettings()->SetName(name);
}

rtl::String TkxReport::TemplateFilename() const
{
    return Template()->FileName();
}

void TkxReport::ReadTemplateTrailer(rtl::TStream &stream)
{
    const int64_t size = stream.Size();
    int64_t markPos = size - 3;
    if (FWersja >= 200) {
        uint8_t tag[4];
        if (readAt(stream, size - 4, tag, 4) && std::memcmp(tag, "VER", 3) == 0) {
            const int32_t stored = tag[3];
            if (FWersja - 200 < stored)
                kxGlobal::BladOk(kxrb::Text(
                    (u"Formularz został zapisany w wyższej wersji (" + decimal(stored + 200) +
                     u") " + u"niż aktualna wersja programu (" + decimal(FWersja) + u")." +
                     u"\r\n" + u"Formularz może nie zostać otwarty.")
                        .view()));
            markPos = size - 7;
        }
    }
    uint8_t mark[3];
    if (readAt(stream, markPos, mark, 3) && std::memcmp(mark, "IRO", 3) == 0) {
        decodeReadOnlyTemplate(stream);
        FReadOnlyReport = true;
    } else {
        FReadOnlyReport = false;
    }
    stream.SetPosition(0);
}

void TkxReport::WriteTemplateTrailer(rtl::TStream &stream)
{
    stream.Seek(0, rtl::soEnd);
    if (FReadOnlyReport)
        stream.WriteBuffer("IRO", 3);
    if (FWersja >= 200) {
        const uint8_t tag[4] = {'V', 'E', 'R', uint8_t((FWersja - 200) % 256)};
        stream.WriteBuffer(tag, 4);
    }
}

void TkxReport::clearLayout()
{
    // Everything the report owns is its layout (bands, groups, data of the template), except
    // the report's own template pipeline and fill-in dialog.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        rtl::TComponent *c = Components(i);
        if (c == FppDBPRaport || c == m_fillInDialog)
            continue;
        c->Free();
    }
}
