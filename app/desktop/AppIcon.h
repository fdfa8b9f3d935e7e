#pragma once
// The program's icon, drawn from shapes: a police car's light bar over a dark blue rounded square.
// The window shows it; scripts/make-icon.cpp writes it as PNG files for the desktop's launcher.
#include <vector>

namespace siren {

// RGBA rows from the top, `size` x `size` (16..1024).
std::vector<unsigned char> drawAppIcon(int size);

} // namespace siren
