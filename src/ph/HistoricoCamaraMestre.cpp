/*
 * Keeps one query over the chamber history in step with the database, through cached updates.
 * Opening fills the query. A post first runs regrasAntesDeGravar, which resolves ids and checks
 * and stamps the row, and then depoisDeGravar, which writes the changed columns and the pH
 * re-evaluation in one transaction. The post itself only reaches the cache, so nothing is stored
 * until that second step has run. With a borrowed query only the first step is hooked here.
 */
#include "ph/HistoricoCamaraMestre.h"

#include <QCoreApplication>

#include <cmath>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/MesmoValor.h"
#include "db/Pipeline.h"
#include "db/Query.h"
#include "db/UpdateSQL.h"
#include "library/Abort.h"
#include "library/U_ZUNDA.h"
#include "ph/Recusa.h"
#include "ph/SqlDigitacaoPH.h"
#include "ph/TransacaoPH.h"

using zunda::db::DataSetState;
using zunda::db::Field;
using zunda::db::FieldType;
using zunda::db::mesmoValor;
using zunda::db::Query;
using zunda::db::Variant;

// m_updateProprio stays null here, and the destructor reads that as the sign of a borrowed query.
// Both objects must be valid at this point, since they are configured at once.
HistoricoCamaraMestre::HistoricoCamaraMestre(Query* query, zunda::db::UpdateSQL* update, Aviso aviso,
                                             QObject* parent)
    : QObject(parent), m_query(query), m_update(update), m_aviso(std::move(aviso))
{
    m_query->SQL().SetText(SqlDigitacaoPH::historicos());
    update->ModifySQL().SetText(SqlDigitacaoPH::modificaHistorico());
    m_query->SetCachedUpdates(true);
    m_query->SetUpdateObject(update);
    m_query->SetKeyFields(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    // Until a line and a date are chosen the list is empty.
    m_query->ParamByName(QStringLiteral("id_linha_producao")).SetDataType(FieldType::Float);
    m_query->ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(0);
    m_query->ParamByName(QStringLiteral("data_abate")).SetDataType(FieldType::Date);
    m_query->ParamByName(QStringLiteral("data_abate")).Clear();
    ligar(false);
}

HistoricoCamaraMestre::HistoricoCamaraMestre(Aviso aviso, QObject* parent)
    : QObject(parent), m_query(new Query(QStringLiteral("Data_Base"), this)),
      m_updateProprio(std::make_unique<zunda::db::UpdateSQL>()), m_update(m_updateProprio.get()),
      m_aviso(std::move(aviso))
{
    m_query->setObjectName(QStringLiteral("MainTable"));
    m_query->SQL().SetText(SqlDigitacaoPH::historico());
    m_updateProprio->ModifySQL().SetText(SqlDigitacaoPH::modificaHistorico());
    m_query->SetCachedUpdates(true);
    m_query->SetUpdateObject(m_updateProprio.get());
    m_query->SetKeyFields(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    ligar(true);
}

HistoricoCamaraMestre::~HistoricoCamaraMestre()
{
    // The pointer turns null by itself when a borrowed query is destroyed first. An owned query is
    // a child of this object, so it is still alive here and goes later, in the QObject destructor.
    if (!m_query)
        return;
    // The handlers capture this object, so a query that lives on must not keep them.
    m_query->BeforePost = nullptr;
    // The after-post handler of a borrowed query belongs to the caller and is left in place.
    if (m_updateProprio)
        m_query->AfterPost = nullptr;
}

void HistoricoCamaraMestre::ligar(bool depoisTambem)
{
    // Only a Recusa becomes a notice and a silent abort; other exceptions, such as a database
    // error in a lookup, go on to whoever posted. Without a notice function the post is still
    // stopped.
    m_query->BeforePost = [this](Query&) {
        try {
            regrasAntesDeGravar();
        } catch (const Recusa& r) {
            if (m_aviso)
                m_aviso(r.texto());
            zunda::abortSilently();
        }
    };
    if (depoisTambem)
        m_query->AfterPost = [this](Query&) { depoisDeGravar(); };
}

void HistoricoCamaraMestre::abrirLinhaData(double idLinhaProducao, double dataAbate)
{
    m_query->Close();
    m_query->ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(idLinhaProducao);
    m_query->ParamByName(QStringLiteral("data_abate")).SetAsDate(dataAbate);
    m_query->Open();
}

void HistoricoCamaraMestre::abrir(double idHistoricoAberturaCamara)
{
    m_query->Close();
    m_query->ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetAsFloat(idHistoricoAberturaCamara);
    m_query->Open();
    // The check comes after the opening, so when this throws the query is left open with no rows.
    if (m_query->IsEmpty())
        throw std::runtime_error(QStringLiteral("Histórico de abertura de câmara %1 não encontrado!")
                                     .arg(idHistoricoAberturaCamara)
                                     .toStdString());
}

// Runs in stages: the ids are resolved on every post, inserts included, while the maturation and
// release rules need old values and so apply to edits only. The order matters, because the release
// check uses the chamber id resolved first.
void HistoricoCamaraMestre::regrasAntesDeGravar()
{
    Query& q = *m_query;
    auto field = [&](const char* name) -> Field& { return q.FieldByName(QString::fromLatin1(name)); };

    // Chamber and employee are typed by code on the pH collection screen.
    auto id = [&](const char* codigo, const char* campoId, const char* tabela, const char* colunaId) {
        // The same name serves as the field read here and as the column given to the lookup. A
        // null code clears the id, so the row never keeps the id of a code that was erased.
        const Field& c = field(codigo);
        Field& destino = field(campoId);
        if (c.IsNull())
            destino.Clear();
        else
            destino.SetValue(zunda::BuscaValor(QString::fromLatin1(tabela), QString::fromLatin1(colunaId),
                                               QString::fromLatin1(codigo), QString(), c.Value()));
    };
    id("CODIGO_CAMARA", "ID_CAMARA", "ZUNDA_MAT.CAMARA", "ID_CAMARA");
    id("CODIGO_ENTIDADE", "ID_ENTIDADE_FUNCIONARIO", "ZUNDA_VEN.ENTIDADE", "ID_ENTIDADE");

    if (q.State() != DataSetState::Edit)
        return;

    // The maturation flag decides the pH limits of quarters already made: it is frozen once a lot of
    // the chamber was shipped or boned.
    Field& maturacao = field("MATURACAO");
    // The check costs a query, so it runs only when the flag differs from the value read. Unlike
    // the release refusal below, these refusals do not cancel the edit, and the operator's other
    // changes stay in the row.
    if (!mesmoValor(maturacao.NewValue(), maturacao.OldValue())) {
        Query v(QStringLiteral("Data_Base"));
        v.SQL().SetText(SqlDigitacaoPH::validaRegistroExpedidos());
        v.ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetDataType(FieldType::Float);
        v.ParamByName(QStringLiteral("id_hist_abertura_camara_item")).SetAsFloat(0);
        v.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetDataType(FieldType::Float);
        v.ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetAsFloat(field("ID_HISTORICO_ABERTURA_CAMARA").AsFloat());
        v.Open();
        for (; !v.Eof(); v.Next()) {
            if (v.FieldByName(QStringLiteral("EXPEDIDO")).AsFloat() == 1)
                throw Recusa(QCoreApplication::translate(
                    "TF_DigitacaoPH",
                    "Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
                    "carcaças expedidas!"));
            if (v.FieldByName(QStringLiteral("CANCELADO")).AsFloat() == 1)
                throw Recusa(QCoreApplication::translate(
                    "TF_DigitacaoPH",
                    "Não é possível alterar o indicativo de Maturação da Câmara, pois já existem "
                    "carcaças desossadas!"));
        }
    }

    Field& liberada = field("LIBERADA");
    // Null counts as 0. Going from null to 0 is therefore no change and leaves the stamps alone, 0
    // to 1 stamps the release, and 1 to null is checked as taking it back.
    const double novo = liberada.NewValue().isNull() ? 0 : liberada.NewValue().toDouble();
    const double antigo = liberada.OldValue().isNull() ? 0 : liberada.OldValue().toDouble();
    if (novo == antigo)
        return;
    if (novo != 1) {
        // Taking the release back: not once carcasses of today or later are stored in the chamber.
        Query v(QStringLiteral("Data_Base"));
        v.SQL().SetText(SqlDigitacaoPH::validaRegistrosLiberados());
        v.ParamByName(QStringLiteral("DATA_ABATE")).SetDataType(FieldType::Date);
        // The whole part of the value is the day and the fraction the time, so 45000.75 becomes
        // 45000 and carcasses of today are compared from the start of the day.
        v.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDate(std::floor(zunda::DataHoraServidor()));
        v.ParamByName(QStringLiteral("ID_CAMARA")).SetDataType(FieldType::Float);
        v.ParamByName(QStringLiteral("ID_CAMARA")).SetValue(field("ID_CAMARA").Value());
        v.Open();
        if (!v.IsEmpty()) {
            // Cancels before throwing, which drops every unposted change of the row and not just
            // the release flag.
            q.Cancel();
            throw Recusa(QCoreApplication::translate(
                "TF_DigitacaoPH", "Atenção não foi possivel desfazer a liberação da Câmara, pois já existe "
                                  "carcaças endereçadas com data posterior!"));
        }
        field("DATA_LIBERACAO").Clear();
        field("USUARIO_LIBERACAO").Clear();
    } else {
        // Date and user are set or cleared together, and only when the flag changes, so a later
        // edit of a released chamber keeps the original stamp.
        field("DATA_LIBERACAO").SetAsDateTime(zunda::DataHoraServidor());
        field("USUARIO_LIBERACAO").SetAsString(zunda::UsuarioBanco());
    }
}

void HistoricoCamaraMestre::depoisDeGravar()
{
    Query& q = *m_query;
    const double id = q.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat();
    // Only what changed is written: another workstation's work on the other columns stays.
    QStringList colunas;
    for (const QString& c : SqlDigitacaoPH::colunasHistorico()) {
        const Field& f = q.FieldByName(c);
        if (!mesmoValor(f.OldValue(), f.Value()))
            colunas << c;
    }
    // Must be set before the waiting statement is built or applied below, as both take it from
    // here. The text is empty when no column changed, and the re-evaluation still runs.
    m_update->ModifySQL().SetText(colunas.isEmpty() ? QString() : SqlDigitacaoPH::modificaHistorico(colunas));
    const QString reavaliacao = SqlDigitacaoPH::desclassificaMaturacao();
    // The pipeline takes positional parameters. Every occurrence of the name becomes the same $1,
    // so one bound value is enough; the named text is still passed along as the statement's tag
    // source.
    const QString reavaliacaoPosicional =
        QString(reavaliacao).replace(QStringLiteral(":id_historico_abertura_camara"), QStringLiteral("$1"));
    // Fixed notation with no decimals keeps all digits of the id: the default format would turn
    // 1234567 into 1.23457e+06.
    const zunda::db::BoundValue idHistorico{QByteArray::number(id, 'f', 0), zunda::db::pgtype::Float8};
    try {
        zunda::db::Database& banco = q.database();
        zunda::db::BoundStatement escrita;
        // The short path sends its own BEGIN and COMMIT, so it needs a live connection with no
        // transaction open. WaitingModify comes last because it fills the statement to send. In
        // all other cases the save goes through numaTransacao.
        if (!colunas.isEmpty() && banco.Connected() && !banco.InTransaction() && q.WaitingModify(escrita)) {
            // The same transaction in two round trips: the row and the re-evaluation sent at once after
            // the transaction's start, then its end, a commit when the row was written, else a rollback.
            zunda::db::Pipeline p(banco);
            const int inicio = p.add("BEGIN", {}, {});
            const int linha = p.add(escrita.text.toUtf8(), std::move(escrita.values), escrita.tagSource);
            const int reav = p.add(reavaliacaoPosicional.toUtf8(), {idHistorico}, reavaliacao);
            p.run();
            try {
                p.result(inicio);
                const zunda::db::PgResult r = p.result(linha);
                const QByteArray n = PQcmdTuples(r.get());
                // An UPDATE that matches no row is no error for the server, so the count is
                // checked here. Zero rows raises 02000, which the outer handler treats as a
                // conflict with another workstation.
                if (n.toInt() != 1)
                    throw zunda::db::DatabaseError(
                        QStringLiteral("Falha na atualização: %1 registros afetados (esperado 1)")
                            .arg(n.toInt()),
                        QStringLiteral("02000"), {}, {}, zunda::db::statementTag(escrita.tagSource));
                p.result(reav);
            } catch (...) {
                // With the connection lost there is nothing to send, as the server undoes the open
                // transaction itself. The original error is thrown again either way.
                if (banco.Connected() && banco.InTransaction())
                    banco.ExecRaw("ROLLBACK");
                throw;
            }
            const zunda::db::PgResult fim = banco.ExecRaw("COMMIT");
            // PostgreSQL answers a COMMIT of a failed transaction with ROLLBACK and no error, so
            // without this test a lost save would pass for a stored one.
            if (QByteArray(PQcmdStatus(fim.get())) == "ROLLBACK")
                throw zunda::db::DatabaseError(
                    QStringLiteral("A transação falhou e foi desfeita pelo servidor; nada foi gravado"),
                    QStringLiteral("25P02"));
        } else
            numaTransacao(q.database(), [&] {
                if (!colunas.isEmpty())
                    q.ApplyUpdates();
                // A failed re-evaluation undoes the whole save, so it needs no savepoint of its own (two
                // round trips less on every save, and the collection screen saves at each first pH).
                q.database().Exec(reavaliacaoPosicional, {idHistorico}, reavaliacao, false);
            });
    } catch (const zunda::db::DatabaseError& e) {
        // Other errors leave here with the change still in the cache, since only a conflict
        // cancels it.
        if (e.sqlState() != QLatin1String("02000"))
            throw;
        // Another workstation changed the same field meanwhile: nothing is written.
        q.CancelUpdates();
        const QString texto = QCoreApplication::translate(
            "TF_DigitacaoPH",
            "Esta câmara foi alterada em outra estação. Nada foi gravado: reabra a câmara para ver o "
            "que está no banco.");
        if (m_aviso)
            m_aviso(texto);
        // Leaves before CommitUpdates, and does so even when there is no notice function to show
        // the text.
        zunda::abortSilently();
    }
    // Reached only once the transaction has ended well. The stored values become the old values
    // that the next save compares against.
    q.CommitUpdates();
}
