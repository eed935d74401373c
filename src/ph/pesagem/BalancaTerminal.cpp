/*
 * Reads and writes single keys of an INI file shared with other programs, and uses them to bring
 * back the scale and antenna chosen on a workstation. No content is kept between calls: ler and
 * gravar each load the file into LinhasIni, and gravar changes one line and writes the whole file
 * back. escolherBalancaTerminal combines the remembered ids with the rows of two open queries and
 * stores an id only where none was remembered.
 */
#include "ph/pesagem/BalancaTerminal.h"

#include "db/Query.h"
#include "devices/RotinasPortas.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

using namespace zunda::db;

// Only builds the path; the file is first opened by a read or a write.
ArquivoBalancaAntena::ArquivoBalancaAntena(const QString& secao, const QString& pasta) : m_secao(secao)
{
    const QString p = pasta.isEmpty() ? PastaTemporaria() : pasta;
    m_caminho = QDir(p).filePath(QString::fromLatin1(NomeArquivo));
}

namespace {

// The file as the workstation's other programs write it (a Windows profile file): "[section]" lines,
// "key=value" lines, comments (";" or "#") and anything else kept as they are; sections and keys match in
// any letter case; the bytes are the workstation's 8-bit code page, taken as Latin-1 both ways, and the
// line ends stay those of the file.
struct LinhasIni
{
    QStringList linhas;
    // Line end used for a new or empty file, and for any file that holds at least one CRLF.
    QString fim = QStringLiteral("\r\n");

    explicit LinhasIni(const QString& caminho)
    {
        QFile f(caminho);
        // A file that does not exist yet counts as one without lines: ler returns an empty text
        // and gravar creates it.
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray dados = f.readAll();
        if (!dados.contains("\r\n") && dados.contains('\n'))
            fim = QStringLiteral("\n");
        QString texto = QString::fromLatin1(dados);
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        linhas = texto.split(QLatin1Char('\n'));
        // "A=1" with its line end splits into "A=1" and an empty text. gravar ends every line
        // itself, so keeping the empty one would add a blank line at each save.
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
    }

    static bool secao(const QString& linha, QString* nome = nullptr)
    {
        const QString t = linha.trimmed();
        if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
            return false;
        if (nome)
            *nome = t.mid(1, t.size() - 2).trimmed();
        return true;
    }

    // The line of the key in the section, -1 when absent; fimSecao: the line after the section's last
    // non-empty line (-1 when the section is absent).
    int procurar(const QString& sec, const QString& chave, int* fimSecao = nullptr) const
    {
        bool dentro = false;
        int ultima = -1;
        for (int i = 0; i < linhas.size(); ++i) {
            QString nome;
            if (secao(linhas[i], &nome)) {
                // The next header ends the search, so only the first section of that name is
                // looked at.
                if (dentro)
                    break;
                dentro = nome.compare(sec, Qt::CaseInsensitive) == 0;
                if (dentro)
                    ultima = i;
                continue;
            }
            if (!dentro)
                continue;
            const QString t = linhas[i].trimmed();
            if (!t.isEmpty())
                ultima = i;
            if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
                continue;
            const int igual = t.indexOf(QLatin1Char('='));
            // A line starting with "=" has no key and is passed over. The first matching key wins,
            // and this return leaves fimSecao untouched.
            if (igual > 0 && t.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
                return i;
        }
        // With "[X]", "BALANCA=5", an empty line and "[Y]", a missing key of X gives 2: the new
        // line goes right below BALANCA, before the empty line.
        if (fimSecao)
            *fimSecao = ultima < 0 ? -1 : ultima + 1;
        return -1;
    }

    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed write
    // leaves the old content in place.
    bool gravar(const QString& caminho) const
    {
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QString texto;
        for (const QString& l : linhas)
            texto += l + fim;
        f.write(texto.toLatin1());
        return f.commit();
    }
};

} // namespace

// An absent key and an empty value both give an empty text. Only the first "=" separates, so
// "K=a=b" gives "a=b".
QString ArquivoBalancaAntena::ler(const QString& chave) const
{
    const LinhasIni ini(m_caminho);
    const int i = ini.procurar(m_secao, chave);
    if (i < 0)
        return {};
    const QString& l = ini.linhas[i];
    return l.mid(l.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void ArquivoBalancaAntena::gravar(const QString& chave, const QString& valor)
{
    LinhasIni ini(m_caminho);
    int fimSecao = -1;
    const int i = ini.procurar(m_secao, chave, &fimSecao);
    if (i >= 0) {
        // The key keeps its own spelling.
        const QString& l = ini.linhas[i];
        // Spaces around the key are dropped: " Balanca = 5" set to 7 becomes "Balanca=7".
        ini.linhas[i] = l.left(l.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + valor;
    } else if (fimSecao >= 0) {
        ini.linhas.insert(fimSecao, chave + QLatin1Char('=') + valor);
    } else {
        // An empty line separates the new section from what stands before it.
        if (!ini.linhas.isEmpty() && !ini.linhas.last().trimmed().isEmpty())
            ini.linhas << QString();
        ini.linhas << QLatin1Char('[') + m_secao + QLatin1Char(']') << chave + QLatin1Char('=') + valor;
    }
    ini.gravar(m_caminho);
}

bool localizarId(Query& q, const QString& campo, const QString& id)
{
    bool ok = false;
    const double v = id.toDouble(&ok);
    if (!ok || !q.Active() || q.IsEmpty())
        return false;
    return q.Locate(campo, Variant::fromDouble(v));
}

namespace {

// The remembered id located in the query, or the current row's id remembered.
QString escolher(Query& q, const QString& campo, const QString& lembrado, bool& gravar)
{
    gravar = false;
    if (!lembrado.isEmpty()) {
        // When the id has no row, the query stays on the first row, where the caller put it, and
        // the remembered text is still returned.
        localizarId(q, campo, lembrado);
        return lembrado;
    }
    gravar = true;
    if (!q.Active() || q.IsEmpty())
        return {};
    const Field& f = q.FieldByName(campo);
    // Written as an integer, so the file holds "12" without decimals.
    return f.IsNull() ? QString() : QString::number(f.AsInteger());
}

} // namespace

bool escolherBalancaTerminal(Query& parametroBalanca, Query& antena, ArquivoBalancaAntena& arquivo,
                             QString& balanca, QString& antenaRFID)
{
    // Both queries start on their first row, which is the default when nothing is remembered.
    if (antena.Active())
        antena.First();
    if (parametroBalanca.Active())
        parametroBalanca.First();
    bool gravar = false;
    antenaRFID = escolher(antena, QStringLiteral("ID_ANTENA_RFID"), arquivo.antenaRFID(), gravar);
    if (gravar)
        arquivo.setAntenaRFID(antenaRFID);
    balanca =
        escolher(parametroBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), arquivo.balanca(), gravar);
    if (gravar)
        arquivo.setBalanca(balanca);
    return parametroBalanca.Active() && !parametroBalanca.IsEmpty();
}
