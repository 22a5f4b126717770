#pragma once

#include "core/io/image.h"

#include <initializer_list>

// Registers Image (and what it stands on) once per test program.
void image_test_setup();

// An image of the given size and format holding exactly these bytes.
Ref<Image> image_from_bytes(int p_width, int p_height, Image::Format p_format, std::initializer_list<uint8_t> p_bytes, bool p_mipmaps = false);
