// Writes the program's icon as a PNG file (the drawing is app/desktop/AppIcon.cpp).
// Usage: make-icon OUTPUT.png [SIZE]   (SIZE 16..1024, default 256)
#include <cstdio>
#include <cstdlib>
#include <stb_image_write.h>

#include "app/desktop/AppIcon.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "%s: SIZE must be 16..1024, got '%s'\n", argv[0], argv[2]);
        return 2;
    }
    std::vector<unsigned char> px = siren::drawAppIcon(size);
    if (!stbi_write_png(argv[1], size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
