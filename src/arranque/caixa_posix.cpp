#include "arranque/caixa.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <allegro.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arranque/sinais.h"

namespace caixa {

namespace {

// The player's environment with a UTF-8 locale for the box alone: the
// library's own box turns the text into ASCII, garbling a path such as
// /home/joão.
std::vector<char*> ambiente_utf8() {
    static char utf8[] = "LC_ALL=C.UTF-8";
    std::vector<char*> ambiente;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) ambiente.push_back(*e);
    ambiente.push_back(utf8);
    ambiente.push_back(nullptr);
    return ambiente;
}

// Ending in a newline, no text is taken for one of xmessage's options.
std::string com_fim_de_linha(const std::string& texto) {
    return texto.empty() || texto.back() != '\n' ? texto + '\n' : texto;
}

bool ha_caixa() { return system_driver && system_driver->id == SYSTEM_XWINDOWS; }

// Until the box ends, or a signal comes (the library's box waited through
// any), which closes it.
void espera(pid_t caixa) {
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(caixa, &status, WNOHANG);
        if (r == caixa || (r < 0 && errno != EINTR)) return;
        if (sinais::recebido != 0) {
            kill(caixa, SIGKILL);
            while (waitpid(caixa, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        // Short enough that the box closes at once for the player.
        const timespec pausa{0, 20'000'000};
        nanosleep(&pausa, nullptr);
    }
}

}  // namespace

// The X port's box, xmessage with OK as its default button, as the library
// starts it, but with the text as UTF-8.
void mostra(const std::string& texto) {
    // A signal already come ends the game at once.
    if (!ha_caixa() || sinais::recebido != 0) return;
    const std::string linhas = com_fim_de_linha(texto);
    std::vector<char*> ambiente = ambiente_utf8();
    const char* const args[] = {"xmessage", "-title", titulo, "-xrm", "*international: true", "-buttons", "OK:101",
                                "-default", "OK", "-center", linhas.c_str(), nullptr};
    // In a process group of its own, so that Ctrl-C or Ctrl-\ typed on the
    // game's terminal reach the game alone, which closes the box; with
    // SIGPIPE at its default, which the game ignores (saida.h).
    posix_spawnattr_t como;
    posix_spawnattr_init(&como);
    posix_spawnattr_setflags(&como, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&como, 0);
    sigset_t padrao;
    sigemptyset(&padrao);
    sigaddset(&padrao, SIGPIPE);
    posix_spawnattr_setsigdefault(&como, &padrao);
    pid_t caixa = -1;
    const int r = posix_spawnp(&caixa, "xmessage", nullptr, &como, const_cast<char* const*>(args), ambiente.data());
    posix_spawnattr_destroy(&como);
    if (r == 0) espera(caixa);
}

void nota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    if (!ha_caixa()) return;
    const std::string linhas = com_fim_de_linha(texto);
    // The shell starts the box in the background and ends at once: the box
    // is nobody's child here, so nothing is left to reap when it closes, and
    // the game goes on. With input false a window manager gives it no focus;
    // it closes by itself after half a minute, long enough to read it.
    const char* const args[] = {"sh", "-c", "LC_ALL=C.UTF-8 xmessage \"$@\" </dev/null >/dev/null 2>&1 &", "jogo",
                                "-title", titulo, "-xrm", "*international: true", "-xrm", "*input: false",
                                "-timeout", "30", "-buttons", "OK:0", "-default", "OK", "-geometry", "+0+0",
                                linhas.c_str(), nullptr};
    pid_t sh = -1;
    if (posix_spawn(&sh, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) return;
    int status = 0;
    while (waitpid(sh, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace caixa
