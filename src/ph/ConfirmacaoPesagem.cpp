#include "ph/ConfirmacaoPesagem.h"

#include "db/Database.h"
#include "db/Query.h"
#include "library/U_ZUNDA.h"
#include "ph/SqlPesagem.h"

#include <QCoreApplication>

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

ConfirmacaoPesagem::ConfirmacaoPesagem(Query* mestre, Query& item, Query& gravaPesagem)
    : horaServidor([] { return zunda::DataHoraServidor(); }), m_mestre(mestre), m_item(item),
      m_grava(gravaPesagem)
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
    for (const QString& l : SqlPesagem::pesoAbate())
        q.SQL().Add(l);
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
    for (const QString& l : SqlPesagem::permiteBaixaManual())
        q.SQL().Add(l);
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    q.Open();
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsFloat() == 1;
}

ConfirmacaoPesagem::Resultado ConfirmacaoPesagem::confirmar(const Pesagem& p)
{
    m_erro.clear();
    if (p.pesoGravar <= 0)
        return Resultado::SemPeso;
    if (m_item.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() != 0)
        return Resultado::JaPesada;

    // The chamber is opened by its first weighing; the stamp is stored with the master's own save.
    if (m_mestre && m_mestre->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).IsNull()) {
        if (m_mestre->State() != DataSetState::Edit)
            m_mestre->Edit();
        m_mestre->FieldByName(QStringLiteral("DATA_ABERTURA_CAMARA")).SetAsDateTime(horaServidor());
        m_mestre->Post();
    }

    m_pesoBruto = m_item.FieldByName(QStringLiteral("PESO_BRUTO")).AsFloat();
    m_pesoLiquido = m_item.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat();
    m_tara = m_item.FieldByName(QStringLiteral("TARA")).AsFloat();
    try {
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
        gravarLinha(m_item);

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
        return Resultado::Gravada;
    } catch (const std::exception& e) {
        // Rolled back (or lost with the connection) by the guard.
        m_erro = QString::fromUtf8(e.what());
    }
    desfazerNaLinha();
    return Resultado::Falhou;
}

void ConfirmacaoPesagem::desfazerNaLinha()
{
    // Nothing of the attempt is stored: the row shows again what the database holds. When another
    // workstation weighed the side meanwhile, that is its weighing, which must not be cleared; otherwise
    // the weighing user and workstation are empty and the side reads as not weighed.
    try {
        if (!editando(m_item))
            m_item.Edit();
        const QStringList colunas = {QStringLiteral("PESO_BRUTO"),
                                     QStringLiteral("PESO_LIQUIDO"),
                                     QStringLiteral("TARA"),
                                     QStringLiteral("ID_TABELA_PCP_TENDAL"),
                                     QStringLiteral("USUARIO_PESAGEM"),
                                     QStringLiteral("TIPO_PESAGEM"),
                                     QStringLiteral("NOME_TERMINAL")};
        bool lido = false;
        try {
            Query armazenado(m_item.DatabaseName());
            armazenado.SetDatabase(&m_item.database());
            for (const QString& l : SqlPesagem::itemArmazenado())
                armazenado.SQL().Add(l);
            armazenado.ParamByName(QStringLiteral("id_hist_abertura_camara_item"))
                .SetAsFloat(m_item.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat());
            armazenado.Open();
            if (!armazenado.IsEmpty()) {
                for (const QString& c : colunas)
                    m_item.FieldByName(c).SetValue(armazenado.FieldByName(c).Value());
                lido = true;
            }
        } catch (const std::exception&) {
            // Connection lost: the row is put back from what it held before the attempt.
        }
        if (!lido) {
            m_item.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(m_pesoLiquido);
            m_item.FieldByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(m_pesoBruto);
            m_item.FieldByName(QStringLiteral("TARA")).SetAsFloat(m_tara);
            m_item.FieldByName(QStringLiteral("USUARIO_PESAGEM")).Clear();
            m_item.FieldByName(QStringLiteral("NOME_TERMINAL")).Clear();
            m_item.FieldByName(QStringLiteral("TIPO_PESAGEM")).SetAsString(QStringLiteral("B"));
        }
        gravarLinha(m_item);
    } catch (const std::exception&) {
        // Without the connection the change stays in the row's cache and is stored by the next post;
        // the operator is told about the failure of the weighing itself.
    }
}
