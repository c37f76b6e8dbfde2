#pragma once
// Writes a buffer of 0x00RRGGBB pixels as an 8-bit RGB PNG file.

#include "skinui/rendering_buffer.h"

#include <string>

namespace controlsheet {

// Answers 0, or -1 when the file cannot be written.
int write_png(const std::string& path, const skinui::DefaultRenderingBuffer& image);

}  // namespace controlsheet
