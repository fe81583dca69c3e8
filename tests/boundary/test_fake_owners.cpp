// Ownership of library objects by host objects through fake owners.
#include <gtest/gtest.h>

#include "ProbeFixture.h"

using namespace testhost;

TEST_F(ProbeTest, SameHostObjectGetsOneFakeOwnerAndNullStaysNull)
{
    HostDataset hostForm;
    void *a = probe->getFakeOwner(&hostForm);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(probe->getFakeOwner(&hostForm), a);
    EXPECT_EQ(probe->fakeOwnerCount(), 1);
    EXPECT_EQ(probe->getFakeOwner(nullptr), nullptr);
    EXPECT_EQ(probe->fakeOwnerCount(), 1);
}

TEST_F(ProbeTest, LibraryComponentOwnsDirectly)
{
    void *report = probe->newComponent(nullptr);
    EXPECT_EQ(probe->getFakeOwner(report), report);
    EXPECT_EQ(probe->fakeOwnerCount(), 0);
    probe->freeComponent(report);
}

TEST_F(ProbeTest, FreeNotificationDestroysEverythingTheFakeOwnerOwns)
{
    HostDataset hostForm;
    void *owner = probe->getFakeOwner(&hostForm);
    void *report = probe->newComponent(owner);
    void *designer = probe->newComponent(owner);
    void *ownedByReport = probe->newComponent(report);
    ASSERT_TRUE(probe->alive(report) && probe->alive(designer) && probe->alive(ownedByReport));

    probe->freeNotification(&hostForm);
    EXPECT_FALSE(probe->alive(report));
    EXPECT_FALSE(probe->alive(designer));
    EXPECT_FALSE(probe->alive(ownedByReport));
    EXPECT_EQ(probe->fakeOwnerCount(), 0);

    probe->freeNotification(&hostForm); // second time: nothing
    EXPECT_EQ(probe->fakeOwnerCount(), 0);

    // The same address used again (a new host object) gets a fresh fake owner.
    void *fresh = probe->getFakeOwner(&hostForm);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(probe->fakeOwnerCount(), 1);
}

TEST_F(ProbeTest, DestroyingAFakeOwnerDirectlyRemovesItsEntry)
{
    HostDataset hostForm;
    void *owner = probe->getFakeOwner(&hostForm);
    void *child = probe->newComponent(owner);
    probe->freeComponent(owner);
    EXPECT_EQ(probe->fakeOwnerCount(), 0);
    EXPECT_FALSE(probe->alive(child));
    probe->freeNotification(&hostForm); // no entry left: nothing happens
}

TEST_F(ProbeTest, FreeNotificationForUnknownReferenceDoesNothing)
{
    HostDataset a, b;
    void *owner = probe->getFakeOwner(&a);
    void *child = probe->newComponent(owner);
    probe->freeNotification(&b);
    probe->freeNotification(nullptr);
    EXPECT_TRUE(probe->alive(child));
    EXPECT_EQ(probe->fakeOwnerCount(), 1);
}

// Unloading with live fake owners: the dictionary goes first, then the application object
// frees the fake owners and what they own. Run under AddressSanitizer this must be clean;
// the shared allocator must get back every block the library took.
TEST_F(ProbeTest, UnloadWithLiveFakeOwnersIsClean)
{
    probe.reset(); // the baseline is taken without the library: loading it allocates too
    int64_t before = liveAllocations();
    probe = std::make_unique<Probe>(probePath());
    HostDataset a, b;
    for (HostDataset *h : {&a, &b}) {
        void *owner = probe->getFakeOwner(h);
        probe->newComponent(probe->newComponent(owner));
    }
    EXPECT_EQ(probe->fakeOwnerCount(), 2);
    probe.reset(); // dlclose
    EXPECT_EQ(liveAllocations(), before);
    probe = std::make_unique<Probe>(probePath());
    EXPECT_EQ(probe->fakeOwnerCount(), 0);
}
