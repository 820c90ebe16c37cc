#include "caixa.h"

#include <allegro.h>

#ifdef _WIN32

namespace caixa {

void mostra(const std::string& texto) {
    // Without a system driver no library call may be made.
    if (system_driver) allegro_message("%s", texto.c_str());
}

}  // namespace caixa

#else

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sinais.h"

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
    // Only X has a box to show; a signal already come ends the game at once.
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS || sinais::recebido != 0) return;
    // Ending in a newline, no text is taken for one of xmessage's options.
    const std::string linhas = texto.empty() || texto.back() != '\n' ? texto + '\n' : texto;
    std::vector<char*> ambiente = ambiente_utf8();
    const char* const args[] = {"xmessage", "-title", titulo, "-xrm", "*international: true", "-buttons", "OK:101",
                                "-default", "OK", "-center", linhas.c_str(), nullptr};
    // In a process group of its own: Ctrl-C or Ctrl-\ typed on the game's
    // terminal reach the game alone, which closes the box (Ctrl-\ left the
    // box's core in the working folder). And with SIGPIPE at its default,
    // which the game ignores (saida.h).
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

}  // namespace caixa

#endif
