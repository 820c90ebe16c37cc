/*
 * Turns the outcome of a picture check into the text a player reads: what is wrong, then the steps
 * or commands that mend it. Each message is built in a local Texto, with prose added by prosa and
 * paths and commands by linha, and is closed by fim, which drops the last line break. The helpers
 * append to the Texto they are given, so the order of calls is the order of the text. What to do
 * to a picture comes from receita, and what depends on the platform from detalhe. Paths travel as
 * UTF-8 strings and are turned into fs::path through u8path.
 */
#include "imagens/mensagem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "imagens/mensagem_plataforma.h"
#include "mundo/mundo.h"

namespace mensagem {

using namespace detalhe;
using imagem::Vaga;
using receita::colunas;
using receita::tamanho;

namespace {

namespace fs = std::filesystem;

// A sentence of its own: capital first letter, full stop at the end.
std::string frase(std::string s) {
    // toupper is undefined for a negative char, which a byte of UTF-8 may be, hence the cast. "the
    // file is empty" comes out as "The file is empty."; an empty string stays empty.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

// u8path because the string is UTF-8: on Windows a plain fs::path would read it in the ANSI code
// page.
std::string nome_de(const std::string& caminho) { return fs::u8path(caminho).filename().u8string(); }

// A recipe from `origem` to `destino`: why, where, its commands and what then.
void segue(Texto& t, const receita::Receita& r, Vaga vaga, const std::string& origem, const std::string& destino,
           const std::string& onde = "With ImageMagick, in its folder:") {
    // The reason and the place go in one call, so that they are wrapped as one paragraph.
    t.prosa(r.porque.empty() ? onde : r.porque + " " + onde);
    // Commands go through linha: prosa could wrap them anew and part a backslash from the end of
    // its line.
    for (const std::string& l : receita::comandos(r, vaga, origem, destino, receita::este)) t.linha(l);
    if (!r.depois.empty()) t.prosa(r.depois);
}

// A picture of that kind saved as a BMP for its place, and GIMP's way.
void converte(Texto& t, const bmp::Exame& e, Vaga vaga, const std::string& origem, const std::string& destino) {
    // One recipe serves both ways, so the ImageMagick command and GIMP's steps prepare the picture
    // alike.
    const receita::Receita r = receita::converte(e.tipo, vaga, e.formato);
    segue(t, r, vaga, origem, destino);
    t.prosa("In GIMP: " + receita::gimp(r, vaga, nome_de(destino)) + ".");
}

// The player's own PNG, wherever it is, made into the picture at `completo`,
// named by its path.
void da_sua(Texto& t, Vaga vaga, const std::string& completo) {
    const std::string origem = vaga == Vaga::folha ? "boat.png" : "sea.png";
    const receita::Receita r = receita::converte({true, false}, vaga, "PNG");
    // Only the steps are kept: the recipe's own reason is blanked, and the sentence given here
    // stands in its place.
    segue(t, {r.passos, ""}, vaga, origem, completo,
          "From a PNG of yours, here called " + origem + ", with ImageMagick, in its folder:");
    t.prosa("In GIMP: " + receita::gimp(r, vaga, nome_de(completo)) + ".");
}

// Files in the picture's folder that differ from its name only in case or
// extension (objeto1b.bmp, Objeto1b.png, Objeto1b.bmp.png).
std::vector<fs::path> parecidos(const fs::path& arquivo) {
    auto minusculas = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // For Objeto1b.bmp, nome is objeto1b.bmp and raiz is objeto1b.
    const std::string nome = minusculas(arquivo.filename().u8string()), raiz = minusculas(arquivo.stem().u8string());
    std::vector<fs::path> achados;
    std::error_code erro;
    // With an error_code, a folder that is gone or may not be read ends the loop instead of
    // throwing, and the list keeps what was found until then.
    for (fs::directory_iterator i(arquivo.parent_path(), erro), fim; !erro && i != fim; i.increment(erro)) {
        const fs::path& p = i->path();
        if (p.filename() == arquivo.filename() || !i->is_regular_file(erro)) continue;
        const std::string n = minusculas(p.filename().u8string()), sem = minusculas(p.stem().u8string());
        // The three tests in turn catch objeto1b.bmp (case), Objeto1b.png (extension) and
        // Objeto1b.bmp.png, whose stem is the whole name looked for.
        if (n == nome || sem == raiz || sem == nome) achados.push_back(p);
    }
    // A folder is listed in no set order; sorted, the message is the same at each start.
    std::sort(achados.begin(), achados.end());
    return achados;
}

// A missing picture: what is beside it, or where the game was started.
void falta(Texto& t, const std::string& caminho, const std::string& completo, Vaga vaga) {
    const fs::path arquivo = fs::u8path(completo);
    const std::string nome = nome_de(completo);
    std::error_code erro;
    const fs::path pasta = fs::current_path(erro);
    // Each of them named, with what makes it the picture the game reads.
    const std::vector<fs::path> achados = parecidos(arquivo);
    // The check decides the way out: Objeto1b.png found to be no BMP gets a conversion to the
    // missing name, while a file that is neither foreign nor of a newer header only gets the
    // rename.
    for (const fs::path& p : achados) {
        const std::string outro = p.filename().u8string();
        const bmp::Exame e = bmp::examina(p.u8string().c_str());
        t.prosa("Beside it is " + outro + ", which the game does not read: " +
                (e.nao_bmp || e.cabecalho_novo ? e.defeito.fato + ", and the game reads " + nome + " alone."
                                               : "it reads " + nome + ", spelt exactly so. Rename it, in its folder:"));
        if (e.nao_bmp || e.cabecalho_novo) converte(t, e, vaga, outro, nome);
        else t.linha(receita::renomeia(outro, nome, receita::este));
    }
    // A neighbour explains the missing name well enough, so the advice about folders below is left
    // out.
    if (!achados.empty()) return;
    // Looked for relative to the working directory, and no link on the way:
    // where the game was started is what matters.
    if ((pasta / fs::u8path(caminho)).lexically_normal().make_preferred().u8string() != completo)
        return t.prosa("Put the picture back there.");
    std::string ha;
    // The other pictures of the game, joined as "a and b". Finding one shows that the folder is
    // the right one and only this file is missing from it.
    for (const char* outra : {mundo::imagem_mar, mundo::imagem_jogador1, mundo::imagem_jogador2}) {
        const std::string n = mundo::nome_do_arquivo(outra);
        if (n != nome && fs::exists(arquivo.parent_path() / fs::u8path(n), erro)) ha += (ha.empty() ? "" : " and ") + n;
    }
    if (!ha.empty()) {
        t.prosa("Its folder holds " + ha + " but not " + nome + ": put a picture there under that name.");
        return da_sua(t, vaga, completo);
    }
    // Nothing of the game's is in that folder, so the starting place is suspected, and the working
    // directory is shown for the player to compare.
    onde_iniciar(t, caminho);
    t.prosa("Looked for in the working directory:");
    t.linha(pasta.u8string());
}

}  // namespace

// Each line of the text is cut into units at its spaces, and the units are then packed greedily,
// one joining the current line while it fits. Runs of spaces become one, leading spaces go, and an
// empty line stays empty.
std::string em_linhas(const std::string& texto) {
    std::string saida;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        // A menu's path (File > Export As) is not broken at its '>'.
        std::vector<std::string> unidades;
        std::istringstream palavras(linha);
        for (std::string p; palavras >> p;) {
            // A '>' is glued to the unit before it, and the next word to a unit ending in " >":
            // "File > Export As" gives the units "File > Export" and "As". The size is tested
            // before substr, whose start would otherwise wrap below zero.
            const std::string antes = unidades.empty() ? "" : unidades.back();
            const bool cola = !antes.empty() && (p == ">" || (antes.size() > 2 && antes.substr(antes.size() - 2) == " >"));
            if (cola) unidades.back() += " " + p;
            else unidades.push_back(p);
        }
        std::string atual;
        for (const std::string& p : unidades) {
            // The 1 is the space between. An empty line takes any unit, so a word wider than
            // largura gets a line to itself rather than looping or being cut.
            if (!atual.empty() && colunas(atual) + 1 + colunas(p) > receita::largura) {
                saida += atual + "\n";
                atual.clear();
            }
            atual += (atual.empty() ? "" : " ") + p;
        }
        saida += atual + "\n";
    }
    // Every line was written with a break, so the last one is taken back when the text had none.
    // An empty text wrote nothing, and pop_back on it would be undefined.
    if (!texto.empty() && texto.back() != '\n') saida.pop_back();
    return saida;
}

// Links are followed before lexically_normal, which removes "x/.." by its spelling alone and would
// name another folder if x were a link. When no absolute path can be had, the path comes back as
// given.
std::string caminho_completo(const std::string& caminho) {
    std::error_code erro;
    const fs::path p = fs::absolute(fs::u8path(caminho), erro);
    if (erro) return caminho;
    return segue_links(p).lexically_normal().make_preferred().u8string();
}

// After the path, the fact and the advice comes at most one way out: the first flag that holds, in
// the order tested, hides those after it. When none holds, the text ends at the advice.
std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame, Vaga vaga) {
    Texto t;
    const std::string completo = caminho_completo(caminho), nome = nome_de(completo);
    // Windows' box breaks a line as it likes: the path has a line of its own.
    const std::string cabeca = "Cannot load " + completo + ":";
    if (receita::este == receita::Sistema::posix && colunas(cabeca) <= receita::largura) {
        t.linha(cabeca);
    } else {
        t.linha("Cannot load this picture:");
        t.linha(completo);
    }
    t.prosa(frase(exame.defeito.fato));
    if (!exame.defeito.conselho.empty()) t.prosa(frase(exame.defeito.conselho));
    if (exame.cabecalho_novo || (exame.nao_bmp && !exame.formato.empty())) {
        // The file is both source and destination: it already has the name the game reads, and
        // only its content must change.
        converte(t, exame, vaga, nome, nome);
    } else if (exame.nao_bmp) {
        // Its first bytes show no known kind, so there is no recipe for this file, and the player
        // is asked for another picture.
        t.prosa("Save your picture as a BMP the game reads, under this name.");
        da_sua(t, vaga, completo);
    } else if (exame.ilegivel) {
        deixa_ler(t, completo);
    } else if (exame.ausente) {
        falta(t, caminho, completo, vaga);
    } else if (exame.grande) {
        segue(t, receita::recorta(vaga), vaga, nome, nome);
    } else if (exame.pequena && vaga == Vaga::folha) {
        // An empty path means the template was not found; it is then named only, instead of shown
        // by its path.
        const fs::path onde = modelo();
        const std::string pinte = "Stretched, its frames would fall in the wrong places. Paint the boat over the "
                                  "template sheet, ";
        if (onde.empty()) {
            t.prosa(pinte + nome_do_modelo + ", which comes with the game and has each frame in its place, and "
                    "save it as a PNG.");
        } else {
            t.prosa(pinte + "which has each frame in its place:");
            t.linha(onde.u8string());
            t.prosa("and save it as a PNG.");
        }
        da_sua(t, vaga, completo);
    } else if (exame.pequena) {
        // A small sea can be filled out with copies of itself, which a sheet of frames cannot,
        // hence the separate branch above.
        segue(t, receita::ladrilha(), vaga, nome, nome);
    }
    return t.fim();
}

// Works from the two sides alone, with no Exame. The command names the same file as source and
// destination, so running it replaces the picture.
std::string mar_incompleto(const std::string& caminho, int largura_mar, int altura_mar) {
    Texto t;
    const std::string completo = caminho_completo(caminho);
    t.prosa("The sea is " + tamanho(largura_mar, altura_mar) + " pixels, less than the " +
            tamanho(mundo::largura_tela, mundo::altura_mar) + " that covers the window, so part of each pass is black:");
    t.linha(completo);
    segue(t, receita::ladrilha(), Vaga::mar, nome_de(completo), nome_de(completo));
    return t.fim();
}

std::string parecida(const std::string& arquivo, const std::string& destino) {
    Texto t;
    bmp::Exame e = bmp::examina(arquivo.c_str());
    // Named for a picture the game reads, not one yet: taken for a PNG.
    if (e.formato.empty()) e.tipo = {true, false};
    // The place is told by the destination's name alone: the sea's file name means the sea, and
    // any other name a sheet.
    const std::string nome = nome_de(destino);
    const Vaga vaga = nome == mundo::nome_do_arquivo(mundo::imagem_mar) ? Vaga::mar : Vaga::folha;
    // The folders are compared as they are written, without following links; when they differ,
    // destino is given whole.
    const bool aqui = fs::u8path(arquivo).parent_path() == fs::u8path(destino).parent_path();
    converte(t, e, vaga, nome_de(arquivo), aqui ? nome : destino);
    return t.fim();
}

}  // namespace mensagem
