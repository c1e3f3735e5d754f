#pragma once
// A text that the dome view wants painted over the GL picture at a window position.
#include <string>

struct ScreenLabel {
    std::string text; // 8-bit local encoding
    // Start of the text's base line, in pixels of the GL viewport with the origin at the
    // top left (the convention of QPainter); device pixels, like the size given to resize().
    float x = 0.0f;
    float y = 0.0f;
};
