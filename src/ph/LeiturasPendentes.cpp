/*
 * Retries a failed store on a 3-second timer that conexaoPerdida starts. Each tick runs tentar,
 * which posts the edited row itself or else asks the item rules to store the rows they keep, and
 * the outcome picks the callback. SemConexao leaves the timer running; the other three outcomes
 * stop it.
 */
#include "ph/LeiturasPendentes.h"

#include <QTimer>

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ph/ItensHistoricoCamara.h"

using zunda::db::DataSetState;
using zunda::db::Query;

LeiturasPendentes::LeiturasPendentes(ItensHistoricoCamara& itens, QObject* parent)
    : QObject(parent), m_itens(itens), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("leiturasPendentes"));
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        std::exception_ptr erro;
        switch (tentar(&erro)) {
        case Resultado::Gravadas:
            if (aoGravar)
                aoGravar();
            break;
        case Resultado::Falhou:
            if (aoFalhar)
                aoFalhar(erro);
            break;
        case Resultado::NadaPendente:
        case Resultado::SemConexao:
            break;
        }
    });
}

void LeiturasPendentes::conexaoPerdida()
{
    m_timer->start();
}

bool LeiturasPendentes::aguardando() const
{
    return m_timer->isActive();
}

LeiturasPendentes::Resultado LeiturasPendentes::tentar(std::exception_ptr* erro)
{
    Query& q = m_itens.query();
    const bool naLinha = q.Active() && q.State() == DataSetState::Edit && q.Modified();
    if (!naLinha && !m_itens.pendentes()) {
        m_timer->stop();
        return Resultado::NadaPendente;
    }
    bool gravou = false;
    try {
        if (naLinha) {
            // Post needs a live connection. When reconnecting fails the row is left in edit, so
            // the next tick finds it again.
            if (!q.database().Connected() && !q.database().Reconnect())
                return Resultado::SemConexao;
            q.Post();
            gravou = true;
        } else {
            gravou = m_itens.gravarPendentes();
        }
    } catch (const zunda::db::DatabaseError& e) {
        if (e.isConnectionLost())
            return Resultado::SemConexao;
        m_timer->stop();
        if (erro)
            *erro = std::current_exception();
        return Resultado::Falhou;
    } catch (...) {
        m_timer->stop();
        if (erro)
            *erro = std::current_exception();
        return Resultado::Falhou;
    }
    // Only gravarPendentes can leave this false, and that is read as still offline: the timer goes
    // on.
    if (!gravou)
        return Resultado::SemConexao;
    m_timer->stop();
    return Resultado::Gravadas;
}
