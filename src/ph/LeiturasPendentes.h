#pragma once

#include <QObject>

#include <exception>
#include <functional>

class ItensHistoricoCamara;
class QTimer;

// Readings waiting for the database, without widgets: after a store failed because the connection was
// lost, the reading stays where it is (the row still in edit, or the rows the item rules keep) and is
// tried again every few seconds until it is stored or fails for another reason. Nothing is dropped
// meanwhile: the row keeps its value and the retries only ever post it.
class LeiturasPendentes : public QObject
{
    Q_OBJECT
public:
    enum class Resultado {
        NadaPendente, // nothing waits: the retries end
        SemConexao,   // the server is still away: the next tick tries again
        Gravadas,     // stored: the retries end
        Falhou,       // another error: the retries end, the error is the caller's to show
    };

    LeiturasPendentes(ItensHistoricoCamara& itens, QObject* parent);

    // A store failed because the connection was lost: the retries start.
    void conexaoPerdida();
    bool aguardando() const;

    // One attempt now; erro receives the failure of Falhou.
    Resultado tentar(std::exception_ptr* erro = nullptr);

    // After a retry of the timer stored the readings, and after one failed.
    std::function<void()> aoGravar;
    std::function<void(std::exception_ptr)> aoFalhar;

private:
    ItensHistoricoCamara& m_itens;
    QTimer* m_timer;
};
