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
// the quartering routine) and the justification are stored by the database routine
// pkg_historico_abertura_camara.baixa_manual, which takes the sides in batches: each side in a
// subtransaction of its own (a side that fails leaves nothing behind and the run goes on), each batch
// committed as a whole. A ticked side weighed on the scale stops the run (the sides before it stay
// written off). A side written off by hand before is written off again over its own quarters. A side
// another workstation changed since the screen read it is left as the database holds it.
class BaixaManualCarcacas
{
public:
    struct Parametros
    {
        double percentual = 0; // shrink (%), 0 to 90
        QString justificativa; // stored as typed
        double tara = 0;       // kg
        double idTabelaPcp = 0;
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

    explicit BaixaManualCarcacas(ItensHistoricoCamara& itens);

    // The longest justification (characters) the write-off stores.
    static constexpr int maxJustificativa = 4000;

    // The message that refuses the typed values, or nothing when they may be used.
    enum class Campo { Justificativa, Percentual };
    static std::optional<std::pair<Campo, QString>> recusa(double percentual, const QString& justificativa);

    Resultado executar(const Parametros& p);

    // Called between batches (never while the database works on one): sides done, ticked sides in all.
    std::function<void(int feitos, int total)> progresso;
    // A message for the operator (text, font size in points).
    std::function<void(const QString& texto, int tamanhoFonte)> mensagem;
    // The time a batch should take (ms): the batch size follows the database's pace so the progress
    // calls come about this often.
    int passoMs = 150;

    // The operator's summary of a run (what was written off, what was not and why).
    static QString resumo(const Resultado& r);

private:
    ItensHistoricoCamara& m_itens;
    zunda::db::Query& m_item;
};
