// The counting shared by the platform's and the engine's objects, and the release of a
// held reference together with its pointer.
#include "platform/reference_counted.h"

#include <gtest/gtest.h>

namespace {

int destroyed = 0;

class Counted : public platform::ReferenceCounted<Counted> {
public:
    static Counted* make() { return new Counted(); }

private:
    friend class platform::ReferenceCounted<Counted>;
    Counted() = default;
    ~Counted() { ++destroyed; }
};

TEST(References, TheObjectGoesWithItsLastReferenceAndNotBefore) {
    destroyed = 0;
    Counted* object = Counted::make();
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->AddRef(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(References, ReleaseAndClearDropsTheHeldReferenceOnceAndNullsThePointer) {
    destroyed = 0;
    Counted* kept = Counted::make();
    Counted* held = kept;
    kept->AddRef();
    platform::releaseAndClear(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(destroyed, 0);
    platform::releaseAndClear(held); // nothing held any more: nothing is dropped
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kept->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
