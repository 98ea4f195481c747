// Writes RGBA pixels as a PNG file (stb_image_write).
// Cost: ~30 ms for 1280 × 720 here (zlib compression).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// `rgba`: width × height pixels, top row first. False with `error` set when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);
