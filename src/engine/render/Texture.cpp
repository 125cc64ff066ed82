/*
 * Loads PNGs or takes raw RGBA bytes, holds them for upload and records which rows changed. A load
 * reads the size from the header first; the pixels come at once, from a worker, or when pixels()
 * is first called, and Adopt() makes a late decode fit that size. In-place edits fetch the pixels,
 * forget the source file and raise the revision. A backend then asks TakeChangedRows() what to
 * upload, and may drop the CPU copy afterwards.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"

namespace engine {

Texture::~Texture() {
    GpuResources::Release(GpuResources::Kind::Texture, gpuHandle, gpuContext);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
    auto t = std::make_shared<Texture>();
    t->_name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

namespace {

std::atomic<bool> g_decodeAhead{true};

/// Rows bottom-up, matching the GL convention and Sprite::rect; empty when the file does not
/// decode to `size` bytes.
std::vector<uint8_t> DecodePng(const std::string& path, size_t size) {
    // The per-thread flag: decodes run on workers as well as on the main thread.
    stbi_set_flip_vertically_on_load_thread(1);
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, so the byte count can be checked as w * h * 4.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    std::vector<uint8_t> pixels;
    if (data && static_cast<size_t>(w) * h * 4 == size) pixels.assign(data, data + size);
    stbi_image_free(data);
    return pixels;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
        Log::Error("Cannot load texture " + path + ": " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->_name = path;
    t->_source = path;
    t->_width = w;
    t->_height = h;
    // With nothing to upload to, the pixels wait until something reads them.
    if (g_decodeAhead.load(std::memory_order_relaxed)) {
        t->_pixels = DecodePng(path, static_cast<size_t>(w) * h * 4);
        if (t->_pixels.empty()) {
            Log::Error("Cannot load texture " + path + ": " +
                       (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
            return nullptr;
        }
    }
    return t;
}

std::shared_ptr<Texture> Texture::LoadPngInBackground(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
        Log::Error("Cannot load texture " + path + ": " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->_name = path;
    t->_source = path;
    t->_width = w;
    t->_height = h;
#ifndef __EMSCRIPTEN__
    // With nothing to upload to, a sheet decoded now is only memory held for nothing (a page
    // has no workers either: there pixels() decodes when first asked).
    if (g_decodeAhead.load(std::memory_order_relaxed))
        t->_pending = std::async(std::launch::async, [path, size = static_cast<size_t>(w) * h * 4] {
            // The worker has its own copies of the path and size and does not touch the texture,
            // so they share nothing until the result is collected.
            return DecodePng(path, size);
        });
#endif
    return t;
}

void Texture::SetDecodeAhead(bool ahead) {
    g_decodeAhead.store(ahead, std::memory_order_relaxed);
}

bool Texture::decodeAhead() {
    return g_decodeAhead.load(std::memory_order_relaxed);
}

void Texture::Adopt(std::vector<uint8_t> decoded) const {
    // A 64x32 texture needs 8192 bytes. A failed decode arrives empty and becomes that many zeros,
    // so pixels() does not go back to the file on each call.
    if (decoded.size() != static_cast<size_t>(_width) * _height * 4) {
        // Keep the size promised by the header so sprites stay valid; they draw transparent.
        Log::Error("Cannot decode texture " + _name);
        decoded.assign(static_cast<size_t>(_width) * _height * 4, 0);
    }
    _pixels = std::move(decoded);
}

void Texture::CollectDecode() const {
    Adopt(_pending.get());
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (_pending.valid())
        CollectDecode();
    else if (_pixels.empty() && !_source.empty() && _width > 0 && _height > 0)
        Adopt(DecodePng(_source, static_cast<size_t>(_width) * _height * 4));
    return _pixels;
}

void Texture::ReleasePixelsAfterUpload() const {
    if (_source.empty() || _pending.valid()) return;
    // Swapping with an empty vector gives the memory back, which clear() would not. References
    // taken from pixels() then see an empty vector.
    std::vector<uint8_t>().swap(_pixels);
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255}, "White");
    return white;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A mismatch leaves the old pixels, size and revision as they were.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Texture " + _name + ": pixel buffer does not match its size");
        return;
    }
    if (_pending.valid()) _pending.wait();  // superseded, but the worker must finish first
    _pending = {};
    _source.clear();
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _rowsSince = 0;
    ++_revision;
}

void Texture::ModifyPixels(const std::function<void(uint8_t* rgba)>& edit) {
    // Brings back dropped or pending pixels while _source still names the file, so the edit starts
    // from the real content.
    pixels();
    if (_pixels.empty() || !edit) return;
    edit(_pixels.data());
    _source.clear();  // no longer what the file holds
    _rowsSince = 0;
    ++_revision;
}

void Texture::ModifyRows(int y0, int y1, const std::function<void(uint8_t* rgba)>& edit) {
    pixels();
    if (_pixels.empty() || !edit) return;
    y0 = std::clamp(y0, 0, _height);
    y1 = std::clamp(y1, y0, _height);
    // The callback gets the start of the whole buffer, not of row y0: row y begins at byte y *
    // width * 4.
    edit(_pixels.data());
    _source.clear();
    // Rows are tracked only once an upload is on record. Ranges merge into one: rows 10 to 20,
    // then 30 to 40, give 10 to 40, gap included.
    if (_rowsSince != 0 && y0 < y1) {
        if (_rowsY0 >= _rowsY1) {
            _rowsY0 = y0;
            _rowsY1 = y1;
        } else {
            _rowsY0 = std::min(_rowsY0, y0);
            _rowsY1 = std::max(_rowsY1, y1);
        }
    }
    ++_revision;
}

bool Texture::TakeChangedRows(uint32_t uploaded, int& y0, int& y1) const {
    // The caller must hold the revision the record started from. After a take at revision 5, two
    // row edits make it 7: asking with 5 gives true, asking with 4 means a whole upload.
    const bool rowsOnly = _rowsSince != 0 && _rowsSince == uploaded && _rowsY0 < _rowsY1;
    y0 = _rowsY0;
    y1 = _rowsY1;
    // The record restarts as if the current revision were already uploaded, so call this only when
    // the upload follows.
    _rowsSince = _revision;
    _rowsY0 = _rowsY1 = 0;
    return rowsOnly;
}

glm::vec4 Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // On a 128x64 texture the rect (64, 0, 32, 32) gives (0.5, 0, 0.75, 0.5).
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace engine
