#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ItensHistoricoCamara;

namespace zunda::db {
class Query;
} // namespace zunda::db

// The manual write-off of the ticked half carcasses of a chamber history, without widgets: for each
// ticked side, in the item query's order, the chilled net weight is its slaughter weight less the shrink
// percentage; the item's write-off stamps (in the operator's name), its quarters and entry lots (through
// the quartering routine) and the justification are stored in one transaction per side. A side that
// fails is rolled back and shown as the database holds it, and the run goes on; a ticked side weighed on
// the scale stops the run (the sides before it stay written off). A side written off by hand before is
// written off again over its own quarters.
class BaixaManualCarcacas
{
public:
    struct Parametros
    {
        double percentual = 0; // shrink (%), 0 to 90
        QString justificativa; // stored as typed
        double tara = 0;       // kg
        double idTabelaPcp = 0;
        QString usuario;  // database user who writes off
        QString terminal; // workstation name
    };

    enum class Situacao {
        Baixada,  // committed
        Falhou,   // rolled back; motivo says why
        Bloqueada // weighed on the scale: the run stopped here
    };
    struct Lado
    {
        double idItem = 0;
        QString identificacao; // lot/sequence/side as the grid shows it
        Situacao situacao = Situacao::Baixada;
        QString motivo;
    };
    struct Resultado
    {
        bool algumSelecionado = false;
        QList<Lado> lados;
        int baixadas() const;
    };

    // gravaPesagem is the quartering call (SqlPesagem::gravaPesagem).
    BaixaManualCarcacas(ItensHistoricoCamara& itens, zunda::db::Query& gravaPesagem);

    // The message that refuses the typed values, or nothing when they may be used.
    enum class Campo { Justificativa, Percentual };
    static std::optional<std::pair<Campo, QString>> recusa(double percentual, const QString& justificativa);
    // Chilled net weight of a side of that slaughter weight (kg, to the gram) less that shrink (%, to
    // the hundredth): the exact result rounded to the gram, half away from zero.
    static double pesoLiquido(double pesoAbate, double percentual);

    Resultado executar(const Parametros& p);

    // Called between sides (never inside a side's transaction): sides done, ticked sides in all.
    std::function<void(int feitos, int total)> progresso;
    // A message for the operator (text, font size in points).
    std::function<void(const QString& texto, int tamanhoFonte)> mensagem;
    // Server clock for the write-off moment (days since 1899-12-30); DataHoraServidor unless replaced.
    std::function<double()> horaServidor;

    // The operator's summary of a run (what was written off, what was not and why).
    static QString resumo(const Resultado& r);

private:
    ItensHistoricoCamara& m_itens;
    zunda::db::Query& m_item;
    zunda::db::Query& m_grava;
};
