#include "ph/ItensHistoricoCamara.h"

#include <QCoreApplication>

#include <algorithm>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/MesmoValor.h"
#include "db/UsageError.h"
#include "db/UpdateSQL.h"
#include "library/U_ZUNDA.h"
#include "ph/Recusa.h"
#include "ph/SqlDigitacaoPHDetalhe.h"
#include "ph/TransacaoPH.h"

using zunda::db::DatabaseError;
using zunda::db::DataSetState;
using zunda::db::Field;
using zunda::db::mesmoValor;
using zunda::db::Query;
using zunda::db::UpdateStatus;
using zunda::db::Variant;

namespace {

// The range the database accepts for a pH.
constexpr double kPHMinimo = 0;
constexpr double kPHMaximo = 14;

// What the screen may write of an item; everything else reaches the database through its own routines.
const char* const kColunasGravaveis[] = {"VALOR_PH",     "ID_TABELA_PCP_TENDAL", "USUARIO_PESAGEM",
                                         "TIPO_PESAGEM", "QUEBRA_MANUAL",        "USUARIO_BAIXA",
                                         "DATA_BAIXA",   "NOME_TERMINAL",        "CONFERIR_PESAGEM"};

} // namespace

// Marks the query's moves as the rules' own while it lives.
class ItensHistoricoCamara::Quieto
{
public:
    explicit Quieto(bool& flag) : m_flag(flag), m_antes(flag) { m_flag = true; }
    ~Quieto() { m_flag = m_antes; }

private:
    bool& m_flag;
    bool m_antes;
};

ItensHistoricoCamara::ItensHistoricoCamara(QObject* parent)
    : m_itens(new Query(QStringLiteral("Data_Base"), parent)),
      m_update(std::make_unique<zunda::db::UpdateSQL>())
{
    m_itens->setObjectName(QStringLiteral("Q_Historico_Abertura_Camara_Item"));
    m_itens->SQL().Add(SqlDigitacaoPHDetalhe::itens());
    m_itens->SetCachedUpdates(true);
    m_itens->SetUpdateObject(m_update.get());
    // The statement written at each post names the columns changed, with their old values: the row's
    // identity stays its key.
    m_itens->SetKeyFields(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    m_itens->BeforePost = [this](Query&) { antesDeGravar(); };
    m_itens->AfterPost = [this](Query&) { depoisDeGravar(); };
    m_itens->AfterOpen = [](Query& x) {
        if (Field* f = x.FindField(QStringLiteral("PESO_LIQUIDO")))
            f->SetDisplayFormat(QStringLiteral("##,###,##0.0"));
    };
}

ItensHistoricoCamara::Lote::Lote(ItensHistoricoCamara& itens)
    : m_itens(itens), m_quietoAntes(itens.m_quieto), m_loteAntes(itens.m_lote)
{
    m_itens.m_quieto = true;
    m_itens.m_lote = true;
}

ItensHistoricoCamara::Lote::~Lote()
{
    m_itens.m_quieto = m_quietoAntes;
    m_itens.m_lote = m_loteAntes;
}

ItensHistoricoCamara::~ItensHistoricoCamara()
{
    if (!m_itens)
        return;
    m_itens->BeforePost = nullptr;
    m_itens->AfterPost = nullptr;
}

void ItensHistoricoCamara::setMestre(Query* mestre, std::function<void()> gravarMestre)
{
    m_mestre = mestre;
    m_gravarMestre = std::move(gravarMestre);
}

void ItensHistoricoCamara::gravarMestrePendente()
{
    if (!m_mestre || m_mestre->State() != DataSetState::Edit || !m_mestre->Modified())
        return;
    m_recarregarTudo = m_recarregarTudo || mestreAfetaClassificacao();
    if (m_gravarMestre)
        m_gravarMestre();
}

void ItensHistoricoCamara::abrir(double idHistoricoAberturaCamara)
{
    Quieto quieto(m_quieto);
    Query& q = *m_itens;
    q.Close();
    q.ParamByName(QStringLiteral("id_historico_abertura_camara")).SetAsFloat(idHistoricoAberturaCamara);
    // Taken before the rows are read: what older transactions wrote is in the full read.
    const QString horizonte = horizonteAtual();
    q.Open();
    q.First();
    m_horizonte = horizonte;
    m_algumMarcado = false;
    m_atualizandoPH = true;
    m_selecionandoRegistros = false;
    m_selecionandoRegistro = false;
}

double ItensHistoricoCamara::tara(double idRegistroAbate, double padrao)
{
    Query t(QStringLiteral("data_base"));
    t.SQL().Add(SqlDigitacaoPHDetalhe::taraGrupoEspecie());
    t.ParamByName(QStringLiteral("p_id_registro_abate")).SetAsFloat(idRegistroAbate);
    t.Open();
    return t.IsEmpty() ? padrao : t.FieldByName(QStringLiteral("TARA")).AsFloat();
}

bool ItensHistoricoCamara::mestreAfetaClassificacao() const
{
    for (const char* nome : {"MATURACAO", "DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA"}) {
        const Field* f = m_mestre->FindField(QString::fromLatin1(nome));
        if (f && !mesmoValor(f->OldValue(), f->Value()))
            return true;
    }
    return false;
}

void ItensHistoricoCamara::antesDeGravar()
{
    if (m_selecionandoRegistros)
        return;
    m_reconectou = false;
    m_reconexoesAntes = m_itens->database().Reconnections();
    try {
        regrasAntesDeGravar();
    } catch (const DatabaseError& e) {
        // The server dropped the connection (found only now, at its first use): connect again and run
        // the rules once more. While the server is away the reading stays in the row, unstored.
        if (!e.isConnectionLost() || !m_itens->database().Reconnect())
            throw;
        m_reconectou = true;
        regrasAntesDeGravar();
    }
}

void ItensHistoricoCamara::regrasAntesDeGravar()
{
    Query& q = *m_itens;
    // Pending master changes go first, never inside a transaction the caller holds (the master's save
    // would commit it): such a caller saves them before it opens its transaction.
    if (m_mestre && m_mestre->State() == DataSetState::Edit && m_mestre->Modified()) {
        if (q.database().InTransaction())
            throw zunda::db::UsageError(QStringLiteral(
                "The chamber history's pending changes must be saved before the item's transaction opens"));
        gravarMestrePendente();
    }
    guardarPosicao();
    Field& ph = q.FieldByName(QStringLiteral("VALOR_PH"));
    // A pH the database cannot hold never enters the cache.
    if (!ph.IsNull() && (ph.AsFloat() < kPHMinimo || ph.AsFloat() > kPHMaximo)) {
        const QString valor = QString::number(ph.AsFloat(), 'f', 2);
        q.Cancel();
        throw Recusa(
            QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                        "pH %1 fora da faixa permitida (0,00 a 14,00)! Nada foi gravado.")
                .arg(valor));
    }
    // The shipped or boned check of the half carcass (opened below, or with the server clock).
    Query expedidos(QStringLiteral("Data_Base"));
    auto prepararExpedidos = [&] {
        expedidos.SQL().Add(SqlDigitacaoPHDetalhe::validaRegistroExpedidos());
        expedidos.ParamByName(QStringLiteral("id_hist_abertura_camara_item"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).AsFloat());
        expedidos.ParamByName(QStringLiteral("id_historico_abertura_camara"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat());
    };
    // The first pH of this half carcass stamps the collection. A pH that changes goes through the
    // check below, so the clock and the check are read together.
    if (q.State() == DataSetState::Edit && ph.OldValue().isNull() && !ph.IsNull() && m_mestre) {
        Query relogio(QStringLiteral("Data_Base"));
        relogio.SQL().Add(zunda::SqlDataHoraServidor());
        prepararExpedidos();
        Query::OpenTogether({&relogio, &expedidos});
        const double agora = relogio.Fields(0).AsDateTime();
        if (m_mestre->State() == DataSetState::Browse)
            m_mestre->Edit();
        Field& inicio = m_mestre->FieldByName(QStringLiteral("DATA_INICIO_COLETA"));
        if (inicio.IsNull())
            inicio.SetAsDateTime(agora);
        m_mestre->FieldByName(QStringLiteral("DATA_FIM_COLETA")).SetAsDateTime(agora);
    }
    // A weighing never overwrites a pH stored meanwhile.
    Field& peso = q.FieldByName(QStringLiteral("PESO_LIQUIDO"));
    if (!mesmoValor(peso.OldValue(), peso.Value()) && mesmoValor(ph.OldValue(), ph.Value())) {
        Query armazenado(QStringLiteral("Data_Base"));
        armazenado.SQL().Add(SqlDigitacaoPHDetalhe::phArmazenado());
        armazenado.ParamByName(QStringLiteral("id_registro_abate"))
            .SetAsFloat(q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat());
        armazenado.ParamByName(QStringLiteral("banda"))
            .SetAsFloat(q.FieldByName(QStringLiteral("BANDA")).AsFloat());
        armazenado.Open();
        if (!armazenado.IsEmpty())
            ph.SetValue(armazenado.Fields(0).Value());
    }
    // A shipped or boned half carcass keeps its pH.
    if (!mesmoValor(ph.OldValue(), ph.Value())) {
        Query& v = expedidos;
        if (!v.Active()) {
            prepararExpedidos();
            v.Open();
        }
        for (v.First(); !v.Eof(); v.Next()) {
            QString texto;
            if (v.FieldByName(QStringLiteral("EXPEDIDO")).AsInteger() == 1)
                texto = QCoreApplication::translate("TF_DigitacaoPHDetalhe",
                                                    "Operação não permitida! Carcaça já foi Expedida!");
            else if (v.FieldByName(QStringLiteral("CANCELADO")).AsInteger() == 1)
                texto = QCoreApplication::translate(
                    "TF_DigitacaoPHDetalhe",
                    "Operação não permitida! Carcaça já foi Desossada ou Cancelada no Sistema!");
            else
                continue;
            q.Cancel();
            throw Recusa(texto);
        }
    }
    // The weighing check goes to the other side of the carcass too, with the row's own store.
    Field& conferir = q.FieldByName(QStringLiteral("CONFERIR_PESAGEM"));
    m_conferirMudou = !mesmoValor(conferir.OldValue(), conferir.Value());
    m_registroDoPost = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
}

// The columns of the rows waiting in the cache that differ from what was read.
QStringList ItensHistoricoCamara::colunasAlteradas() const
{
    const Query& q = *m_itens;
    QStringList r;
    std::vector<int> cols;
    for (const char* nome : kColunasGravaveis)
        cols.push_back(q.fieldIndex(QString::fromLatin1(nome)));
    for (int rec = 0; rec < q.RecordCount() && r.size() < int(cols.size()); ++rec) {
        if (q.updateStatusAt(rec) != UpdateStatus::Modified)
            continue;
        for (size_t i = 0; i < cols.size(); ++i) {
            const QString nome = QString::fromLatin1(kColunasGravaveis[i]);
            if (cols[i] >= 0 && !r.contains(nome) &&
                !mesmoValor(q.valueAt(rec, cols[i]), q.oldValueAt(rec, cols[i])))
                r << nome;
        }
    }
    return r;
}

// Writes the changed columns of the waiting rows, each only where the database still holds what the
// screen read: another workstation's work on other columns stays, and a change of the same column
// meanwhile is found (no row matches). A connection the server dropped is opened again once and the
// write repeated; while the server cannot be reached the rows wait in the cache. False when there was
// nothing to write (a post that changed no column the screen writes).
bool ItensHistoricoCamara::gravarLinha(Query* releitura)
{
    Query& q = *m_itens;
    const QStringList colunas = colunasAlteradas();
    if (colunas.isEmpty() && !m_conferirMudou) {
        q.CommitUpdates(); // a tick, or a row posted unchanged: nothing for the database
        return false;
    }
    auto& sql = m_update->ModifySQL();
    sql.Clear();
    if (!colunas.isEmpty())
        for (const QString& l : SqlDigitacaoPHDetalhe::modificaItem(colunas))
            sql.Add(l);
    const double registro = m_registroDoPost;
    const bool conferir = m_conferirMudou;
    const Variant valorConferir = q.FieldByName(QStringLiteral("CONFERIR_PESAGEM")).Value();
    const Variant banda = q.FieldByName(QStringLiteral("BANDA")).Value();
    auto gravar = [&] {
        // The cached rows alone apply in one transaction of their own; the changed rows are read back
        // with the write, in the same round trip, when they can be.
        if (!conferir) {
            if (releitura) {
                if (releitura->Active())
                    releitura->Close();
                q.ApplyUpdatesAndOpen(*releitura);
            } else {
                q.ApplyUpdates();
            }
            return;
        }
        numaTransacao(q.database(), [&] {
            if (!colunas.isEmpty())
                q.ApplyUpdates();
            Query outra(QStringLiteral("Data_Base"));
            outra.SQL().Add(SqlDigitacaoPHDetalhe::conferirOutraBanda());
            outra.ParamByName(QStringLiteral("CONFERIR_PESAGEM")).SetValue(valorConferir);
            outra.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(registro);
            outra.ParamByName(QStringLiteral("banda")).SetValue(banda);
            outra.ExecSQL();
        });
    };
    try {
        try {
            gravar();
        } catch (const DatabaseError& e) {
            if (!e.isConnectionLost() || !q.database().Reconnect())
                throw;
            gravar();
            m_reconectou = true;
        }
    } catch (const DatabaseError& e) {
        if (e.isConnectionLost())
            throw; // the change waits in the cache for the connection to come back
        // Nothing of it was stored: the rows show what the database holds, and no later reading waits
        // behind this one.
        q.CancelUpdates();
        atualizarAlterados();
        if (e.sqlState() == QLatin1String("02000"))
            throw Recusa(QCoreApplication::translate(
                "TF_DigitacaoPHDetalhe",
                "Esta meia carcaça foi alterada em outra estação enquanto era lida. Nada foi "
                "gravado: a linha mostra agora o que está no banco."));
        throw;
    }
    q.CommitUpdates();
    return true;
}

bool ItensHistoricoCamara::gravarPendentes()
{
    Query& q = *m_itens;
    if (!q.Active() || !q.UpdatesPending() || q.State() != DataSetState::Browse)
        return false;
    m_registroDoPost = q.FieldByName(QStringLiteral("ID_REGISTRO_ABATE")).AsFloat();
    m_conferirMudou = false;
    if (!q.database().Connected() && !q.database().Reconnect())
        return false;
    if (!gravarLinha())
        return false;
    atualizarAlterados();
    return true;
}

void ItensHistoricoCamara::descartarPendentes()
{
    Query& q = *m_itens;
    if (q.State() != DataSetState::Browse)
        q.Cancel();
    q.CancelUpdates();
}

void ItensHistoricoCamara::depoisDeGravar()
{
    if (m_selecionandoRegistros)
        return;
    struct Fim
    {
        ItensHistoricoCamara* t;
        ~Fim()
        {
            t->m_selecionandoRegistro = false;
            t->m_recarregarTudo = false;
            t->m_conferirMudou = false;
        }
    } fim{this};
    // What the operator sees after a store is what the database holds: the classification it computed
    // for this row and its other side, and whatever other workstations stored meanwhile, read with the
    // store itself. A master save that changed what every row's classification depends on reads the
    // whole chamber again.
    const bool releitura = m_atualizandoPH && !m_lote && !m_recarregarTudo;
    Query lidos(QStringLiteral("Data_Base"));
    if (releitura)
        prepararReleitura(lidos);
    const bool gravou = gravarLinha(releitura ? &lidos : nullptr);
    if (m_atualizandoPH && !m_lote) {
        if (m_recarregarTudo)
            reabrirNaPosicao();
        else if (gravou && lidos.Active())
            aplicarReleitura(lidos);
        else if (gravou)
            atualizarAlterados();
    }
    // Told once everything is stored and shown (the connection may also have been opened again by the
    // statement that found it lost).
    m_reconectou = m_reconectou || m_itens->database().Reconnections() != m_reconexoesAntes;
    if (gravou && m_reconectou && m_informar) {
        m_reconectou = false;
        m_informar(QCoreApplication::translate(
            "TF_DigitacaoPHDetalhe",
            "A conexão com o banco de dados caiu e foi refeita. A leitura foi gravada."));
    }
}

void ItensHistoricoCamara::marcouLinha()
{
    m_selecionandoRegistro = true;
    m_algumMarcado = true;
}

void ItensHistoricoCamara::guardarPosicao()
{
    m_posicao = m_itens->GetBookmark();
}

ItensHistoricoCamara::Guardados ItensHistoricoCamara::tirarPendentes()
{
    Query& q = *m_itens;
    Guardados g;
    std::vector<Pendente>& r = g.linhas;
    if (!q.Active() || !q.UpdatesPending())
        return g;
    std::vector<int> cols;
    for (const char* nome : kColunasGravaveis)
        cols.push_back(q.fieldIndex(QString::fromLatin1(nome)));
    const int colId = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    if ((q.State() == DataSetState::Edit || q.State() == DataSetState::Insert) && q.Modified()) {
        // Moving the query would post it without its rules: it is kept aside and cancelled.
        g.emEdicao = true;
        g.idEdicao = q.Fields(colId).Value();
        for (int c : cols)
            if (c >= 0 && !mesmoValor(q.Fields(c).Value(), q.Fields(c).OldValue()))
                g.valoresEdicao.emplace_back(c, q.Fields(c).Value());
        Quieto quieto(m_quieto);
        q.Cancel();
    }
    for (int rec = 0; rec < q.RecordCount(); ++rec) {
        if (q.updateStatusAt(rec) != UpdateStatus::Modified)
            continue;
        Pendente p;
        p.id = q.valueAt(rec, colId);
        for (int c : cols)
            if (c >= 0 && !mesmoValor(q.valueAt(rec, c), q.oldValueAt(rec, c)))
                p.colunas.emplace_back(c, q.oldValueAt(rec, c), q.valueAt(rec, c));
        if (!p.colunas.empty())
            r.push_back(std::move(p));
    }
    if (r.empty())
        return g;
    const int volta = q.RecNo();
    Quieto quieto(m_quieto);
    Quieto semRegras(m_selecionandoRegistros);
    for (const Pendente& p : r) {
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), p.id))
            continue;
        q.Edit();
        for (const auto& [c, lido, novo] : p.colunas)
            q.Fields(c).SetValue(lido);
        q.Post();
    }
    if (volta > 0)
        q.SetRecNo(volta);
    return g;
}

void ItensHistoricoCamara::reporEdicao(const Guardados& g)
{
    Query& q = *m_itens;
    if (!g.emEdicao || !q.Active())
        return;
    {
        Quieto quieto(m_quieto);
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), g.idEdicao))
            return;
    }
    q.Edit();
    for (const auto& [c, valor] : g.valoresEdicao)
        q.Fields(c).SetValue(valor);
}

void ItensHistoricoCamara::reporPendentes(const Guardados& g)
{
    Query& q = *m_itens;
    const std::vector<Pendente>& pendentes = g.linhas;
    if (pendentes.empty() || !q.Active())
        return;
    const int volta = q.RecNo();
    Quieto quieto(m_quieto);
    Quieto semRegras(m_selecionandoRegistros);
    const bool outros = q.UpdatesPending();
    // First the values read, as stored (the cache holds nothing else waiting here), then the waiting ones.
    for (const Pendente& p : pendentes) {
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), p.id))
            continue;
        q.Edit();
        for (const auto& [c, lido, novo] : p.colunas)
            q.Fields(c).SetValue(lido);
        q.Post();
    }
    if (!outros)
        q.CommitUpdates();
    for (const Pendente& p : pendentes) {
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), p.id))
            continue;
        q.Edit();
        for (const auto& [c, lido, novo] : p.colunas)
            q.Fields(c).SetValue(novo);
        q.Post();
    }
    if (volta > 0)
        q.SetRecNo(volta);
}

void ItensHistoricoCamara::reabrirNaPosicao()
{
    Query& q = *m_itens;
    // Readings waiting for the server are stored first; while the server cannot be reached the rows stay
    // as they are (a reload would throw the readings away).
    if (pendentes() && q.State() == DataSetState::Browse) {
        if (!q.database().Connected() && !q.database().Reconnect())
            return;
        gravarPendentes();
    }
    const Guardados guardados = tirarPendentes();
    Quieto quieto(m_quieto);
    const QList<Variant> marcadas = linhasMarcadas();
    try {
        const QString horizonte = horizonteAtual();
        q.Close();
        q.Open();
        m_horizonte = horizonte;
        remarcar(marcadas);
        reporPendentes(guardados);
        if (q.BookmarkValid(m_posicao))
            q.GotoBookmark(m_posicao);
        m_posicao = {};
    } catch (...) {
        m_posicao = {};
        if (!q.Active()) {
            q.Open();
            reporPendentes(guardados);
            reporEdicao(guardados);
        }
        throw;
    }
    reporEdicao(guardados);
}

// The rows written since the last read, as the full statement reads them, written into the cache as
// read; the operator's ticks stay (they live only here), and so does the position. A row the screen does
// not hold yet (items generated meanwhile) makes it read the whole chamber.
void ItensHistoricoCamara::atualizarAlterados()
{
    Query lidos(QStringLiteral("Data_Base"));
    prepararReleitura(lidos);
    lidos.Open();
    aplicarReleitura(lidos);
}

void ItensHistoricoCamara::prepararReleitura(Query& lidos) const
{
    lidos.SQL().Add(SqlDigitacaoPHDetalhe::itens(true));
    // Read after every reading: planned once per connection.
    lidos.SetPrepared(true);
    lidos.ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetValue(m_itens->ParamByName(QStringLiteral("id_historico_abertura_camara")).Value());
    lidos.ParamByName(QStringLiteral("transacao")).SetAsString(m_horizonte);
}

void ItensHistoricoCamara::aplicarReleitura(Query& lidos)
{
    const QString horizonte =
        lidos.IsEmpty() ? QString() : lidos.FieldByName(QStringLiteral("HORIZONTE_TRANSACAO")).AsString();
    aplicarLidos(lidos);
    // Every transaction older than the horizon had ended when these rows were read, so its rows were
    // read now or before; the ones from the horizon on are read again next time. With no row read the
    // horizon stays (nothing was written since it).
    if (!horizonte.isEmpty())
        m_horizonte = horizonte;
}

void ItensHistoricoCamara::relerRegistro(double idRegistroAbate)
{
    Query& q = *m_itens;
    Query lidos(QStringLiteral("Data_Base"));
    lidos.SQL().Add(SqlDigitacaoPHDetalhe::itensDoRegistro());
    lidos.ParamByName(QStringLiteral("id_historico_abertura_camara"))
        .SetValue(q.ParamByName(QStringLiteral("id_historico_abertura_camara")).Value());
    lidos.ParamByName(QStringLiteral("id_registro_abate")).SetAsFloat(idRegistroAbate);
    lidos.Open();
    aplicarLidos(lidos);
}

bool ItensHistoricoCamara::aplicarLidos(Query& lidos)
{
    Query& q = *m_itens;
    // What waits for the server is kept out of what is marked as stored below, and put back after.
    Guardados guardados = tirarPendentes();
    struct Repor
    {
        ItensHistoricoCamara* t;
        Guardados& g;
        ~Repor()
        {
            try {
                t->reporPendentes(g);
                t->reporEdicao(g);
            } catch (...) {
            }
        }
    } repor{this, guardados};
    const int volta = q.RecNo();
    Quieto quieto(m_quieto);
    Quieto semRegras(m_selecionandoRegistros); // writes of what the database holds: no post rules
    bool mudou = false;
    const int colSelecionado = lidos.fieldIndex(QStringLiteral("SELECIONADO"));
    for (lidos.First(); !lidos.Eof(); lidos.Next()) {
        const Variant id = lidos.FieldByName(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM")).Value();
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), id)) {
            if (mudou)
                q.CommitUpdates();
            m_posicao = q.GetBookmark();
            // The reload puts the waiting changes back itself.
            reporPendentes(guardados);
            reporEdicao(guardados);
            guardados = {};
            reabrirNaPosicao();
            return false;
        }
        bool editou = false;
        for (int i = 0; i < lidos.FieldCount(); ++i) {
            if (i == colSelecionado)
                continue;
            Field* f = q.FindField(lidos.Fields(i).FieldName());
            if (!f || mesmoValor(f->Value(), lidos.Fields(i).Value()))
                continue;
            if (!editou)
                q.Edit();
            editou = true;
            f->SetValue(lidos.Fields(i).Value());
        }
        if (editou) {
            q.Post();
            mudou = true;
        }
    }
    if (mudou)
        q.CommitUpdates(); // what was just read is what the database holds
    if (volta > 0)
        q.SetRecNo(volta);
    m_posicao = {};
    return true;
}

QString ItensHistoricoCamara::horizonteAtual() const
{
    Query h(QStringLiteral("Data_Base"));
    h.SQL().Add(SqlDigitacaoPHDetalhe::horizonteTransacao());
    h.Open();
    return h.Fields(0).AsString();
}

QList<Variant> ItensHistoricoCamara::linhasMarcadas() const
{
    QList<Variant> r;
    if (!m_algumMarcado)
        return r;
    const Query& q = *m_itens;
    const int sel = q.fieldIndex(QStringLiteral("SELECIONADO"));
    const int id = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
    for (int rec = 0; sel >= 0 && rec < q.RecordCount(); ++rec) {
        const Variant v = q.valueAt(rec, sel);
        if (!v.isNull() && v.toDouble() == 1)
            r << q.valueAt(rec, id);
    }
    return r;
}

void ItensHistoricoCamara::remarcar(const QList<Variant>& ids)
{
    m_algumMarcado = !ids.isEmpty();
    if (ids.isEmpty())
        return;
    Query& q = *m_itens;
    Quieto semRegras(m_selecionandoRegistros);
    for (const Variant& id : ids) {
        if (!q.Locate(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"), id))
            continue;
        q.Edit();
        q.FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(1);
        q.Post();
    }
    q.CommitUpdates();
}

void ItensHistoricoCamara::marcarLinhas(int modo)
{
    Query& q = *m_itens;
    if (!q.Active())
        return;
    const int volta = q.RecNo();
    Quieto quieto(m_quieto);
    {
        Quieto semRegras(m_selecionandoRegistros);
        if (q.State() == DataSetState::Edit || q.State() == DataSetState::Insert)
            q.Post();
        const bool pendentes = q.UpdatesPending();
        m_atualizandoPH = false;
        const int col = q.fieldIndex(QStringLiteral("SELECIONADO"));
        try {
            for (int rec = 0; rec < q.RecordCount(); ++rec) {
                const Variant v = q.valueAt(rec, col);
                const int atual = v.isNull() ? 0 : v.toInt();
                const int novo = modo == 1 ? 1 : (modo == 0 ? 0 : (atual == 1 ? 0 : 1));
                if (novo == atual && modo != -1)
                    continue;
                q.SetRecNo(rec + 1);
                q.Edit();
                q.Fields(col).SetAsInteger(novo);
                q.Post();
                if (novo == 1)
                    m_algumMarcado = true;
            }
            // A tick is never written: with nothing else waiting, the cache holds no change to store.
            if (!pendentes)
                q.CommitUpdates();
        } catch (...) {
            m_atualizandoPH = true;
            throw;
        }
        m_atualizandoPH = true;
    }
    if (volta > 0)
        q.SetRecNo(volta);
}
