#pragma once

#include "labels/TEtiqueta.h"
#include "labels/U_EtiquetaZPL.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace zunda::labels {

// The process-wide print lock: a generator that prints straight to a port holds it for its whole run,
// so two runs never interleave their labels on a printer. Spooler runs do not take it.
std::mutex& SecaoCriticaImpressao();

// The label generator: one worker thread per label request, on its own copy of the request. For each
// label it numbers the box, validates, creates the stock lot, links slaughter lots and shelf positions,
// prints through the layout (ZPL or field-based), records a second copy, and undoes what it created
// when printing fails. Every screen update and message window runs on the user-interface thread
// through a blocking queued call; the database work goes through the connection's lock, one statement
// (or one short bracket) at a time, never across a call to the screen. It deletes itself when it ends.
class TGeraEtiquetaTesteira : public QThread
{
    Q_OBJECT
    Q_PROPERTY(bool processoTerminado READ processoTerminado WRITE setProcessoTerminado)

public:
    // Creates and starts the generator; etqInterna: an internal label (one label, the count kept).
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etq, bool etqInterna);

    bool processoTerminado() const { return FprocessoTerminado; }
    void setProcessoTerminado(bool v) { FprocessoTerminado = v; }

    // Generator objects still alive in this process (the library waits for them before it unloads).
    static int GeradoresAtivos();
    // Waits (processing events) until every generator has ended and is deleted; false after timeoutMs.
    static bool AguardarGeradores(int timeoutMs);

    TLoteAbate* loteAbate = nullptr; // kept for the owner; not used here

protected:
    void run() override;

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna);
    ~TGeraEtiquetaTesteira() override;

    // Signals the run to stop at once (a missing layout, a failed lot, a refused return).
    struct Abortar
    {
    };

    void IniciarProcesso();
    void GerarEtiqueta();
    bool ImprimirEtiqueta(bool segundoLayout);
    // The box's values a label statement may ask for, by parameter name; a ZPL layout is offered a few
    // more than a field-based one.
    using AdicionarParametro = std::function<void(const char* nome, TipoDadoEtiqueta tipo,
                                                  const std::function<db::Variant()>& valor)>;
    void ParametrosCaixa(const AdicionarParametro& add, bool layoutZPL);
    bool ImprimirEtiquetaZPLLayout(double idLayout, const QString& sqlLayout);
    bool ImprimirLayoutCampos(double idLayout, const QString& descricao, const QString& sqlLayout,
                              bool ativo);
    bool EnviarArquivoPorta(const QString& arquivo, const QString& porta);
    bool EnviarArquivoSpool(const QString& arquivo);
    // Takes back what the current box created (its lot, its former lot's exit, its shelf position, its
    // automatic production row), once: a second call finds nothing left to take back.
    void DesfazerEtiqueta(const QString& motivo);
    void SetarClassificacaoFinalRastreabilidade();
    // Marks the box's lots as second copies; returns the lots this call changed.
    QList<int> MarcarSegundaVia();
    // Takes back the marks and the second-copy row of a label that did not come out.
    void DesfazerSegundaVia(const QList<int>& lotes, const db::Variant& idSegundaVia);

    // Bookkeeping of a box.
    QString GerarNumeroCaixa();
    void ValidarTesteira();
    void GerarLoteEntrada();
    void AtualizarLoteAbate();
    bool AtualizarPrateleira();
    TRastreioOrigem BuscarRastreioOrigem(const db::Variant& idRastreio);
    void Invalidar(const QString& mensagem, int fonte);

    // Screen.
    void sincronizar(const std::function<void()>& f);
    void MostrarMensagemSincronizada();
    void Mensagem(const QString& texto, int fonte, bool som = true);
    void IniciarBarraStatus();
    void IniciarBarraProgressao();
    void AvancarBarraProgressao();
    void AtualizarBarraStatus();
    void ReabrirConsulta(const QPointer<db::Query>& q, const QString& erroMensagem = {});
    void AtualizarSaldoProducao();
    void MostrarConfirmaPesagem(bool mostrar);

    double EmpresaDaLinha(bool* achou = nullptr);

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    QString mensagemSincronizada;
    qint32 tamanhoFonteMsg = 20;
    bool disparaSomErro = true;
    qint32 quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    // What the current box created on the server, for its undo: the exit of the former lot of a
    // reprocessed box (the lot itself is etiqueta.idLoteEntradaGerado).
    db::Variant idMovimentoReprocessamento;
    // The owner's queries read on the owner's thread when the request is made, so the generator thread
    // never walks them: the internal labels to link to the box (their ID), and the extra ZPL parameters.
    bool etiquetasInternasAbertas = false;
    std::vector<db::Variant> idsEtiquetasInternas;
    std::vector<std::pair<QString, QString>> parametrosAdicionais;
    QString dataBaseNameThread;
    std::atomic<bool> FprocessoTerminado{false};
};

} // namespace zunda::labels
