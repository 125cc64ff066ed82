#pragma once
#include <cstdint>
#include <vector>

struct SDL_Window;

/// What the X server shows in `window`, as RGBA rows bottom-up like a GL read (alpha 255);
/// false when the window is not an X11 one or cannot be read.
bool ReadX11WindowPixels(SDL_Window* window, int width, int height, std::vector<uint8_t>& rgba);
