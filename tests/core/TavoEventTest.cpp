#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventExtensionMethods.h"
#include "core/TavoEvent.h"

using Helpers::Utils::TavoEvents::TavoEvent;

namespace {
struct Listener {
    int calls = 0;
    void OnEvent() { ++calls; }
};
}  // namespace

TEST(TavoEventTest, PlusAddsEveryTimeSubscribeOnceAddsOnce) {
    TavoEvent<> ev;
    Listener a, b;
    auto ha = TavoEvent<>::Handler::Bind(&a, &Listener::OnEvent);
    ev += ha;
    ev += ha;
    ev.SubscribeOnce += TavoEvent<>::Handler::Bind(&b, &Listener::OnEvent);
    ev.SubscribeOnce += TavoEvent<>::Handler::Bind(&b, &Listener::OnEvent);
    ev.SafeInvoke();
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);

    ev -= ha;  // removes one of the two
    ev.SafeInvoke();
    EXPECT_EQ(a.calls, 3);
}

TEST(TavoEventTest, InvokeOnceRunsOnTheNextInvocationOnlyAndAfterPersistentHandlers) {
    TavoEvent<int> ev;
    std::vector<std::string> order;
    TavoEvent<int>::Handler once = [&](int v) { order.push_back("once" + std::to_string(v)); };
    ev.InvokeOnce += once;
    ev.InvokeOnce += once;  // still once
    ev += [&](int v) { order.push_back("always" + std::to_string(v)); };
    ev.SafeInvoke(1);
    ev.SafeInvoke(2);
    EXPECT_EQ(order, (std::vector<std::string>{"always1", "once1", "always2"}));
}

TEST(TavoEventTest, MinusAlsoCancelsAPendingOneShot) {
    TavoEvent<> ev;
    int calls = 0;
    TavoEvent<>::Handler h = [&] { ++calls; };
    ev.InvokeOnce += h;
    ev -= h;
    ev.SafeInvoke();
    EXPECT_EQ(calls, 0);
}

TEST(TavoEventTest, HandlersChangedDuringInvocationApplyFromTheNextOne) {
    engine::Multicast<> callback;
    int second = 0;
    engine::Delegate<> late = [&] { ++second; };
    callback += [&] { callback += late; };
    Helpers::Utils::SafeInvoke(callback);
    EXPECT_EQ(second, 0);
    Helpers::Utils::SafeInvoke(callback);
    EXPECT_EQ(second, 1);

    // A handler that removes itself mid-invocation still lets the rest of this one run, and
    // is gone from the next.
    engine::Multicast<> selfRemoving;
    int once = 0, after = 0;
    engine::Delegate<> removeMe;
    removeMe = [&] {
        ++once;
        selfRemoving -= removeMe;
    };
    selfRemoving += removeMe;
    selfRemoving += [&] { ++after; };
    Helpers::Utils::SafeInvoke(selfRemoving);
    Helpers::Utils::SafeInvoke(selfRemoving);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(after, 2);

    engine::Multicast<int> empty;
    Helpers::Utils::SafeInvoke(empty, 3);  // nothing bound: nothing happens
}

TEST(TavoEventTest, AListChangedInPlaceNeverChangesACopyOrARunningInvocation) {
    // A lone one-shot removing itself mid-invocation: it runs once, and the list is empty after.
    engine::Multicast<> oneShot;
    int shots = 0;
    engine::Delegate<> shot;
    shot = [&] {
        ++shots;
        oneShot -= shot;
        oneShot += [&] { shots += 10; };  // added mid-invocation: from the next one
    };
    oneShot += shot;
    oneShot.Invoke();
    EXPECT_EQ(shots, 1);
    oneShot.Invoke();
    EXPECT_EQ(shots, 11);

    // A copy shares the handlers until either side changes; neither then sees the other's change.
    engine::Multicast<> original;
    int a = 0, b = 0;
    engine::Delegate<> first = [&] { ++a; };
    original += first;
    engine::Multicast<> copy = original;
    original += [&] { ++b; };
    copy -= first;
    copy.Invoke();
    EXPECT_EQ(a + b, 0);
    original.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}
