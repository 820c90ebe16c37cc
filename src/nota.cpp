#include "nota.h"

#include <cstdio>
#include <cstdlib>

#include <allegro.h>

#include "caixa.h"

#ifdef _WIN32

namespace nota {

namespace {

std::string guardada;

// After main: a game that ended in its window (a refusal has left it) gets
// the note, once Escape is let go, lest its repeat close the box unread.
void no_fim() {
    if (!gfx_driver) return;
    for (int i = 0; i < 300 && key[KEY_ESC]; ++i) rest(10);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", guardada.c_str());
}

}  // namespace

void mostra(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    // Registered after the library's own exit, so run before it.
    if (guardada.empty() && system_driver) std::atexit(no_fim);
    guardada = texto;
}

}  // namespace nota

#else

#include <cerrno>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nota {

void mostra(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
    // Ending in a newline, no text is taken for one of xmessage's options.
    const std::string linhas = texto.empty() || texto.back() != '\n' ? texto + '\n' : texto;
    // The shell starts the box in the background and ends at once: the box
    // is nobody's child here, so nothing is left to reap when it closes, and
    // the game goes on. With input false a window manager gives it no focus;
    // it closes by itself after half a minute, long enough to read it.
    const char* const args[] = {"sh", "-c", "LC_ALL=C.UTF-8 xmessage \"$@\" </dev/null >/dev/null 2>&1 &", "jogo",
                                "-title", caixa::titulo, "-xrm", "*international: true", "-xrm", "*input: false",
                                "-timeout", "30", "-buttons", "OK:0", "-default", "OK", "-geometry", "+0+0",
                                linhas.c_str(), nullptr};
    pid_t sh = -1;
    if (posix_spawn(&sh, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) return;
    int status = 0;
    while (waitpid(sh, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace nota

#endif
