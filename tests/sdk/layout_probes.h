/*
 * Layout facts of the SDK's C view, one expression each, valid in C and in C++.
 *
 * c_compile.c evaluates them as C and test_c_view.cpp as C++; the two must agree, or a C
 * host and the library would read the same bytes differently.
 */
#ifndef KXRB_TESTS_SDK_LAYOUT_PROBES_H
#define KXRB_TESTS_SDK_LAYOUT_PROBES_H

#include "kxrb/kxrb.h"

/* Applies the macro X to a list of constant expressions: sizes, member offsets and enumeration
   ordinals. Rows carry no separator, so X must supply its own; the users here end their expansion
   with a comma to fill an array. Expanding the list once for values and once for names gives two
   arrays in the same order, so index i names the probe whose values differ. A row added here
   reaches the C arrays and the C++ arrays together. It must be a constant expression, since the C
   side uses it to initialise static arrays. */
#define KXRB_LAYOUT_PROBES(X)                                                                      \
    X(sizeof(KxVariant))                                                                           \
    X(offsetof(KxVariant, vInteger))                                                               \
    X(sizeof(KxGUID))                                                                              \
    X(sizeof(KxMethod))                                                                            \
    X(offsetof(KxMethod, data))                                                                    \
    X(sizeof(KxStrRec))                                                                            \
    X(sizeof(KxMemoryManager))                                                                     \
    X(sizeof(KxCurrency))                                                                          \
    X(sizeof(KxDateTime))                                                                          \
    X(sizeof(KxExtended))                                                                          \
    X(sizeof(KxParamInfo))                                                                         \
    X(sizeof(KxMethodInfo))                                                                        \
    X(offsetof(KxMethodInfo, code))                                                                \
    X(sizeof(KxPropertyInfo))                                                                      \
    X(sizeof(KxInterfaceEntry))                                                                    \
    X(sizeof(KxClassDescriptor))                                                                   \
    X(offsetof(KxClassDescriptor, interfaceCount))                                                 \
    X(sizeof(TProcedureOfObject))                                                                  \
    X(sizeof(TonFilter))                                                                           \
    X(sizeof(TNotifyEvent))                                                                        \
    X(sizeof(TCloseEvent))                                                                         \
    X(sizeof(TCloseAction))                                                                        \
    X(sizeof(TppSearchOperatorType))                                                               \
    X(sizeof(TppDataType))                                                                         \
    X(sizeof(TZnakiSterujace))                                                                     \
    X(sizeof(TLocateOptions))                                                                      \
    X(soNotBlank)                                                                                  \
    X(dtGUID)                                                                                      \
    X(caMinimize)                                                                                  \
    X(zsItalicOff)                                                                                 \
    X(KXRB_LOCATE_OPTION(loPartialKey))                                                            \
    X(kxvarNativeInt)                                                                              \
    X(kxvarUString)

#endif
