#pragma once
// Writes a picture read back off-screen to an image file through OpenImageIO, the format
// chosen by the file name's suffix (PNG, JPEG, TIFF, EXR and the other formats it writes).
#include "view/OffscreenRender.h"

#include <string>

// Whether the name's suffix names a format pictures can be written in.
bool isWritableImageName(const std::string& path);

// Writes picture (RGB, or RGBA when it has alpha and the format keeps it) to path; quality
// 1..100 applies to lossy formats. A file that could not be written whole is removed. False
// with the reason in error on failure.
bool writeOffscreenPicture(const std::string& path, const OffscreenPicture& picture, int quality, std::string& error);
