// Template storage: files and database rows through the component streaming.
#include "engine/report/TppTemplate.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/devices/OutputFile.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomReport.h"
#include "engine/streaming/TemplateStream.h"

namespace engine
{

// These settings are a plain value object: the setters only store, and nothing is opened or looked
// up until a template is loaded or saved.
RTL_DEFINE_CLASS(TppTemplateDatabaseSettings, rtl::TPersistent, u"ppTmplat",
                 [](kxrb::ClassBuilder &b) {
                     using D = TppTemplateDatabaseSettings;
                     publish<&D::DataPipeline, &D::SetDataPipeline>(b, u"DataPipeline");
                     publish<&D::Name, &D::SetName>(b, u"Name");
                     publish<&D::NameField, &D::SetNameField>(b, u"NameField");
                     publish<&D::TemplateField, &D::SetTemplateField>(b, u"TemplateField");
                 })

RTL_DEFINE_CLASS(TppTemplate, rtl::TPersistent, u"ppTmplat", [](kxrb::ClassBuilder &b) {
    publish<&TppTemplate::FileName, &TppTemplate::SetFileName>(b, u"FileName");
    publish<&TppTemplate::SaveTo, &TppTemplate::SetSaveTo>(b, u"SaveTo");
    publish<&TppTemplate::Format, &TppTemplate::SetFormat>(b, u"Format");
    // The setter copies the fields into the template's own settings object, so the object passed
    // in is not kept.
    publish<&TppTemplate::DatabaseSettings, &TppTemplate::SetDatabaseSettings>(b,
                                                                               u"DatabaseSettings");
})

void TppTemplateDatabaseSettings::Assign(rtl::TPersistent *source)
{
    // The pipeline is copied as a pointer, so both settings objects then share one pipeline. A
    // source of another class goes to the base implementation.
    if (auto *s = dynamic_cast<TppTemplateDatabaseSettings *>(source)) {
        m_pipeline = s->m_pipeline;
        m_name = s->m_name;
        m_nameField = s->m_nameField;
        m_templateField = s->m_templateField;
        return;
    }
    rtl::TPersistent::Assign(source);
}

// The report is kept as a bare pointer that loading and saving use directly, so it has to outlive
// the template.
TppTemplate::TppTemplate(TppCustomReport *report) : m_report(report) {}

void TppTemplate::LoadFromStream(rtl::TStream &stream)
{
    // The stream may arrive positioned at its end, as after a copy into it, so the handler is
    // given it from the start.
    stream.SetPosition(0);
    if (OnLoadStart)
        OnLoadStart(this, stream);
    // The handler may have read anywhere in the stream, for example a trailer at its end, so the
    // position is set back before the reader runs.
    stream.SetPosition(0);
    // If reading throws, OnLoadEnd is not raised.
    ReadComponent(stream, m_report, m_saveTo == stDatabase ? m_database.m_name : m_fileName);
    if (OnLoadEnd)
        OnLoadEnd(this);
}

void TppTemplate::SaveToStream(rtl::TStream &stream)
{
    // Writes at the stream's current position and does not rewind afterwards, so what an OnSaveEnd
    // handler writes follows the component data.
    WriteComponent(stream, m_report);
    if (OnSaveEnd)
        OnSaveEnd(this, stream);
}

void TppTemplate::LoadFromFile()
{
    rtl::TFileStream file(m_fileName, rtl::fmOpenRead);
    rtl::TMemoryStream mem;
    // The count of 0 asks for the whole file. Loading then works on the copy in memory, which
    // OnLoadStart handlers can move about in freely.
    mem.CopyFrom(file, 0);
    LoadFromStream(mem);
}

void TppTemplate::SaveToFile()
{
    rtl::TMemoryStream mem;
    // The report and any trailer are complete in memory before the file is opened, so an error
    // while streaming never touches the disk.
    SaveToStream(mem);
    // Through a new file moved into place when complete: a save that fails (a full disk, a
    // folder that takes no file) keeps the template that was there.
    OutputFile file;
    file.open(m_fileName, u"");
    file.write(mem.Memory(), size_t(mem.Size()));
    file.close();
}

namespace
{

// Positions the template pipeline on the row of the template; raises when it is missing.
TppDataPipeline *templateRow(TppTemplateDatabaseSettings &db)
{
    TppDataPipeline *p = db.DataPipeline();
    if (!p)
        throw rtl::EReadError(u"Szablon \"" + db.Name() +
                              u"\": nie ustawiono potoku danych szablonów.");
    if (!p->Active())
        p->Open();
    // Moves the pipeline's current row, and leaves it there for the caller to read the template
    // field from. Case is ignored, so "Invoice" also finds "INVOICE".
    if (!p->Locate(db.NameField(), rtl::Variant(db.Name()), ppLocateCaseInsensitive))
        throw rtl::EReadError(u"Nie znaleziono szablonu \"" + db.Name() + u"\" (pole " +
                              db.NameField() + u").");
    return p;
}

} // namespace

void TppTemplate::LoadFromDatabase()
{
    TppDataPipeline *p = templateRow(m_database);
    rtl::TMemoryStream mem;
    p->GetFieldAsStream(m_database.TemplateField(), mem);
    LoadFromStream(mem);
}

void TppTemplate::SaveToDatabase()
{
    // templateRow is not used here because it raises when the row is missing, while saving under a
    // new name is allowed.
    TppDataPipeline *p = m_database.DataPipeline();
    if (!p)
        throw rtl::EWriteError(u"Szablon \"" + m_database.Name() +
                               u"\": nie ustawiono potoku danych szablonów.");
    rtl::TMemoryStream mem;
    // Done before Edit or Insert, so a failure while writing the report leaves the table row
    // alone.
    SaveToStream(mem); // the save-end event may still add to the stream
    if (!p->Active())
        p->Open();
    // The row of the name is changed; a new name gets a row of its own.
    if (p->Locate(m_database.NameField(), rtl::Variant(m_database.Name()),
                  ppLocateCaseInsensitive)) {
        p->Edit();
    } else {
        p->Insert();
        // Only a new row needs its name set; an existing one keeps the spelling it was stored
        // with, even if the case differs.
        p->SetFieldValue(m_database.NameField(), rtl::Variant(m_database.Name()));
    }
    // Writing left the position at the end, so without this the field would be filled from there.
    mem.SetPosition(0);
    p->SetFieldFromStream(m_database.TemplateField(), mem);
    p->Post();
}

void TppTemplate::Load()
{
    // OnLoadStart and OnLoadEnd fire on either route, since both end in LoadFromStream.
    if (m_saveTo == stDatabase)
        LoadFromDatabase();
    else
        LoadFromFile();
}

void TppTemplate::Save()
{
    if (m_saveTo == stDatabase)
        SaveToDatabase();
    else
        SaveToFile();
}

} // namespace engine
