// Preloaded into a program (LD_PRELOAD) to count its whole-window copies to
// the screen, one per frame, without touching the program: the count lives in
// a shared file named by JOGO_CONTADOR, for the measuring process to read.
#include <atomic>
#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <allegro.h>

#include "mundo/mundo.h"

namespace {

std::atomic<long>* contador() {
    static std::atomic<long>* c = [] {
        const char* arquivo = std::getenv("JOGO_CONTADOR");
        if (!arquivo) return static_cast<std::atomic<long>*>(nullptr);
        const int fd = open(arquivo, O_RDWR);
        if (fd < 0) return static_cast<std::atomic<long>*>(nullptr);
        void* m = mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return m == MAP_FAILED ? nullptr : static_cast<std::atomic<long>*>(m);
    }();
    return c;
}

}  // namespace

extern "C" void blit(BITMAP* fonte, BITMAP* destino, int fx, int fy, int dx, int dy, int w, int h) {
    using Blit = void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int);
    static const auto real = reinterpret_cast<Blit>(dlsym(RTLD_NEXT, "blit"));
    real(fonte, destino, fx, fy, dx, dy, w, h);
    if (destino == screen && w == mundo::largura_tela && h == mundo::altura_tela)
        if (auto* c = contador()) c->fetch_add(1, std::memory_order_relaxed);
}
