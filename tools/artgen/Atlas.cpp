/*
 * Packs drawn sprites into sheets, writes a sheet as a PNG with a JSON table beside it, and runs
 * drawing tasks on several threads. Pack tries growing widths until the sprites fit, and
 * WriteSheet then copies the pixels to the chosen places. A Sheet keeps pointers to the sprites
 * given to Pack, so that vector must stay alive and unchanged until the sheet is written.
 */
#include "Atlas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace art {
namespace {
constexpr int kGutter = 2;

// Fills rows from left to right and opens a new one below when a sprite would cross the right
// edge. At width 256, two sprites of 100 by 50 land at x 2 and 104; a third would end past 256, so
// it starts a row at y 2 + 50 + 2 = 54. Fails only when a sprite is too wide; the caller checks
// the height.
bool TryPack(std::vector<PackedSprite>& out, const std::vector<const SpriteArt*>& order, int width,
             int& usedHeight) {
    out.clear();
    int x = kGutter, y = kGutter, shelf = 0;
    for (const SpriteArt* s : order) {
        if (s->image.width + 2 * kGutter > width) return false;
        if (x + s->image.width + kGutter > width) {
            x = kGutter;
            y += shelf + kGutter;
            shelf = 0;
        }
        out.push_back({s, x, y});
        x += s->image.width + kGutter;
        shelf = std::max(shelf, s->image.height);
    }
    usedHeight = y + shelf + kGutter;
    return true;
}

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

Sheet Pack(const std::string& name, const std::vector<SpriteArt>& sprites, int maxSize) {
    std::vector<const SpriteArt*> order;
    for (const SpriteArt& s : sprites) order.push_back(&s);
    // A row is as high as its tallest sprite, so similar heights together waste less space. The
    // stable sort keeps equal heights in input order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [](const SpriteArt* a, const SpriteArt* b) {
        return a->image.height > b->image.height;
    });
    Sheet sheet{name, 0, 0, {}};
    for (int width = 256; width <= maxSize; width *= 2) {
        int used = 0;
        if (!TryPack(sheet.sprites, order, width, used)) continue;
        int height = NextPow2(used);
        if (height > maxSize) continue;
        // Prefers a sheet no taller than it is wide: 300 used rows at width 256 round up to 512,
        // so width 512 is tried next.
        if (height <= width || width == maxSize) {
            sheet.width = width;
            sheet.height = height;
            return sheet;
        }
    }
    throw std::runtime_error("sprite sheet " + name + " does not fit in " + std::to_string(maxSize) +
                             " pixels");
}

bool WriteSheet(const Sheet& sheet, const std::string& dir) {
    Image image(sheet.width, sheet.height);
    nlohmann::ordered_json table;
    table["image"] = sheet.name + ".png";
    table["width"] = sheet.width;
    table["height"] = sheet.height;
    // Starting from an explicit object makes a sheet without sprites write {} and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    std::vector<const PackedSprite*> byName;
    for (const PackedSprite& p : sheet.sprites) {
        image.Blit(p.art->image, p.x, p.y);
        byName.push_back(&p);
    }
    std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->art->name < b->art->name; });
    for (const PackedSprite* p : byName) {
        const SpriteArt& s = *p->art;
        // Names must be unique, since a repeated one overwrites the earlier entry. The table
        // measures y from the bottom: a sprite 50 high at y 2 in a 128 high sheet gets 76.
        list[s.name] = {{"x", p->x},
                        {"y", sheet.height - p->y - s.image.height},
                        {"w", s.image.width},
                        {"h", s.image.height},
                        {"pivot", {s.pivot.x, s.pivot.y}},
                        {"border", {s.border.x, s.border.y, s.border.z, s.border.w}}};
    }
    table["sprites"] = std::move(list);
    return WritePng(image, dir + "/" + sheet.name + ".png") &&
           WriteText(dir + "/" + sheet.name + ".json", table.dump(1) + "\n");
}

bool WritePng(const Image& image, const std::string& path) {
    // stb's deflate is slow at its default effort and gains little over a lighter setting.
    stbi_write_png_compression_level = 5;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return bool(out);
}

// Workers draw indexes from one atomic counter, so no task runs twice, and the call returns after
// all have finished. Tasks must not throw, because an exception leaving a thread ends the program.
void RunParallel(const std::vector<std::function<void()>>& tasks) {
    std::atomic<size_t> next{0};
    // The core count may be reported as 0, which the clamp raises to 1. ARTGEN_THREADS overrides
    // it, and text that is not a number also becomes 1.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    if (const char* t = std::getenv("ARTGEN_THREADS")) n = std::clamp(unsigned(std::atoi(t)), 1u, 64u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < tasks.size(); i = next++) {
                auto t0 = std::chrono::steady_clock::now();
                tasks[i]();
                if (std::getenv("ARTGEN_TIMING"))
                    std::fprintf(
                        stderr, "task %zu: %.0f ms\n", i,
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                            .count());
            }
        });
    for (std::thread& th : pool) th.join();
}

}  // namespace art
