#include "ph/pesagem/ConfirmacaoPesagem.h"

#include "db/Database.h"
#include "db/Query.h"
#include "library/U_ZUNDA.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QCoreApplication>

#include <optional>

using namespace zunda::db;

namespace {

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

// Posts the row and, with cached updates, stores it now unless the query's own after-post did.
void gravarLinha(Query& q)
{
    q.Post();
    if (q.CachedUpdates() && q.UpdatesPending()) {
        q.ApplyUpdates();
        q.CommitUpdates();
    }
}

} // namespace

ConfirmacaoPesagem::ConfirmacaoPesagem(Query* mestre, ItensHistoricoCamara& itens, Query& gravaPesagem)
    : horaServidor([] { return zunda::DataHoraServidor(); }), m_mestre(mestre), m_itens(itens),
      m_item(itens.query()), m_grava(gravaPesagem)
{
}

QString ConfirmacaoPesagem::mensagem(Resultado r) const
{
    switch (r) {
    case Resultado::Gravada:
        return {};
    case Resultado::SemPeso:
        return QCoreApplication::translate("TF_DigitacaoPHDetalhe", "É Necessário Informar o Peso!");
    case Resultado::JaPesada:
        return QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                           "Carcaça já Pesada, É necessário Fazer o estorno da Mesma!");
    case Resultado::Falhou:
        return QCoreApplication::translate("TF_DigitacaoPHDetalhe", "Erro ao Executar a pesagem : ") + m_erro;
    }
    return {};
}

bool ConfirmacaoPesagem::pesoAbate(double banda, double idRegistroAbate, double& peso)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlPesagem::pesoAbate());
    q.ParamByName(QStringLiteral("banda")).SetAsFloat(banda);
    q.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    q.Open();
    if (q.IsEmpty())
        return false;
    const Field& f = q.FieldByName(QStringLiteral("PESO_ABATE"));
    peso = f.IsNull() ? 0 : f.AsFloat();
    return true;
}

bool ConfirmacaoPesagem::permiteBaixaManual(const QString& usuario)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(SqlPesagem::permiteBaixaManual());
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    q.Open();
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsFloat() == 1;
}

ConfirmacaoPesagem::Resultado ConfirmacaoPesagem::confirmar(const Pesagem& p)
{
    m_erro.clear();
    if (p.pesoGravar <= 0)
        return Resultado::SemPeso;
    // A connection found lost since (the server could not be reached then) is opened again first.
    if (Database& banco = m_item.database(); !banco.Connected())
        banco.Reconnect();
    const double idItem = m_item.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat();
    // The row as stored now (a change that waits in the cache for the connection is kept): only what
    // this weighing changes is written, over what the database holds.
    if (!m_item.UpdatesPending() && !editando(m_item)) {
        releitura();
        m_item.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromDouble(idItem));
    }
    if (m_item.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() != 0)
        return Resultado::JaPesada;

    // The chamber is opened by its first weighing; the stamp is stored with the master's own save.
    const bool mestreIntacto =
        !m_mestre || (m_mestre->State() == DataSetState::Browse && !m_mestre->UpdatesPending() &&
                      !m_mestre->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).IsNull());
    if (m_mestre && m_mestre->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).IsNull()) {
        if (m_mestre->State() != DataSetState::Edit)
            m_mestre->Edit();
        m_mestre->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).SetAsDateTime(horaServidor());
        m_mestre->Post();
    }

    m_antes.clear();
    for (const char* c : {"PESO_BRUTO", "PESO_LIQUIDO", "TARA", "ID_TABELA_PCP_TENDAL", "USUARIO_PESAGEM",
                          "TIPO_PESAGEM", "NOME_TERMINAL"})
        m_antes.emplace_back(QString::fromLatin1(c), m_item.FieldByName(QString::fromLatin1(c)).Value());
    try {
        // The chamber history's pending changes (an inspector typed, the opening moment) are a save of
        // their own, made before the confirmation's transaction opens: that save commits whatever
        // transaction is open, and inside the confirmation's it would commit the weighing half done.
        m_itens.gravarMestrePendente();
        // Leaving this scope without the commit rolls the whole confirmation back.
        TransactionGuard transacao(m_item.database());
        if (!editando(m_item))
            m_item.Edit();
        m_item.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(p.pesoGravar);
        m_item.FieldByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(p.tara + p.pesoGravar);
        m_item.FieldByName(QStringLiteral("TARA")).SetAsFloat(p.tara);
        m_item.FieldByName(QStringLiteral("ID_TABELA_PCP_TENDAL")).SetAsFloat(p.idTabelaPcp);
        m_item.FieldByName(QStringLiteral("USUARIO_PESAGEM")).SetAsString(p.usuario);
        m_item.FieldByName(QStringLiteral("TIPO_PESAGEM")).SetAsString(QStringLiteral("B"));
        m_item.FieldByName(QStringLiteral("NOME_TERMINAL")).SetAsString(p.terminal);
        {
            // The rows are read back once, after the commit, with the quartering's weights. A master
            // change posted with the row may change every row's classification: then the row's own
            // read-back (the whole chamber) is kept.
            std::optional<ItensHistoricoCamara::Lote> semReleitura;
            if (mestreIntacto)
                semReleitura.emplace(m_itens);
            gravarLinha(m_item);
        }

        m_grava.ParamByName(QStringLiteral("id_hist_abertura_camara_item"))
            .SetAsFloat(m_item.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat());
        m_grava.ParamByName(QStringLiteral("peso_liquido")).SetAsFloat(p.pesoGravar);
        m_grava.ParamByName(QStringLiteral("peso_bruto")).SetAsFloat(p.tara + p.pesoGravar);
        m_grava.ParamByName(QStringLiteral("tara")).SetAsFloat(p.tara);
        m_grava.ParamByName(QStringLiteral("id_registro_abate"))
            .SetAsFloat(m_item.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
        m_grava.ParamByName(QStringLiteral("banda"))
            .SetAsFloat(m_item.FieldByName(QStringLiteral("BANDA")).AsFloat());
        m_grava.ExecSQL();
        transacao.commit();
    } catch (const std::exception& e) {
        // Rolled back (or lost with the connection) by the guard.
        m_erro = QString::fromUtf8(e.what());
        desfazerNaLinha();
        return Resultado::Falhou;
    }
    // The side's rows show the weights the quartering stored.
    releitura();
    m_item.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromDouble(idItem));
    return Resultado::Gravada;
}

bool ConfirmacaoPesagem::releitura()
{
    try {
        m_itens.atualizarAlterados();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ConfirmacaoPesagem::voltarAoItem(double idItem)
{
    // What the screen does on moving to the row (its anomalies, say) may need the server; that it cannot
    // be read now takes nothing from the confirmation's own outcome.
    try {
        return m_item.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), Variant::fromDouble(idItem));
    } catch (const std::exception&) {
        return m_item.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat() == idItem;
    }
}

void ConfirmacaoPesagem::desfazerNaLinha()
{
    // Nothing of the attempt is stored: the rows show what the database holds (another workstation's
    // weighing that came first included).
    const double idItem = m_item.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat();
    if (editando(m_item))
        m_item.Cancel();
    // Both sides of the carcass are read as stored: the rolled-back row is unchanged in the database, so
    // reading only the rows changed since would leave the attempt's weights on the screen. A connection
    // the server dropped (it also undid the transaction) is opened again at once: the side can be read and
    // weighed again as soon as the operator has been told.
    const double registro = m_item.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
    auto relerCarcaca = [&] {
        try {
            m_itens.relerRegistro(registro);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    Database& banco = m_item.database();
    if (relerCarcaca() || (!banco.Connected() && banco.Reconnect() && relerCarcaca())) {
        voltarAoItem(idItem);
        return;
    }
    // The server cannot be reached: the row gets its weighing columns back as they were before the
    // attempt, in the screen only (the database never kept them), so the side does not read as weighed.
    // The next confirmation connects and reads the row again.
    if (!voltarAoItem(idItem))
        return;
    const bool pendente = m_item.UpdatesPending();
    auto antes = std::move(m_item.BeforePost);
    auto depois = std::move(m_item.AfterPost);
    m_item.BeforePost = nullptr;
    m_item.AfterPost = nullptr;
    try {
        m_item.Edit();
        for (const auto& [campo, valor] : m_antes)
            m_item.FieldByName(campo).SetValue(valor);
        m_item.Post();
        if (!pendente)
            m_item.CommitUpdates();
    } catch (const std::exception&) {
    }
    m_item.BeforePost = std::move(antes);
    m_item.AfterPost = std::move(depois);
}
