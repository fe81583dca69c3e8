/*
 * The SDK's UTF-8 decoder, which every host text and stored field text passes through: each
 * kind of sequence at every position among ASCII, and the answers for bad and cut sequences.
 */
#include <gtest/gtest.h>

#include <string>

#include "kxrb/object.hpp"

namespace
{

struct Sequence {
    const char *name;
    std::string bytes;
    std::u16string units;
};

TEST(Utf8Decoder, EverySequenceAtEveryPositionAmongAscii)
{
    const Sequence sequences[] = {
        {"ascii", "a", u"a"},
        {"two bytes", "\xC5\xBC", u"ż"},
        {"three bytes", "\xE2\x80\x93", u"–"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"bad lead byte", "\x80", u"\uFFFD"},
    };
    for (const Sequence &seq : sequences) {
        for (size_t before = 0; before < 20; ++before) {
            for (size_t after : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9)}) {
                const std::string in =
                    std::string(before, 'x') + seq.bytes + std::string(after, 'y');
                const std::u16string want =
                    std::u16string(before, u'x') + seq.units + std::u16string(after, u'y');
                EXPECT_EQ(kxrb::utf8ToUtf16(in), want)
                    << seq.name << " after " << before << " and before " << after;
            }
        }
    }
}

TEST(Utf8Decoder, ACutSequenceEndsTheText)
{
    for (size_t before = 0; before < 20; ++before) {
        const std::string in = std::string(before, 'x') + "\xE2\x80";
        EXPECT_EQ(kxrb::utf8ToUtf16(in), std::u16string(before, u'x') + u"\uFFFD") << before;
    }
}

} // namespace
