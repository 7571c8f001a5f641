#pragma once

namespace render {

// The size of the output in pixels: the window's drawable area, or the headless frame. While
// no renderer is open it is the design size, 750 x 1334.
class Screen {
public:
    static int Width();
    static int Height();
};

}  // namespace render
