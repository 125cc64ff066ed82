#pragma once
// Call sites of a thread's allocations: while armed, every counted allocation stores a short
// return-address stack into a fixed buffer (no allocation of its own inside the allocator); the
// owner keeps a frame's stacks or drops them once it knows what kind of frame it was, and prints
// the kept ones grouped by call stack at the end, named through addr2line (or the dynamic symbol
// table when addr2line is missing). Include after AllocationCounter.h.
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "AllocationCounter.h"

namespace bench {

class AllocationTrace {
public:
    static constexpr int kDepth = 16;  // return addresses kept per allocation
    // Only the recorder: how many frames the counter and the allocator's entry take depends on
    // what the compiler inlined, so those are dropped by name when the stacks are printed.
    static constexpr int kSkip = 1;
    static constexpr int kPerFrame = 256;

    // Arms the calling thread; the unwinder loads its library on its first use, so that happens here.
    void Arm() {
        void* warmUp[4];
        backtrace(warmUp, 4);
        s_self = this;
        t_onAllocation = &OnAllocation;
    }
    void Disarm() {
        t_onAllocation = nullptr;
        s_self = nullptr;
    }
    // Only allocations inside an open window are recorded (the frame itself, not the loop around it).
    void Open(bool open) { open_ = open; }
    // Someone else's work on this thread inside the window (the bot's) is not recorded either.
    void Pause(bool paused) { paused_ = paused; }

    // Ends a frame: its stacks are kept under `label` or dropped.
    void EndFrame(bool keep, const std::string& label) {
        if (keep && (used_ > 0 || overflow_ > 0)) {
            t_onAllocation = nullptr;  // the bookkeeping's own allocations are nobody's frame's
            for (int i = 0; i < used_; ++i) {
                Key key{label, std::vector<void*>(stacks_[i].pcs, stacks_[i].pcs + stacks_[i].depth)};
                Site& site = sites_[key];
                ++site.count;
                if (site.lastFrame != frame_) {
                    site.lastFrame = frame_;
                    ++site.frames;
                }
            }
            lost_ += overflow_;
            t_onAllocation = &OnAllocation;
        }
        used_ = 0;
        overflow_ = 0;
        ++frame_;
    }

    // Prints every stack kept, largest count first, each cut after the frame named `stopAt`.
    void Print(std::FILE* out, const std::string& stopAt) {
        Disarm();
        std::vector<std::pair<const Key*, const Site*>> order;
        for (auto& [k, s] : sites_) order.emplace_back(&k, &s);
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) {
            return a.second->count != b.second->count ? a.second->count > b.second->count
                                                      : *a.first < *b.first;
        });
        std::unordered_map<void*, std::string> names = Symbolize(order);
        std::fprintf(out, "\nallocation call sites in warm frames (%zu stacks%s)\n", order.size(),
                     lost_ ? ", some frames overflowed the buffer" : "");
        for (auto& [key, site] : order) {
            std::fprintf(out, "%6llu allocations in %llu frames, %s\n",
                         static_cast<unsigned long long>(site->count),
                         static_cast<unsigned long long>(site->frames), key->label.c_str());
            bool caller = false;
            for (void* pc : key->pcs) {
                auto it = names.find(pc);
                const std::string& name = it != names.end() ? it->second : kUnknown;
                if (!caller && IsAllocatorEntry(name)) continue;
                caller = true;
                std::fprintf(out, "        %s\n", name.c_str());
                if (name.rfind(stopAt, 0) == 0) break;  // the loop below a frame is the same for all
            }
        }
    }

private:
    static inline const std::string kUnknown = "?";

    // The counter's replacements and the library's own entry points, above the real caller.
    static bool IsAllocatorEntry(const std::string& name) {
        static const char* const kEntries[] = {"malloc",         "calloc",   "realloc", "aligned_alloc",
                                               "posix_memalign", "memalign", "valloc",  "operator new",
                                               "__libc_",        "bench::",  "_Znwm",   "_Znam"};
        for (const char* entry : kEntries)
            if (name.rfind(entry, 0) == 0) return true;
        return false;
    }

    // The standard library's spelled-out names make a stack unreadable.
    static std::string Shorten(std::string s) {
        static const std::pair<const char*, const char*> kNames[] = {
            {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
             "std::string"},
            {"std::__cxx11::", "std::"},
        };
        for (auto& [from, to] : kNames)
            for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at))
                s.replace(at, std::strlen(from), to);
        return s;
    }

    struct Stack {
        void* pcs[kDepth];
        int depth;
    };
    struct Key {
        std::string label;
        std::vector<void*> pcs;
        bool operator<(const Key& o) const { return label != o.label ? label < o.label : pcs < o.pcs; }
    };
    struct Site {
        uint64_t count = 0, frames = 0;
        int64_t lastFrame = -1;
    };

    static void OnAllocation() {
        AllocationTrace* self = s_self;
        if (!self || self->inside_ || !self->open_ || self->paused_) return;
        self->inside_ = true;
        if (self->used_ < kPerFrame) {
            void* raw[kDepth + kSkip];
            int n = backtrace(raw, kDepth + kSkip);
            Stack& s = self->stacks_[self->used_++];
            s.depth = std::max(0, n - kSkip);
            std::memcpy(s.pcs, raw + kSkip, sizeof(void*) * static_cast<size_t>(s.depth));
        } else {
            ++self->overflow_;
        }
        self->inside_ = false;
    }

    // One addr2line call per loaded object, each address given as its offset in that object; a
    // return address points after its call, so one byte back names the call's own line.
    static std::unordered_map<void*, std::string> Symbolize(
        const std::vector<std::pair<const Key*, const Site*>>& order) {
        std::unordered_map<void*, std::string> names;
        std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byObject;
        for (auto& [key, site] : order)
            for (void* pc : key->pcs) {
                if (names.count(pc)) continue;
                Dl_info info{};
                const bool found = dladdr(pc, &info) && info.dli_fname;
                names.emplace(pc, Shorten(found && info.dli_sname ? info.dli_sname : "?"));
                if (found) {
                    uintptr_t off =
                        reinterpret_cast<uintptr_t>(pc) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
                    byObject[info.dli_fname].emplace_back(pc, off);
                }
            }
        for (auto& [object, pcs] : byObject) {
            // The program itself may be listed by a bare name.
            const char* path = object.find('/') == std::string::npos ? "/proc/self/exe" : object.c_str();
            std::string cmd = "addr2line -C -f -p -e '";
            cmd.append(path).append("'");
            for (auto& [pc, off] : pcs) {
                char hex[32];
                std::snprintf(hex, sizeof hex, " 0x%llx", static_cast<unsigned long long>(off));
                cmd += hex;
            }
            cmd += " 2>/dev/null";
            std::FILE* p = popen(cmd.c_str(), "r");
            if (!p) continue;
            char line[4096];
            size_t i = 0;
            while (i < pcs.size() && std::fgets(line, sizeof line, p)) {
                std::string text(line);
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
                if (text.rfind(" (inlined by)", 0) == 0) continue;  // -i is off; kept for safety
                if (!text.empty() && text.rfind("??", 0) != 0) names[pcs[i].first] = Shorten(text);
                ++i;
            }
            pclose(p);
        }
        return names;
    }

    static inline AllocationTrace* s_self = nullptr;
    Stack stacks_[kPerFrame]{};
    int used_ = 0;
    uint64_t overflow_ = 0, lost_ = 0;
    int64_t frame_ = 0;
    bool inside_ = false, open_ = false, paused_ = false;
    std::map<Key, Site> sites_;
};

}  // namespace bench
