// Writes read-back images as PNG files, for people to look at.
#ifndef KGFX_KGFX_PNG_H
#define KGFX_KGFX_PNG_H

#include "kgfx/kgfx_test.h"

#include <string>

namespace kgfx::test {

// Writes the image (top row first) to the path. Window contents have no meaningful
// alpha, so by default the file is RGB; keepAlpha writes RGBA. False on any failure.
bool writePng(const std::string& path, const Image& image, bool keepAlpha = false);

// Reads a PNG file as RGBA, top row first. False on any failure.
bool readPng(const std::string& path, Image& out);

}  // namespace kgfx::test

#endif
