// The font table of a job.
#include "engine/pages/Page.h"

namespace engine
{

int32_t FontTable::intern(const FontSpec &f)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == f)
            return int32_t(i);
    m_fonts.push_back(f);
    return int32_t(m_fonts.size() - 1);
}

} // namespace engine
