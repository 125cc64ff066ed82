#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// RGBA8 pixels kept on the CPU; the GL backend uploads them on first use and again after
/// SetPixels. The null backend never uploads, so textures work the same headless. Pixels read
/// from a PNG and left unedited can be dropped once uploaded: the file gives them back.
class Texture {
public:
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name);
    /// Null (and a logged error) when the file is missing or not a PNG. Decoded now while decoding
    /// ahead; else when first read, and a body that does not decode reads transparent.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    /// Like LoadPng, but only the size is read now. While decoding ahead, the pixels decode on a
    /// worker thread and pixels() waits for them, so a large sheet decodes while the frame goes
    /// on; otherwise (headless) they decode when first read, since nothing may ever read them.
    static std::shared_ptr<Texture> LoadPngInBackground(const std::string& path);
    /// Whether loads decode their pixels at once (the default), for a renderer that will upload
    /// them; the renderer turns it off when it has no window, so nothing would read them.
    static void SetDecodeAhead(bool ahead);
    static bool decodeAhead();
    /// A 1x1 white texture, for untextured quads.
    static std::shared_ptr<Texture> White();

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }
    const std::vector<uint8_t>& pixels() const;
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Changes the pixels in place (same size) and bumps the revision: cheaper than SetPixels
    /// when only a small part changes.
    void ModifyPixels(const std::function<void(uint8_t* rgba)>& edit);
    /// Changes rows [y0, y1) in place and bumps the revision: a backend that has this texture's
    /// pixels from before uploads only the rows changed since.
    void ModifyRows(int y0, int y1, const std::function<void(uint8_t* rgba)>& edit);
    /// For a backend about to upload: true, with the rows, when everything changed since the
    /// revision it holds lies in rows [y0, y1). Starts the record of changed rows again.
    bool TakeChangedRows(uint32_t uploaded, int& y0, int& y1) const;
    /// True until a background decode has been collected.
    bool decodePending() const { return _pending.valid(); }
    /// True while the pixels are in memory (not waiting for a decode, not dropped after upload).
    bool pixelsResident() const { return !_pixels.empty() && !_pending.valid(); }
    /// For a backend that has just uploaded the pixels: drops the CPU copy when its PNG can give
    /// it back unchanged (pixels() then decodes it again). Generated or edited pixels stay.
    void ReleasePixelsAfterUpload() const;
    /// Bumped by SetPixels; backends compare it with what they uploaded.
    uint32_t revision() const { return _revision; }

    bool linearFilter = true;
    bool repeat = false;
    bool mipmaps = true;
    /// Backend-owned handle (0: not uploaded yet).
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuRevision = 0;
    /// Which GL context made gpuHandle; a handle from another context is re-uploaded.
    mutable uint32_t gpuContext = 0;

private:
    void CollectDecode() const;
    /// Takes decoded pixels, or transparent ones of the promised size when the decode failed.
    void Adopt(std::vector<uint8_t> decoded) const;

    int _width = 0;
    int _height = 0;
    std::string _name;
    mutable std::vector<uint8_t> _pixels;
    /// The PNG the pixels match, while they are unedited; empty for generated textures.
    std::string _source;
    uint32_t _revision = 1;
    // Rows changed since revision _rowsSince; 0 when more than rows changed since a backend's
    // last upload (or none has uploaded yet).
    mutable uint32_t _rowsSince = 0;
    mutable int _rowsY0 = 0, _rowsY1 = 0;
    /// The worker's result (empty on failure); waited for in the destructor if never collected.
    mutable std::future<std::vector<uint8_t>> _pending;
};

/// A named rectangle of a texture (one entry of a sprite sheet).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0.0f};    // x, y, width, height in pixels, origin bottom-left of the texture
    glm::vec2 pivot{0.5f};   // normalised within rect
    glm::vec4 border{0.0f};  // left, bottom, right, top in pixels, for nine-slicing
    float pixelsPerUnit = 100.0f;

    /// UV rectangle: (u0, v0, u1, v1).
    glm::vec4 uv() const;
    glm::vec2 size() const { return {rect.z, rect.w}; }
};

}  // namespace engine
