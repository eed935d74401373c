#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "db/Variant.h"

class ItensHistoricoCamara;

namespace zunda::db {
class Query;
} // namespace zunda::db

// The database side of confirming a chilled weighing, without widgets. The item query stands on the
// half carcass to store and its post rules run as for any item change. The item's weights and weighing
// columns and the quartering of the side (quarters and their entry lots) are stored in one transaction:
// either all of it is committed or none of it is. Afterwards the side's rows show what the database
// holds (its weights, or another workstation's weighing that came first). A connection the server dropped
// is connected again (at once after the failure it caused, else at the next confirmation).
class ConfirmacaoPesagem
{
public:
    enum class Resultado {
        Gravada,  // committed
        SemPeso,  // no weight to store: "É Necessário Informar o Peso!"
        JaPesada, // the side has a weight already: it must be reversed first
        Falhou,   // rolled back; the carcass must be read again
    };

    struct Pesagem
    {
        double pesoGravar = 0; // net weight (kg)
        double tara = 0;       // kg
        double idTabelaPcp = 0;
        QString usuario;  // database user of the weighing
        QString terminal; // workstation name
    };

    // mestre (the chamber history, may be null) gets its opening moment when it has none; gravaPesagem
    // is the quartering call (SqlPesagem::gravaPesagem).
    ConfirmacaoPesagem(zunda::db::Query* mestre, ItensHistoricoCamara& itens, zunda::db::Query& gravaPesagem);

    Resultado confirmar(const Pesagem& pesagem);

    // The failure's own text (the server's message) after Falhou.
    QString erro() const { return m_erro; }
    // The operator's message for a result (empty for Gravada).
    QString mensagem(Resultado r) const;

    // Slaughter weight of one side of a slaughter record: false when the record has no carcass weighing;
    // peso 0 when the side's weight is empty.
    static bool pesoAbate(double banda, double idRegistroAbate, double& peso);
    // The employee with this login may write carcasses off by hand (no employee: no).
    static bool permiteBaixaManual(const QString& usuario);

    // Server clock for the opening moment (days since 1899-12-30); DataHoraServidor unless replaced.
    std::function<double()> horaServidor;

private:
    // The rows changed since they were read, as the database holds them; false when they cannot be read.
    bool releitura();
    void desfazerNaLinha();
    // Back on the side's row; true when the item query stands on it.
    bool voltarAoItem(double idItem);

    zunda::db::Query* m_mestre;
    ItensHistoricoCamara& m_itens;
    zunda::db::Query& m_item;
    zunda::db::Query& m_grava;
    QString m_erro;
    // The row's weighing columns as they were before the attempt.
    std::vector<std::pair<QString, zunda::db::Variant>> m_antes;
};
