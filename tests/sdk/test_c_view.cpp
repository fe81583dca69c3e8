/*
 * The SDK's C view against its C++ view.
 *
 * A C host compiles the same headers with a C compiler; every boundary layout, enumeration
 * size and ordinal must come out the same there as in the library's C++ build.
 */
#include <gtest/gtest.h>

#include "sdk/layout_probes.h"

extern "C" {
extern const long long kxrbCLayoutValues[];
extern const char *const kxrbCLayoutNames[];
extern const int kxrbCLayoutCount;
}

namespace
{

#define KXRB_CPP_VALUE(expr) (long long)(expr),
#define KXRB_CPP_NAME(expr) #expr,

TEST(SdkCView, LayoutsAgreeWithCpp)
{
    const long long cppValues[] = {KXRB_LAYOUT_PROBES(KXRB_CPP_VALUE)};
    const char *const cppNames[] = {KXRB_LAYOUT_PROBES(KXRB_CPP_NAME)};
    ASSERT_EQ(kxrbCLayoutCount, int(sizeof cppValues / sizeof cppValues[0]));
    for (int i = 0; i < kxrbCLayoutCount; ++i) {
        ASSERT_STREQ(kxrbCLayoutNames[i], cppNames[i]);
        EXPECT_EQ(kxrbCLayoutValues[i], cppValues[i]) << cppNames[i];
    }
}

} // namespace
