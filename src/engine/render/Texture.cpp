#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"

namespace engine {

Texture::~Texture() { GpuResources::Release(GpuResources::Kind::Texture, gpuHandle, gpuContext); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    auto t = std::make_shared<Texture>();
    t->_name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // rows bottom-up, matching the GL convention and Sprite::rect
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Cannot load texture " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(pixels), path);
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255}, "White");
    return white;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Texture " + _name + ": pixel buffer does not match its size");
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_revision;
}

glm::vec4 Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace engine
