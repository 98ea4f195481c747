#include "platform/render/png_file.h"

#include <stb_image_write.h>

#include "platform/file_write.h"

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write to " + path;
        return false;
    }
    // Encoded in memory and written by us: stb's own file writer does not report a failed write.
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    return WriteWholeFile(path, png, error);
}
