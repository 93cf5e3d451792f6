#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"

namespace {

class IShape : public virtual IInterface {
public:
    virtual int Sides() const = 0;
};
class INamed : public virtual IInterface {
public:
    virtual const char* Name() const = 0;
};
class IColoured : public virtual IInterface {
public:
    virtual int Colour() const = 0;
};

class TSquare final : public TInterfacedObject, public IShape, public INamed {
public:
    int Sides() const override { return 4; }
    const char* Name() const override { return "square"; }
};

class TPaintedTriangle final : public TInterfacedObject, public IColoured, public INamed, public IShape {
public:
    int Sides() const override { return 3; }
    const char* Name() const override { return "triangle"; }
    int Colour() const override { return 7; }
};

class TCircle final : public TInterfacedObject, public IShape {
public:
    int Sides() const override { return 0; }
};

// Objects of several layouts, cast again and again in mixed order: every answer
// is dynamic_cast's, from the first cast of a kind (which fills the cache) on.
TEST(FastCast, AnswersAsDynamicCastForEveryLayoutAndRepeat)
{
    TSquare square;
    TPaintedTriangle triangle;
    TCircle circle;
    const std::vector<IShape*> shapes = {&square, &triangle, &circle, &triangle, &square, &circle};
    for (int round = 0; round < 3; ++round)
        for (IShape* shape : shapes) {
            EXPECT_EQ(FastCast<INamed>(shape), dynamic_cast<INamed*>(shape));
            EXPECT_EQ(FastCast<IColoured>(shape), dynamic_cast<IColoured*>(shape));
            EXPECT_EQ(FastCast<const IShape>(static_cast<const IInterface*>(shape)), shape);
        }
    EXPECT_STREQ(FastCast<INamed>(static_cast<IShape*>(&triangle))->Name(), "triangle");
    EXPECT_EQ(FastCast<IColoured>(static_cast<IShape*>(&triangle))->Colour(), 7);
    EXPECT_EQ(FastCast<IColoured>(static_cast<IShape*>(&square)), nullptr);
    EXPECT_EQ(FastCast<INamed>(static_cast<IShape*>(nullptr)), nullptr);
}

// Many more layouts than the cache has slots, cast in turns that fill, evict
// and find slots again: every answer is dynamic_cast's.
template <int N>
class TKind final : public TInterfacedObject, public IShape, public INamed {
public:
    int Sides() const override { return N; }
    const char* Name() const override { return "kind"; }
};

template <std::size_t... N>
std::vector<Ref<IShape>> ManyKinds(std::index_sequence<N...>)
{
    return {Ref<IShape>(new TKind<static_cast<int>(N)>())...};
}

TEST(FastCast, AnswersAsDynamicCastForMoreLayoutsThanSlots)
{
    const std::vector<Ref<IShape>> kinds = ManyKinds(std::make_index_sequence<300>());
    TPaintedTriangle triangle;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // Strides 1 and 7 through the kinds, the triangle (another target place) in between.
            for (IShape* shape :
                 {kinds[i].get(), kinds[(i * 7) % kinds.size()].get(), static_cast<IShape*>(&triangle)}) {
                ASSERT_EQ(FastCast<INamed>(shape), dynamic_cast<INamed*>(shape));
                ASSERT_EQ(FastCast<IColoured>(shape), dynamic_cast<IColoured*>(shape));
            }
        }
}

// The same object reached through two of its interfaces: the source place is
// part of what is remembered.
TEST(FastCast, TheSourceInterfaceIsPartOfTheKey)
{
    TPaintedTriangle triangle;
    IShape* asShape = &triangle;
    INamed* asNamed = &triangle;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FastCast<IColoured>(static_cast<IInterface*>(asShape)), static_cast<IColoured*>(&triangle));
        EXPECT_EQ(FastCast<IColoured>(static_cast<IInterface*>(asNamed)), static_cast<IColoured*>(&triangle));
        EXPECT_EQ(FastCast<IShape>(asNamed), asShape);
        EXPECT_EQ(FastCast<INamed>(asShape), asNamed);
    }
}

// A cast of the object being built, made in a base's constructor: the base's
// virtual bases lie where the class being built puts them, which differs
// between two classes with the same base. Each answer is dynamic_cast's.
class IFirst : public virtual IInterface {
public:
    virtual int First() const = 0;
};
class ISecond : public virtual IInterface {
public:
    virtual int Second() const = 0;
};
class IBetween : public virtual IInterface {
public:
    virtual int Between() const = 0;
};

class TBuiltBase : public TInterfacedObject, public virtual IFirst, public virtual ISecond {
public:
    TBuiltBase()
    {
        IFirst* first = this;
        seenInConstructor = FastCast<ISecond>(first);
        expectedInConstructor = dynamic_cast<ISecond*>(first);
    }
    int First() const override { return 1; }
    int Second() const override { return 2; }

    ISecond* seenInConstructor = nullptr;
    ISecond* expectedInConstructor = nullptr;
};

class TBuiltPlain final : public TBuiltBase {};

// The extra virtual base comes between the two of the base in this layout.
class TBuiltWithBetween final : public virtual IFirst, public virtual IBetween, public TBuiltBase {
public:
    int Between() const override { return 3; }
};

TEST(FastCast, CastsOfAnObjectBeingBuiltAnswerForTheClassBeingBuilt)
{
    for (int round = 0; round < 2; ++round) {
        TBuiltPlain plain;
        TBuiltWithBetween withBetween;
        EXPECT_EQ(plain.seenInConstructor, plain.expectedInConstructor);
        EXPECT_EQ(withBetween.seenInConstructor, withBetween.expectedInConstructor);
        EXPECT_EQ(withBetween.seenInConstructor, static_cast<ISecond*>(&withBetween));
        EXPECT_EQ(FastCast<ISecond>(static_cast<IFirst*>(&withBetween)), static_cast<ISecond*>(&withBetween));
    }
}

// Threads, some at once and some after others have ended, each with tables of
// its own, made at its first cast and freed at its end (the leak check of the
// sanitizer build sees those that are not).
TEST(FastCast, EachThreadAnswersWithTablesOfItsOwn)
{
    const std::vector<Ref<IShape>> kinds = ManyKinds(std::make_index_sequence<40>());
    TPaintedTriangle triangle;
    const auto castAll = [&](bool* same) {
        for (int round = 0; round < 2; ++round) {
            for (const Ref<IShape>& kind : kinds)
                *same = *same && FastCast<INamed>(kind.get()) == dynamic_cast<INamed*>(kind.get()) &&
                        FastCast<IColoured>(kind.get()) == nullptr;
            *same = *same && FastCast<IColoured>(static_cast<IShape*>(&triangle)) == &triangle;
        }
    };
    for (int batch = 0; batch < 3; ++batch) {
        bool same[4] = {true, true, true, true};
        std::vector<std::thread> threads;
        for (bool& one : same)
            threads.emplace_back(castAll, &one);
        for (std::thread& thread : threads)
            thread.join();
        for (bool one : same)
            EXPECT_TRUE(one);
    }
    bool same = true;
    castAll(&same);
    EXPECT_TRUE(same);
}

// An object of the thread's own, made before its first cast, casts when the thread ends, after the
// thread's tables are freed: answered as dynamic_cast, with no table made that nothing would free
// (the sanitizer build's leak check).
struct TCastAtThreadEnd {
    IShape* shape = nullptr;
    bool* same = nullptr;
    ~TCastAtThreadEnd()
    {
        if (shape)
            *same = FastCast<INamed>(shape) == dynamic_cast<INamed*>(shape) && FastCast<IColoured>(shape) == nullptr;
    }
};

TEST(FastCast, ACastAfterTheThreadsTablesAreFreedAnswersWithoutOne)
{
    TSquare square;
    bool same = false;
    std::thread([&] {
        thread_local TCastAtThreadEnd atEnd;
        atEnd.shape = &square;
        atEnd.same = &same;
        EXPECT_NE(FastCast<INamed>(static_cast<IShape*>(&square)), nullptr);
    }).join();
    EXPECT_TRUE(same);
}

}  // namespace
