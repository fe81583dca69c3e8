/*
 * Settings of the reference host that its procedures answer with: the text-file printing
 * flag, the separator of text-file output, the distributor data, the program version, the
 * input colours and the seed of the read-only template coding.
 *
 * One process-wide instance; the host program changes it from its command line or its
 * configuration before (or while) it drives the library. Everything runs on the main
 * thread, so there is no lock.
 */
#ifndef KXHOST_PROCS_SETTINGS_H
#define KXHOST_PROCS_SETTINGS_H

#include <cstdint>
#include <string>

namespace kxhost
{

struct HostSettings {
    // True while the host prints a report to a text file (character printer output).
    bool printingToTextFile = false;
    // Field separator configured for text-file output.
    std::u16string textFileSeparator = u";";
    // Whether the program runs under a distributor's name, and that name.
    bool distributorData = false;
    std::u16string distributorProgramName = u"kxhost";
    // File version of the host program, as shown in page footers.
    std::u16string fileVersion = u"0.1.0.0";
    // Background colours of input controls, 0x00BBGGRR: a soft white without focus and a
    // pale yellow with focus, so that the active field stands out without glare.
    int32_t editColourInactive = 0x00FAFAFA;
    int32_t editColourActive = 0x00CCFFFF;
    // Seed of the keystream that codes read-only templates (see template_coding.h). Templates
    // coded with one seed decode only with the same seed, so it is a site setting.
    uint32_t templateCodingSeed = kDefaultTemplateCodingSeed;

    static constexpr uint32_t kDefaultTemplateCodingSeed = 0x6B785246u;
};

// The settings of this process.
HostSettings &hostSettings();

} // namespace kxhost

#endif
