// Linked into a build of the game with --wrap, so that every call the game's
// own code makes to these library functions is logged on standard error,
// and its window can be made not to open (rastreio.h).
#include <cstdio>
#include <cstdlib>

#include <allegro.h>

#include "rastreio.h"

extern "C" {

void __real_destroy_bitmap(BITMAP* b);
void __real_clear_keybuf();
BITMAP* __real_load_bitmap(const char* arquivo, RGB* paleta);
BITMAP* __real_load_bmp_pf(PACKFILE* f, RGB* paleta);
int __real_set_gfx_mode(int placa, int largura, int altura, int v_largura, int v_altura);
int __real__install_allegro_version_check(int sistema, int* erro, int (*ao_sair)(void (*)()), int versao);

// Logged before it runs: a game that got this far ran its own code.
int __wrap__install_allegro_version_check(int sistema, int* erro, int (*ao_sair)(void (*)()), int versao) {
    std::fprintf(stderr, "rastreio: install_allegro\n");
    return __real__install_allegro_version_check(sistema, erro, ao_sair, versao);
}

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

int __wrap_set_gfx_mode(int placa, int largura, int altura, int v_largura, int v_altura) {
    if (placa == GFX_AUTODETECT_WINDOWED && std::getenv(rastreio::sem_janela)) placa = rastreio::placa_que_nao_ha;
    return __real_set_gfx_mode(placa, largura, altura, v_largura, v_altura);
}
}
