#include "imagens/imagem_bmp.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include <cstdio>
#include <memory>

#include <allegro.h>
#include <sys/stat.h>

#include "imagens/descritor.h"

namespace bmp {

namespace {

constexpr std::uint32_t sem_compressao = 0, rle8 = 1, rle4 = 2, campos_de_bits = 3;
constexpr std::uint32_t cabecalho_arquivo = 14;
constexpr std::uint32_t cabecalho_windows = 40, cabecalho_os2 = 12;
constexpr std::uint32_t bytes_das_mascaras = 12;
// The library skips the gap between header and pixels one byte at a time:
// a mebibyte, far more than any palette or padding a program writes, takes
// it a few milliseconds.
constexpr std::uint64_t maior_intervalo = 1 << 20;
// The newer Windows headers (V4, V5), which the library does not read.
constexpr std::uint32_t cabecalho_v4 = 108, cabecalho_v5 = 124;

std::string n(std::uint64_t v) { return std::to_string(v); }

Defeito curto(std::uint64_t tem, std::uint64_t precisa) {
    return {"the file is cut short (" + n(tem) + " bytes of " + n(precisa) + ")",
            "it was not copied or saved whole: copy or save it again"};
}

// What to put where something else than a picture stands.
constexpr const char* em_seu_lugar = "remove it and put the BMP picture itself there, under the same name";

// Reads the file from its start, once, as far as the check goes, and keeps
// it all: the library gets these same bytes, so nothing done to the file
// after the check can reach it.
class Leitor {
public:
    Leitor(const Descritor& arquivo, std::uint64_t bytes) : tamanho(bytes), fd(arquivo) {}
    // False past the end of the file.
    bool byte(std::uint64_t pos, unsigned& v) {
        if (!ate(pos + 1)) return false;
        v = dados[static_cast<std::size_t>(pos)];
        return true;
    }
    bool le16(std::uint64_t pos, std::uint32_t& v) {
        unsigned a = 0, b = 0;
        if (!byte(pos, a) || !byte(pos + 1, b)) return false;
        v = a | b << 8;
        return true;
    }
    bool le32(std::uint64_t pos, std::uint32_t& v) {
        std::uint32_t a = 0, b = 0;
        if (!le16(pos, a) || !le16(pos + 2, b)) return false;
        v = a | b << 16;
        return true;
    }
    // Holds the first n bytes; false if the file has fewer.
    bool ate(std::uint64_t n) {
        if (n <= dados.size()) return true;
        if (n > tamanho) return false;
        // A block ahead, never past the size the file had when opened.
        const std::uint64_t alvo = std::min(tamanho, std::max(n, dados.size() + tamanho_do_bloco));
        std::size_t lidos = dados.size();
        dados.resize(static_cast<std::size_t>(alvo));
        while (lidos < dados.size()) {
            const std::size_t pedido = std::min<std::size_t>(dados.size() - lidos, maior_leitura);
            const long long r = fd.le(dados.data() + lidos, pedido, lidos);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            lidos += static_cast<std::size_t>(r);
        }
        // Shorter than it was: it is cut short now.
        if (lidos < dados.size()) tamanho = lidos;
        dados.resize(lidos);
        return n <= dados.size();
    }
    std::uint64_t tamanho;
    std::vector<unsigned char> dados;

private:
    static constexpr std::uint64_t tamanho_do_bloco = 1 << 16;
    static constexpr std::size_t maior_leitura = 1 << 24;
    const Descritor& fd;
};

struct Cabecalho {
    std::uint32_t dados = 0;  // bfOffBits
    std::uint32_t tamanho = 0;
    std::int64_t largura = 0, altura = 0;
    std::uint32_t planos = 0, bits = 0, compressao = sem_compressao;
    bool grande = false;  // refused for its size alone
    bool novo = false;  // a newer Windows header
};

// How many palette entries the library reads from `bytes` bytes.
std::uint32_t entradas_lidas(std::int64_t bytes, bool windows) {
    std::uint32_t j = 0;
    for (std::int64_t i = 0; i + 3 <= bytes && j < 256; ++j) {
        i += 3;
        if (windows && i < bytes) ++i;
    }
    return j;
}

Defeito cor_fora(unsigned indice, std::uint32_t entradas) {
    return salve_de_novo("its pixels use colour " + n(indice) + " of a palette of " + n(entradas));
}

// Walks an RLE stream as the library decodes it, without decoding it: every
// run must stay in its row and in the image, every byte must be in the file,
// every colour in the palette, and the stream must end with its mark, which
// `pos` is left just past.
Defeito percorre_rle(Leitor& f, std::uint64_t& pos, const Cabecalho& c, std::uint32_t entradas) {
    const bool quatro = c.compressao == rle4;
    const std::int64_t w = c.largura;
    // No encoding of an image needs more than two bytes a pixel and an
    // end-of-row mark for each row; a longer stream is only there to stall.
    const std::uint64_t fim_maximo = pos + 2 * static_cast<std::uint64_t>(w * c.altura) +
                                     4 * static_cast<std::uint64_t>(c.altura) + 4;
    const Defeito fora = salve_de_novo("its compressed pixel data reaches outside the image");
    auto le = [&](unsigned& v) {
        const bool ok = f.byte(pos, v);
        ++pos;
        return ok;
    };
    // Colour of pixel i of a packed byte v: RLE4 holds two, high nibble first.
    auto indice = [&](unsigned v, unsigned i) { return quatro ? (i % 2 ? v & 15 : v >> 4) : v; };
    auto corta = [&] { return curto(f.tamanho, pos); };

    std::int64_t linha = c.altura - 1;
    for (;;) {
        std::int64_t x = 0;
        for (bool fim_de_linha = false; !fim_de_linha;) {
            if (pos >= fim_maximo) return salve_de_novo("its compressed pixel data is longer than the image can need");
            unsigned conta = 0, valor = 0;
            if (!le(conta) || !le(valor)) return corta();
            if (conta > 0) {
                if (x + conta > w) return fora;
                for (unsigned i = 0; i < std::min(conta, 2u); ++i)
                    if (indice(valor, i) >= entradas) return cor_fora(indice(valor, i), entradas);
                x += conta;
            } else if (valor == 0) {
                fim_de_linha = true;
            } else if (valor == 1) {
                return {};
            } else if (valor == 2) {
                unsigned dx = 0, dy = 0;
                if (!le(dx) || !le(dy)) return corta();
                x += dx;
                linha -= dy;
                if (x > w || linha < 0) return fora;
            } else {
                if (x + valor > w) return fora;
                // Pixels come packed, padded to a 16-bit word.
                const unsigned por_byte = quatro ? 2 : 1;
                const unsigned bytes = quatro ? (valor + 3) / 4 * 2 : valor + valor % 2;
                for (unsigned b = 0; b < bytes; ++b) {
                    unsigned v = 0;
                    if (!le(v)) return corta();
                    for (unsigned i = 0; i < por_byte && b * por_byte + i < valor; ++i)
                        if (indice(v, i) >= entradas) return cor_fora(indice(v, i), entradas);
                }
                x += valor;
            }
        }
        if (--linha < 0) break;
    }
    // The library stops after the last row; a sound stream still says so.
    unsigned a = 0, b = 0;
    if (!le(a) || !le(b)) return corta();
    if (a != 0 || b != 1) return salve_de_novo("its compressed pixel data does not end where the image does");
    return {};
}

// Uncompressed palette images: every pixel must name a colour the file has.
Defeito percorre_indices(Leitor& f, std::uint64_t pos, const Cabecalho& c, std::uint32_t entradas,
                             std::uint64_t passo) {
    if (entradas >= (1u << c.bits)) return {};
    const unsigned mascara = (1u << c.bits) - 1;
    for (std::int64_t y = 0; y < c.altura; ++y, pos += passo)
        for (std::int64_t x = 0; x < c.largura; ++x) {
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * c.bits;
            unsigned v = 0;
            f.byte(pos + bit / 8, v);
            const unsigned indice = v >> (8 - c.bits - bit % 8) & mascara;
            if (indice >= entradas) return cor_fora(indice, entradas);
        }
    return {};
}

Defeito examina_cabecalho(Leitor& f, Cabecalho& c) {
    if (!f.le32(10, c.dados) || !f.le32(14, c.tamanho)) return curto(f.tamanho, cabecalho_arquivo + 4);
    const bool windows = c.tamanho == cabecalho_windows;
    // How to save it depends on the picture's place (mensagem.h).
    c.novo = c.tamanho == cabecalho_v4 || c.tamanho == cabecalho_v5;
    if (c.novo) return {"its header is " + n(c.tamanho) + " bytes long, a newer kind the game cannot read", ""};
    if (!windows && c.tamanho != cabecalho_os2)
        return salve_de_novo("its header is " + n(c.tamanho) +
                             " bytes long, and the game reads only the 40-byte Windows and 12-byte OS/2 headers");
    const std::uint64_t fim = cabecalho_arquivo + c.tamanho;
    if (f.tamanho < fim) return curto(f.tamanho, fim);
    std::uint32_t a = 0, b = 0;
    if (windows) {
        f.le32(18, a);
        f.le32(22, b);
        c.largura = static_cast<std::int32_t>(a);
        c.altura = static_cast<std::int32_t>(b);
        f.le16(26, c.planos);
        f.le16(28, c.bits);
        f.le32(30, c.compressao);
    } else {
        f.le16(18, a);
        f.le16(20, b);
        c.largura = a;
        c.altura = b;
        f.le16(22, c.planos);
        f.le16(24, c.bits);
    }
    if (c.planos != 1)
        return salve_de_novo("its header says it has " + n(c.planos) + " colour planes, where a BMP has 1");
    switch (c.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default:
        return salve_de_novo("its header says " + n(c.bits) +
                             " bits a pixel, and the game reads 1, 4, 8, 16, 24 and 32");
    }
    const bool casa = c.compressao == sem_compressao || (c.compressao == rle8 && c.bits == 8) ||
                      (c.compressao == rle4 && c.bits == 4) ||
                      (c.compressao == campos_de_bits && (c.bits == 16 || c.bits == 32));
    if (c.compressao > campos_de_bits) return salve_de_novo("it is compressed in a way the game cannot read");
    if (!casa) {
        const char* nomes[] = {"", "RLE8", "RLE4", "bit-field"};
        return salve_de_novo("its header gives " + n(c.bits) + " bits a pixel with " + nomes[c.compressao] +
                             " compression, which do not go together");
    }
    if (c.altura < 0)
        return {"it is stored top down, which the game cannot read",
                "save it bottom up, as most programs do unless told otherwise"};
    if (c.largura <= 0 || c.altura <= 0)
        return salve_de_novo("its header says it is " + std::to_string(c.largura) + " x " + std::to_string(c.altura) +
                             " pixels, and an image needs at least one of each");
    // Cropped, not scaled: how depends on the picture's place (mensagem.h).
    c.grande = c.largura > lado_maximo || c.altura > lado_maximo;
    if (c.grande)
        return {"it is " + n(static_cast<std::uint64_t>(c.largura)) + " x " + n(static_cast<std::uint64_t>(c.altura)) +
                    " pixels, larger than the " + n(lado_maximo) + " x " + n(lado_maximo) + " the game loads",
                ""};
    return {};
}

// `lidos`: how far into the file the library will read it.
Defeito examina_arquivo(Leitor& f, Cabecalho& c, std::uint64_t& lidos) {
    if (Defeito defeito = examina_cabecalho(f, c)) return defeito;
    const bool windows = c.tamanho == cabecalho_windows;
    std::uint64_t fim = cabecalho_arquivo + c.tamanho;
    if (c.compressao == campos_de_bits) {
        // The library reads the three masks and then the pixels, wherever
        // the header says they start.
        fim += bytes_das_mascaras;
        std::uint32_t r = 0, g = 0, b = 0;
        if (!f.le32(54, r) || !f.le32(58, g) || !f.le32(62, b)) return curto(f.tamanho, fim);
        const bool conhecidas = c.bits == 16 ? ((r == 0x7C00 && g == 0x03E0) || (r == 0xF800 && g == 0x07E0)) && b == 0x1F
                                             : r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
        if (!conhecidas) return salve_de_novo("its colour masks are not ones the game reads");
        if (c.dados != fim)
            return salve_de_novo("its header puts the pixels at byte " + n(c.dados) +
                                 ", where the game reads them right after the colour masks, at byte " + n(fim));
    } else if (c.dados < fim) {
        return salve_de_novo("its header puts the pixels at byte " + n(c.dados) +
                             ", inside the header, which ends at byte " + n(fim));
    } else if (c.dados > f.tamanho) {
        return salve_de_novo("its header puts the pixels at byte " + n(c.dados) + ", past the end of the " +
                             n(f.tamanho) + "-byte file");
    } else if (c.dados - fim > maior_intervalo) {
        return salve_de_novo("it has " + n(c.dados - fim) + " bytes between its header and its pixels, more than the " +
                             n(maior_intervalo) + " the game skips");
    }
    std::uint32_t entradas = 0;
    if (c.bits <= 8) {
        entradas = entradas_lidas(static_cast<std::int64_t>(c.dados) - static_cast<std::int64_t>(fim), windows);
        if (entradas == 0)
            return salve_de_novo("it has " + n(c.bits) + " bits a pixel but no colour palette");
    }
    if (c.compressao == rle8 || c.compressao == rle4) {
        lidos = c.dados;
        return percorre_rle(f, lidos, c, entradas);
    }
    const std::uint64_t passo = (static_cast<std::uint64_t>(c.largura) * c.bits + 31) / 32 * 4;
    const std::uint64_t precisa = c.dados + passo * static_cast<std::uint64_t>(c.altura);
    if (f.tamanho < precisa || !f.ate(precisa)) return curto(f.tamanho, precisa);
    lidos = precisa;
    if (c.bits <= 8) return percorre_indices(f, c.dados, c, entradas, passo);
    return {};
}

Defeito tipo_que_nao_e_imagem(std::filesystem::file_type tipo) {
    using std::filesystem::file_type;
    switch (tipo) {
    case file_type::directory: return {"it is a directory, not an image file", em_seu_lugar};
    case file_type::fifo: return {"it is a named pipe, not an image file", em_seu_lugar};
    case file_type::character:
    case file_type::block: return {"it is a device, not an image file", em_seu_lugar};
    case file_type::socket: return {"it is a socket, not an image file", em_seu_lugar};
    default: return {"it is not a regular file", em_seu_lugar};
    }
}

// Pictures players save by mistake under a .bmp name, known by their first
// bytes.
// `tipo`: whether the kind can hold transparency, and whether it is saved
// with losses as a rule (WebP, AVIF, HEIC and JPEG XL can be lossless, but a
// phone or a browser saves them lossy), so that no colour is kept exact.
struct Assinatura {
    const char* nome;
    const char* artigo;
    receita::Tipo tipo;
    std::uint64_t onde;
    std::string_view bytes;
    std::uint64_t onde2 = 0;
    std::string_view bytes2 = {};
};
constexpr Assinatura assinaturas[] = {
    {"PNG", "a", {true, false}, 0, {"\x89PNG\r\n\x1a\n", 8}},
    {"JPEG", "a", {false, true}, 0, "\xFF\xD8\xFF"},
    {"GIF", "a", {true, false}, 0, "GIF8"},
    {"WebP", "a", {true, true}, 0, "RIFF", 8, "WEBP"},
    {"TIFF", "a", {true, false}, 0, {"II*\0", 4}},
    {"TIFF", "a", {true, false}, 0, {"MM\0*", 4}},
    {"ICO", "an", {true, false}, 0, {"\0\0\1\0", 4}},
    {"QOI", "a", {true, false}, 0, "qoif"},
    {"Photoshop (PSD)", "a", {true, false}, 0, "8BPS"},
    {"GIMP (XCF)", "a", {true, false}, 0, "gimp xcf"},
    {"AVIF", "an", {true, true}, 4, "ftypavif"},
    {"HEIC", "a", {true, true}, 4, "ftypheic"},
    {"JPEG XL", "a", {true, true}, 0, "\xFF\x0A"},
    {"JPEG XL", "a", {true, true}, 0, {"\0\0\0\x0CJXL \r\n\x87\n", 12}},
    {"PPM", "a", {false, false}, 0, "P6"},
};

bool tem(Leitor& f, std::uint64_t onde, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned v = 0;
        if (!f.byte(onde + i, v) || v != static_cast<unsigned char>(bytes[i])) return false;
    }
    return true;
}

const Assinatura* outra_imagem(Leitor& f) {
    for (const Assinatura& a : assinaturas)
        if (tem(f, a.onde, a.bytes) && tem(f, a.onde2, a.bytes2)) return &a;
    return nullptr;
}

}  // namespace

Defeito salve_de_novo(std::string fato) { return {std::move(fato), "save it as an uncompressed 24-bit BMP"}; }

Exame examina(const char* caminho) {
    Exame e;
    // Looked at without opening it: opening a FIFO for reading blocks.
    std::error_code erro;
    const auto tipo = std::filesystem::status(caminho, erro).type();
    if (erro) {
        // In the C library's words, as the player's system says them.
        struct stat st {};
        const int falha = stat(caminho, &st) != 0 ? errno : 0;
        e.defeito.fato = falha ? std::strerror(falha) : erro.message();
        e.ausente = tipo == std::filesystem::file_type::not_found;
        e.ilegivel = falha == EACCES;
        if (!e.ausente && !e.ilegivel) e.defeito.conselho = em_seu_lugar;
        return e;
    }
    if (tipo != std::filesystem::file_type::regular) {
        e.defeito = tipo_que_nao_e_imagem(tipo);
        return e;
    }
    const Descritor fd(caminho);
    std::uint64_t tamanho = 0;
    if (!fd.aberto()) {
        const int falha = errno;
        e.defeito.fato = std::strerror(falha);
        e.ilegivel = falha == EACCES || falha == EPERM;
        if (!e.ilegivel) e.defeito.conselho = em_seu_lugar;
    } else if (!fd.regular(tamanho)) {
        e.defeito = {"it is not a regular file", em_seu_lugar};
    } else if (tamanho == 0) {
        e.defeito = {"the file is empty", "copy or save the picture there again"};
    } else {
        Leitor f(fd, tamanho);
        Cabecalho c;
        std::uint32_t magia = 0;
        if (!f.le16(0, magia) || magia != 0x4D42) {
            e.nao_bmp = true;
            if (const Assinatura* outra = outra_imagem(f)) {
                e.formato = outra->nome;
                e.tipo = outra->tipo;
                e.defeito.fato = std::string("it is ") + outra->artigo + " " + outra->nome + " picture, not a BMP";
            } else {
                e.defeito.fato = "it is not a BMP image the game can read";
            }
            return e;
        }
        std::uint64_t lidos = 0;
        e.defeito = examina_arquivo(f, c, lidos);
        e.grande = c.grande;
        // As ImageMagick writes a picture that had transparency.
        e.cabecalho_novo = c.novo;
        e.tipo.transparencia = c.novo;
        if (!e.defeito) {
            f.dados.resize(static_cast<std::size_t>(lidos));
            e.bytes = std::move(f.dados);
        }
        e.largura = static_cast<int>(std::clamp<std::int64_t>(c.largura, 0, lado_maximo));
        e.altura = static_cast<int>(std::clamp<std::int64_t>(c.altura, 0, lado_maximo));
    }
    return e;
}

}  // namespace bmp

namespace bmp {

namespace {

// The held bytes as a stream the library reads like a file.
struct Fluxo {
    const std::vector<unsigned char>& bytes;
    std::size_t pos = 0;
    std::size_t resta() const { return bytes.size() - pos; }
};

Fluxo& fluxo(void* f) { return *static_cast<Fluxo*>(f); }

// Read only; a seek goes forward from where it is, as the library's own do.
const PACKFILE_VTABLE leitura_da_memoria = {
    [](void*) { return 0; },
    [](void* f) { return fluxo(f).resta() ? int{fluxo(f).bytes[fluxo(f).pos++]} : EOF; },
    [](int c, void* f) {
        Fluxo& x = fluxo(f);
        if (x.pos == 0 || x.bytes[x.pos - 1] != c) return EOF;
        --x.pos;
        return c;
    },
    [](void* p, long n, void* f) {
        Fluxo& x = fluxo(f);
        const std::size_t k = n > 0 ? std::min(x.resta(), static_cast<std::size_t>(n)) : 0;
        if (k) std::memcpy(p, x.bytes.data() + x.pos, k);
        x.pos += k;
        return static_cast<long>(k);
    },
    [](int, void*) { return EOF; },
    [](const void*, long, void*) { return 0L; },
    [](void* f, int desvio) {
        Fluxo& x = fluxo(f);
        if (desvio < 0 || static_cast<std::size_t>(desvio) > x.resta()) return -1;
        x.pos += static_cast<std::size_t>(desvio);
        return 0;
    },
    [](void* f) { return fluxo(f).resta() ? 0 : 1; },
    [](void*) { return 0; },
};

}  // namespace

BITMAP* carrega(const Exame& exame) {
    if (exame.defeito || exame.bytes.empty()) return nullptr;
    Fluxo fluxo{exame.bytes};
    const std::unique_ptr<PACKFILE, int (*)(PACKFILE*)> f(pack_fopen_vtable(&leitura_da_memoria, &fluxo), pack_fclose);
    // The reader behind load_bitmap, with its null palette: the same
    // conversion to the window's depth.
    return f ? load_bmp_pf(f.get(), nullptr) : nullptr;
}

}  // namespace bmp
