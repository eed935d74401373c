// Many workstations at once on one plant server: each workstation is a process of its own, logged in
// with an operator login of its own, that reads half carcasses (bar code, then pH) and weighs them through
// the same units the collection screen uses (the item query with its post rules, the weighing
// confirmation with the quartering routine), on chambers several workstations share.
//
//   bench_carga --admin CONNINFO --estacoes N [--ritmo READINGS_PER_HOUR | 0 flat out] [--duracao S]
//               [--camaras 9,1,2,3,4] [--pgdata DIR] [--rotulo TEXT] [--saida FILE.json]
//
// CONNINFO is the administrator's, on a plant database holding the demo (bench/carga/run.sh makes one
// per run from a template): the run creates the operator logins CARGA001... as operators are created
// (login role in zunda_user, its limits, its rights rows, bound to the rail line), generates the chamber
// histories of the demo day, starts the workstations, and when they have ended checks from outside what
// the database holds against what each workstation saw confirmed. The figures go to FILE.json (and a line
// to stderr): median and 99th percentile of a bar code located, a reading stored and shown, a weighing
// confirmed; readings per second; the server's CPU (its processes in /proc, found through PGDATA's
// postmaster.pid); the machine's load meanwhile; every error, counted; the invariant's checks. Exit
// status 0 only with no error and the invariant holding.
//
// A workstation (started by the run, --estacao) gets its conninfo, password included, in its
// environment, never on its command line.
#include "db/Database.h"
#include "db/Query.h"
#include "library/U_ZUNDA.h"
#include "ph/pesagem/ConfirmacaoPesagem.h"
#include "ph/HistoricoCamaraMestre.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/pesagem/SqlPesagem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace zunda::db;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int kLinhaTendal = 2; // the demo's rail line of company 1
constexpr double kTaraPadrao = 3.2;

QString opcao(const QStringList& args, const QString& nome, const QString& padrao = {})
{
    const int i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : padrao;
}

double ms(Relogio::time_point a, Relogio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The pH and net weight each half carcass gets: told apart per item, so a value found on another row or
// side than the one read shows.
double phDoItem(qint64 item)
{
    return 5.40 + double(item % 150) / 100.0;
}

double pesoDoItem(qint64 item)
{
    return 100.0 + double(item % 60) + 0.5;
}

double cpuDoProcesso()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// ---- one workstation ---------------------------------------------------------------------------------

struct Alvo
{
    qint64 item = 0;
    qint64 registro = 0;
    int banda = 0;
};

// Counts the round trips to the server from start() to parar() on a connection: libpq's trace of the
// messages the workstation sends, where each simple query and each synchronisation point (the end of a
// statement with parameters, or of a pipeline of several) is one wait for the server's answer.
class IdasEVoltas
{
public:
    explicit IdasEVoltas(PGconn* c) : m_c(c) {}
    ~IdasEVoltas() { parar(); }
    IdasEVoltas(const IdasEVoltas&) = delete;
    IdasEVoltas& operator=(const IdasEVoltas&) = delete;
    void iniciar()
    {
        m_arquivo = std::tmpfile();
        if (!m_arquivo)
            return;
        PQtrace(m_c, m_arquivo);
        PQsetTraceFlags(m_c, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    int parar()
    {
        if (!m_arquivo)
            return -1;
        PQuntrace(m_c);
        std::rewind(m_arquivo);
        int n = 0;
        char linha[4096];
        while (std::fgets(linha, sizeof linha, m_arquivo)) {
            const QList<QByteArray> campos = QByteArray(linha).split('\t');
            if (campos.size() >= 3 && campos[0] == "F" &&
                (campos[2].startsWith("Query") || campos[2].trimmed() == "Sync"))
                ++n;
        }
        std::fclose(m_arquivo);
        m_arquivo = nullptr;
        return n;
    }

private:
    PGconn* m_c;
    FILE* m_arquivo = nullptr;
};

bool editando(const Query& q)
{
    return q.State() == DataSetState::Edit || q.State() == DataSetState::Insert;
}

int estacao(const QStringList& args)
{
    const QString nome = opcao(args, QStringLiteral("--estacao"));
    const double historico = opcao(args, QStringLiteral("--historico")).toDouble();
    const int parte = opcao(args, QStringLiteral("--parte")).toInt();
    const int partes = std::max(1, opcao(args, QStringLiteral("--de"), QStringLiteral("1")).toInt());
    const double ritmo = opcao(args, QStringLiteral("--ritmo"), QStringLiteral("0")).toDouble();
    const double duracao = opcao(args, QStringLiteral("--duracao"), QStringLiteral("10")).toDouble();
    QJsonObject saida;
    saida[QStringLiteral("estacao")] = nome;
    QJsonArray erros;
    auto erro = [&](const QString& fase, const QString& texto) {
        erros.append(QJsonObject{{QStringLiteral("fase"), fase}, {QStringLiteral("mensagem"), texto}});
    };
    auto escrever = [&] {
        saida[QStringLiteral("erros")] = erros;
        std::fprintf(stdout, "%s\n", QJsonDocument(saida).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    };

    Database db(QStringLiteral("Data_Base"));
    std::unique_ptr<HistoricoCamaraMestre> mestre;
    QObject dono;
    std::unique_ptr<ItensHistoricoCamara> itens;
    std::unique_ptr<Query> grava;
    std::vector<Alvo> alvos;
    double idTabelaPcp = 0;
    QString usuario;
    try {
        db.Open(qEnvironmentVariable("ZUNDA_CARGA_CONNINFO"));
        usuario = zunda::UsuarioBanco();
        // The collection screen opened on the history, as the list opens it: the master in edit, its
        // pending changes saved before an item is stored (the list's save, then edit again).
        mestre = std::make_unique<HistoricoCamaraMestre>();
        mestre->abrir(historico);
        Query* m = mestre->query();
        m->Edit();
        itens = std::make_unique<ItensHistoricoCamara>(&dono);
        itens->setMestre(m, [m] {
            m->Post();
            m->Edit();
        });
        itens->abrir(historico);
        grava = std::make_unique<Query>(QStringLiteral("Data_Base"));
        grava->SQL().Add(SqlPesagem::gravaPesagem());
        Query op(QStringLiteral("Data_Base"));
        op.SQL().Add(SqlPesagem::opTendalAtiva());
        op.ParamByName(QStringLiteral("id_linha_producao")).SetAsFloat(kLinhaTendal);
        op.Open();
        if (op.IsEmpty())
            throw std::runtime_error("no active rail order on the rail line");
        idTabelaPcp = op.Fields(0).AsFloat();
        // This workstation's share of the chamber: every partes-th half carcass in the screen's order, so
        // the two sides of a carcass go to two workstations.
        Query& q = itens->query();
        const int cItem = q.fieldIndex(QStringLiteral("ID_HIST_ABERTURA_CAMARA_ITEM"));
        const int cReg = q.fieldIndex(QStringLiteral("ID_REGISTRO_ABATE"));
        const int cBanda = q.fieldIndex(QStringLiteral("BANDA"));
        const int cPh = q.fieldIndex(QStringLiteral("VALOR_PH"));
        const int cPeso = q.fieldIndex(QStringLiteral("PESO_LIQUIDO"));
        for (int rec = parte; rec < q.RecordCount(); rec += partes) {
            if (!q.valueAt(rec, cPh).isNull() || q.valueAt(rec, cPeso).toDouble() != 0)
                continue;
            alvos.push_back({q.valueAt(rec, cItem).toInt64(), q.valueAt(rec, cReg).toInt64(),
                             int(q.valueAt(rec, cBanda).toInt64())});
        }
    } catch (const std::exception& e) {
        erro(QStringLiteral("abertura"), QString::fromUtf8(e.what()));
        std::fprintf(stdout, "pronto\n");
        std::fflush(stdout);
        char linha[16];
        if (!std::fgets(linha, sizeof linha, stdin))
            return 1;
        escrever();
        return 1;
    }
    std::fprintf(stdout, "pronto\n");
    std::fflush(stdout);
    char linha[16];
    if (!std::fgets(linha, sizeof linha, stdin))
        return 1;

    Query& q = itens->query();
    ConfirmacaoPesagem confirmacao(mestre->query(), *itens, *grava);
    QJsonArray codigoMs, leituraMs, pesagemMs, gravadas, pesadas, falhas;
    QJsonObject voltas;
    const double cpu0 = cpuDoProcesso();
    const auto inicio = Relogio::now();
    const auto fim =
        inicio + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(duracao));
    // At the floor's pace the workstations start at random moments of the first interval, and then keep
    // to it (a cycle that overruns is followed at once by the next).
    const double intervalo = ritmo > 0 ? 3600.0 / ritmo : 0;
    auto proximo = inicio + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(
                                intervalo * QRandomGenerator::global()->generateDouble()));
    size_t n = 0;
    bool esgotou = false;
    while (true) {
        if (intervalo > 0) {
            if (proximo >= fim)
                break;
            std::this_thread::sleep_until(proximo);
            proximo +=
                std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(intervalo));
        } else if (Relogio::now() >= fim) {
            break;
        }
        if (n >= alvos.size()) {
            esgotou = true;
            break;
        }
        const Alvo a = alvos[n++];
        const double ph = phDoItem(a.item);
        // One step of the cycle, timed; the third cycle's round trips counted per step (its times are kept
        // like any other's). False, with the error kept under the step's name, when the step threw.
        const bool contar = n == 3;
        IdasEVoltas idas(db.Handle());
        auto passo = [&](const char* nome, QJsonArray& tempos, const auto& corpo) {
            if (contar)
                idas.iniciar();
            const auto t0 = Relogio::now();
            try {
                corpo();
            } catch (const std::exception& e) {
                erro(QLatin1String(nome), QString::fromUtf8(e.what()));
                return false;
            }
            tempos.append(ms(t0, Relogio::now()));
            if (contar)
                voltas[QLatin1String(nome)] = idas.parar();
            return true;
        };
        // The bar code: the species group's tare and the row located, as the screen identifies a side.
        double tara = kTaraPadrao;
        if (!passo("codigo", codigoMs, [&] {
                tara = ItensHistoricoCamara::tara(double(a.registro), kTaraPadrao);
                if (editando(q))
                    q.Post();
                if (!q.Locate(
                        QStringLiteral("ID_REGISTRO_ABATE;BANDA"),
                        std::vector<Variant>{Variant::fromInt64(a.registro), Variant::fromInt(a.banda)}))
                    throw std::runtime_error("half carcass not located");
                if (q.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat() != 0)
                    throw std::runtime_error("half carcass already weighed");
            }))
            continue;
        // The pH from the meter, posted: the rules, the store and the rows shown as the database has them.
        if (!passo("leitura", leituraMs, [&] {
                q.Edit();
                q.FieldByName(QStringLiteral("VALOR_PH")).SetAsFloat(ph);
                q.Post();
            })) {
            falhas.append(a.item);
            // What the failure left in the screen is dropped, so that it is not stored with a later reading.
            try {
                itens->descartarPendentes();
            } catch (...) {
            }
            continue;
        }
        gravadas.append(QJsonArray{a.item, a.registro, a.banda, ph});
        // The weighing of the same side, confirmed; a refusal counts as the step's error.
        ConfirmacaoPesagem::Pesagem p;
        p.pesoGravar = pesoDoItem(a.item);
        p.tara = tara;
        p.idTabelaPcp = idTabelaPcp;
        p.usuario = usuario;
        p.terminal = nome;
        if (!passo("pesagem", pesagemMs, [&] {
                const ConfirmacaoPesagem::Resultado r = confirmacao.confirmar(p);
                if (r != ConfirmacaoPesagem::Resultado::Gravada)
                    throw std::runtime_error(confirmacao.mensagem(r).toStdString());
            }))
            continue;
        pesadas.append(QJsonArray{a.item, p.pesoGravar});
    }
    // The last first pH's stamp waits in the master, as on the screen until its next save or its close.
    try {
        if (editando(*mestre->query()) && mestre->query()->Modified())
            mestre->query()->Post();
    } catch (const std::exception& e) {
        erro(QStringLiteral("fechamento"), QString::fromUtf8(e.what()));
    }
    saida[QStringLiteral("segundos")] = std::chrono::duration<double>(Relogio::now() - inicio).count();
    saida[QStringLiteral("cpu_s")] = cpuDoProcesso() - cpu0;
    saida[QStringLiteral("esgotou")] = esgotou;
    saida[QStringLiteral("codigo_ms")] = codigoMs;
    saida[QStringLiteral("leitura_ms")] = leituraMs;
    saida[QStringLiteral("pesagem_ms")] = pesagemMs;
    saida[QStringLiteral("gravadas")] = gravadas;
    saida[QStringLiteral("pesadas")] = pesadas;
    saida[QStringLiteral("falhas")] = falhas;
    saida[QStringLiteral("idas_e_voltas")] = voltas;
    escrever();
    return 0;
}

// ---- the run ----------------------------------------------------------------------------------------

class Admin
{
public:
    explicit Admin(const QString& conninfo) : m_c(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(m_c) != CONNECTION_OK)
            throw std::runtime_error(std::string("administrator connection: ") + PQerrorMessage(m_c));
        PQsetNoticeProcessor(
            m_c, [](void*, const char*) {}, nullptr);
    }
    ~Admin() { PQfinish(m_c); }
    Admin(const Admin&) = delete;
    Admin& operator=(const Admin&) = delete;
    PGconn* handle() const { return m_c; }

    void exec(const QString& sql) const
    {
        PGresult* r = PQexec(m_c, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const std::string msg = ok ? std::string() : std::string(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw std::runtime_error(msg + " in: " + sql.left(200).toStdString());
    }
    // Rows of a query as text (NULL as an empty text).
    std::vector<QStringList> linhas(const QString& sql, const QStringList& params = {}) const
    {
        std::vector<QByteArray> v;
        std::vector<const char*> p;
        for (const QString& s : params)
            v.push_back(s.toUtf8());
        for (const QByteArray& b : v)
            p.push_back(b.constData());
        PGresult* r = PQexecParams(m_c, sql.toUtf8().constData(), int(p.size()), nullptr,
                                   p.empty() ? nullptr : p.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(msg + " in: " + sql.left(200).toStdString());
        }
        std::vector<QStringList> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList l;
            for (int c = 0; c < PQnfields(r); ++c)
                l << QString::fromUtf8(PQgetvalue(r, i, c));
            out.push_back(l);
        }
        PQclear(r);
        return out;
    }
    QString valor(const QString& sql, const QStringList& params = {}) const
    {
        const auto l = linhas(sql, params);
        return l.empty() || l[0].isEmpty() ? QString() : l[0][0];
    }

private:
    PGconn* m_c;
};

QString senhaGerada()
{
    static const char letras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 24; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return s;
}

// An operator login as the plant's administrator creates one: a login role in zunda_user whose password
// reaches the server only as its SCRAM verifier, its limits, its rights and companies, the rail line it
// weighs on.
void criarOperador(const Admin& a, const QString& nome, const QString& senha)
{
    char* verificador = PQencryptPasswordConn(a.handle(), senha.toUtf8().constData(),
                                              nome.toUtf8().constData(), "scram-sha-256");
    if (!verificador)
        throw std::runtime_error(std::string("password verifier: ") + PQerrorMessage(a.handle()));
    const QString v = QString::fromLatin1(verificador);
    PQfreemem(verificador);
    if (a.valor(QStringLiteral("select 1 from pg_roles where rolname = $1"), {nome}).isEmpty())
        a.exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN IN ROLE zunda_user").arg(nome));
    a.exec(QStringLiteral("GRANT zunda_user TO \"%1\"").arg(nome));
    a.exec(QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(nome, v));
    a.exec(QStringLiteral("INSERT INTO zunda.permissao_usuario (usuario, no_insert, no_update, no_delete)"
                          " VALUES ('%1', 0, 0, 1) ON CONFLICT DO NOTHING")
               .arg(nome));
    a.exec(QStringLiteral("INSERT INTO zunda.usuario_empresa (usuario, codigo_empresa) VALUES ('%1', 1)"
                          " ON CONFLICT DO NOTHING")
               .arg(nome));
    a.exec(QStringLiteral("INSERT INTO zunda_pcp.usuario_linha_producao (id_linha_producao, usuario)"
                          " VALUES (%1, '%2') ON CONFLICT DO NOTHING")
               .arg(kLinhaTendal)
               .arg(nome));
}

// CPU seconds of the server's processes (the postmaster and its children), from /proc. A process that
// ended keeps the last figure read of it.
class CpuServidor
{
public:
    explicit CpuServidor(const QString& pgdata)
    {
        QFile f(pgdata + QStringLiteral("/postmaster.pid"));
        if (f.open(QIODevice::ReadOnly))
            m_postmaster = QString::fromLatin1(f.readLine()).trimmed().toLongLong();
    }
    bool conhecido() const { return m_postmaster > 0; }
    void amostrar()
    {
        if (!conhecido())
            return;
        const long tique = sysconf(_SC_CLK_TCK);
        for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const qint64 pid = d.toLongLong(&ok);
            if (!ok)
                continue;
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray s = f.readAll();
            const int fecha = s.lastIndexOf(')');
            if (fecha < 0)
                continue;
            const QList<QByteArray> c = s.mid(fecha + 2).split(' ');
            // After the name: state(0) ppid(1) ... utime(11) stime(12).
            if (c.size() < 13)
                continue;
            const qint64 ppid = c[1].toLongLong();
            if (pid != m_postmaster && ppid != m_postmaster)
                continue;
            m_ultimo[pid] = double(c[11].toLongLong() + c[12].toLongLong()) / double(tique);
        }
    }
    double total() const
    {
        double t = 0;
        for (const auto& [pid, s] : m_ultimo)
            t += s;
        return t;
    }

private:
    qint64 m_postmaster = 0;
    std::map<qint64, double> m_ultimo;
};

// Busy and total jiffies of the whole machine (/proc/stat).
std::pair<double, double> cpuMaquina()
{
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> c = f.readLine().simplified().split(' ');
    double total = 0, ocioso = 0;
    for (int i = 1; i < c.size(); ++i) {
        total += c[i].toDouble();
        if (i == 4 || i == 5)
            ocioso += c[i].toDouble();
    }
    return {total - ocioso, total};
}

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

QJsonObject resumo(std::vector<double> v)
{
    QJsonObject o;
    o[QStringLiteral("n")] = int(v.size());
    if (v.empty())
        return o;
    std::sort(v.begin(), v.end());
    // The smallest value at or above the share p of the values.
    auto pct = [&](double p) {
        return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - 1)];
    };
    o[QStringLiteral("mediana")] = std::round(v[v.size() / 2] * 100) / 100;
    o[QStringLiteral("p99")] = std::round(pct(0.99) * 100) / 100;
    o[QStringLiteral("max")] = std::round(v.back() * 100) / 100;
    return o;
}

int executar(const QStringList& args)
{
    const QString adminConninfo = opcao(args, QStringLiteral("--admin"));
    const int n = opcao(args, QStringLiteral("--estacoes"), QStringLiteral("1")).toInt();
    const double ritmo = opcao(args, QStringLiteral("--ritmo"), QStringLiteral("600")).toDouble();
    const double duracao = opcao(args, QStringLiteral("--duracao"), QStringLiteral("60")).toDouble();
    const QStringList camaras = opcao(args, QStringLiteral("--camaras"), QStringLiteral("9,1,2,3,4"))
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString saidaArquivo = opcao(args, QStringLiteral("--saida"));
    const QString rotulo = opcao(args, QStringLiteral("--rotulo"));
    if (adminConninfo.isEmpty() || n < 1 || camaras.isEmpty()) {
        std::fprintf(stderr, "usage: bench_carga --admin CONNINFO --estacoes N [--ritmo R] [--duracao S]"
                             " [--camaras 9,1,2] [--pgdata DIR] [--rotulo TEXT] [--saida FILE]\n");
        return 2;
    }
    Admin a(adminConninfo);

    // The plant weighs at the chamber's opening: the screen in weighing mode.
    a.exec(QStringLiteral(
        "UPDATE zunda.config_zunda SET gerar_estoque_abate = 'A', utiliza_peso_abate_quarteio = 0"));
    const QString dia = a.valor(QStringLiteral("select to_char(max(data_abate), 'YYYY-MM-DD') from "
                                               "zunda_pec.registro_abate where id_linha_producao = 1"));
    a.exec(QStringLiteral("CALL pkg_historico_abertura_camara.gera_historico_abertura_camara(1, '%1')")
               .arg(dia));
    std::vector<QString> historicos;
    for (const QString& c : camaras) {
        const QString h = a.valor(QStringLiteral("select h.id_historico_abertura_camara"
                                                 " from zunda_pec.historico_abertura_camara h"
                                                 " join zunda_mat.camara c on c.id_camara = h.id_camara"
                                                 " where h.id_linha_producao = 1 and h.data_abate = $1"
                                                 " and c.codigo_camara = $2"),
                                  {dia, c});
        if (h.isEmpty())
            throw std::runtime_error("no chamber history of chamber " + c.toStdString());
        a.exec(
            QStringLiteral("CALL pkg_historico_abertura_camara.gera_hist_abertura_camara_item(%1)").arg(h));
        historicos.push_back(h);
    }
    const QString listaHistoricos = [&] {
        QStringList l;
        for (const QString& h : historicos)
            l << h;
        return l.join(QLatin1Char(','));
    }();
    a.exec(QStringLiteral("ANALYZE zunda_pec.historico_abertura_camara_item"));
    // What was stored before the run is no reading of it.
    QSet<QString> antes;
    for (const auto& l :
         a.linhas(QStringLiteral(
                      "select id_hist_abertura_camara_item from zunda_pec.historico_abertura_camara_item"
                      " where id_historico_abertura_camara = ANY ('{%1}'::int[])"
                      " and (valor_ph is not null or peso_liquido <> 0)")
                      .arg(listaHistoricos)))
        antes.insert(l[0]);

    // The operators, one a workstation.
    QStringList nomes, senhas;
    for (int i = 0; i < n; ++i) {
        nomes << QStringLiteral("CARGA%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        senhas << senhaGerada();
        criarOperador(a, nomes.last(), senhas.last());
    }
    a.exec(QStringLiteral("CALL zunda.aplica_limites_operadores()"));

    // Where the workstations reach the server: the administrator's host, port and database.
    QString base;
    {
        char* err = nullptr;
        PQconninfoOption* opts = PQconninfoParse(adminConninfo.toUtf8().constData(), &err);
        if (!opts)
            throw std::runtime_error(err ? err : "bad conninfo");
        for (PQconninfoOption* o = opts; o->keyword; ++o) {
            const QByteArray k(o->keyword);
            if (o->val && (k == "host" || k == "hostaddr" || k == "port" || k == "dbname" || k == "sslmode" ||
                           k == "sslrootcert"))
                base += QStringLiteral("%1='%2' ").arg(QString::fromLatin1(k), QString::fromUtf8(o->val));
        }
        PQconninfoFree(opts);
    }
    auto citar = [](QString v) {
        v.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("'"), QLatin1String("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };

    // The workstations: the i-th on chamber i mod C, the ones on one chamber sharing its half carcasses.
    std::vector<std::unique_ptr<QProcess>> processos;
    std::vector<int> porCamara(historicos.size(), 0);
    std::vector<int> parte(n);
    for (int i = 0; i < n; ++i)
        parte[i] = porCamara[i % historicos.size()]++;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZUNDA_CARGA_CONNINFO"),
                   base + QStringLiteral("user=%1 password=%2").arg(citar(nomes[i]), citar(senhas[i])));
        env.insert(QStringLiteral("ClientName"), nomes[i]);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardOutput);
        const size_t c = size_t(i) % historicos.size();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--estacao"), nomes[i], QStringLiteral("--historico"), historicos[c],
                  QStringLiteral("--parte"), QString::number(parte[i]), QStringLiteral("--de"),
                  QString::number(porCamara[c]), QStringLiteral("--ritmo"), QString::number(ritmo),
                  QStringLiteral("--duracao"), QString::number(duracao)});
        processos.push_back(std::move(p));
    }
    // Every workstation has opened its chamber before the clock starts.
    for (auto& p : processos) {
        if (!p->waitForStarted(30000))
            throw std::runtime_error("a workstation did not start");
        while (!p->canReadLine())
            if (!p->waitForReadyRead(300000))
                throw std::runtime_error("a workstation did not open its chamber");
        p->readLine();
    }
    CpuServidor servidor(opcao(args, QStringLiteral("--pgdata")));
    servidor.amostrar();
    const double cpuServidor0 = servidor.total();
    const auto maquina0 = cpuMaquina();
    const QString carga0 = cargaMedia();
    QElapsedTimer relogio;
    relogio.start();
    for (auto& p : processos)
        p->write("vai\n");
    // The server's processes sampled while the run lasts (a backend that ends keeps its last figure).
    QElapsedTimer amostra;
    amostra.start();
    bool todos = false;
    double cpuServidorFim = cpuServidor0;
    std::pair<double, double> maquinaFim = maquina0;
    bool medidoFim = false;
    while (!todos) {
        todos = true;
        for (auto& p : processos)
            todos = todos && p->state() == QProcess::NotRunning;
        if (!todos) {
            QEventLoop espera;
            QTimer::singleShot(100, &espera, &QEventLoop::quit);
            espera.exec();
        }
        if (amostra.elapsed() >= 250) {
            servidor.amostrar();
            amostra.restart();
        }
        if (!medidoFim && relogio.elapsed() >= qint64(duracao * 1000)) {
            servidor.amostrar();
            cpuServidorFim = servidor.total();
            maquinaFim = cpuMaquina();
            medidoFim = true;
        }
    }
    const double janela = std::max(0.001, std::min(double(relogio.elapsed()), duracao * 1000) / 1000.0);
    if (!medidoFim) {
        cpuServidorFim = servidor.total();
        maquinaFim = cpuMaquina();
    }
    const QString carga1 = cargaMedia();

    // What the workstations saw.
    std::vector<double> codigo, leitura, pesagem;
    std::map<QString, int> mensagens;
    int erros = 0;
    double cpuClientes = 0;
    QJsonObject idasEVoltas; // of one workstation's third half carcass
    int esgotadas = 0;
    struct Gravada
    {
        QString registro;
        int banda;
        double ph;
        QString estacao;
    };
    std::map<QString, Gravada> gravadas; // by item
    std::map<QString, std::pair<double, QString>> pesadas;
    QSet<QString> falhas;
    int repetidas = 0;
    for (size_t i = 0; i < processos.size(); ++i) {
        auto& p = processos[i];
        const QByteArray tudo = p->readAllStandardOutput();
        const QByteArray errSaida = p->readAllStandardError();
        QJsonObject o;
        for (const QByteArray& l : tudo.split('\n'))
            if (l.startsWith('{'))
                o = QJsonDocument::fromJson(l).object();
        if (o.isEmpty()) {
            ++erros;
            ++mensagens[QStringLiteral("workstation %1 ended without its figures (exit %2): %3")
                            .arg(nomes[int(i)])
                            .arg(p->exitCode())
                            .arg(QString::fromUtf8(errSaida.right(300)))];
            continue;
        }
        for (const auto& v : o[QStringLiteral("codigo_ms")].toArray())
            codigo.push_back(v.toDouble());
        for (const auto& v : o[QStringLiteral("leitura_ms")].toArray())
            leitura.push_back(v.toDouble());
        for (const auto& v : o[QStringLiteral("pesagem_ms")].toArray())
            pesagem.push_back(v.toDouble());
        for (const auto& v : o[QStringLiteral("erros")].toArray()) {
            ++erros;
            const QJsonObject e = v.toObject();
            ++mensagens[e[QStringLiteral("fase")].toString() + QStringLiteral(": ") +
                        e[QStringLiteral("mensagem")].toString().left(300)];
        }
        for (const auto& v : o[QStringLiteral("gravadas")].toArray()) {
            const QJsonArray g = v.toArray();
            const QString item = QString::number(g[0].toInteger());
            if (gravadas.count(item))
                ++repetidas;
            gravadas[item] = {QString::number(g[1].toInteger()), g[2].toInt(), g[3].toDouble(),
                              nomes[int(i)]};
        }
        for (const auto& v : o[QStringLiteral("pesadas")].toArray()) {
            const QJsonArray g = v.toArray();
            pesadas[QString::number(g[0].toInteger())] = {g[1].toDouble(), nomes[int(i)]};
        }
        for (const auto& v : o[QStringLiteral("falhas")].toArray())
            falhas.insert(QString::number(v.toInteger()));
        cpuClientes += o[QStringLiteral("cpu_s")].toDouble();
        if (idasEVoltas.isEmpty())
            idasEVoltas = o[QStringLiteral("idas_e_voltas")].toObject();
        esgotadas += o[QStringLiteral("esgotou")].toBool() ? 1 : 0;
    }

    // The invariant, from outside: what the database holds against what the workstations saw confirmed.
    QJsonObject inv;
    int faltando = 0, ladoErrado = 0, aMais = 0, pesoPerdido = 0, phPerdidoNaPesagem = 0, semQuartos = 0,
        quartosSemPesagem = 0, quartosDiferentes = 0, mestreSemCarimbo = 0;
    std::map<QString, QStringList> banco;
    for (const auto& l : a.linhas(
             QStringLiteral(
                 "select i.id_hist_abertura_camara_item, i.id_registro_abate, i.banda, i.valor_ph,"
                 " i.peso_liquido, i.tipo_pesagem, i.usuario_pesagem, i.nome_terminal,"
                 " (select count(*) from zunda_pcp.quarteio q where q.id_registro_abate = i.id_registro_abate"
                 "   and q.banda = i.banda and q.data_estorno is null),"
                 " (select coalesce(sum(q.peso), 0) from zunda_pcp.quarteio q"
                 "   where q.id_registro_abate = i.id_registro_abate and q.banda = i.banda"
                 "   and q.data_estorno is null and q.id_lote_entrada is not null),"
                 " (select count(*) from zunda_pcp.peca_quarteio)"
                 " from zunda_pec.historico_abertura_camara_item i"
                 " where i.id_historico_abertura_camara = ANY ('{%1}'::int[])")
                 .arg(listaHistoricos)))
        banco[l[0]] = l;
    for (const auto& [item, g] : gravadas) {
        auto it = banco.find(item);
        if (it == banco.end() || it->second[3].isEmpty() ||
            std::abs(it->second[3].toDouble() - g.ph) > 0.0001) {
            ++faltando;
            continue;
        }
        if (it->second[1] != g.registro || it->second[2].toInt() != g.banda)
            ++ladoErrado;
    }
    for (const auto& [item, l] : banco) {
        if (antes.contains(item))
            continue;
        // A pH or a weight where no workstation saw a reading confirmed (a reading on the other side, a
        // failure reported that was stored all the same).
        if ((!l[3].isEmpty() || l[4].toDouble() != 0) && !gravadas.count(item))
            ++aMais;
        const bool pesado = l[4].toDouble() != 0 || !l[6].isEmpty();
        const int quartos = l[8].toInt();
        const int pecas = std::max(1, l[10].toInt());
        if (pesado && quartos == 0)
            ++semQuartos;
        if (!pesado && quartos > 0)
            ++quartosSemPesagem;
        if (pesado && quartos > 0 &&
            (quartos != pecas || std::abs(l[9].toDouble() - l[4].toDouble()) > 0.001))
            ++quartosDiferentes;
    }
    for (const auto& [item, pp] : pesadas) {
        auto it = banco.find(item);
        if (it == banco.end() || std::abs(it->second[4].toDouble() - pp.first) > 0.001 ||
            it->second[5] != QLatin1String("B") || it->second[6] != pp.second || it->second[7] != pp.second) {
            ++pesoPerdido;
            continue;
        }
        // The weighing kept the pH stored before it.
        auto g = gravadas.find(item);
        if (g != gravadas.end() && std::abs(it->second[3].toDouble() - g->second.ph) > 0.0001)
            ++phPerdidoNaPesagem;
    }
    mestreSemCarimbo =
        a.valor(QStringLiteral("select count(*) from zunda_pec.historico_abertura_camara h"
                               " where h.id_historico_abertura_camara = ANY ('{%1}'::int[])"
                               " and exists (select 1 from zunda_pec.historico_abertura_camara_item i"
                               "   where i.id_historico_abertura_camara = h.id_historico_abertura_camara"
                               "   and i.valor_ph is not null)"
                               " and (h.data_inicio_coleta is null or h.data_fim_coleta is null)")
                    .arg(listaHistoricos))
            .toInt();
    inv[QStringLiteral("leituras_confirmadas")] = int(gravadas.size());
    inv[QStringLiteral("pesagens_confirmadas")] = int(pesadas.size());
    inv[QStringLiteral("leitura_nao_gravada")] = faltando;
    inv[QStringLiteral("leitura_no_lado_errado")] = ladoErrado;
    inv[QStringLiteral("leitura_repetida")] = repetidas;
    inv[QStringLiteral("gravada_sem_confirmacao")] = aMais;
    inv[QStringLiteral("pesagem_perdida")] = pesoPerdido;
    inv[QStringLiteral("ph_perdido_na_pesagem")] = phPerdidoNaPesagem;
    inv[QStringLiteral("pesagem_sem_quartos")] = semQuartos;
    inv[QStringLiteral("quartos_sem_pesagem")] = quartosSemPesagem;
    inv[QStringLiteral("quartos_diferentes_da_pesagem")] = quartosDiferentes;
    inv[QStringLiteral("camara_lida_sem_carimbo")] = mestreSemCarimbo;
    const bool invariante = faltando + ladoErrado + repetidas + aMais + pesoPerdido + phPerdidoNaPesagem +
                                semQuartos + quartosSemPesagem + quartosDiferentes + mestreSemCarimbo ==
                            0;
    inv[QStringLiteral("ok")] = invariante;

    QJsonObject out;
    out[QStringLiteral("rotulo")] = rotulo;
    out[QStringLiteral("estacoes")] = n;
    out[QStringLiteral("ritmo_por_hora")] =
        ritmo > 0 ? QJsonValue(ritmo) : QJsonValue(QStringLiteral("livre"));
    out[QStringLiteral("duracao_s")] = std::round(janela * 10) / 10;
    out[QStringLiteral("camaras")] = QJsonArray::fromStringList(camaras);
    out[QStringLiteral("estacoes_por_camara")] = [&] {
        QJsonArray a;
        for (int c : porCamara)
            a.append(c);
        return a;
    }();
    out[QStringLiteral("codigo_ms")] = resumo(codigo);
    out[QStringLiteral("leitura_ms")] = resumo(leitura);
    out[QStringLiteral("pesagem_ms")] = resumo(pesagem);
    out[QStringLiteral("idas_e_voltas")] = idasEVoltas;
    out[QStringLiteral("leituras_por_s")] = std::round(double(leitura.size()) / janela * 100) / 100;
    out[QStringLiteral("pesagens_por_s")] = std::round(double(pesagem.size()) / janela * 100) / 100;
    QJsonObject e;
    e[QStringLiteral("total")] = erros;
    QJsonObject m;
    for (const auto& [texto, k] : mensagens)
        m[texto] = k;
    e[QStringLiteral("mensagens")] = m;
    out[QStringLiteral("erros")] = e;
    out[QStringLiteral("estacoes_sem_meias_carcacas")] = esgotadas;
    QJsonObject cpu;
    if (servidor.conhecido()) {
        const double nucleos = (cpuServidorFim - cpuServidor0) / janela;
        cpu[QStringLiteral("nucleos")] = std::round(nucleos * 100) / 100;
        cpu[QStringLiteral("percentual_maquina")] =
            std::round(nucleos / QThread::idealThreadCount() * 1000) / 10;
    }
    out[QStringLiteral("cpu_servidor")] = cpu;
    out[QStringLiteral("cpu_estacoes_nucleos")] = std::round(cpuClientes / janela * 100) / 100;
    QJsonObject maq;
    maq[QStringLiteral("processadores")] = QThread::idealThreadCount();
    maq[QStringLiteral("carga_inicio")] = carga0;
    maq[QStringLiteral("carga_fim")] = carga1;
    if (maquinaFim.second > maquina0.second)
        maq[QStringLiteral("cpu_ocupada_percentual")] =
            std::round((maquinaFim.first - maquina0.first) / (maquinaFim.second - maquina0.second) * 1000) /
            10;
    out[QStringLiteral("maquina")] = maq;
    out[QStringLiteral("invariante")] = inv;
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Indented);
    if (!saidaArquivo.isEmpty()) {
        QFile f(saidaArquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + saidaArquivo.toStdString());
        f.write(json);
    } else {
        std::fprintf(stdout, "%s", json.constData());
    }
    auto fig = [&](const char* k, const char* c) {
        return out[QLatin1String(k)].toObject()[QLatin1String(c)].toDouble();
    };
    std::fprintf(
        stderr,
        "%s N=%d pace=%s: reading median %.1f p99 %.1f ms, weighing median %.1f p99 %.1f ms, %.2f readings/s,"
        " server %.2f cores, errors %d, invariant %s\n",
        qPrintable(rotulo), n, ritmo > 0 ? qPrintable(QString::number(ritmo)) : "flat out",
        fig("leitura_ms", "mediana"), fig("leitura_ms", "p99"), fig("pesagem_ms", "mediana"),
        fig("pesagem_ms", "p99"), out[QStringLiteral("leituras_por_s")].toDouble(),
        cpu[QStringLiteral("nucleos")].toDouble(), erros, invariante ? "holds" : "BROKEN");
    return erros == 0 && invariante && !gravadas.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.contains(QStringLiteral("--estacao")))
            return estacao(args);
        return executar(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_carga: %s\n", e.what());
        return 1;
    }
}
