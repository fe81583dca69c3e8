// Loads the probe build of the library fresh for every test (and unloads it afterwards), so
// each test sees a just-loaded library and every test also exercises load and unload.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "KeepQtResident.h"
#include "TestHost.h"

namespace testhost
{

// Binds the probe library's exports to typed function pointers and gives each test its own set of
// them. ProbeTest::SetUp clears the shared Resolver and builds a Probe, whose constructor loads
// the library and then looks the exports up; TearDown unloads it again. The pointers lead into the
// loaded library, so none of them may be called after probe.reset(). A missing export throws out
// of the constructor through Library::sym, so SetUp fails before the test body runs.
struct Probe {
    explicit Probe(const char *path) : lib(path)
    {
        defineProc = lib.sym<PFN_kxDefineProc>("kxDefineProc");
        freeNotification = lib.sym<PFN_kxFreeNotification>("kxFreeNotification");
        wrapper = lib.sym<uint8_t (*)(const char *, KxVariant *)>("kxProbeWrapper");
        getFakeOwner = lib.sym<void *(*)(void *)>("kxProbeGetFakeOwner");
        fakeOwnerCount = lib.sym<int32_t (*)()>("kxProbeFakeOwnerCount");
        newComponent = lib.sym<void *(*)(void *)>("kxProbeNewComponent");
        alive = lib.sym<uint8_t (*)(void *)>("kxProbeAlive");
        freeComponent = lib.sym<void (*)(void *)>("kxProbeFree");
        newObject = lib.sym<void *(*)()>("kxProbeNewObject");
        invoke =
            lib.sym<void (*)(void *, KxStr, const KxVariant *, int32_t, uint8_t *, KxVariant *)>(
                "kxProbeInvoke");
        registerTypeDescription =
            lib.sym<void (*)(KxStr, const KxClassDescriptor *)>("kxProbeRegisterTypeDescription");
        sharedContext = lib.sym<uint8_t (*)()>("kxProbeSharedContext");
        property =
            lib.sym<void (*)(void *, const char *, KxStr, int32_t, KxVariant *)>("kxProbeProperty");
        setEventProperty = lib.sym<void (*)(void *, KxStr, KxMethod)>("kxProbeSetEventProperty");
    }

    // An unknown name makes the wrapper entry answer 0 and leave v as it was, so the test records
    // a failure, goes on and gets an empty variant.
    kxrb::Variant callWrapper(const char *name)
    {
        kxrb::Variant v;
        EXPECT_TRUE(wrapper(name, v.get())) << "probe knows no wrapper " << name;
        return v;
    }

    Library lib;
    PFN_kxDefineProc defineProc;
    PFN_kxFreeNotification freeNotification;
    uint8_t (*wrapper)(const char *, KxVariant *);
    void *(*getFakeOwner)(void *);
    int32_t (*fakeOwnerCount)();
    void *(*newComponent)(void *);
    uint8_t (*alive)(void *);
    void (*freeComponent)(void *);
    void *(*newObject)();
    void (*invoke)(void *, KxStr, const KxVariant *, int32_t, uint8_t *, KxVariant *);
    void (*registerTypeDescription)(KxStr, const KxClassDescriptor *);
    uint8_t (*sharedContext)();
    void (*property)(void *, const char *, KxStr, int32_t, KxVariant *);
    void (*setEventProperty)(void *, KxStr, KxMethod);
};

class ProbeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The resolver is one object for the whole process, so a mode or a procedure table set by
        // an earlier test would otherwise still be in force.
        Resolver::instance().reset();
        probe = std::make_unique<Probe>(probePath());
    }
    void TearDown() override
    {
        // The library goes first, so that a name it might ask for while unloading is wiped by the
        // reset that follows.
        probe.reset();
        Resolver::instance().reset();
    }
    // Registers the test resolver with the library.
    void useResolver() { probe->defineProc(&Resolver::callback); }

    std::unique_ptr<Probe> probe;
};

} // namespace testhost
