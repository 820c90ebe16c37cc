// Preloaded into the game (LD_PRELOAD): just before the game opens a file
// named $JOGO_FIFO_NA_ABERTURA, a new named pipe is renamed over it, as
// another program of the player's could do at that very moment. Whatever
// checked the file before found a picture; the open finds a pipe with no
// one writing to it, and an open that waits for a writer never returns.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void troca(const char* caminho) {
    const char* nome = std::getenv("JOGO_FIFO_NA_ABERTURA");
    if (!nome || !caminho) return;
    const char* barra = std::strrchr(caminho, '/');
    if (std::strcmp(barra ? barra + 1 : caminho, nome) != 0) return;
    const std::string cano = std::string(caminho) + ".cano";
    unlink(cano.c_str());
    if (mkfifo(cano.c_str(), 0600) == 0) std::rename(cano.c_str(), caminho);
}

mode_t modo(int flags, va_list& resto) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(resto, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* caminho, int flags, ...) {
    va_list resto;
    va_start(resto, flags);
    const mode_t m = modo(flags, resto);
    va_end(resto);
    troca(caminho);
    static const auto proximo = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    return proximo(caminho, flags, m);
}

}
