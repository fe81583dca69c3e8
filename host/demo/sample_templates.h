// The host's sample templates, compiled into the host from host/samples/*.txt at build time
// (kxrb-template --embed): each under its name in RB_SZABLONY, as binary template bytes.
#pragma once

#include <string>
#include <vector>

namespace kxhost
{

struct SampleTemplate {
    std::string name;  // UTF-8, the file name without ".txt"
    std::string bytes; // the binary template
};

const std::vector<SampleTemplate> &sampleTemplates();

} // namespace kxhost
