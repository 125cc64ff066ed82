#pragma once
#include <memory>

namespace sdk {

/// Made by each desktop implementation's source file, so the slot never names a concrete class.
template <typename I>
std::shared_ptr<I> MakeDesktopService();

/// The one implementation of an SDK interface the game talks to: the desktop stand-in unless
/// the launcher or a test installs another (a test double, a real SDK adapter).
template <typename I>
class Service {
public:
    static I& Get() {
        auto& p = Slot();
        if (!p) p = MakeDesktopService<I>();
        return *p;
    }
    /// The implementation itself, for a wrapper that forwards to it.
    static std::shared_ptr<I> Shared() {
        Get();
        return Slot();
    }
    static void Set(std::shared_ptr<I> impl) { Slot() = std::move(impl); }
    /// Back to the desktop stand-in, made afresh at the next Get.
    static void Reset() { Slot().reset(); }

private:
    static std::shared_ptr<I>& Slot() {
        static std::shared_ptr<I> p;
        return p;
    }
};

}  // namespace sdk
