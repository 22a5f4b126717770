// stb's rectangle packer is header-only; elsewhere the system's stb library
// carries its code, on Windows this unit does.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
