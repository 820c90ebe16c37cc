#include "imagens/mensagem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "imagens/mensagem_plataforma.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace mensagem {

namespace detalhe {

std::size_t colunas(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace detalhe

using namespace detalhe;

namespace {

namespace fs = std::filesystem;

// A sentence of its own: capital first letter, full stop at the end.
std::string frase(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

std::string tamanho(int largura, int altura) { return std::to_string(largura) + " x " + std::to_string(altura); }

// The sea's blue, for what is transparent in a picture made into a sea.
constexpr const char* azul_do_mar = "#0D3F6D";

// A sheet shows the sea through magenta alone: what is nearly magenta
// becomes transparent, and then all that is transparent magenta. A JPEG
// keeps no colour exact; within 20% lies all that JPEGs of the game's own
// sheets make of their magenta at quality 92 (ImageMagick's), all but a
// pixel's edge round the boats at 75 or less, and next to none of the boats.
Passos passos_da_folha() { return {"-fuzz 20% -transparent magenta", "-background magenta -flatten"}; }

// The sea's transparent part a colour of the sea: the drawing leaves out
// magenta there too, and black would show.
Passos passos_do_mar() { return {"-background " + cor(azul_do_mar) + " -flatten"}; }

// Cut from the top left corner, where the frames and the sea's rows are
// counted from, to the size the place needs.
Passos recorte(imagem::Vaga vaga) {
    const bool folha = vaga == imagem::Vaga::folha;
    return {"-crop " + (folha ? std::to_string(folha::largura) + "x" + std::to_string(folha::altura)
                              : std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::altura_mar)) +
            "+0+0 +repage"};
}

// A sea that covers the window and repeats itself every periodo_mar rows:
// copies of its top largura_tela x periodo_mar (stretched to that size when
// smaller), one under the other, cut at altura_mar.
Passos mar_alto() {
    const std::string faixa = std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::periodo_mar);
    const int copias = (mundo::altura_mar + mundo::periodo_mar - 1) / mundo::periodo_mar;
    return {"-crop " + faixa + "+0+0 +repage", "-resize " + sem_historia(faixa + "!"),
            "-duplicate " + std::to_string(copias - 1) + " -append",
            "-crop " + std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::altura_mar) + "+0+0 +repage"};
}

const std::string texto_mar_alto = "A sea of " + tamanho(mundo::largura_tela, mundo::altura_mar) +
                                   " made of copies of its top " +
                                   tamanho(mundo::largura_tela, mundo::periodo_mar) +
                                   " (stretched to that size if smaller) covers it always, and never jumps. "
                                   "With ImageMagick, in its folder:";

// Where the window is drawn from, in the sea.
std::string o_que_se_ve() {
    return "The window shows columns 0 to " + std::to_string(mundo::largura_tela - 1) + " and rows " +
           std::to_string(imagem::primeira_linha_do_mar) + " to " + std::to_string(mundo::altura_mar - 1) +
           " of the sea as it scrolls, jumping back every " + std::to_string(mundo::periodo_mar) + " rows.";
}

// GIMP's way to the same BMP, for the place it is for.
void gimp(Texto& t, imagem::Vaga vaga, bool perdas) {
    const std::string antes = vaga == imagem::Vaga::mar ? "with the background colour set to a colour of your "
                                                          "sea, choose Image > Flatten Image"
                              : perdas ? "paint the background over with FF00FF, with no antialiasing"
                                       : "with the background colour set to FF00FF, choose Image > Flatten Image";
    t.prosa("In GIMP: " + antes + "; then File > Export As, under this name; in the BMP options, tick \"Do not "
            "write color space information\" and, under Advanced Options, choose 24 bits (R8 G8 B8).");
}

Passos passos(imagem::Vaga vaga) { return vaga == imagem::Vaga::folha ? passos_da_folha() : passos_do_mar(); }

// How to make the picture `origem` into the BMP `nome` for its place.
void converte(Texto& t, const std::string& origem, const std::string& nome, imagem::Vaga vaga, bool perdas) {
    magick(t, origem, passos(vaga), nome);
    if (vaga == imagem::Vaga::folha && perdas)
        t.prosa("If a pink edge is left round the boat, paint it over with #FF00FF, with no antialiasing.");
    gimp(t, vaga, perdas);
}

// Why a picture of another kind, for its place, must be more than renamed.
std::string porque_converter(const bmp::Exame& exame, imagem::Vaga vaga) {
    if (vaga == imagem::Vaga::mar)
        return "Save it as a BMP the game reads, with a colour of the sea where it is transparent: the game "
               "leaves out magenta there too, and black shows through. With ImageMagick, in its folder, with "
               "the game's own sea blue (or one of yours in place of " + std::string(azul_do_mar) + "):";
    if (exame.com_perdas)
        return "Save it as a BMP the game reads. The sea shows through magenta (#FF00FF) alone, and the " +
               exame.formato + " kept no colour exact: what is nearly magenta must become magenta. With "
               "ImageMagick, in its folder:";
    return "Save it as a BMP the game reads, with magenta (#FF00FF) where it is transparent: the sea shows "
           "through that colour alone. With ImageMagick, in its folder:";
}

// Files in the picture's folder that differ from its name only in case or
// extension (objeto1b.bmp, Objeto1b.png, Objeto1b.bmp.png).
std::vector<fs::path> parecidos(const fs::path& arquivo) {
    auto minusculas = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string nome = minusculas(arquivo.filename().u8string()), raiz = minusculas(arquivo.stem().u8string());
    std::vector<fs::path> achados;
    std::error_code erro;
    for (fs::directory_iterator i(arquivo.parent_path(), erro), fim; !erro && i != fim; i.increment(erro)) {
        const fs::path& p = i->path();
        if (p.filename() == arquivo.filename() || !i->is_regular_file(erro)) continue;
        const std::string n = minusculas(p.filename().u8string()), sem = minusculas(p.stem().u8string());
        if (n == nome || sem == raiz || sem == nome) achados.push_back(p);
    }
    std::sort(achados.begin(), achados.end());
    return achados;
}

// Each of them named, with what makes it the picture the game reads.
void nomeia_parecidos(Texto& t, const std::vector<fs::path>& achados, const std::string& nome, imagem::Vaga vaga) {
    for (const fs::path& p : achados) {
        const std::string outro = p.filename().u8string();
        const bmp::Exame e = bmp::examina(p.u8string().c_str());
        if (!e.nao_bmp) {
            t.prosa("Beside it is " + outro + ", which the game does not read: it reads " + nome +
                    ", spelt exactly so. Rename it, in its folder:");
            renomeia(t, outro, nome);
        } else {
            t.prosa("Beside it is " + outro + ", which the game does not read: " + e.defeito.fato +
                    ", and the game reads " + nome + " alone. " + porque_converter(e, vaga));
            converte(t, outro, nome, vaga, e.com_perdas);
        }
    }
}

}  // namespace

std::string em_linhas(const std::string& texto) {
    std::string saida;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        // A menu's path (File > Export As) is not broken at its '>'.
        std::vector<std::string> unidades;
        std::istringstream palavras(linha);
        for (std::string p; palavras >> p;) {
            const std::string antes = unidades.empty() ? "" : unidades.back();
            const bool cola = !antes.empty() && (p == ">" || (antes.size() > 2 && antes.substr(antes.size() - 2) == " >"));
            if (cola) unidades.back() += " " + p;
            else unidades.push_back(p);
        }
        std::string atual;
        for (const std::string& p : unidades) {
            if (!atual.empty() && colunas(atual) + 1 + colunas(p) > largura) {
                saida += atual + "\n";
                atual.clear();
            }
            atual += (atual.empty() ? "" : " ") + p;
        }
        saida += atual + "\n";
    }
    if (!texto.empty() && texto.back() != '\n') saida.pop_back();
    return saida;
}

std::string caminho_completo(const std::string& caminho) {
    std::error_code erro;
    const fs::path p = fs::absolute(fs::u8path(caminho), erro);
    if (erro) return caminho;
    return segue_links(p).lexically_normal().make_preferred().u8string();
}

std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame, imagem::Vaga vaga) {
    Texto t;
    const std::string completo = caminho_completo(caminho);
    const std::string cabeca = "Cannot load " + completo + ":";
    if (colunas(cabeca) <= largura) {
        t.linha(cabeca);
    } else {
        t.linha("Cannot load this picture:");
        t.linha(completo);
    }
    t.prosa(frase(exame.defeito.fato));
    if (!exame.defeito.conselho.empty()) t.prosa(frase(exame.defeito.conselho));

    std::error_code erro;
    const fs::path pasta = fs::current_path(erro);
    const std::string nome = fs::u8path(completo).filename().u8string();
    const bool folha = vaga == imagem::Vaga::folha;
    if (exame.nao_bmp) {
        if (!exame.formato.empty()) {
            t.prosa(porque_converter(exame, vaga));
            converte(t, nome, nome, vaga, exame.com_perdas);
        } else {
            t.prosa("Save your picture as a BMP the game reads, under this name. With ImageMagick:");
            converte(t, "picture.png", nome, vaga, false);
        }
    } else if (exame.ilegivel) {
        deixa_ler(t, completo);
    } else if (exame.ausente) {
        const std::vector<fs::path> achados = parecidos(fs::u8path(completo));
        // Looked for relative to the working directory, and no link on the
        // way: where the game was started is what matters.
        const bool perto = (pasta / fs::u8path(caminho)).lexically_normal().make_preferred().u8string() == completo;
        if (!achados.empty()) {
            nomeia_parecidos(t, achados, nome, vaga);
        } else if (!perto) {
            t.prosa("Put the picture back there.");
        } else {
            onde_iniciar(t, caminho);
            t.prosa("Looked for in the working directory:");
            t.linha(pasta.u8string());
        }
    } else if (exame.grande) {
        t.prosa(folha ? "Crop it, do not scale it: the game reads each frame at its place, counted from the top "
                        "left corner. With ImageMagick, in its folder:"
                      : "Crop it to " + tamanho(mundo::largura_tela, mundo::altura_mar) +
                            ", do not scale it: scaled, it would no longer repeat itself every " +
                            std::to_string(mundo::periodo_mar) + " rows. With ImageMagick, in its folder:");
        magick(t, nome, recorte(vaga), nome);
    } else if (exame.pequena && folha) {
        const fs::path onde = modelo();
        if (onde.empty()) {
            t.prosa(std::string("Stretched, its frames would fall in the wrong places. Paint the boat over the "
                                "template sheet, ") + nome_do_modelo + ", which comes with the game and has each "
                                "frame in its place, and save it under this name as a BMP the game reads; from a "
                                "PNG, with ImageMagick, in its folder:");
        } else {
            t.prosa("Stretched, its frames would fall in the wrong places. Paint the boat over the template "
                    "sheet, which has each frame in its place:");
            t.linha(onde.u8string());
            t.prosa("and save it under this name as a BMP the game reads; from a PNG, with ImageMagick, in its "
                    "folder:");
        }
        converte(t, "boat.png", nome, vaga, false);
    } else if (exame.pequena) {
        t.prosa(o_que_se_ve() + " " + texto_mar_alto);
        magick(t, nome, mar_alto(), nome);
    }
    return t.fim();
}

std::string mar_incompleto(const std::string& caminho, int largura_mar, int altura_mar) {
    Texto t;
    t.prosa("The sea is " + tamanho(largura_mar, altura_mar) + " pixels, less than the " +
            tamanho(mundo::largura_tela, mundo::altura_mar) +
            " that covers the window, so part of each pass is black:");
    t.linha(caminho_completo(caminho));
    t.prosa(o_que_se_ve() + " " + texto_mar_alto);
    const std::string completo = caminho_completo(caminho), nome = fs::u8path(completo).filename().u8string();
    magick(t, nome, mar_alto(), nome);
    return t.fim();
}

}  // namespace mensagem
