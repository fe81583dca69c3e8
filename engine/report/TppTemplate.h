// TppTemplate: where a report's layout is stored and the events around loading and saving.
//
// A template lives in a file or in a row of a database table (the database settings name
// the pipeline, the name field and the blob field). Loading and saving go through the
// component streaming of the engine; the events let the owner of the report look at the
// whole stream before it is read (OnLoadStart: e.g. a trailer after the end marker) and
// after it was written (OnSaveEnd: e.g. append a trailer).
#pragma once

#include "engine/report/ReportTypes.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppDataPipeline;
class TppCustomReport;

class TppTemplateDatabaseSettings : public rtl::TPersistent
{
    RTL_CLASS(TppTemplateDatabaseSettings)
  public:
    TppDataPipeline *DataPipeline() const { return m_pipeline; }
    void SetDataPipeline(TppDataPipeline *p) { m_pipeline = p; }
    const rtl::String &Name() const { return m_name; }
    void SetName(const rtl::String &v) { m_name = v; }
    const rtl::String &NameField() const { return m_nameField; }
    void SetNameField(const rtl::String &v) { m_nameField = v; }
    const rtl::String &TemplateField() const { return m_templateField; }
    void SetTemplateField(const rtl::String &v) { m_templateField = v; }
    void Assign(rtl::TPersistent *source) override;

  private:
    friend class TppTemplate;
    TppDataPipeline *m_pipeline = nullptr; // not owned; cleared by the report when freed
    rtl::String m_name, m_nameField, m_templateField;
};

class TppTemplate : public rtl::TPersistent
{
    RTL_CLASS(TppTemplate)
  public:
    explicit TppTemplate(TppCustomReport *report);

    TppCustomReport *Report() const { return m_report; }
    const rtl::String &FileName() const { return m_fileName; }
    void SetFileName(const rtl::String &v) { m_fileName = v; }
    TppTemplateSaveTo SaveTo() const { return m_saveTo; }
    void SetSaveTo(TppTemplateSaveTo v) { m_saveTo = v; }
    TppFormatType Format() const { return m_format; }
    void SetFormat(TppFormatType v) { m_format = v; }
    TppTemplateDatabaseSettings *DatabaseSettings() { return &m_database; }
    void SetDatabaseSettings(TppTemplateDatabaseSettings *s)
    {
        if (s)
            m_database.Assign(s);
    }

    // Loads the report from the stream (the whole template from its start): OnLoadStart,
    // then the component reader from the start, then OnLoadEnd.
    void LoadFromStream(rtl::TStream &stream);
    // Writes the report to the stream, then OnSaveEnd.
    void SaveToStream(rtl::TStream &stream);
    void LoadFromFile();
    void SaveToFile();
    // Database storage: the row whose name field equals DatabaseSettings().Name().
    void LoadFromDatabase();
    void SaveToDatabase();
    // FileName or the database settings' name, by SaveTo.
    void Load();
    void Save();

    TppStreamEvent OnLoadStart;
    TppNotifyEvent OnLoadEnd;
    TppStreamEvent OnSaveEnd;
    TppNotifyEvent OnNew;

  private:
    TppCustomReport *m_report;
    rtl::String m_fileName;
    TppTemplateSaveTo m_saveTo = stFile;
    TppFormatType m_format = ftBinary;
    TppTemplateDatabaseSettings m_database;
};

} // namespace engine
