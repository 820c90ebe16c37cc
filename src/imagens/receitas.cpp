/*
 * Chooses how a picture is made fit for its place and words it for the player. converte, recorta
 * and ladrilha each return a Receita: steps, the reason for them and sometimes a closing remark.
 * comandos expands the steps through grupos into ImageMagick options and lays them out for the
 * shell, while gimp puts what converte chose into menu steps. Nothing is run and no state is kept:
 * the results are only text.
 */
#include "imagens/receitas.h"

#include <algorithm>

#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace receita {

namespace {

using imagem::Vaga;

std::string n(int v) { return std::to_string(v); }
std::string lado(int largura, int altura) { return n(largura) + "x" + n(altura); }

// The sea's blue, for what is transparent in a picture made into a sea.
constexpr const char* azul_do_mar = "#0D3F6D";

// The step as groups of ImageMagick's options, each never broken.
std::vector<std::string> grupos(Passo p, Vaga vaga, Sistema s) {
    const bool folha = vaga == Vaga::folha;
    // Cut from the top left corner. +repage drops the canvas and offset that -crop leaves behind,
    // so later steps see only the piece that was cut.
    const std::string corte = "-crop " + (folha ? lado(folha::largura, folha::altura)
                                                : lado(mundo::largura_tela, mundo::altura_mar)) + "+0+0 +repage";
    const std::string faixa = lado(mundo::largura_tela, mundo::periodo_mar);
    switch (p) {
    // Within 20% lies all that JPEGs of the game's own sheets make of their
    // magenta at quality 92 (ImageMagick's), all but a pixel's edge round
    // the boats at 75 or less, and next to none of the boats.
    case Passo::quase_magenta: return {"-fuzz 20% -transparent magenta"};
    case Passo::sobre_magenta: return {"-background magenta -flatten"};
    // The colour is quoted because a # at the start of a word begins a comment in a shell.
    case Passo::sobre_o_mar: return {"-background " + aspas(azul_do_mar, s) + " -flatten"};
    case Passo::recorte: return {corte};
    // Copies of its top largura_tela x periodo_mar (stretched to that size
    // when smaller), one under the other, cut at altura_mar.
    case Passo::ladrilho:
        // The "!" makes -resize ignore the proportions and give exactly the strip's size. The
        // copies are the strips needed, rounded up, less the one already there: for a height of
        // 1000 and a period of 300, 1299 / 300 is 4, so 3 copies are added, and the 1200 rows are
        // then cut to 1000.
        return {"-crop " + faixa + "+0+0 +repage", "-resize " + aspas(faixa + "!", s),
                "-duplicate " + n((mundo::altura_mar + mundo::periodo_mar - 1) / mundo::periodo_mar - 1) + " -append",
                corte};
    }
    return {};
}

}  // namespace

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. "é" is
// C3 A9, and A9 is skipped, so it counts as one column; size() would say two and break lines too
// soon.
std::size_t colunas(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string tamanho(int l, int a) { return n(l) + " x " + n(a); }

// For the sea only transparency matters, since inexact colours do no harm there. For a sheet, lost
// colours are looked at first, because the magenta must be exact; then transparency. With neither,
// there are no steps and saving again is enough.
Receita converte(Tipo tipo, Vaga vaga, const std::string& formato) {
    const std::string salve = "Save it as a BMP the game reads";
    if (vaga == Vaga::mar) {
        if (!tipo.transparencia) return {{}, salve + "."};
        return {{Passo::sobre_o_mar},
                salve + ", with the sea's blue behind what is transparent in it: the game leaves magenta out "
                        "of the sea too, and black would show there (put a colour of your sea in place of " +
                    std::string(azul_do_mar) + " if you like)."};
    }
    // The order of the two steps matters: what is nearly magenta is first made transparent, then
    // everything transparent is laid over exact magenta. The other way round, the near-magenta
    // pixels would end up transparent instead of magenta.
    if (tipo.perdas)
        return {{Passo::quase_magenta, Passo::sobre_magenta},
                salve + ", with what is nearly magenta made magenta (#FF00FF)" +
                    (tipo.transparencia ? ", as is what is transparent" : "") +
                    ": the sea shows through that colour alone, and the " + formato + " kept no colour exact.",
                "If a pink edge is left round the boat, paint it over with #FF00FF, with no antialiasing."};
    if (!tipo.transparencia) return {{}, salve + "."};
    return {{Passo::sobre_magenta},
            salve + ", with magenta (#FF00FF) behind what is transparent in it: the sea shows through that "
                    "colour alone."};
}

// The step is the same for both places, and grupos takes the size from vaga; only the reason
// differs.
Receita recorta(Vaga vaga) {
    if (vaga == Vaga::folha)
        return {{Passo::recorte}, "Crop it, do not scale it: the game reads each frame at its place, counted "
                                  "from the top left corner."};
    return {{Passo::recorte}, "Crop it to " + tamanho(mundo::largura_tela, mundo::altura_mar) +
                                  ", do not scale it: scaled, it would no longer repeat itself every " +
                                  n(mundo::periodo_mar) + " rows."};
}

// Meant for Vaga::mar: the step's last cut takes its size from the vaga handed to comandos, and a
// sheet's would cut the sea wrongly.
Receita ladrilha() {
    return {{Passo::ladrilho},
            "The window shows columns 0 to " + n(mundo::largura_tela - 1) + " and rows " +
                n(mundo::primeira_linha_mar) + " to " + n(mundo::altura_mar - 1) +
                " of the sea as it scrolls, jumping back every " + n(mundo::periodo_mar) + " rows. A sea of " +
                tamanho(mundo::largura_tela, mundo::altura_mar) + " made of copies of its top " +
                tamanho(mundo::largura_tela, mundo::periodo_mar) +
                " (stretched to that size if smaller) covers it always, and never jumps."};
}

std::vector<std::string> comandos(const Receita& r, Vaga vaga, const std::string& origem,
                                  const std::string& destino, Sistema s) {
    // On Windows "convert" is also the name of a system tool, so ImageMagick is called there as
    // magick.
    std::vector<std::string> grupo{(s == Sistema::windows ? "magick " : "convert ") + aspas(origem, s)};
    for (const Passo p : r.passos)
        for (const std::string& g : grupos(p, vaga, s)) grupo.push_back(g);
    // TrueColor keeps ImageMagick from writing a palette when the colours are few, and the BMP3:
    // prefix asks for the older header instead of the newer ones the check turns down.
    grupo.push_back("-type TrueColor");
    grupo.push_back("BMP3:" + aspas(destino, s));
    std::vector<std::string> linhas;
    std::string atual;
    for (std::size_t i = 0; i < grupo.size(); ++i) {
        const bool ultimo = i + 1 == grupo.size();
        const std::string junto = atual.empty() ? grupo[i] : atual + " " + grupo[i];
        // Any group but the last must leave two columns for the " \" that may follow it: one that
        // brings the line to largura - 1 fits only if it is the last. On Windows all stays on one
        // line. A group too long by itself is still kept whole.
        if (atual.empty() || s == Sistema::windows || colunas(junto) + (ultimo ? 0 : 2) <= largura) {
            atual = junto;
        } else {
            linhas.push_back(atual + " \\");
            atual = "  " + grupo[i];
        }
    }
    linhas.push_back(atual);
    return linhas;
}

// Tells the recipes of converte apart by place and number of steps alone: none needs no
// preparation, and two on a sheet means near-magenta to paint over. A change to the number of
// steps in converte must be matched here.
std::string gimp(const Receita& r, Vaga vaga, const std::string& nome) {
    const std::string antes =
        r.passos.empty()           ? ""
        : vaga == Vaga::mar        ? "with the background colour set to a colour of your sea, choose Image > Flatten "
                                     "Image; then "
        : r.passos.size() == 2     ? "paint the background over with FF00FF, with no antialiasing; then "
                                   : "with the background colour set to FF00FF, choose Image > Flatten Image; then ";
    return antes + "File > Export As, as " + nome + "; in the BMP options, tick \"Do not write color space "
           "information\" and, under Advanced Options, choose 24 bits (R8 G8 B8)";
}

// Both are plain names, to be used in the picture's folder: ren takes no path in its second
// argument.
std::string renomeia(const std::string& de, const std::string& para, Sistema s) {
    return (s == Sistema::windows ? "ren " : "mv ") + aspas(de, s) + " " + aspas(para, s);
}

// Linux: in single quotes unless it needs none. Windows: the same in cmd and
// in PowerShell.
std::string aspas(const std::string& palavra, Sistema s) {
    if (s == Sistema::windows)
        return palavra.find_first_of(" &'()#,;`$@{}") == std::string::npos ? palavra : "\"" + palavra + "\"";
    // An empty word is not let through here, so it becomes '' and still counts as an argument.
    // Bytes outside ASCII are not in the list either, so accented names are quoted.
    if (!palavra.empty() && palavra.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%") ==
                          std::string::npos)
        return palavra;
    std::string r = "'";
    // Nothing can be escaped inside single quotes, so each quote closes them, adds an escaped one
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : palavra) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

}  // namespace receita
