// The image path as the game runs it, for libFuzzer: the game's own check,
// then the library's reader on the bytes the check let through.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include <allegro.h>

#include "imagens/imagem_bmp.h"

namespace {

// Each input goes through a path, as the game reads one, but to a file in
// memory: nothing is left on disk, however the fuzzer ends (a crash found
// skips every clean-up).
int fd = -1;
std::string arquivo;
// Set to prove the sanitizers watch the library's reader: the check is
// skipped, so a bad file goes straight to the library.
bool sem_exame = false;
// Set for files the check must refuse: one it lets through is a failure.
bool deve_recusar = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
    fd = memfd_create("entrada.bmp", 0);
    if (fd < 0) std::abort();
    arquivo = "/proc/self/fd/" + std::to_string(fd);
    sem_exame = std::getenv("JOGO_SEM_EXAME") != nullptr;
    deve_recusar = std::getenv("JOGO_DEVE_RECUSAR") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (ftruncate(fd, 0) != 0 || pwrite(fd, dados, tamanho, 0) != static_cast<ssize_t>(tamanho)) std::abort();
    // The game loads at the desktop's depth: each input picks one.
    static const int profundidades[] = {32, 24, 16, 15};
    set_color_depth(profundidades[tamanho % 4]);
    const bmp::Exame exame = bmp::examina(arquivo.c_str());
    const bool aceita = !exame.defeito;
    if (deve_recusar && aceita) {
        std::fprintf(stderr, "the check let through a file it must refuse (%zu bytes)\n", tamanho);
        std::abort();
    }
    // Past no check, the library's reader gets the file itself.
    BITMAP* b = sem_exame ? load_bmp(arquivo.c_str(), nullptr) : bmp::carrega(exame);
    destroy_bitmap(b);
    return 0;
}
