#include "ph/HistoricoCamaraMestre.h"

#include <QApplication>
#include <QMessageBox>

#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "forms/ExceptionGuard.h"
#include "library/U_ZUNDA.h"
#include "ph/SqlDigitacaoPHDetalhe.h"

using zunda::db::DataSetState;
using zunda::db::Field;
using zunda::db::Query;
using zunda::db::Variant;

namespace {

bool mudou(const Field& f)
{
    const Variant a = f.OldValue(), b = f.Value();
    if (a.isNull() || b.isNull())
        return a.isNull() != b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() != b.toDouble();
    return a.toSqlText() != b.toSqlText();
}

} // namespace

HistoricoCamaraMestre::HistoricoCamaraMestre(QObject* parent)
    : QObject(parent), m_query(new Query(QStringLiteral("Data_Base"), this)),
      m_update(std::make_unique<zunda::db::UpdateSQL>())
{
    m_query->setObjectName(QStringLiteral("MainTable"));
    for (const QString& l : SqlDigitacaoPHDetalhe::historico())
        m_query->SQL().Add(l);
    for (const QString& l : SqlDigitacaoPHDetalhe::modificaHistorico())
        m_update->ModifySQL().Add(l);
    m_query->SetCachedUpdates(true);
    m_query->SetUpdateObject(m_update.get());
    m_query->BeforePost = [this](Query& q) { antesDeGravar(q); };
    m_query->AfterPost = [this](Query& q) { depoisDeGravar(q); };
}

HistoricoCamaraMestre::~HistoricoCamaraMestre() = default;

void HistoricoCamaraMestre::abrir(double idHistoricoAberturaCamara)
{
    m_query->Close();
    m_query->ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetAsFloat(idHistoricoAberturaCamara);
    m_query->Open();
    if (m_query->IsEmpty())
        throw std::runtime_error(QStringLiteral("Histórico de abertura de câmara %1 não encontrado!")
                                     .arg(idHistoricoAberturaCamara)
                                     .toStdString());
}

void HistoricoCamaraMestre::antesDeGravar(Query& q)
{
    auto id = [&](const char* codigo, const char* campoId, const char* tabela, const char* colunaId) {
        const Field& c = q.FieldByName(QString::fromLatin1(codigo));
        Field& destino = q.FieldByName(QString::fromLatin1(campoId));
        if (c.IsNull())
            destino.Clear();
        else
            destino.SetValue(zunda::BuscaValor(QString::fromLatin1(tabela), QString::fromLatin1(colunaId),
                                               QString::fromLatin1(codigo), QString(), c.Value()));
    };
    id("CODIGO_CAMARA", "ID_CAMARA", "ZUNDA_MAT.CAMARA", "ID_CAMARA");
    id("CODIGO_ENTIDADE", "ID_ENTIDADE_FUNCIONARIO", "ZUNDA_VEN.ENTIDADE", "ID_ENTIDADE");

    if (q.State() == DataSetState::Edit && mudou(q.FieldByName(QStringLiteral("MATURACAO")))) {
        Query v(QStringLiteral("Data_Base"));
        for (const QString& l : SqlDigitacaoPHDetalhe::validaRegistroExpedidos())
            v.SQL().Add(l);
        v.ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetAsFloat(0);
        v.ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
        v.Open();
        for (v.First(); !v.Eof(); v.Next()) {
            QString texto;
            if (v.FieldByName(QStringLiteral("EXPEDIDO")).AsInteger() == 1)
                texto = tr("Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
                           "carcaças expedidas!");
            else if (v.FieldByName(QStringLiteral("CANCELADO")).AsInteger() == 1)
                texto = tr("Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
                           "carcaças desossadas!");
            else
                continue;
            QMessageBox::warning(QApplication::activeWindow(), tr("Aviso"), texto, QMessageBox::Ok);
            zunda::abortSilently();
        }
    }
    // The classification of the items depends on maturation and on the chamber's closing and opening.
    m_reclassificar = false;
    for (const char* nome : {"MATURACAO", "DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA"})
        m_reclassificar = m_reclassificar || mudou(q.FieldByName(QString::fromLatin1(nome)));
}

void HistoricoCamaraMestre::depoisDeGravar(Query& q)
{
    q.ApplyUpdates();
    q.CommitUpdates();
    if (!m_reclassificar)
        return;
    Query b(QStringLiteral("Data_Base"));
    b.SQL().Add(QStringLiteral(
        "CALL /*PRG# 8011*/"
        " pkg_historico_abertura_camara.desclass_ph_tempo_maturacao(:id_historico_abertura_camara)"));
    b.ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetAsFloat(q.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
    b.ExecSQL();
}
