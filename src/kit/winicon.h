// Artwork of the shared window icon (made into a pixmap by winCreate).
#pragma once

namespace vantor {

constexpr int kWinIconBitsWidth = 60;
constexpr int kWinIconBitsHeight = 60;

extern const char* const winIconXpm[];       // 55 x 49, 36 colours, "None" = background
extern const unsigned char winIconBits[];    // 60 x 60 X bitmap, LSB first

}  // namespace vantor
