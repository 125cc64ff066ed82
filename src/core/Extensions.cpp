/*
 * Text formatting, letter case and transform-tree helpers. The text functions return new strings
 * and leave their input alone.
 */
#include "core/Extensions.h"

#include <deque>

namespace Helpers::Utils {

// One pass over the pattern: doubled braces become single ones, and {n} is replaced by args[n].
// Inserted arguments are not scanned again, so braces inside them stay as they are.
std::string Extensions::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t close = pattern.find('}', i);
            // With no closing brace the rest of the pattern is copied as it stands.
            if (close == std::string_view::npos) {
                out += pattern.substr(i);
                break;
            }
            std::string_view inner = pattern.substr(i + 1, close - i - 1);
            size_t index = 0;
            bool ok = !inner.empty();
            for (char d : inner) {
                if (d < '0' || d > '9') {
                    ok = false;
                    break;
                }
                index = index * 10 + static_cast<size_t>(d - '0');
            }
            // An unknown placeholder stays as written rather than throwing mid-game.
            if (ok && index < args.size())
                out += args[index];
            else
                out += pattern.substr(i, close - i + 1);
            // Jumps to the closing brace; the loop's own increment then steps past it.
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

// Changes only A to Z, so the result does not depend on the locale and other bytes pass through.
std::string Extensions::ToLowerUS(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Extensions::ToUpperUS(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The queue visits the tree level by level, so the match nearest to the parent wins, and among
// equals the first one queued.
engine::Transform* Extensions::FindDeepChild(engine::Transform& parent, std::string_view name) {
    std::deque<engine::Transform*> queue{&parent};
    while (!queue.empty()) {
        engine::Transform* t = queue.front();
        queue.pop_front();
        if (t->gameObject().name() == name) return t;
        for (engine::Transform* child : t->children()) queue.push_back(child);
    }
    return nullptr;
}

void Extensions::DestroyChildren(engine::Transform& t) {
    // Looping over the live child list relies on Destroy being deferred; removing children at once
    // would change the list during the loop.
    for (engine::Transform* child : t.children()) engine::Destroy(&child->gameObject());
}

}  // namespace Helpers::Utils
