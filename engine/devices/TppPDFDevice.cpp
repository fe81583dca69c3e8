// The PDF device: file handling around the PDF writer.
#include "engine/devices/TppPDFDevice.h"

#include "engine/devices/OutputFile.h"
#include "engine/devices/PdfWriter.h"

namespace engine
{

// Streams pages into an open file through a PdfWriter that lives from StartJob to EndJob or
// CancelJob. The writer works on the file object by reference, so it is created after the file and
// dropped before it.
RTL_DEFINE_CLASS(TppPDFDevice, TppDevice, u"ppPDFDevice", nullptr)

TppPDFDevice::TppPDFDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppPDFDevice::~TppPDFDevice() = default;

void TppPDFDevice::StartJob(const JobInfo &job)
{
    m_writer.reset();
    m_out = std::make_unique<OutputFile>();
    m_out->open(FileName(), u"PDF");
    m_writer = std::make_unique<PdfWriter>(*m_out);
    m_writer->setCompressionLevel(m_level);
    m_writer->begin(job.documentName);
    TppDevice::StartJob(job);
}

void TppPDFDevice::ReceivePage(const Page &page)
{
    static const FontTable empty;
    // Without a started job the page is neither written nor counted.
    if (!m_writer)
        return;
    m_writer->addPage(page, Job().fonts ? *Job().fonts : empty);
    TppDevice::ReceivePage(page);
}

void TppPDFDevice::EndJob()
{
    if (m_writer) {
        try {
            m_writer->finish();
            m_out->close();
        } catch (...) {
            // Finishing or closing can throw; the output is then discarded and the busy mark
            // cleared before the caller gets the error.
            CancelJob();
            throw;
        }
    }
    m_writer.reset();
    m_out.reset();
    TppDevice::EndJob();
}

void TppPDFDevice::CancelJob()
{
    m_writer.reset();
    if (m_out)
        m_out->discard();
    m_out.reset();
    TppDevice::CancelJob();
}

} // namespace engine
