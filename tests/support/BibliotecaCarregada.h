#pragma once

#include <QApplication>
#include <QDateEdit>
#include <QLibrary>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "BoundaryHelpers.h"
#include "GradeDeDados.h"

// The loadable library as the host uses it, for end-to-end tests: one load with QLibrary and its entry
// points resolved; LibExit (unless the test called it through sair()) and unload when it goes. The
// library's classes are hidden: its windows are found by object name, as a tester finds them.
class Biblioteca
{
public:
    using DBSyncFn = void (*)(intptr_t, intptr_t, intptr_t);
    using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
    using LibExitFn = void (*)();

    explicit Biblioteca(const QString& caminho) : m_lib(caminho)
    {
        if (!m_lib.load())
            throw std::runtime_error(m_lib.errorString().toStdString());
        DBSync = reinterpret_cast<DBSyncFn>(m_lib.resolve("DBSync"));
        Ex_F_DigitacaoPH = reinterpret_cast<ExDigitacaoFn>(m_lib.resolve("Ex_F_DigitacaoPH"));
        m_libExit = reinterpret_cast<LibExitFn>(m_lib.resolve("LibExit"));
        if (!DBSync || !Ex_F_DigitacaoPH || !m_libExit)
            throw std::runtime_error("an entry point is missing");
    }
    ~Biblioteca()
    {
        sair();
        m_lib.unload();
    }
    Biblioteca(const Biblioteca&) = delete;
    Biblioteca& operator=(const Biblioteca&) = delete;

    void sair()
    {
        if (!m_saiu)
            m_libExit();
        m_saiu = true;
    }

    DBSyncFn DBSync = nullptr;
    ExDigitacaoFn Ex_F_DigitacaoPH = nullptr;

private:
    QLibrary m_lib;
    LibExitFn m_libExit = nullptr;
    bool m_saiu = false;
};

// Runs acao once the window of that name is up (the active modal window, or a visible top-level window
// of that name) and its own loop runs: a form may process events while it is being shown, before its
// loop starts, and a window closed then would leave that loop running for ever.
inline void quandoModal(const QString& nome, std::function<void(QWidget*)> acao)
{
    const int nivel = QThread::currentThread()->loopLevel();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QThread::currentThread()->loopLevel() <= nivel)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != nome)
            w = findWindow(nome, true);
        if (w && w->isVisible() && w->objectName() == nome) {
            timer->stop();
            timer->deleteLater();
            acao(w);
        }
    });
    timer->start(20);
}

// The chamber history list opens on the server's date. The demo's slaughter day is that day unless the
// clock passed midnight since the test command loaded the demo: the list is then moved to the demo's day
// (diaIso, YYYY-MM-DD), as an operator would choose it.
inline void listaNoDiaDaDemo(QWidget* lista, const QString& diaIso)
{
    auto* data = lista ? lista->findChild<QDateEdit*>(QStringLiteral("cxDateEdit1")) : nullptr;
    if (!data)
        throw std::runtime_error("the chamber history list has no date edit cxDateEdit1");
    const QDate dia = QDate::fromString(diaIso, Qt::ISODate);
    if (!dia.isValid())
        throw std::runtime_error("no demo slaughter day");
    if (data->date() != dia)
        data->setDate(dia);
}

// The chamber history list as the operator opens it: the host's session rows on the operator's
// connection, the library synchronised on it, the list opened (modeless) and moved to the demo's
// slaughter day of line 1. Null when the list did not open.
inline QWidget* abrirListaDoDia(const TestDatabase& tdb, const OperatorConnection& conn, Biblioteca& lib,
                                const QString& servidor = QStringLiteral("teste"))
{
    conn.writeSessionRows(sessaoDoOperador(servidor));
    lib.DBSync(0, conn.handle(), 0);
    lib.Ex_F_DigitacaoPH(0, 0);
    QWidget* lista = findWindow(QStringLiteral("F_DigitacaoPH"), true);
    if (lista)
        listaNoDiaDaDemo(lista, diaDaDemo(tdb));
    return lista;
}

// The list's first chamber history chosen, as the operator clicks its row: its id; empty when the list
// shows none within prazo (ms).
inline QString escolherPrimeiroHistorico(QWidget* lista, int prazo = 5000)
{
    Grade camaras{lista->findChild<QTableView*>(QStringLiteral("cxGrid1DBBandedTableView1"))};
    if (!camaras.view || !camaras.proxy() || !QTest::qWaitFor([&] { return camaras.linhas() > 0; }, prazo))
        return {};
    camaras.view->setFocus();
    camaras.view->selectRow(0);
    return camaras.valor(0, QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).toString();
}
