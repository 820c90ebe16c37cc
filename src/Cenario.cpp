#include "Cenario.h"

#include <allegro.h>

Cenario::~Cenario() { destroy_bitmap(img); }

void Cenario::Desenha() { draw_sprite(buffer, img, x, y); }

void Cenario::Movimento() {
    if (RV % 15 <= 6) y = static_cast<std::int16_t>(y + v);
    // Checked right after the step, so the sea is never drawn at -615.
    if (y >= -615) y = -1200;
    RV = static_cast<std::int16_t>(RV + 1);
    if (RV > 999) RV = 0;
}
