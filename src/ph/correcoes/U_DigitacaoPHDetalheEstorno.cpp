/*
 * Builds and runs a modal dialog that finds one weighed side, shows its label and reverses its
 * weighing after a confirmation. Two independent radio pairs steer it: how the code is entered,
 * and whether the last weighing or a given label is meant. Each path ends in buscarEtiqueta, and a
 * label found goes through mostrar, which alone fills idRegistroAbate and banda and enables
 * SpeedButton2. Those two ids are the state the confirmation works on, so code that drops a label
 * must zero them. SpeedButton2Click reads the label again, checks it, reverses it and has the
 * screen refreshed.
 */
#include "ph/correcoes/U_DigitacaoPHDetalheEstorno.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "db/Query.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "forms/ExceptionGuard.h"
#include "forms/U_MensagemPadrao.h"
#include "forms/controls/SpeedButton.h"
#include "forms/controls/StatusLamp.h"
#include "ph/ItensHistoricoCamara.h"
#include "ph/LeitorSerial.h"
#include "ph/U_DigitacaoPHDetalhe.h"
#include "labels/U_ImpressaoEtiquetasMensagem.h"

using zunda::guarded;

namespace {

// Creates a radio button with an object name and no text; retranslateUi sets the captions.
QRadioButton* radio(const char* nome, QWidget* parent)
{
    auto* r = new QRadioButton(parent);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

} // namespace

// Builds the widgets, then the reader and the message dialog, then the connections, and sets the
// texts last because retranslateUi uses widgets made here. The database and the reader's port are
// left to FormShow, which runs once the dialog is shown.
TF_DigitacaoPHDetalheEstorno::TF_DigitacaoPHDetalheEstorno(TF_DigitacaoPHDetalhe& tela)
    : TFilter5(&tela), m_tela(tela)
{
    setObjectName(QStringLiteral("F_DigitacaoPHDetalheEstorno"));
    btnConfigurar = new zunda::SpeedButton(QStringLiteral("btnConfigurar"), ToolBar1, 110, 25);
    btnConfigurar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(btnConfigurar);

    QWidget* c = clientArea();
    auto* raiz = new QVBoxLayout(c);
    auto* entrada = new QHBoxLayout;
    auto* lblForma = new QLabel(c);
    lblForma->setObjectName(QStringLiteral("lblFormaEntrada"));
    rdbEntradaLeitor = radio("rdbEntradaLeitor", c);
    rdbEntradaManual = radio("rdbEntradaManual", c);
    // Qt makes radio buttons exclusive among siblings, so each pair gets a parent widget of its
    // own. Under one shared parent, ticking rdbUltimaPesagem would untick rdbEntradaManual, and
    // manual() would change its answer.
    auto* grupoForma = new QWidget(c);
    auto* hf = new QHBoxLayout(grupoForma);
    hf->setContentsMargins(0, 0, 0, 0);
    rdbEntradaLeitor->setParent(grupoForma);
    rdbEntradaManual->setParent(grupoForma);
    hf->addWidget(rdbEntradaLeitor);
    hf->addWidget(rdbEntradaManual);
    entrada->addWidget(lblForma);
    entrada->addWidget(grupoForma);
    entrada->addStretch();
    raiz->addLayout(entrada);

    auto* grupoQual = new QWidget(c);
    auto* hq = new QHBoxLayout(grupoQual);
    hq->setContentsMargins(0, 0, 0, 0);
    rdbUltimaPesagem = radio("rdbUltimaPesagem", grupoQual);
    rdbEtiqueta = radio("rdbEtiqueta", grupoQual);
    hq->addWidget(rdbUltimaPesagem);
    hq->addWidget(rdbEtiqueta);
    hq->addStretch();
    raiz->addWidget(grupoQual);

    auto* linhaEtiqueta = new QHBoxLayout;
    edtEtiqueta = new QLineEdit(c);
    edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
    QFont fe(QStringLiteral("Arial"));
    fe.setPixelSize(20);
    fe.setBold(true);
    edtEtiqueta->setFont(fe);
    edtEtiqueta->setStyleSheet(QStringLiteral("QLineEdit { color: navy; }"));
    btnPesquisar = new QPushButton(c);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without focus of its own, the button leaves the focus in edtEtiqueta when clicked. Otherwise
    // the click would also count as leaving the edit, and eventFilter would queue a second lookup
    // of the same code.
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    linhaEtiqueta->addWidget(edtEtiqueta, 1);
    linhaEtiqueta->addWidget(btnPesquisar);
    raiz->addLayout(linhaEtiqueta);

    grbDetalhes = new QGroupBox(c);
    grbDetalhes->setObjectName(QStringLiteral("grbDetalhes"));
    auto* gd = new QGridLayout(grbDetalhes);
    int linha = 0;
    // Adds one row of title and value and returns the value label. The title's object name is the
    // value's plus "Titulo" (lblLote gives lblLoteTitulo), and retranslateUi finds the titles by
    // that rule, so the suffix must stay the same in both places.
    auto detalhe = [&](const char* nome) {
        auto* titulo = new QLabel(grbDetalhes);
        titulo->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Titulo"));
        auto* valor = new QLabel(grbDetalhes);
        valor->setObjectName(QString::fromLatin1(nome));
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        gd->addWidget(titulo, linha, 0);
        gd->addWidget(valor, linha, 1);
        ++linha;
        return valor;
    };
    lblProduto = detalhe("lblProduto");
    lblLote = detalhe("lblLote");
    lblDataProducao = detalhe("lblDataProducao");
    lblQuantidade = detalhe("lblQuantidade");
    lblSerie = detalhe("lblSerie");
    lblPesoBruto = detalhe("lblPesoBruto");
    lblTara = detalhe("lblTara");
    lblPesoLiquido = detalhe("lblPesoLiquido");
    lblUsuario = detalhe("lblUsuario");
    raiz->addWidget(grbDetalhes, 1);

    // The dialog's own reader (its lamp is not shown).
    auto* lampada = new zunda::StatusLamp(QStringLiteral("ComLedLeitor"), c);
    lampada->hide();
    // LeitorSerial is constructed with a lamp and a label; both exist here just to be handed to it
    // and stay hidden.
    auto* rotulo = new QLabel(c);
    rotulo->hide();
    m_som = new PlayerSom(QStringLiteral("PlayerLeitor"), QString(), this);
    leitor = new LeitorSerial(QStringLiteral("ComPortLeitor"), QStringLiteral("ComDataPacketLeitor"), lampada,
                              rotulo, m_som, this);
    mensagemEtiqueta = new TF_ImpressaoEtiquetasMensagem(this);

    // The clicked signal comes from the operator or from click(), not from setChecked. Code that
    // ticks one of these buttons itself must therefore call the matching handler too, as FormShow
    // and FormKeyPress do.
    connect(rdbEntradaLeitor, &QRadioButton::clicked, this,
            guarded(this, [this] { rdbEntradaLeitorClick(); }));
    connect(rdbEntradaManual, &QRadioButton::clicked, this,
            guarded(this, [this] { rdbEntradaManualClick(); }));
    connect(rdbUltimaPesagem, &QRadioButton::clicked, this,
            guarded(this, [this] { rdbUltimaPesagemClick(); }));
    connect(rdbEtiqueta, &QRadioButton::clicked, this, guarded(this, [this] { rdbEtiquetaClick(); }));
    connect(btnPesquisar, &QPushButton::clicked, this, guarded(this, [this] { edtEtiquetaExit(); }));
    connect(leitor, &LeitorSerial::lido, this,
            guarded(this, [this](const QString& t) { ComDataPacketLeitorPacket(t); }));
    edtEtiqueta->installEventFilter(this);

    // Virtual calls made while the base class is being constructed cannot reach this override, so
    // the texts are set here, once all the labels exist.
    TF_DigitacaoPHDetalheEstorno::retranslateUi();
    resize(560, 420);
}

// The dialog lives on the stack: exec blocks until done is called, and the widgets, the reader and
// the message dialog, all children of it, go with it on return.
void TF_DigitacaoPHDetalheEstorno::Executar(TF_DigitacaoPHDetalhe& tela)
{
    TF_DigitacaoPHDetalheEstorno dlg(tela);
    dlg.exec();
}

void TF_DigitacaoPHDetalheEstorno::retranslateUi()
{
    TFilter5::retranslateUi();
    setWindowTitle(tr("Estorno Pesagem"));
    SpeedButton2->setText(tr("<F5> &OK"));
    SpeedButton1->setText(tr("<F4> &Cancel"));
    btnConfigurar->setText(tr("<F8> Con&figurar"));
    // This label has no member, so it is found by its object name. The result is used without a
    // null test: the name must match the one given in the constructor.
    findChild<QLabel*>(QStringLiteral("lblFormaEntrada"))->setText(tr("Forma de Entrada"));
    rdbEntradaLeitor->setText(tr("Leitor"));
    rdbEntradaManual->setText(tr("Manual"));
    rdbUltimaPesagem->setText(tr("<F2> Última Pesagem"));
    rdbEtiqueta->setText(tr("<F3> Etiqueta"));
    grbDetalhes->setTitle(tr("Detalhes da Etiqueta"));
    const std::pair<QLabel*, QString> titulos[] = {{lblProduto, tr("Produto")},
                                                   {lblLote, tr("Lote")},
                                                   {lblDataProducao, tr("Data de Produção")},
                                                   {lblQuantidade, tr("Quantidade")},
                                                   {lblSerie, tr("Número de Série")},
                                                   {lblPesoBruto, tr("Peso Bruto")},
                                                   {lblTara, tr("Tara")},
                                                   {lblPesoLiquido, tr("Peso Líquido")},
                                                   {lblUsuario, tr("Usuário")}};
    for (const auto& [valor, titulo] : titulos)
        if (auto* l = findChild<QLabel*>(valor->objectName() + QStringLiteral("Titulo")))
            l->setText(titulo);
}

// Id of the chamber history the screen is on, which limits the label lookups to that history. It
// is 0 when the screen has no master query or the query is closed.
double TF_DigitacaoPHDetalheEstorno::idHistorico() const
{
    zunda::db::Query* m = m_tela.MainTable;
    return m && m->Active() ? m->FieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).AsFloat() : 0;
}

bool TF_DigitacaoPHDetalheEstorno::manual() const
{
    return rdbEntradaManual->isChecked();
}

// A spontaneous show event comes from the window system, for instance when a minimized window is
// restored. It must not run FormShow again, which would discard the label on display and connect
// the reader a second time.
void TF_DigitacaoPHDetalheEstorno::showEvent(QShowEvent* event)
{
    TFilter5::showEvent(event);
    // Run from the dialog's own loop: the lookup and the reader's opening may process events, and an
    // answer given meanwhile must be able to end the dialog.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, zunda::guarded(this, [this] { FormShow(); }), Qt::QueuedConnection);
}

// Sets the starting state from the reader type: with "L" the reader entry is disabled and manual
// entry is ticked, with other types the reader entry is ticked. Either way the entry handler goes
// on to look up the last weighing. Only type "S" opens a port here.
void TF_DigitacaoPHDetalheEstorno::FormShow()
{
    const TParametrizacaoPeriferico& p = m_tela.parametroPeriferico;
    if (p.TipoLeitor == QLatin1String("L")) {
        rdbEntradaLeitor->setEnabled(false);
        rdbEntradaManual->setChecked(true);
        rdbEntradaManual->setFocus(Qt::OtherFocusReason);
        rdbEntradaManualClick();
    } else {
        rdbEntradaLeitor->setEnabled(true);
        rdbEntradaLeitor->setChecked(true);
        rdbEntradaLeitor->setFocus(Qt::OtherFocusReason);
        rdbEntradaLeitorClick();
    }
    if (p.TipoLeitor == QLatin1String("S")) {
        leitor->conectar(ConectarPortaLeitor, p);
        // Set only after conectar has returned, so done disconnects just what was really opened.
        m_leitorAberto = true;
        leitor->liberar();
    }
    CodBarra.clear();
}

// Nothing may be reversed while the details are empty: the ids of an earlier label go with them.
void TF_DigitacaoPHDetalheEstorno::limparDetalhes()
{
    for (QLabel* l : {lblProduto, lblLote, lblDataProducao, lblQuantidade, lblSerie, lblUsuario})
        l->clear();
    for (QLabel* l : {lblPesoBruto, lblTara, lblPesoLiquido})
        l->setText(QStringLiteral("0.0"));
    SpeedButton2->setEnabled(false);
    idRegistroAbate = 0;
    banda = 0;
}

// Empties the details, then fixes the choice on the last weighing. Both choice buttons are
// disabled, which also stops F2 and F3 in FormKeyPress; a disabled radio button can still be
// ticked from code, so the setChecked below works.
void TF_DigitacaoPHDetalheEstorno::rdbEntradaLeitorClick()
{
    edtEtiqueta->clear();
    edtEtiqueta->setReadOnly(true);
    edtEtiqueta->setStyleSheet(QStringLiteral("QLineEdit { color: navy; background: white; }"));
    limparDetalhes();
    rdbUltimaPesagem->setEnabled(false);
    rdbEtiqueta->setEnabled(false);
    rdbUltimaPesagem->setChecked(true);
    rdbUltimaPesagemClick();
}

// Opens the choice between last weighing and label, and starts again from the last weighing. The
// edit becomes read-only again in rdbUltimaPesagemClick and is writable only after
// rdbEtiquetaClick.
void TF_DigitacaoPHDetalheEstorno::rdbEntradaManualClick()
{
    edtEtiqueta->setReadOnly(false);
    limparDetalhes();
    rdbUltimaPesagem->setEnabled(true);
    rdbEtiqueta->setEnabled(true);
    rdbUltimaPesagem->setChecked(true);
    rdbUltimaPesagemClick();
}

void TF_DigitacaoPHDetalheEstorno::rdbUltimaPesagemClick()
{
    edtEtiqueta->setReadOnly(true);
    edtEtiqueta->setStyleSheet(QStringLiteral("QLineEdit { color: navy; background: palette(button); }"));
    btnPesquisar->setEnabled(false);
    // The ids are zeroed before the lookup. If there is no last weighing, or the query throws,
    // SpeedButton2Click finds idRegistroAbate at 0 and returns without reversing an earlier label.
    idRegistroAbate = 0;
    banda = 0;
    if (const auto lado = EstornoPesagem::ultimaPesagem(idHistorico()))
        buscarEtiqueta(lado->idRegistroAbate, lado->banda);
}

void TF_DigitacaoPHDetalheEstorno::rdbEtiquetaClick()
{
    edtEtiqueta->clear();
    // With the edit just emptied, this call looks nothing up: in manual entry it clears the
    // details and disables SpeedButton2 until a code is given.
    edtEtiquetaExit();
    const bool leitura = rdbEntradaLeitor->isChecked();
    edtEtiqueta->setReadOnly(leitura);
    edtEtiqueta->setStyleSheet(leitura
                                   ? QStringLiteral("QLineEdit { color: navy; background: palette(button); }")
                                   : QStringLiteral("QLineEdit { color: navy; background: white; }"));
    btnPesquisar->setEnabled(!leitura);
    edtEtiqueta->setFocus(Qt::OtherFocusReason);
}

// Looks up the code in the edit, in manual entry only. Called when the edit loses focus, by
// btnPesquisar, by rdbEtiquetaClick and after a reader packet.
void TF_DigitacaoPHDetalheEstorno::edtEtiquetaExit()
{
    if (!manual())
        return;
    // Cleared before the code is checked, so an empty or invalid code leaves no earlier label
    // behind that could be confirmed.
    limparDetalhes();
    const QString codigo = edtEtiqueta->text().trimmed();
    if (codigo.isEmpty())
        return;
    const auto lado = EstornoPesagem::ladoDoCodigo(codigo);
    if (!lado)
        throw std::runtime_error(tr("'%1' não é um número de etiqueta válido.").arg(codigo).toStdString());
    buscarEtiqueta(lado->idRegistroAbate, lado->banda);
}

// Shows the label of the side if the chamber history has it, otherwise tells the operator. The ids
// are not reset here: both callers have zeroed them before the call.
void TF_DigitacaoPHDetalheEstorno::buscarEtiqueta(double idRegistro, double lado)
{
    const auto e = EstornoPesagem::buscarEtiqueta({idRegistro, lado}, idHistorico());
    if (!e) {
        SpeedButton2->setEnabled(false);
        mensagemEtiqueta->setTexto(tr("Número de Etiqueta inexistente!"));
        mensagemEtiqueta->somenteOK(true);
        mensagemEtiqueta->exec();
        return;
    }
    mostrar(*e);
}

// Fills the details and, in the same step, takes the ids from the label itself, so what the
// operator sees and what SpeedButton2Click reverses are the same side.
void TF_DigitacaoPHDetalheEstorno::mostrar(const EstornoPesagem::Etiqueta& e)
{
    lblProduto->setText(e.produto);
    lblLote->setText(e.lote);
    lblDataProducao->setText(e.dataProducao);
    lblQuantidade->setText(e.quantidade);
    lblSerie->setText(e.numeroCaixa);
    lblPesoBruto->setText(e.pesoBruto);
    lblTara->setText(e.tara);
    lblPesoLiquido->setText(e.pesoLiquido);
    lblUsuario->setText(e.usuario);
    SpeedButton2->setEnabled(true);
    idRegistroAbate = e.lado.idRegistroAbate;
    banda = e.lado.banda;
}

void TF_DigitacaoPHDetalheEstorno::ComDataPacketLeitorPacket(const QString& texto)
{
    CodBarra = texto.trimmed();
    if (CodBarra.isEmpty())
        return;
    const bool serial = m_tela.parametroPeriferico.TipoLeitor == QLatin1String("S");
    if (serial) {
        try {
            leitor->porta()->setDescartarNulos(true);
        } catch (...) {
        }
    }
    // Releases the serial reader for its next packet on every way out. edtEtiquetaExit throws on
    // an invalid code, and without this guard one bad reading would leave the reader waiting.
    struct Retomar
    {
        LeitorSerial* l;
        bool serial;
        ~Retomar()
        {
            if (serial)
                l->liberar();
        }
    } retomar{leitor, serial};
    edtEtiqueta->setText(CodBarra);
    edtEtiquetaExit();
    focusNextChild();
}

// Treats leaving the edit as the end of typing. Switching windows or opening a popup such as the
// context menu does not count, so the message box of a failed lookup does not start another one.
// The lookup is queued so that the focus change finishes before a dialog can open.
bool TF_DigitacaoPHDetalheEstorno::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtEtiqueta && event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && manual() &&
            !edtEtiqueta->isReadOnly() && !edtEtiqueta->text().trimmed().isEmpty())
            QMetaObject::invokeMethod(this, guarded(this, [this] { edtEtiquetaExit(); }),
                                      Qt::QueuedConnection);
    }
    return TFilter5::eventFilter(watched, event);
}

// F2 and F3 tick the button and call its handler directly, because setChecked emits no clicked
// signal. The keys handled here return true even when their button is disabled, so they do not
// reach the base class.
bool TF_DigitacaoPHDetalheEstorno::FormKeyPress(QKeyEvent* event)
{
    auto clicar = [](QAbstractButton* b) {
        if (b->isEnabled())
            b->click();
    };
    switch (event->key()) {
    case Qt::Key_F2:
        if (rdbUltimaPesagem->isEnabled()) {
            rdbUltimaPesagem->setChecked(true);
            zunda::runGuarded(this, [this] { rdbUltimaPesagemClick(); });
        }
        return true;
    case Qt::Key_F3:
        if (rdbEtiqueta->isEnabled()) {
            rdbEtiqueta->setChecked(true);
            zunda::runGuarded(this, [this] { rdbEtiquetaClick(); });
        }
        return true;
    case Qt::Key_F5:
        clicar(SpeedButton2);
        return true;
    case Qt::Key_F4:
        clicar(SpeedButton1);
        return true;
    case Qt::Key_F8:
        return true;
    default:
        return TFilter5::FormKeyPress(event);
    }
}

void TF_DigitacaoPHDetalheEstorno::SpeedButton2Click()
{
    // F5 and the button act only while a label is shown.
    if (!SpeedButton2->isEnabled() || idRegistroAbate == 0)
        return;
    // Used for the wording of the question only; the side reversed is the one held in
    // idRegistroAbate and banda.
    const QString qual = rdbUltimaPesagem->isChecked() ? tr("Última Pesagem") : tr("Etiqueta Informada");
    if (QMessageBox::question(this, tr("Confirmação"),
                              tr("Confirma o estorno da ") + qual + QStringLiteral("?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // The label as the database holds it now.
        const EstornoPesagem::Lado lado{idRegistroAbate, banda};
        const auto e = EstornoPesagem::buscarEtiqueta(lado, idHistorico());
        if (!e) {
            MostrarMensagem(tr("Número de Etiqueta inexistente!"), 27, true);
        } else if (const auto r = EstornoPesagem::recusa(*e, m_tela.id_tabela_pcp)) {
            MostrarMensagem(*r, 27, true);
        } else if (m_tela.buscarOPTendalAtiva()) {
            // Reached only when the label still exists, recusa gave no reason against it and
            // buscarOPTendalAtiva returned true. When that last one is false, nothing is reversed
            // and no message is shown from here.
            EstornoPesagem::estornar(lado);
            // Committed: that is what the operator is told, whatever the screen's refresh does after.
            m_tela.estornoRealizado();
            try {
                m_tela.itens().atualizarAlterados();
            } catch (const std::exception&) {
                // The rows are read again at the screen's next refresh.
            }
            MostrarMensagem(tr("Estorno de Etiqueta realizado com sucesso!"), 27, true);
        }
    }
    // Runs after a success, a refusal and a No alike; an exception from the reversal skips it.
    TFilter5::SpeedButton2Click();
}

// QDialog passes through here when accepted, rejected or closed, so the port is released on each
// of these ways out. Clearing the flag keeps a second call from disconnecting again.
void TF_DigitacaoPHDetalheEstorno::done(int result)
{
    if (m_leitorAberto) {
        leitor->desconectar();
        m_leitorAberto = false;
    }
    TFilter5::done(result);
}
