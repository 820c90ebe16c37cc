#pragma once

#include <csignal>
#include <string>

struct BITMAP;

// Starts the library and opens the window; also the one place that reports a
// start-up fault and ends the process.
class GerenciadorGrafico {
public:
    GerenciadorGrafico() = default;
    ~GerenciadorGrafico() = default;
    GerenciadorGrafico(const GerenciadorGrafico&) = delete;
    GerenciadorGrafico& operator=(const GerenciadorGrafico&) = delete;

    void init();
    void deinit();

    // The signal (INT, TERM, HUP or QUIT) that asked the game to end, or 0:
    // the frame loop ends on it as on Escape. Never set on Windows.
    static inline volatile std::sig_atomic_t sinal = 0;
    // Once everything is released, ends the process by that signal, as the
    // signal itself would have, for the parent to see; returns if none came.
    static void encerra_pelo_sinal();

    // Closes the window, shows the text in the library's message box (and on
    // standard error, but on Windows) and exits with status -1, or by the
    // signal that came meanwhile.
    [[noreturn]] static void falha(const std::string& texto);
    // Loads a BMP in the current colour depth, or ends the game with a message
    // naming the file and the fault: missing, not a regular file, a header or
    // pixel data the library would misread, or smaller than largura x altura.
    static BITMAP* carregaimagem(const char* caminho, int largura, int altura);
};
