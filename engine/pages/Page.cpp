// The font table of a job.
#include "engine/pages/Page.h"

namespace engine
{

int32_t FontTable::intern(const FontSpec &f)
{
    // Consecutive texts mostly share their font.
    if (m_last < m_fonts.size() && m_fonts[m_last] == f)
        return int32_t(m_last);
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == f)
            return int32_t(m_last = i);
    m_fonts.push_back(f);
    m_last = m_fonts.size() - 1;
    return int32_t(m_last);
}

} // namespace engine
