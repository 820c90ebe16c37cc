#include "GerenciadorGrafico.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <allegro.h>

namespace {

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t i) {
    return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24;
}

// The library loads a BMP whose pixel data is cut short without complaint and
// shows garbage, so the size is checked against what the header promises.
// Returns the bytes the file should hold, or 0 when it cannot tell.
std::uint64_t tamanho_esperado(const std::vector<unsigned char>& b) {
    constexpr std::uint32_t sem_compressao = 0;
    if (b.size() < 30) return 54;
    const std::uint32_t inicio = le32(b, 10);
    const std::uint32_t cabecalho = le32(b, 14);
    std::int64_t largura = 0, altura = 0, bits = 0;
    if (cabecalho == 12) {
        largura = b[18] | b[19] << 8;
        altura = b[20] | b[21] << 8;
        bits = b[24] | b[25] << 8;
    } else {
        if (b.size() < 34 || le32(b, 30) != sem_compressao) return 0;
        largura = static_cast<std::int32_t>(le32(b, 18));
        altura = static_cast<std::int32_t>(le32(b, 22));
        bits = b[28] | b[29] << 8;
    }
    if (altura < 0) altura = -altura;
    const std::uint64_t linha = (static_cast<std::uint64_t>(largura * bits) + 31) / 32 * 4;
    return inicio + linha * static_cast<std::uint64_t>(altura);
}

// Why the file at caminho cannot serve as an image; empty when it can.
std::string defeito(const char* caminho, bool carregou) {
    std::error_code erro;
    if (std::filesystem::is_directory(caminho, erro)) return "it is a directory, not an image file";
    errno = 0;
    std::ifstream f(caminho, std::ios::binary | std::ios::ate);
    if (!f) return errno ? std::strerror(errno) : "it cannot be opened";
    const auto tamanho = static_cast<std::uint64_t>(f.tellg());
    if (tamanho == 0) return "the file is empty";
    if (!carregou) return "it is not a BMP image the game can read";
    std::vector<unsigned char> cabecalho(std::min<std::uint64_t>(tamanho, 54));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(cabecalho.data()), static_cast<std::streamsize>(cabecalho.size()));
    const std::uint64_t esperado = tamanho_esperado(cabecalho);
    if (tamanho < esperado)
        return "the file is cut short (" + std::to_string(tamanho) + " bytes of " +
               std::to_string(esperado) + ")";
    return {};
}

}  // namespace

void GerenciadorGrafico::init() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        // No system driver is left, so no library call may follow, not even
        // the message box.
        std::fprintf(stderr, "jogo: the game could not start: %s\n",
                     allegro_error[0] ? allegro_error : "the library found no display to open");
        std::exit(-1);
    }
    int profundidade = desktop_color_depth();
    if (profundidade == 0) profundidade = 32;
    set_color_depth(profundidade);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) {
        allegro_message("%s", allegro_error);
        std::exit(-1);
    }
    install_timer();
    // Without the keyboard Escape could never end the game.
    if (install_keyboard() != 0) falha(std::string("The keyboard could not be installed: ") + allegro_error);
    install_mouse();
}

void GerenciadorGrafico::deinit() { clear_keybuf(); }

void GerenciadorGrafico::falha(const std::string& texto) {
    allegro_message("%s", texto.c_str());
    std::exit(-1);
}

BITMAP* GerenciadorGrafico::carregaimagem(const char* caminho, int largura, int altura) {
    BITMAP* bmp = load_bitmap(caminho, nullptr);
    std::string motivo = defeito(caminho, bmp != nullptr);
    if (motivo.empty() && (bmp->w < largura || bmp->h < altura))
        motivo = "the image is " + std::to_string(bmp->w) + " x " + std::to_string(bmp->h) +
                 " pixels, it must be at least " + std::to_string(largura) + " x " +
                 std::to_string(altura);
    if (motivo.empty()) return bmp;
    destroy_bitmap(bmp);
    falha(std::string("Cannot load ") + caminho + ": " + motivo + ".");
}
