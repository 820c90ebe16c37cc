#include "imagens/carrega_imagem.h"

#include <string>

#include "arranque/caixa.h"
#include "arranque/saida.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace imagem {

namespace {

using receita::tamanho;

// Why the picture cannot serve in its place, or nothing.
std::string pequena_demais(const bmp::Exame& exame, Vaga vaga) {
    if (vaga == Vaga::folha) {
        // Drawing reads the frames straight from the sheet, so it must hold them all.
        if (exame.largura >= folha::largura && exame.altura >= folha::altura) return {};
        return "the image is " + tamanho(exame.largura, exame.altura) + " pixels, it must be at least " +
               tamanho(folha::largura, folha::altura);
    }
    // Its rows from primeira_linha_mar on are all the window ever shows.
    if (exame.altura > mundo::primeira_linha_mar) return {};
    return "the image is " + tamanho(exame.largura, exame.altura) + " pixels, and a sea must be at least " +
           std::to_string(mundo::primeira_linha_mar + 1) + " rows tall to be seen at all";
}

}  // namespace

BITMAP* carrega(const char* caminho, Vaga vaga) {
    // The library's reader trusts the file, so it sees only files that pass.
    bmp::Exame exame = bmp::examina(caminho);
    if (!exame.defeito) {
        exame.defeito.fato = pequena_demais(exame, vaga);
        exame.pequena = static_cast<bool>(exame.defeito);
    }
    BITMAP* imagem = exame.defeito ? nullptr : bmp::carrega(exame);
    if (!exame.defeito && !imagem) exame.defeito = bmp::salve_de_novo("the library could not load it");
    if (exame.defeito) saida::falha(mensagem::imagem_recusada(caminho, exame, vaga));
    // What it leaves uncovered shows colour 0: played, and said.
    if (vaga == Vaga::mar && (exame.largura < mundo::largura_tela || exame.altura < mundo::altura_mar))
        caixa::nota(mensagem::mar_incompleto(caminho, exame.largura, exame.altura));
    return imagem;
}

}  // namespace imagem
