/*
 * Checks engine::InlineFunction, a callable that keeps its capture in a buffer of fixed size. The
 * static assertions settle at compile time which captures fit; the tests then count live captures
 * through moves, assignment and destruction, and check that empty callables give an empty
 * function.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Delegate.h"

using engine::InlineFunction;

namespace {
// Counts live copies of a capture, so ownership shows in the numbers.
struct Tracked {
    int* live;
    explicit Tracked(int* l) : live(l) { ++*live; }
    Tracked(const Tracked& o) : live(o.live) { ++*live; }
    // A move counts up like a copy, because the source object is still alive until its own
    // destructor runs. The total stays level only when the source is destroyed too.
    Tracked(Tracked&& o) noexcept : live(o.live) { ++*live; }
    ~Tracked() { --*live; }
};

using Small = InlineFunction<void(), 16>;
auto small = [a = 1, b = 2] { (void)(a + b); };
// Seventeen bytes are one more than the 16-byte buffer of Small holds.
auto big = [a = std::array<char, 17>{}] { (void)a; };
// Its move constructor is not noexcept, and that alone makes Fits refuse it: the type has no data
// and would fit by size.
struct ThrowingMove {
    ThrowingMove() = default;
    ThrowingMove(ThrowingMove&&) {}
    void operator()() {}
};
static_assert(Small::Fits<decltype(small)>);
static_assert(!Small::Fits<decltype(big)>, "a capture over the buffer is refused");
static_assert(!Small::Fits<ThrowingMove>, "a capture that may throw while moved is refused");
static_assert(InlineFunction<void(), 48>::Fits<std::function<void()>>);
}  // namespace

TEST(InlineFunctionTest, OwnsMovesAndDestroysItsCapture) {
    int live = 0, calls = 0;
    {
        InlineFunction<void()> f = [t = Tracked(&live), &calls] {
            (void)t;
            ++calls;
        };
        EXPECT_EQ(live, 1);
        InlineFunction<void()> g = std::move(f);
        EXPECT_EQ(live, 1) << "a move hands the capture over, it does not copy it";
        EXPECT_FALSE(f);
        ASSERT_TRUE(g);
        g();
        EXPECT_EQ(calls, 1);

        InlineFunction<void()> h = [t = Tracked(&live)] { (void)t; };
        EXPECT_EQ(live, 2);
        h = std::move(g);  // the old capture goes, the moved one stays
        EXPECT_EQ(live, 1);
        h();
        EXPECT_EQ(calls, 2);
        h = nullptr;
        EXPECT_EQ(live, 0);
        EXPECT_FALSE(h);

        InlineFunction<void()> k = [t = Tracked(&live)] { (void)t; };
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0) << "the destructor ends the capture";
}

TEST(InlineFunctionTest, PassesArgumentsAndResultsAndTreatsEmptyCallablesAsEmpty) {
    InlineFunction<int(int, const std::string&)> add = [base = 40](int x, const std::string& s) {
        return base + x + static_cast<int>(s.size());
    };
    EXPECT_EQ(add(1, "a"), 42);

    // Wrapped as it is, an empty std::function would look callable and throw
    // std::bad_function_call when called.
    InlineFunction<void()> fromEmpty = std::function<void()>{};
    EXPECT_FALSE(fromEmpty);
    void (*none)() = nullptr;
    InlineFunction<void()> fromNull = none;
    EXPECT_FALSE(fromNull);
    InlineFunction<void()> fromNullptr = nullptr;
    EXPECT_FALSE(fromNullptr);

    int calls = 0;
    std::function<void()> wrapped = [&calls] { ++calls; };
    InlineFunction<void()> fromFunction = wrapped;
    fromFunction();
    EXPECT_EQ(calls, 1);
}
