#include "arranque/caixa.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <allegro.h>
#include <winalleg.h>

namespace caixa {

namespace {

std::string guardada;
std::wstring mostrada;
HHOOK gancho = nullptr;

// The library's box wraps its text to a narrow column, and Wine's breaks a
// path at a backslash: once the box is laid out, before it shows, it is
// made as wide as its widest line that is not prose (prose ends in '.' or
// ':'), a path or a command, which then never breaks.
LRESULT CALLBACK ao_ativar(int codigo, WPARAM w, LPARAM l) {
    HWND caixa = reinterpret_cast<HWND>(w), texto = GetDlgItem(caixa, 0xFFFF);
    if (codigo == HCBT_ACTIVATE && texto) {
        HDC dc = GetDC(texto);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(texto, WM_GETFONT, 0, 0)));
        LONG largura = 0;
        for (std::size_t i = 0, fim; i < mostrada.size(); i = fim + 1) {
            fim = std::min(mostrada.find(L'\n', i), mostrada.size());
            SIZE s{};
            if (fim > i && mostrada[fim - 1] != L'.' && mostrada[fim - 1] != L':' &&
                GetTextExtentPoint32W(dc, mostrada.data() + i, static_cast<int>(fim - i), &s))
                largura = std::max(largura, s.cx + 4);
        }
        ReleaseDC(texto, dc);
        RECT t{}, c{};
        GetWindowRect(texto, &t);
        GetWindowRect(caixa, &c);
        const LONG mais = std::min(largura - (t.right - t.left), GetSystemMetrics(SM_CXSCREEN) - (c.right - c.left));
        if (mais > 0) {
            SetWindowPos(texto, nullptr, 0, 0, t.right - t.left + mais, t.bottom - t.top, SWP_NOMOVE | SWP_NOZORDER);
            SetWindowPos(caixa, nullptr, std::max(0L, c.left - mais / 2), c.top, c.right - c.left + mais,
                         c.bottom - c.top, SWP_NOZORDER);
        }
    }
    return CallNextHookEx(gancho, codigo, w, l);
}

// A box like the library's, in this thread, laid out as above, but owned by
// no window: the library's is owned by the game's window, whose own thread
// each of the box's activations then waits on, as it tears that window down.
void mostra_na_caixa(const std::string& texto) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, texto.c_str(), -1, nullptr, 0);
    mostrada.assign(static_cast<std::size_t>(std::max(n - 1, 0)), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, texto.c_str(), -1, mostrada.data(), n);
    // The library's headers leave HOOKPROC without its arguments.
    gancho = SetWindowsHookExW(WH_CBT, reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(ao_ativar)), nullptr,
                               GetCurrentThreadId());
    const std::wstring nome(titulo, titulo + std::strlen(titulo));
    MessageBoxW(nullptr, mostrada.c_str(), nome.c_str(), MB_OK | MB_SETFOREGROUND);
    if (gancho) UnhookWindowsHookEx(gancho);
    gancho = nullptr;
}

// After main: a game that ended in its window (a refusal has left it) gets
// the note, once Escape is let go, lest its repeat close the box unread.
void no_fim() {
    if (!gfx_driver) return;
    for (int i = 0; i < 300 && key[KEY_ESC]; ++i) rest(10);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    mostra_na_caixa(guardada);
}

}  // namespace

void mostra(const std::string& texto) {
    // Without a system driver no library call may be made.
    if (system_driver) mostra_na_caixa(texto);
}

void nota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    // Registered after the library's own exit, so run before it.
    if (guardada.empty() && system_driver) std::atexit(no_fim);
    guardada = texto;
}

void marca_janela() {}

}  // namespace caixa
