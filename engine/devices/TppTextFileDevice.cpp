// The data-export text device.
#include "engine/devices/TppTextFileDevice.h"

#include "engine/devices/OutputFile.h"
#include "engine/devices/TextEncoder.h"

namespace engine
{

// Writes each record as one encoded line of an output file. StartJob opens the file and writes the
// encoder's byte-order mark, ReceiveRecord formats and encodes a line into the reused m_bytes, and
// EndJob closes the file or CancelJob discards it. m_out is set only while a job is open, and
// records arriving without it are dropped.
RTL_DEFINE_CLASS(TppTextFileDevice, TppDevice, u"ppFilDev", nullptr)

TppTextFileDevice::TppTextFileDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppTextFileDevice::~TppTextFileDevice() = default;

void TppTextFileDevice::StartJob(const JobInfo &job)
{
    m_out = std::make_unique<OutputFile>();
    m_out->open(FileName(), u"TextFile");
    m_encoder = std::make_unique<TextEncoder>(Encoding());
    m_out->write(m_encoder->bom());
    m_records = 0;
    TppDevice::StartJob(job);
}

void TppTextFileDevice::ReceivePage(const Page &page)
{
    TppDevice::ReceivePage(page);
}

std::u16string TppTextFileDevice::formatRecord(const std::vector<rtl::String> &fields) const
{
    std::u16string line;
    // Lengths count UTF-16 units; a negative one leaves the field as it is. With length 5, "ab"
    // gets three blanks and "abcdefg" becomes "abcde".
    if (FileType() == TextFileType::FixedLength) {
        const auto &lengths = FieldLengths();
        for (size_t i = 0; i < fields.size(); ++i) {
            std::u16string_view f = fields[i].view();
            if (i < lengths.size() && lengths[i] >= 0) {
                size_t len = size_t(lengths[i]);
                line.append(f.substr(0, len));
                if (f.size() < len)
                    line.append(len - f.size(), u' ');
            } else
                line.append(f);
        }
        return line;
    }
    char16_t sep = u',';
    switch (FileType()) {
    case TextFileType::Tab:
        sep = u'\t';
        break;
    case TextFileType::Semicolon:
        sep = u';';
        break;
    case TextFileType::Space:
        sep = u' ';
        break;
    // Any other type, comma included, keeps the comma set above.
    default:
        break;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += sep;
        std::u16string_view f = fields[i].view();
        // With a comma as separator, a"b is written as "a""b", while an empty field stays
        // unquoted.
        bool quote = f.find_first_of(std::u16string{sep, u'"', u'\r', u'\n'}) != f.npos ||
                     (!f.empty() && (f.front() == u' ' || f.back() == u' '));
        if (!quote) {
            line.append(f);
            continue;
        }
        line += u'"';
        for (char16_t c : f) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line;
}

void TppTextFileDevice::ReceiveRecord(const std::vector<rtl::String> &fieldTexts)
{
    if (!m_out)
        return;
    // append adds to the buffer, so the previous record must be cleared first.
    m_bytes.clear();
    m_encoder->append(m_bytes, formatRecord(fieldTexts));
    m_bytes += "\r\n";
    m_out->write(m_bytes);
    ++m_records;
}

void TppTextFileDevice::EndJob()
{
    if (m_out) {
        try {
            m_out->close();
        } catch (...) {
            // A failed close drops the output and resets m_out before the error goes on to the
            // caller; the base EndJob is then not reached.
            CancelJob();
            throw;
        }
    }
    m_out.reset();
    TppDevice::EndJob();
}

void TppTextFileDevice::CancelJob()
{
    if (m_out)
        m_out->discard();
    m_out.reset();
    TppDevice::CancelJob();
}

} // namespace engine
