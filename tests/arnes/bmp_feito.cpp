/*
 * Composes BMP files byte by byte, including forms that save_bmp does not write: the 12-byte
 * header, run-length compression and channel masks. bmp_de turns a function from pixel to colour
 * number into the fields of a Bmp, and Bmp::bytes then lays them out and works out the sizes and
 * offsets. Colour numbers go through canto both in palettes and in direct-colour pixels, so one
 * picture can be compared across formats. The last two functions make files whose stated sizes or
 * runs go out of range.
 */
#include "bmp_feito.h"

namespace apoio {

namespace {

// Low byte first, as BMP stores numbers: 0x07E0 goes out as E0 07. Bits above the sixteenth are
// dropped.
void poe16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>(v >> 8 & 255);
}
void poe32(std::string& s, std::uint32_t v) {
    poe16(s, v & 0xFFFF);
    poe16(s, v >> 16);
}

// Bottom row first, each row padded to 4 bytes.
template <class Pixel>
std::string linhas(int largura, int altura, int bits, Pixel pixel) {
    std::string s;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words, 16
    // bytes. The row starts as zeros, which gives the padding and lets pixel OR its bits in.
    const int passo = (largura * bits + 31) / 32 * 4;
    for (int y = altura - 1; y >= 0; --y) {
        std::string linha(static_cast<std::size_t>(passo), '\0');
        for (int x = 0; x < largura; ++x) pixel(linha, x, y);
        s += linha;
    }
    return s;
}

}  // namespace

// Bits 0, 1 and 2 switch red, green and blue on, so 5 is magenta. Channels are only 0 or 255,
// which stay fully off or on when cut to five or six bits.
Rgb canto(int i) { return {i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0}; }

// The lengths are given because a plain literal would end at its first zero byte.
const std::string fim_de_linha("\0\0", 2), fim_de_imagem("\0\1", 2);

// n must be 1 to 255, since a zero first byte announces a mark, a move or absolute mode. In RLE4
// the byte holds two colours, the high half first.
std::string corrida(int n, int valor) { return {static_cast<char>(n), static_cast<char>(valor)}; }

// For RLE8, where one byte is one pixel. It needs 3 to 255 bytes, because counts 0, 1 and 2 mean
// end of line, end of image and move. Three bytes get a zero after them to keep the length even.
std::string absoluto(const std::vector<int>& bytes) {
    std::string s{'\0', static_cast<char>(bytes.size())};
    for (int b : bytes) s += static_cast<char>(b);
    if (s.size() % 2) s += '\0';
    return s;
}

// dy counts rows upwards, since the file runs from the bottom row.
std::string desvio(int dx, int dy) { return {'\0', '\2', static_cast<char>(dx), static_cast<char>(dy)}; }

std::string paleta_de_cantos(int n, bool os2) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const Rgb c = canto(i % 8);
        s += static_cast<char>(c.b);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.r);
        if (!os2) s += '\0';
    }
    return s;
}

std::string Bmp::bytes() const {
    std::string h;
    if (cabecalho == 12) {
        poe32(h, 12);
        poe16(h, static_cast<std::uint32_t>(largura));
        poe16(h, static_cast<std::uint32_t>(altura));
        poe16(h, planos);
        poe16(h, bits);
    } else {
        poe32(h, cabecalho);
        poe32(h, static_cast<std::uint32_t>(largura));
        poe32(h, static_cast<std::uint32_t>(altura));
        poe16(h, planos);
        poe16(h, bits);
        poe32(h, compressao);
        poe32(h, static_cast<std::uint32_t>(dados.size()));
        poe32(h, 2835);
        poe32(h, 2835);
        poe32(h, 0);
        poe32(h, 0);
        // The fields above come to 40 bytes. A larger header is filled up with zeros; a smaller
        // stated size still leaves all 40 in place.
        h.resize(cabecalho < 40 ? h.size() : cabecalho, '\0');
    }
    const std::string antes = h + mascaras + paleta;
    std::string s = "BM";
    poe32(s, static_cast<std::uint32_t>(14 + antes.size() + dados.size()));
    poe32(s, 0);
    // Pixels normally follow header, masks and palette: 14 + 40 + 32 = 86 with a 40-byte header
    // and eight colours. A set inicio replaces that figure without moving the data.
    poe32(s, inicio.value_or(static_cast<std::uint32_t>(14 + antes.size())));
    return s + antes + dados;
}

// bits must suit tipo, as it is not derived from it. cor must stay below 8, or below 2 at one bit,
// to match the palette. The compressed kinds need rows of at least 5 pixels, because row 1 skips
// two and absolute mode takes no fewer than three.
Bmp bmp_de(Tipo tipo, int bits, int largura, int altura, const std::function<int(int, int)>& cor) {
    Bmp b;
    b.largura = largura;
    b.altura = altura;
    b.bits = static_cast<std::uint16_t>(bits);
    if (tipo == Tipo::os2) b.cabecalho = 12;
    if (bits <= 8) b.paleta = paleta_de_cantos(bits == 1 ? 2 : 8, tipo == Tipo::os2);
    auto rgb = [&](int x, int y) { return canto(cor(x, y)); };
    switch (tipo) {
    case Tipo::rle8:
    case Tipo::rle4: {
        // Each row: its first pixel as a run, the rest in absolute mode, with
        // one row that skips its first two pixels by a move instead.
        const bool quatro = tipo == Tipo::rle4;
        b.compressao = quatro ? 2 : 1;
        for (int y = altura - 1; y >= 0; --y) {
            int x = 0;
            if (y == 1) {
                b.dados += desvio(2, 0);
                x = 2;
            } else {
                b.dados += corrida(1, quatro ? cor(0, y) << 4 : cor(0, y));
                x = 1;
            }
            std::vector<int> resto;
            if (quatro) {
                b.dados += '\0';
                // RLE4 counts pixels, not bytes, so absoluto does not fit: six pixels pack into
                // three bytes, then one of padding.
                b.dados += static_cast<char>(largura - x);
                std::string empacotado;
                for (int i = x; i < largura; i += 2)
                    empacotado += static_cast<char>(cor(i, y) << 4 | (i + 1 < largura ? cor(i + 1, y) : 0));
                while (empacotado.size() % 2) empacotado += '\0';
                b.dados += empacotado;
            } else {
                for (int i = x; i < largura; ++i) resto.push_back(cor(i, y));
                b.dados += absoluto(resto);
            }
            b.dados += fim_de_linha;
        }
        b.dados += fim_de_imagem;
        return b;
    }
    case Tipo::campos565:
    case Tipo::campos555:
    case Tipo::campos888:
        b.compressao = 3;
        if (tipo == Tipo::campos888) {
            poe32(b.mascaras, 0xFF0000), poe32(b.mascaras, 0xFF00), poe32(b.mascaras, 0xFF);
        } else if (tipo == Tipo::campos565) {
            poe32(b.mascaras, 0xF800), poe32(b.mascaras, 0x07E0), poe32(b.mascaras, 0x1F);
        } else {
            poe32(b.mascaras, 0x7C00), poe32(b.mascaras, 0x03E0), poe32(b.mascaras, 0x1F);
        }
        break;
    default:
        break;
    }
    b.dados = linhas(largura, altura, bits, [&](std::string& l, int x, int y) {
        const Rgb c = rgb(x, y);
        auto u = [&](std::size_t i, std::uint32_t v) { l[i] = static_cast<char>(v); };
        switch (bits) {
        case 1:
        case 4:
        case 8: {
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 2 is shifted by 4 and x =
            // 3 by 0, both in byte 1.
            l[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(cor(x, y) << (8 - bits - bit % 8));
            break;
        }
        case 16: {
            const std::uint32_t v = tipo == Tipo::campos565
                                        ? (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3
                                        : (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;
            u(2 * x, v & 255), u(2 * x + 1, v >> 8);
            break;
        }
        default: {
            // Blue comes first; at 32 bits the fourth byte stays zero.
            const std::size_t i = static_cast<std::size_t>(x * bits / 8);
            u(i, c.b), u(i + 1, c.g), u(i + 2, c.r);
        }
        }
    });
    return b;
}

std::string estouro_de_altura() {
    Bmp b;
    b.largura = 4096;
    // 4096 times 1 << 20 is 1 << 32, one more than 32 bits can hold, while the data is just an end
    // mark.
    b.altura = 1 << 20;
    b.bits = 8;
    b.compressao = 1;
    b.paleta = paleta_de_cantos(2);
    b.dados = fim_de_imagem;
    return b.bytes();
}

// With the padding skipped, the end mark's zero becomes the run's colour, and 255 pixels start
// where only 3 of the row's 8 are left.
std::string estouro_rle4() {
    Bmp b;
    b.largura = 8;
    b.altura = 1;
    b.bits = 4;
    b.compressao = 2;
    b.paleta = paleta_de_cantos(16);
    // Five pixels in absolute mode take two words, the last byte (01) being
    // padding; then FF 00, a run of 255 that leaves the row. Read without the
    // padding, the same bytes are a run of one (01 FF) and the end mark.
    b.dados = std::string("\0\5\x12\x34\x50\x01\xFF", 7) + fim_de_imagem;
    return b.bytes();
}

}  // namespace apoio
