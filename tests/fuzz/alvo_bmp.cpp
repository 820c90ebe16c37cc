// The image path as the game runs it, for libFuzzer: the game's own check,
// then the library's loader on whatever the check lets through.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <allegro.h>

#include "imagem_bmp.h"

namespace {

std::string arquivo;
// Set to prove the sanitizers watch the library's reader: the check is
// skipped, so a bad file goes straight to the library.
bool sem_exame = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
    const char* tmp = std::getenv("TMPDIR");
    arquivo = std::string(tmp && *tmp ? tmp : "/tmp") + "/jogo-fuzz-" + std::to_string(getpid()) + ".bmp";
    sem_exame = std::getenv("JOGO_SEM_EXAME") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    FILE* f = std::fopen(arquivo.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(dados, 1, tamanho, f);
    std::fclose(f);
    // The game loads at the desktop's depth: each input picks one.
    static const int profundidades[] = {32, 24, 16, 15};
    set_color_depth(profundidades[tamanho % 4]);
    if (sem_exame || bmp::examina(arquivo.c_str()).defeito.empty()) {
        BITMAP* b = load_bitmap(arquivo.c_str(), nullptr);
        destroy_bitmap(b);
    }
    std::remove(arquivo.c_str());
    return 0;
}
