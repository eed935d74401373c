// The screen check of the picture programs finds what an operator would see cut: a caption wider than its
// button, check box, label, group box or grid column, a label's text under another control, a control off
// the screen; and says nothing about a window where everything shows.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ConfereTela.h"

class TstConfereTela : public QObject
{
    Q_OBJECT
private slots:
    void legendas_data();
    void legendas();
    void foraDaTela();
};

void TstConfereTela::legendas_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<bool>("estreito");
    for (const char* c : {"button", "tool button", "check box", "label", "group box", "grid column"}) {
        QTest::addRow("%s that fits", c) << c << false;
        QTest::addRow("%s too narrow", c) << c << true;
    }
}

void TstConfereTela::legendas()
{
    QFETCH(QString, controle);
    QFETCH(bool, estreito);
    QWidget janela;
    janela.setObjectName(QStringLiteral("janela"));
    const QString texto = QStringLiteral("<F4> &Cancelar operação");
    const int largura = janela.fontMetrics().horizontalAdvance(QStringLiteral("<F4> Cancelar operação"));
    const int medida = estreito ? largura / 2 : largura + 80;
    QWidget* w = nullptr;
    if (controle == u"button") {
        w = new QPushButton(texto, &janela);
    } else if (controle == u"tool button") {
        auto* b = new QToolButton(&janela);
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        w = b;
    } else if (controle == u"check box") {
        w = new QCheckBox(texto, &janela);
    } else if (controle == u"label") {
        w = new QLabel(texto.mid(6), &janela);
    } else if (controle == u"group box") {
        w = new QGroupBox(texto, &janela);
    } else {
        auto* v = new QTableView(&janela);
        auto* m = new QStandardItemModel(1, 2, v);
        m->setHorizontalHeaderLabels({QStringLiteral("Peso Resfriado"), QStringLiteral("pH")});
        v->setModel(m);
        v->horizontalHeader()->resizeSection(0, estreito ? 30 : 200);
        v->setGeometry(0, 0, 400, 200);
        w = v;
    }
    if (controle != u"grid column")
        w->setGeometry(0, 0, medida, 40);
    janela.resize(600, 300);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    const QStringList achados = confere::legendasCortadas(&janela);
    QCOMPARE(achados.size(), estreito ? 1 : 0);
}

void TstConfereTela::foraDaTela()
{
    // A label whose text a combo box covers, and a window that fits its screen.
    QWidget janela;
    janela.setObjectName(QStringLiteral("janela"));
    auto* mensagem = new QLabel(QStringLiteral("Selecione a porta da Impressora"), &janela);
    mensagem->setObjectName(QStringLiteral("Panel1"));
    mensagem->setGeometry(0, 0, 400, 40);
    auto* portas = new QComboBox(&janela);
    portas->setGeometry(100, 5, 120, 30);
    janela.resize(450, 120);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QVERIFY(confere::legendasCortadas(&janela).join(u'\n').contains(QStringLiteral("runs under")));
    QCOMPARE(confere::foraDaTela(&janela), QStringList());
    portas->move(280, 5);
    QCOMPARE(confere::legendasCortadas(&janela), QStringList());
    // A window larger than the screen.
    const QRect area = janela.screen()->availableGeometry();
    janela.setMinimumSize(area.width() + 100, 100);
    janela.resize(area.width() + 100, 100);
    QVERIFY(!confere::foraDaTela(&janela).isEmpty());
}

QTEST_MAIN(TstConfereTela)
#include "tst_conferetela.moc"
