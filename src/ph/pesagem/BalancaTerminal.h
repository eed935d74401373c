#pragma once

#include <QString>

namespace zunda::db {
class Query;
} // namespace zunda::db

// The workstation file that remembers, per screen, the chosen scale item and RFID antenna: the folder
// PastaTemporaria + "ZUNDA_BALANCA_ANTENA.INI", an INI file with one section per form name and the keys
// "BALANCA" (ID_PARAMETRO_BALANCA_ITEM) and "ANTENARFID" (ID_ANTENA_RFID), both as text, and
// "PAINELQUALIDADE" ("0" when the operator hid the chamber's quality panel; shown otherwise).
class ArquivoBalancaAntena
{
public:
    static constexpr const char* NomeArquivo = "ZUNDA_BALANCA_ANTENA.INI";

    // pasta empty: PastaTemporaria.
    explicit ArquivoBalancaAntena(const QString& secao, const QString& pasta = {});

    QString caminho() const { return m_caminho; }
    QString balanca() const { return ler(QStringLiteral("BALANCA")); }
    void setBalanca(const QString& id) { gravar(QStringLiteral("BALANCA"), id); }
    QString antenaRFID() const { return ler(QStringLiteral("ANTENARFID")); }
    void setAntenaRFID(const QString& id) { gravar(QStringLiteral("ANTENARFID"), id); }
    bool painelQualidade() const { return ler(QStringLiteral("PAINELQUALIDADE")) != QLatin1String("0"); }
    // How long a network scale may stay silent while the weighing is open before the operator is told
    // and the link is made again (ms; key "SILENCIOBALANCA" in seconds, 0 never): 3 s when not set.
    int limiteSilencioBalancaMs() const
    {
        bool ok = false;
        const int s = ler(QStringLiteral("SILENCIOBALANCA")).toInt(&ok);
        return ok && s >= 0 && s <= 3600 ? s * 1000 : 3000;
    }
    void setPainelQualidade(bool mostrar)
    {
        gravar(QStringLiteral("PAINELQUALIDADE"), mostrar ? QStringLiteral("1") : QStringLiteral("0"));
    }

private:
    QString ler(const QString& chave) const;
    void gravar(const QString& chave, const QString& valor);

    QString m_caminho;
    QString m_secao;
};

// Choosing the workstation's scale and antenna on the screen's queries (Q_Parametro_Balanca, Q_Antena,
// both open): the remembered ids are located; an empty one is replaced by the current (default) row's
// id and written to the file. An id no longer configured leaves the first row current and the file as it
// was. Returns false when the workstation has no scale.
bool escolherBalancaTerminal(zunda::db::Query& parametroBalanca, zunda::db::Query& antena,
                             ArquivoBalancaAntena& arquivo, QString& balanca, QString& antenaRFID);

// Positions the query on the row whose field holds the id (text); false, and nothing moved, when there is
// none.
bool localizarId(zunda::db::Query& q, const QString& campo, const QString& id);
