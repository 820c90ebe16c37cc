// The floor in a real window: the calls a game frame makes, made directly on
// the game's own images, until Escape. No game objects.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <allegro.h>

#include "folha.h"

int main() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) return 255;
    const int profundidade = desktop_color_depth();
    set_color_depth(profundidade ? profundidade : 32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) return 255;
    install_timer();
    install_keyboard();
    install_mouse();
    BITMAP* b = create_bitmap(800, 600);
    BITMAP* mar = load_bitmap("Arquivos//Imagens//mar.bmp", nullptr);
    BITMAP* f1 = load_bitmap("Arquivos//Imagens//Objeto1b.bmp", nullptr);
    BITMAP* f2 = load_bitmap("Arquivos//Imagens//Objeto2b.bmp", nullptr);
    constexpr folha::Quadro q = folha::quadro(folha::Direcao::baixo);
    if (!b || !mar || !f1 || !f2) {
        std::fprintf(stderr, "piso_janela: cannot load the images\n");
        return 255;
    }
    clear_bitmap(b);
    for (int y = -1200; !key[KEY_ESC];) {
        draw_sprite(b, mar, 0, y);
        masked_stretch_blit(f1, b, q.sx, q.sy, 2 * q.l, 2 * q.h, 250, 250, q.l, q.h);
        masked_stretch_blit(f2, b, q.sx, q.sy, 2 * q.l, 2 * q.h, 450, 250, q.l, q.h);
        blit(b, screen, 0, 0, 0, 0, 800, 600);
        clear_bitmap(b);
        if (++y >= -615) y = -1200;
    }
    destroy_bitmap(f2);
    destroy_bitmap(f1);
    destroy_bitmap(mar);
    destroy_bitmap(b);
    return 0;
}
END_OF_MAIN()
