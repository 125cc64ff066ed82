// Draws and synthesises every asset the game loads: note textures, sprite sheets with their
// tables and the sprite database, and one sound clip per sound the game plays.
// Usage: mintline_artgen OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "Art.h"
#include "Sounds.h"

namespace fs = std::filesystem;
using namespace art;

namespace {

// Gives both the PNG file name and the sprite name of a note, so the two stay equal. A look
// outside the three cases yields the bare id.
std::string NoteFile(const MoneyKind& k, NoteLook look) {
    switch (look) {
        case NoteLook::Colored:
            return k.id + "_colored";
        case NoteLook::Black:
            return k.id + "_black";
        case NoteLook::Bad:
            return k.id + "_bad";
    }
    return k.id;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when a write fails or a sprite name repeats, and 0 only once
// the stamp has been written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    for (const char* sub : {"notes", "sheets", "sounds"}) fs::create_directories(out / sub, ec);
    // The old stamp goes before any drawing and a new one is written as the very last step, so a
    // run that stops halfway doesn't end with a fresh stamp.
    fs::remove(out / "stamp", ec);

    bool ok = true;
    std::mutex okLock;
    // Called from the parallel tasks, hence the lock. The flag only ever goes from true to false,
    // so one failure is remembered while the other tasks carry on.
    auto check = [&](bool r) {
        if (r) return;
        std::lock_guard lock(okLock);
        ok = false;
    };

    // Stage 1: every picture and clip on its own, in parallel.
    const auto& kinds = MoneyKinds();
    const NoteLook looks[] = {NoteLook::Colored, NoteLook::Black, NoteLook::Bad};
    // Sized up front so that each task fills its own slot without a lock, and the order doesn't
    // depend on which task ends first. Kind 2 with the third look goes to slot 2 * 3 + 2 = 8.
    std::vector<SpriteArt> noteSprites(kinds.size() * 3);
    std::vector<std::vector<SpriteArt>> mechanicGroups(static_cast<size_t>(MechanicIconCount()));
    std::vector<std::vector<SpriteArt>> watermarks(kWatermarkDesigns);
    auto uiTasks = UiSpriteTasks();
    std::vector<std::vector<SpriteArt>> uiGroups(uiTasks.size());
    const auto& clips = SoundClips();

    std::vector<std::function<void()>> tasks;
    // The tasks run after these loops have ended, so k and l are captured by value; the shared
    // containers are captured by reference and must outlive RunParallel.
    for (size_t k = 0; k < kinds.size(); ++k)
        for (int l = 0; l < 3; ++l)
            tasks.push_back([&, k, l] {
                Image img = DrawNote(kinds[k], looks[l]);
                // The PNG is written first because the next statement moves the image into its
                // slot.
                check(WritePng(img, (out / "notes" / (NoteFile(kinds[k], looks[l]) + ".png")).string()));
                noteSprites[k * 3 + l] = {NoteFile(kinds[k], looks[l]), std::move(img), vec2(0.5f),
                                          vec4(0.0f)};
            });
    tasks.push_back([&] { check(WritePng(DrawNoteEdge(), (out / "notes" / "edge.png").string())); });
    for (size_t i = 0; i < mechanicGroups.size(); ++i)
        tasks.push_back([&, i] { mechanicGroups[i] = DrawMechanicIcon(int(i)); });
    for (int k = 0; k < kWatermarkDesigns; ++k)
        tasks.push_back([&, k] { watermarks[k] = DrawWatermarks(k); });
    for (size_t i = 0; i < uiTasks.size(); ++i) tasks.push_back([&, i] { uiGroups[i] = uiTasks[i](); });
    for (const SoundClip& clip : clips)
        tasks.push_back([&, &clip = clip] {
            check(WriteWav(Render(clip), (out / "sounds" / (clip.name + ".wav")).string()));
        });
    RunParallel(tasks);

    // Stage 2: pack the sheets.
    auto flatten = [](std::vector<std::vector<SpriteArt>>& groups) {
        // Moves the sprites out in group order, leaving the groups with emptied entries that must
        // not be used again.
        std::vector<SpriteArt> all;
        for (auto& g : groups)
            for (auto& s : g) all.push_back(std::move(s));
        return all;
    };
    std::vector<SpriteArt> ui = flatten(uiGroups), marks = flatten(watermarks),
                           mechanics = flatten(mechanicGroups);
    // Holds pointers, so no images are copied; the four vectors must stay alive and unchanged
    // until packing is done.
    const std::vector<std::pair<std::string, std::vector<SpriteArt>*>> sheetSources = {
        {"ui", &ui}, {"mechanics", &mechanics}, {"watermarks", &marks}, {"notes", &noteSprites}};

    nlohmann::json db;
    db["sprites"] = nlohmann::json::object();
    for (const auto& [sheet, sprites] : sheetSources)
        for (const SpriteArt& s : *sprites) {
            // Names share one table across the four sheets, so a repeat would silently replace the
            // earlier sprite's sheet. For example, "fligran_0" maps to "sheets/watermarks".
            if (db["sprites"].contains(s.name)) {
                std::fprintf(stderr, "artgen: sprite %s is drawn twice\n", s.name.c_str());
                return 1;
            }
            db["sprites"][s.name] = "sheets/" + sheet;
        }
    std::vector<Sheet> sheets(sheetSources.size());
    // Without this the second RunParallel would draw everything again and overwrite noteSprites
    // while it is being packed.
    tasks.clear();
    for (size_t i = 0; i < sheetSources.size(); ++i)
        tasks.push_back([&, i] {
            sheets[i] = Pack(sheetSources[i].first, *sheetSources[i].second);
            check(WriteSheet(sheets[i], (out / "sheets").string()));
        });
    RunParallel(tasks);
    check(WriteText((out / "ResourcesDb.json").string(), db.dump(1) + "\n"));

    nlohmann::json index = nlohmann::json::object();
    for (const SoundClip& clip : clips)
        index[clip.name] = {
            {"file", "sounds/" + clip.name + ".wav"}, {"value", clip.value}, {"loop", clip.loop}};
    check(WriteText((out / "sounds" / "sounds.json").string(), index.dump(1) + "\n"));

    // Read without the lock, as both parallel stages are over by now. The stamp's own result comes
    // after this test, so it goes straight into the exit code.
    if (!ok) return 1;
    std::size_t spriteCount = db["sprites"].size();
    return WriteText((out / "stamp").string(), std::to_string(spriteCount) + " sprites, " +
                                                   std::to_string(clips.size()) + " clips, " +
                                                   std::to_string(kinds.size()) + " note sets\n")
               ? 0
               : 1;
}
