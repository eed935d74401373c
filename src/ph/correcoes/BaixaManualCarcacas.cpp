#include "ph/correcoes/BaixaManualCarcacas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <vector>

#include "db/Query.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/correcoes/SqlCorrecoes.h"

using zunda::db::DataSetState;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

// The texts are filed under this unit's name in the translation files.
QString tr(const char* texto)
{
    return QCoreApplication::translate("BaixaManualCarcacas", texto);
}

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

// Writes into the row what the database holds, without the post rules and without storing anything.
template <typename F> void semRegras(Query& q, F&& escrever)
{
    auto antes = std::exchange(q.BeforePost, nullptr);
    auto depois = std::exchange(q.AfterPost, nullptr);
    try {
        escrever();
    } catch (...) {
        q.BeforePost = std::move(antes);
        q.AfterPost = std::move(depois);
        throw;
    }
    q.BeforePost = std::move(antes);
    q.AfterPost = std::move(depois);
}

} // namespace

int BaixaManualCarcacas::Resultado::baixadas() const
{
    int n = 0;
    for (const Lado& l : lados)
        n += l.situacao == Situacao::Baixada;
    return n;
}

BaixaManualCarcacas::BaixaManualCarcacas(ItensHistoricoCamara& itens) : m_itens(itens), m_item(itens.query())
{
}

std::optional<std::pair<BaixaManualCarcacas::Campo, QString>>
BaixaManualCarcacas::recusa(double percentual, const QString& justificativa)
{
    if (justificativa.trimmed().isEmpty())
        return std::make_pair(Campo::Justificativa, tr("É Necessário Informar uma Justificativa!"));
    // The server stores at most this many characters.
    if (justificativa.size() > maxJustificativa)
        return std::make_pair(Campo::Justificativa,
                              tr("A Justificativa deve ter no máximo %1 caracteres!").arg(maxJustificativa));
    if (!(percentual >= 0 && percentual <= 90))
        return std::make_pair(Campo::Percentual,
                              tr("É Necessário Informar a Quebra entre os percentuais de 0 a 90!"));
    return std::nullopt;
}

BaixaManualCarcacas::Resultado BaixaManualCarcacas::executar(const Parametros& p)
{
    Resultado r;
    Query& q = m_item;
    if (!q.Active())
        return r;
    if (editando(q))
        q.Post();
    const Variant volta = q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).Value();

    // The ticked sides in the item query's order, each with what the screen read of the columns the
    // write-off changes: the database writes a side off only while it still holds that.
    struct Marcada
    {
        double id;
        QString identificacao;
        QJsonObject lido;
    };
    std::vector<Marcada> marcadas;
    {
        const int colSel = q.fieldIndex(QStringLiteral("SELECIONADO"));
        const int colId = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
        const int colIdent = q.fieldIndex(QStringLiteral("LOTE_SEQ_BANDA"));
        const int colPeso = q.fieldIndex(QStringLiteral("PESO_LIQUIDO"));
        const int colData = q.fieldIndex(QStringLiteral("DATA_BAIXA"));
        const int colQuebra = q.fieldIndex(QStringLiteral("QUEBRA_MANUAL"));
        const int colTabela = q.fieldIndex(QStringLiteral("ID_TABELA_PCP_TENDAL"));
        const int colTipo = q.fieldIndex(QStringLiteral("TIPO_PESAGEM"));
        const int colUsuario = q.fieldIndex(QStringLiteral("USUARIO_BAIXA"));
        const int colTerminal = q.fieldIndex(QStringLiteral("NOME_TERMINAL"));
        auto numero = [&](int rec, int col) {
            const Variant v = q.valueAt(rec, col);
            return v.isNull() ? QJsonValue() : QJsonValue(v.toDouble());
        };
        auto texto = [&](int rec, int col) {
            const Variant v = q.valueAt(rec, col);
            return v.isNull() ? QJsonValue() : QJsonValue(v.toString());
        };
        for (int rec = 0; rec < q.RecordCount(); ++rec) {
            const Variant v = q.valueAt(rec, colSel);
            if (v.isNull() || v.toDouble() != 1)
                continue;
            Marcada m;
            m.id = q.valueAt(rec, colId).toDouble();
            m.identificacao = q.valueAt(rec, colIdent).toString();
            const Variant data = q.valueAt(rec, colData);
            m.lido = QJsonObject{
                {QStringLiteral("id"), m.id},
                {QStringLiteral("peso_liquido"), numero(rec, colPeso)},
                {QStringLiteral("tipo_pesagem"), texto(rec, colTipo)},
                {QStringLiteral("usuario_baixa"), texto(rec, colUsuario)},
                {QStringLiteral("data_baixa"),
                 data.isNull()
                     ? QJsonValue()
                     : QJsonValue(data.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))},
                {QStringLiteral("quebra_manual"), numero(rec, colQuebra)},
                {QStringLiteral("id_tabela_pcp_tendal"), numero(rec, colTabela)},
                {QStringLiteral("nome_terminal"), texto(rec, colTerminal)},
            };
            marcadas.push_back(std::move(m));
        }
    }
    r.algumSelecionado = !marcadas.empty();
    const int total = int(marcadas.size());
    QHash<double, int> indice;
    for (int i = 0; i < total; ++i)
        indice.insert(marcadas[i].id, i);

    Query baixa(QStringLiteral("Data_Base"));
    baixa.SQL().Add(SqlCorrecoes::baixaManual());
    baixa.ParamByName(QStringLiteral("percentual")).SetAsFloat(p.percentual);
    baixa.ParamByName(QStringLiteral("tara")).SetAsFloat(p.tara);
    baixa.ParamByName(QStringLiteral("id_tabela_pcp")).SetAsFloat(p.idTabelaPcp);
    baixa.ParamByName(QStringLiteral("nome_terminal")).SetAsString(p.terminal);
    baixa.ParamByName(QStringLiteral("justificativa")).SetAsString(p.justificativa);

    const QString alterada = QCoreApplication::translate(
        "TF_DigitacaoPHDetalhe",
        "Esta meia carcaça foi alterada em outra estação enquanto era lida. Nada foi "
        "gravado: a linha mostra agora o que está no banco.");
    // After each batch: the sides written off are no longer ticked (the others stay ticked), and the rows
    // show what the database holds: the stored weights and stamps, and whatever other workstations
    // changed meanwhile. Batch by batch, so the screen never waits for all of it at the end.
    auto mostrar = [&](const std::vector<double>& baixadas) {
        if (!baixadas.empty()) {
            ItensHistoricoCamara::Lote quieto(m_itens);
            const bool pendentes = q.UpdatesPending();
            semRegras(q, [&] {
                for (double id : baixadas) {
                    if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromDouble(id)))
                        continue;
                    q.Edit();
                    q.FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(0);
                    q.Post();
                }
                if (!pendentes)
                    q.CommitUpdates();
            });
        }
        try {
            m_itens.atualizarAlterados();
        } catch (const std::exception&) {
        }
    };
    int feitos = 0;
    // Each side of a batch is a subtransaction of the server; past 64 of them in one transaction every
    // other session's snapshot checks slow down, so a batch holds at most maxLote sides.
    constexpr int maxLote = 60;
    int lote = 50; // sides of the first batch; then as many as take about passoMs
    bool parou = false;
    while (feitos < total && !parou) {
        if (progresso)
            progresso(feitos, total);
        const int n = std::min(lote, total - feitos);
        QJsonArray lados;
        for (int i = feitos; i < feitos + n; ++i)
            lados.append(marcadas[i].lido);
        QElapsedTimer relogio;
        relogio.start();
        // A batch is one call and one transaction: when the call fails, none of its sides was stored.
        QList<Lado> doLote;
        try {
            baixa.Close();
            baixa.ParamByName(QStringLiteral("lados"))
                .SetAsString(QString::fromUtf8(QJsonDocument(lados).toJson(QJsonDocument::Compact)));
            baixa.Open();
            const int colId = baixa.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
            const int colSituacao = baixa.fieldIndex(QStringLiteral("SITUACAO"));
            const int colMotivo = baixa.fieldIndex(QStringLiteral("MOTIVO"));
            // One row a side, in the order sent, up to the one that stops the run.
            for (baixa.First(); !baixa.Eof(); baixa.Next()) {
                Lado lado;
                lado.idItem = baixa.Fields(colId).AsFloat();
                lado.identificacao = indice.contains(lado.idItem)
                                         ? marcadas[indice.value(lado.idItem)].identificacao
                                         : QString::number(lado.idItem, 'f', 0);
                const QString situacao = baixa.Fields(colSituacao).AsString();
                if (situacao == QLatin1String("B")) {
                    lado.situacao = Situacao::Baixada;
                } else if (situacao == QLatin1String("P")) {
                    lado.situacao = Situacao::Bloqueada;
                    lado.motivo = tr("Operação não permitida! Existem registros já baixados selecionados!");
                } else if (situacao == QLatin1String("A")) {
                    lado.situacao = Situacao::Falhou;
                    lado.motivo = alterada;
                } else {
                    lado.situacao = Situacao::Falhou;
                    lado.motivo = baixa.Fields(colMotivo).AsString();
                }
                doLote << lado;
            }
            baixa.Close();
        } catch (const std::exception& e) {
            // Nothing of this batch was stored. The run stops here: the sides not written off stay
            // ticked, and the summary says why.
            baixa.Close();
            const QString motivo = QString::fromUtf8(e.what());
            for (int i = feitos; i < total; ++i) {
                Lado lado;
                lado.idItem = marcadas[i].id;
                lado.identificacao = marcadas[i].identificacao;
                lado.situacao = Situacao::Falhou;
                lado.motivo = motivo;
                r.lados << lado;
            }
            if (mensagem)
                mensagem(tr("Erro: ") + motivo, 16);
            feitos = total;
            break;
        }
        std::vector<double> baixadas;
        for (const Lado& lado : doLote) {
            r.lados << lado;
            if (lado.situacao == Situacao::Baixada) {
                baixadas.push_back(lado.idItem);
                continue;
            }
            if (lado.situacao == Situacao::Bloqueada)
                parou = true;
            // Refusals of the write-off in large type; a database error as "Erro: " and its text.
            const bool aviso = parou || lado.motivo == alterada;
            if (mensagem)
                mensagem(aviso ? lado.motivo : tr("Erro: ") + lado.motivo, aviso ? 27 : 16);
        }
        feitos += int(doLote.size());
        if (!baixadas.empty())
            mostrar(baixadas);
        if (parou)
            break;
        const qint64 ms = std::max<qint64>(relogio.elapsed(), 1);
        lote = int(std::clamp<qint64>(qint64(lote) * passoMs / ms, 10, maxLote));
    }
    if (progresso && r.algumSelecionado)
        progresso(total, total);

    // What the database holds now, also when nothing was written off (other workstations' work).
    if (r.algumSelecionado)
        mostrar({});
    q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), volta);
    if (!r.algumSelecionado && mensagem)
        mensagem(tr("É Necessário Selecionar os Registros para a Baixa!"), 27);
    return r;
}

QString BaixaManualCarcacas::resumo(const Resultado& r)
{
    QStringList linhas;
    linhas << tr("Meias carcaças baixadas: %1.").arg(r.baixadas());
    int naoBaixadas = 0;
    for (const Lado& l : r.lados)
        if (l.situacao != Situacao::Baixada && ++naoBaixadas <= 10)
            linhas << QStringLiteral("%1: %2").arg(l.identificacao, l.motivo);
    if (naoBaixadas > 0)
        linhas.insert(1, tr("Não baixadas: %1.").arg(naoBaixadas));
    if (naoBaixadas > 10)
        linhas << tr("... e mais %1.").arg(naoBaixadas - 10);
    return linhas.join(QLatin1Char('\n'));
}
