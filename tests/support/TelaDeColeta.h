#pragma once

// The collection screen of a chamber history as the list opens it (the history's row, the production
// line, edit mode), for the tests that drive the screen's own class; closed again before the next one.
// Header only: the tests that include it link the pH screens.
#include "ph/HistoricoCamaraMestre.h"
#include "ph/U_DigitacaoPHDetalhe.h"

#include <QTest>

#include <memory>

inline void fecharTelaDeColeta(std::unique_ptr<TF_DigitacaoPHDetalhe>& tela,
                               std::unique_ptr<HistoricoCamaraMestre>& mestre)
{
    if (tela) {
        tela->hide();
        tela.reset();
    }
    mestre.reset();
}

// Opens the screen on the history (the one open before is closed first), shown and active; false when
// the window did not come up.
inline bool abrirTelaDeColeta(std::unique_ptr<TF_DigitacaoPHDetalhe>& tela,
                              std::unique_ptr<HistoricoCamaraMestre>& mestre, double historico, int linha = 1)
{
    fecharTelaDeColeta(tela, mestre);
    mestre = std::make_unique<HistoricoCamaraMestre>();
    mestre->abrir(historico);
    tela = std::make_unique<TF_DigitacaoPHDetalhe>();
    tela->setLinhaProducao(TF_DigitacaoPHDetalhe::LinhaDaProducao(linha));
    tela->MainTable = mestre->query();
    tela->Altera();
    tela->show();
    if (!QTest::qWaitForWindowExposed(tela.get()))
        return false;
    tela->activateWindow();
    return QTest::qWaitForWindowActive(tela.get());
}
