/*
 * Reprints the labels of the marked carcasses. Executar authorises the user, asks for port, pieces
 * and sides, and then prints item by item. For each item the layout's statement is fetched and
 * narrowed to the chosen pieces and sides, then either handed to the label generator's thread or
 * turned into text lines and sent to the port from here. The choice travels through the rows of
 * ZUNDA.CLAUSULA_IN, not through arguments, so the options window must be confirmed before a
 * filtered statement runs. The statements keep their placeholders as text, which is why the item
 * is bound again on each query.
 */
#include "labels/U_SegundaViaGarrao.h"

#include "forms/U_MensagemPadrao.h"
#include "forms/U_VerificaSenha.h"
#include "labels/LayoutCampos.h"
#include "labels/LeituraLayout.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "labels/U_MensagemEtiqueta.h"
#include "library/U_ZUNDA.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace zunda::labels {

using db::Query;
using db::Variant;

ParametrosSegundaVia ParametrosSegundaVia::de(Query& q)
{
    ParametrosSegundaVia p;
    // A layout of 0 counts as none: Executar refuses to print with it.
    p.layout = q.FieldByName(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO")).AsFloat();
    const db::Field& c = q.FieldByName(QStringLiteral("QUANTIDADE_ETIQUETAS"));
    // A null, zero or negative quantity still prints one label: null and -2 both give 1, while 3
    // gives 3.
    p.copias = c.IsNull() || c.AsInteger() <= 0 ? 1 : int(c.AsInteger());
    p.porPesagem = q.FieldByName(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE")).AsInteger() != 0;
    p.novoLayout = q.FieldByName(QStringLiteral("NOVO_LAYOUT")).AsInteger() != 0;
    return p;
}

bool SegundaViaGarrao::permiteSegundaVia(const QString& usuario)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT /*PRG #6312*/ PERMITE_IMPRESSAO_2_VIA"));
    q.SQL().Add(QStringLiteral("  FROM ZUNDA_RH.FUNCIONARIO"));
    q.SQL().Add(QStringLiteral(" WHERE USERNAME = :USUARIO"));
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    q.Open();
    // The right needs a row, a value that is not null and exactly 1; an unknown user gets false.
    // IsEmpty is tested first, so the field is read only when there is a row.
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
}

void SegundaViaGarrao::VincularItem(Query& q, const ParametrosSegundaVia& p, const ItemSegundaVia& item)
{
    // Drops the time of day, so the value can match a plain date: 45000.75 becomes 45000. A null
    // stays null.
    auto dia = [](const Variant& v) {
        return v.isNull() ? Variant::null() : Variant::fromDate(std::floor(v.toDateTime()));
    };
    auto numero = [](const Variant& v) {
        return v.isNull() ? Variant::null() : Variant::fromDouble(v.toDouble());
    };
    // Sets only parameters the statement has, so a layout may leave out those it does not use. The
    // type is set for null values too.
    auto definir = [&](const char* nome, db::FieldType tipo, const Variant& v) {
        if (db::Param* par = q.FindParam(QLatin1String(nome))) {
            par->SetDataType(tipo);
            par->SetValue(v);
        }
    };
    // The item is identified in one of two ways: by its weighing and date, or by CRACHA, date and
    // company. Parameters of the other way are left unbound, so a layout's statement must match
    // the LOCAL_IMP_ETQ_RASTREABILIDADE setting.
    if (p.porPesagem) {
        definir("ID_CARCACA_PESAGEM", db::FieldType::Float, numero(item.idCarcacaPesagem));
        definir("DATA_ABATE", db::FieldType::Date, dia(item.dataAbate));
    } else {
        definir("CRACHA", db::FieldType::String,
                item.cracha.isNull() ? Variant::null() : Variant::fromWideString(item.cracha.toString()));
        definir("DATA_ABATE", db::FieldType::Date, dia(item.dataAbate));
        definir("EMPRESA", db::FieldType::Float, numero(item.codigoEmpresa));
    }
}

// Runs the layout's statement once for this item to learn its columns, then wraps it in an outer
// SELECT that filters by the operator's choice. The first row decides which filters apply. Without
// a BANDA column, without rows or with an empty BANDA the statement comes back unchanged, and the
// choice has no effect. The item's values are not written into the text, so the caller binds them
// again.
QString SegundaViaGarrao::ComandoFiltrado(const QString& sql, const ParametrosSegundaVia& p,
                                          const ItemSegundaVia& item)
{
    Query q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    VincularItem(q, p, item);
    AbrirSomenteLeitura(q);
    db::Field* banda = q.FindField(QStringLiteral("BANDA"));
    if (!banda || q.IsEmpty() || banda->AsString().isEmpty())
        return sql;
    // The result's columns are named again as the data layer reports them, so the filters (and the
    // placeholders) reach BANDA and ORIGEM whether the statement wrote them quoted or not.
    QStringList nomes;
    QSet<QString> vistos;
    bool unicos = true;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const QString n = q.Fields(i).FieldName();
        // Names are compared in upper case, so Peso and PESO count as repeated. In that case the
        // column list is left out and T keeps the names the statement gave.
        unicos = unicos && !vistos.contains(n.toUpper());
        vistos.insert(n.toUpper());
        nomes << IdentificadorSql(n);
    }
    const QString colunas =
        unicos ? QLatin1Char('(') + nomes.join(QStringLiteral(", ")) + QLatin1Char(')') : QString();
    // The constant condition lets each filter below be appended with AND, whichever of them apply.
    QString c = QStringLiteral(
                    "SELECT T.*                                                                \r  FROM (") +
                sql + QStringLiteral(" ) T") + colunas +
                QStringLiteral("                                            ") + QStringLiteral("\r") +
                QStringLiteral(" WHERE 1 = 1 ") + QStringLiteral("\r");
    // A side or origin number held as text ("1") is compared as text with the chosen numbers, as the
    // plant's old database converted it; a number column is compared as a number.
    auto numeros = [](const db::Field& f, int chave) {
        // The first arg() fills %1 with the column to read and the second fills %2 with the key.
        // For a text BANDA and key 3 this gives TRIM(BANDA) IN (SELECT NUMERO::text FROM
        // ZUNDA.CLAUSULA_IN WHERE CHAVE = 3), the name being written as IdentificadorSql returns
        // it.
        const QString lista = QStringLiteral(" IN (SELECT %1 FROM ZUNDA.CLAUSULA_IN WHERE CHAVE = %2) ");
        if (f.DataType() == db::FieldType::String)
            return QStringLiteral("TRIM(") + IdentificadorSql(f.FieldName()) + QLatin1Char(')') +
                   lista.arg(QStringLiteral("NUMERO::text")).arg(chave);
        return IdentificadorSql(f.FieldName()) + lista.arg(QStringLiteral("NUMERO")).arg(chave);
    };
    const QString b = banda->AsString();
    // A letter is looked up among the side letters of key 2, anything else among the side numbers
    // of key 3. The first row settles it for the whole result, so a statement should keep to one
    // form.
    if (b.startsWith(QLatin1Char('A')) || b.startsWith(QLatin1Char('B')))
        c += QStringLiteral(" AND ") + IdentificadorSql(banda->FieldName()) +
             QStringLiteral("  IN (SELECT CARACTER FROM ZUNDA.CLAUSULA_IN WHERE CHAVE = 2) ");
    else
        c += QStringLiteral(" AND ") + numeros(*banda, 3);
    c += QStringLiteral("\r");
    // The piece filter is added only when ORIGEM exists and is filled in the first row; otherwise
    // only the side is filtered.
    if (db::Field* origem = q.FindField(QStringLiteral("ORIGEM")); origem && !origem->IsNull())
        c += QStringLiteral(" AND ") + numeros(*origem, 1) + QStringLiteral("  ");
    return c;
}

// Turns the filtered statement into label lines in three queries: one run of the statement for its
// columns, one for the layout's field definitions, and one of the SQL built from both.
QStringList SegundaViaGarrao::LinhasLayoutAntigo(const QString& comando, const ParametrosSegundaVia& p,
                                                 const ItemSegundaVia& item)
{
    Query dados(QStringLiteral("Data_Base"));
    dados.SQL().SetText(comando);
    VincularItem(dados, p, item);
    AbrirSomenteLeitura(dados);

    std::vector<CampoLayout> campos;
    Query c(QStringLiteral("Data_Base"));
    c.SQL().Add(QStringLiteral(
        "SELECT /*PRG# 7570*/ R.ORDEM ORDEM_REGISTRO, L.ID_LAYOUT_EXP_CAMPO, L.ID_LAYOUT_EXP_REGISTRO,"));
    c.SQL().Add(QStringLiteral("       L.ORDEM, L.TIPO, L.FORMATO, L.TAMANHO, L.CONTEUDO, L.NOME"));
    c.SQL().Add(QStringLiteral("  FROM ZUNDA_VEN.LAYOUT_EXP_CAMPO L"));
    c.SQL().Add(QStringLiteral(
        "  JOIN ZUNDA_VEN.LAYOUT_EXP_REGISTRO R ON R.ID_LAYOUT_EXP_REGISTRO = L.ID_LAYOUT_EXP_REGISTRO"));
    c.SQL().Add(QStringLiteral(" WHERE R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    // Record order first, then field order: the list passed to MontarSqlLayout keeps this
    // sequence.
    c.SQL().Add(QStringLiteral(" ORDER BY R.ORDEM, L.ORDEM"));
    c.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).SetAsFloat(p.layout);
    c.Open();
    for (c.First(); !c.Eof(); c.Next()) {
        CampoLayout f;
        f.ordemRegistro = int(c.FieldByName(QStringLiteral("ORDEM_REGISTRO")).AsInteger());
        f.tipo = c.FieldByName(QStringLiteral("TIPO")).AsString().trimmed().toUpper();
        f.formato = c.FieldByName(QStringLiteral("FORMATO")).AsString();
        // A null size leaves the default that CampoLayout starts with.
        if (!c.FieldByName(QStringLiteral("TAMANHO")).IsNull())
            f.tamanho = int(c.FieldByName(QStringLiteral("TAMANHO")).AsInteger());
        f.conteudo = c.FieldByName(QStringLiteral("CONTEUDO")).AsString();
        f.nome = c.FieldByName(QStringLiteral("NOME")).AsString();
        campos.push_back(f);
    }
    // Looks up columns in dados by reference, so that query has to stay alive until
    // MontarSqlLayout has returned.
    auto tipoDe = [&](const QString& nome) { return ColunaDoCampo(dados, nome); };
    QStringList nomesDados;
    for (int i = 0; i < dados.FieldCount(); ++i)
        nomesDados << dados.Fields(i).FieldName();
    Query linhas(QStringLiteral("Data_Base"));
    linhas.SQL().SetText(MontarSqlLayout(campos, comando, tipoDe, false, nomesDados));
    // The built SQL is based on comando and can carry the same placeholders; VincularItem passes
    // over those that are not there.
    VincularItem(linhas, p, item);
    AbrirSomenteLeitura(linhas);
    return LinhasEtiquetas(linhas, p.copias);
}

void SegundaViaGarrao::imprimirEtiquetaGarrao(const ParametrosSegundaVia& p, const ItemSegundaVia& item,
                                              const QString& porta)
{
    const QString sql = BuscaValor(QStringLiteral("ZUNDA_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                   QStringLiteral("ID_LAYOUT_EXP"), {}, Variant::fromDouble(p.layout))
                            .toString();
    const QString comando = ComandoFiltrado(sql, p, item);
    if (p.novoLayout) {
        // The request prints only: lot creation and validation are switched off, and the filtered
        // statement goes along in sqlFixaImpressao. The generator works on its own copy and
        // deletes itself, so nothing is kept here, and the call returns once the thread is
        // started, not once the label is printed.
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.geraLoteEntrada = false;
        e.validaTesteira = false;
        e.qtdEtiquetas = p.copias;
        e.sqlFixaImpressao = comando;
        e.portaImpressora = porta;
        e.idLayoutImpressao = p.layout;
        // Fills the same identifying values that VincularItem binds, so the generator can supply
        // them to the statement's placeholders.
        if (p.porPesagem) {
            e.idCarcacaPesagem = item.idCarcacaPesagem;
            e.dataAbate = item.dataAbate;
        } else {
            e.cracha = item.cracha.toString();
            e.dataAbate = item.dataAbate;
            e.codigoEmpresa = item.codigoEmpresa;
        }
        TGeraEtiquetaTesteira::CriarEtq(e, false);
        return;
    }
    // Calls SetaUtilizacaoLayout on each way out of the port path, also when building or sending
    // the lines throws. The destructor swallows its own errors, because an exception leaving it
    // would end the program.
    struct Uso
    {
        double id;
        ~Uso()
        {
            try {
                SetaUtilizacaoLayout(QStringLiteral("Data_Base"), id);
            } catch (...) {
            }
        }
    } uso{p.layout};
    const QStringList linhas = LinhasLayoutAntigo(comando, p, item);
    // All lines, copies included, are joined into one buffer with CR LF after each, so the port is
    // opened for a single send.
    QByteArray texto;
    for (const QString& l : linhas)
        texto += l.toUtf8() + "\r\n";
    // Trimmed and upper-cased only for this comparison, so " prn" counts as PRN; the port is
    // passed on as it was chosen.
    const QString nome = porta.trimmed().toUpper();
    QString motivo;
    if (!EnviarBytesPorta(texto, porta, nome == QLatin1String("TSPRN") || nome == QLatin1String("PRN"),
                          &motivo))
        throw std::runtime_error(
            tr("Problemas ao abrir conexão com a porta %1 da impressora !").arg(porta).toStdString());
}

void SegundaViaGarrao::Executar(QWidget* owner, Query& parametroGado,
                                const std::vector<ItemSegundaVia>& marcados, QString& porta)
{
    const QString acao = QStringLiteral("SEGUNDA_VIA");
    auto senha = std::make_unique<TF_VerificaSenha>(owner);
    // The action is named before exec(), so the window knows what the typed user is to be
    // authorised for.
    senha->autorizarAcao(acao);
    senha->exec();
    if (!senha->Conectou)
        return;
    // The typed user's right, as the server granted it to this session for the run of second copies.
    struct Encerra
    {
        QString acao;
        // Declared before the refusal check, so the authorisation ends on every later return:
        // refusal, cancelled port window or finished run. It is destroyed before senha, as locals
        // go in reverse order.
        ~Encerra() { TF_VerificaSenha::encerrarAutorizacao(acao); }
    } encerra{acao};
    if (!senha->Autorizou) {
        MostrarMensagem(tr("Usuário sem permissão para emitir segunda via de etiqueta! Verifique as "
                           "permissões no cadastro de funcionário!"),
                        27, true);
        return;
    }
    {
        auto janela = std::make_unique<TF_MensagemEtiqueta>(owner);
        janela->Panel1->setText(tr("Selecione a porta da Impressora                 "));
        // Both settings are needed: OK stores the keys and the port only with the list shown and
        // p_DigitacaoPH set. They come before exec() because FormShow reads the flag when the
        // window appears.
        janela->ComboBox1->setVisible(true);
        janela->p_DigitacaoPH = true;
        // Cancelling leaves the caller's porta as it was. The enclosing block destroys the window
        // before printing starts.
        if (janela->exec() != QDialog::Accepted)
            return;
        porta = janela->PortaEscolhida;
    }
    bool impresso = false;
    try {
        // Read once, so all marked items share the same layout and number of copies.
        const ParametrosSegundaVia p = ParametrosSegundaVia::de(parametroGado);
        for (const ItemSegundaVia& item : marcados) {
            // Tested inside the loop, so the missing layout is reported only when at least one
            // item is marked.
            if (p.layout == 0) {
                QMessageBox::warning(owner, QString(),
                                     tr("É necessário informar o layout e quantidade de etiquetas a ser "
                                        "impressa no programa \"Parâmetros Compra de Gado\" !"));
                throw std::runtime_error("no layout");
            }
            imprimirEtiquetaGarrao(p, item, porta);
            impresso = true;
            // The screen repaints and its timers run between carcasses; the operator's keys wait.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const std::exception&) {
        // The first failure ends the loop: with three items marked and an error on the second, the
        // third is not tried, and what was sent for the first is not taken back.
        MostrarMensagem(tr("Erro na Impressão da Etiqueta!"), 27, true);
    }
    if (impresso)
        MostrarMensagem(tr("Etiqueta Gerada com Sucesso!"), 27, true);
    else
        MostrarMensagem(tr("É Necessário Selecionar uma etiqueta para a Impressão da Segunda Via!"), 27,
                        true);
}

} // namespace zunda::labels
