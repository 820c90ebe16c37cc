// Linked into a build of the game with --wrap, so that every call the game's
// own code makes to these library functions is logged on standard error.
#include <cstdio>

#include <allegro.h>

extern "C" {

void __real_destroy_bitmap(BITMAP* b);
void __real_clear_keybuf();
BITMAP* __real_load_bitmap(const char* arquivo, RGB* paleta);
BITMAP* __real_load_bmp_pf(PACKFILE* f, RGB* paleta);

void __wrap_destroy_bitmap(BITMAP* b) {
    if (b) std::fprintf(stderr, "rastreio: destroy_bitmap %dx%d\n", b->w, b->h);
    else std::fprintf(stderr, "rastreio: destroy_bitmap null\n");
    __real_destroy_bitmap(b);
}

void __wrap_clear_keybuf() {
    std::fprintf(stderr, "rastreio: clear_keybuf\n");
    __real_clear_keybuf();
}

// A picture opened again by its name: what the game must not do.
BITMAP* __wrap_load_bitmap(const char* arquivo, RGB* paleta) {
    std::fprintf(stderr, "rastreio: load_bitmap %s\n", arquivo);
    return __real_load_bitmap(arquivo, paleta);
}

BITMAP* __wrap_load_bmp_pf(PACKFILE* f, RGB* paleta) {
    BITMAP* b = __real_load_bmp_pf(f, paleta);
    if (b) std::fprintf(stderr, "rastreio: load_bmp_pf %dx%d\n", b->w, b->h);
    else std::fprintf(stderr, "rastreio: load_bmp_pf null\n");
    return b;
}
}
