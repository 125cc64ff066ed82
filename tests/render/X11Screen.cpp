/*
 * Copies a window's pixels back from the X server through Xlib functions looked up at run time.
 * SDL supplies the display and window handles, and each pixel is unpacked by the image's own
 * colour masks. The output vector is written only once an image has arrived, so a false return
 * leaves it as it was.
 */
#include "X11Screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <bit>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

bool ReadX11WindowPixels(SDL_Window* window, int width, int height, std::vector<uint8_t>& rgba) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // SDL loads Xlib itself; the tests link nothing of X.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return false;
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    using Sync = int (*)(Display*, Bool);
    auto getImage = reinterpret_cast<GetImage>(SDL_LoadFunction(xlib, "XGetImage"));
    auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync"));
    bool ok = false;
    if (getImage && sync) {
        // Waits until the server has handled the requests sent so far; False keeps queued events.
        sync(info.info.x11.display, False);
        XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                                 unsigned(height), ~0ul, ZPixmap);
        if (image) {
            rgba.assign(size_t(width) * height * 4, 255);
            // With mask 0xff0000 the shift is 16, so pixel 0x123456 gives 0x12.
            auto channel = [](unsigned long pixel, unsigned long mask) {
                return uint8_t((pixel & mask) >> std::countr_zero(mask));
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned long p = XGetPixel(image, x, y);
                    // X rows run top-down, so with height 3 the row y = 0 lands in output row 2.
                    uint8_t* out = &rgba[(size_t(height - 1 - y) * width + x) * 4];
                    out[0] = channel(p, image->red_mask);
                    out[1] = channel(p, image->green_mask);
                    out[2] = channel(p, image->blue_mask);
                }
            // Has to come before the library is unloaded, as the macro calls a function through
            // the image.
            XDestroyImage(image);
            ok = true;
        }
    }
    SDL_UnloadObject(xlib);
    return ok;
#else
    (void)window;
    (void)width;
    (void)height;
    (void)rgba;
    return false;
#endif
}
