#pragma once

#include "db/Query.h"
#include "db/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

// One label request handed to the label generator (TGeraEtiquetaTesteira). The generator works on its
// own copy; the controls and queries are borrowed from the owner's screen and may be null.
namespace zunda::labels {

// A slaughter lot of a box and the pieces of the box that come from it.
struct TLoteAbate
{
    db::Variant idLoteAbate;
    db::Variant quantidadePeca;
};

struct TEtiqueta
{
    // Screen parts the generator keeps informed (through queued calls to the user-interface thread):
    // a QProgressBar, a QStatusBar, a panel shown for 800 ms after each good label.
    QPointer<QObject> BarraProgressao;
    QPointer<QObject> BarraStatus;
    QPointer<db::Query> Q_Rastreabilidade;
    QPointer<db::Query> Q_Resumo;
    QPointer<db::Query> Q_BuscaPallet;
    QPointer<db::Query> Q_SaldoProducao;

    qint32 iteracaoEtiquetas = 0;
    bool geraLoteEntrada = false;
    bool geraProducaoAutomatica = false;
    bool validaTesteira = false;
    bool seta2ViaImpressa = false;
    db::Variant idMotivoSegundaVia;
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;
    bool usaSpoolImpressora = false;
    bool imprimeTesteira = false;
    bool utilizaRendimento = false;
    bool OrdemProducaoGenerica = false;
    bool retornoValidacaoTesteira = false;
    qint32 qtdEtiquetas = 0;
    bool validaQtdMinima = false;
    qint32 qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    qint32 qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    double pesoMinimo = 0, pesoMaximo = 0; // kg
    bool ImprimePallet = false;
    double PreEtiquetaID = 0, PreEtiquetaQtdePecas = 0;
    QString PreEtiquetasLeitura;
    db::Variant idLoteEntradaGerado;
    QString origemProcessoLinha;
    QString operacaoProcessoTela;
    double sequencialProduto = 0;
    QString codigoProduto, unidadeMedidaProduto;
    QString tipoPrateleira;
    QString portaImpressora;
    qint32 qtdPC = 0;
    bool validaTara = false;
    double tara = 0, taraEmbalagem = 0, taraCaixa = 0; // kg
    bool validaPeso = false;
    double pesoLiquido = 0, pesoBruto = 0;     // kg
    double dataProducao = 0, dataImpressa = 0; // days since 1899-12-30
    bool validarDataValidade = false;
    double dataValidade = 0;
    db::Variant dataAbate, dataCongelamento, sexo;
    qint32 producao = 0, reimpressao = 0, reprocessamento = 0, reclassificacao = 0;
    double tipoMovimento = 0;
    QString especieMovimento;
    QString numeroCaixa; // "ISENTO": the box is not numbered
    QString codigoSif;
    double numeroLote = 0, idParametroLote = 0;
    db::Variant idLocalProducao, tipoEmbalagem, idOrdemVenda;
    db::Variant idTabelaPcp, idItemTabelaPcp;
    db::Variant idLoteAnteriorRep;
    QString cracha;
    db::Variant idCarcacaPesagem, idLoteEntrada;
    qint32 banda = 0;
    double idLinhaProducao = 0;
    db::Variant codigoEmpresa;
    bool validaIdiomaProduto = false;
    db::Variant idIdioma;
    double idLayoutImpressao = 0, idLayoutImpressaoSecundaria = 0;
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao;
    db::Variant codigoCliente, codigoProdutoSimilar, sequencialProdutoSimilar, idPallet, idGancheira;
    qint16 atualizaLoteAbate = 0;
    QString nomeTerminal;
    std::vector<TLoteAbate> listaLoteAbate;
    double pesoPadraoReal = 0;
    bool utilizaProcessoProducao = false;
    double idProcesso = 0;
    QString agruparProcesso;
    QPointer<QObject> pnlConfirmaPesagem;
    QPointer<QObject> TimerConfirmaPesagem;
    double qtdeVara = 0, idRecipienteIndustrial = 0, taraTotalVara = 0, pesoRecipiente = 0;
    QPointer<db::Query> Q_EtiquetaInterna;
    QString rastreabilidade;
    QPointer<db::Query> Q_ParametrosAdicionais;
    bool etiquetaInterna = false;
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName;
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    db::Variant idRecepcaoOrigem, idRastreioOrigem;
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0, qtdeEtiquetaRetorno = 0;
};

// Result of the origin-trace lookup of a traced reception item.
struct TRastreioOrigem
{
    double idOrdemRecebimento = 0;
    double dataRecebimento = 0;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0, pesoProduzido = 0, saldoProduzir = 0; // kg
    QString unidadeMedida;
};

} // namespace zunda::labels
