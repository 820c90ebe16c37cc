#pragma once

#include <cstdint>

struct BITMAP;

// The sea behind the figures: scrolls down one pixel in the first 7 of every
// 15 frames of a count that starts again at 1,000, so 469 times in 1,000
// frames (the count's last 10 frames move it 7 times); it jumps back a
// period (mundo.h), where the image repeats itself.
class Cenario {
public:
    Cenario() = default;
    ~Cenario();
    Cenario(const Cenario&) = delete;
    Cenario& operator=(const Cenario&) = delete;

    void setbuffer(BITMAP* b) { buffer = b; }
    void setimg(BITMAP* b) { img = b; }  // takes ownership
    void setx(std::int16_t valor) { x = valor; }
    void sety(std::int16_t valor) { y = valor; }
    void setv(std::int16_t valor) { v = valor; }
    void setRV(std::int16_t valor) { RV = valor; }

    void Desenha();
    void Movimento();

private:
    BITMAP* buffer = nullptr;
    BITMAP* img = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t v = 0;
    std::int16_t RV = 0;  // frame counter, 0 to 999
};
