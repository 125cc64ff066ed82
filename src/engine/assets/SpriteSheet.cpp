/*
 * Turns a JSON table and its image into sprites that all share one texture. The table is located
 * first, since its folder decides where the image is read from. A bad table or a null texture ends
 * the load with an empty list, while a bad entry costs only that sprite.
 */
#include "SpriteSheet.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

std::vector<Sprite> SpriteSheet::Load(const std::string& path) {
    std::vector<Sprite> sprites;
    const std::string tablePath = Assets::Path(path + ".json");
    std::ifstream in(tablePath);
    if (!in) {
        Log::Error("Sprite sheet table missing: " + tablePath);
        return sprites;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches before any key is read.
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (table.is_discarded() || !table.contains("sprites") || !table["sprites"].is_object()) {
        Log::Error("Sprite sheet table unreadable: " + tablePath);
        return sprites;
    }
    // The image sits beside its table whichever asset folder the table came from.
    std::string dir = tablePath.substr(0, tablePath.find_last_of('/') + 1);
    // The first screen waits for its sheet; decoding it beside the rest of start-up hides most of it.
    std::shared_ptr<Texture> texture =
        Texture::LoadPngInBackground(dir + table.value("image", std::string()));
    if (!texture) return sprites;
    for (const auto& [name, e] : table["sprites"].items()) {
        // A missing key or wrong type throws from at() or get(). Catching inside the loop drops
        // that entry before it is pushed and lets the remaining ones load.
        try {
            Sprite s;
            s.name = name;
            s.texture = texture;
            s.rect = {e.at("x").get<float>(), e.at("y").get<float>(), e.at("w").get<float>(),
                      e.at("h").get<float>()};
            s.pivot = {e.at("pivot").at(0).get<float>(), e.at("pivot").at(1).get<float>()};
            const auto& b = e.at("border");
            s.border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                        b.at(3).get<float>()};
            sprites.push_back(std::move(s));
        } catch (const nlohmann::json::exception& ex) {
            Log::Error("Sprite " + name + " in " + tablePath + " is malformed: " + ex.what());
        }
    }
    return sprites;
}

}  // namespace engine
