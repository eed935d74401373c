/*
 * Shows an unhandled exception to the operator in a frameless modal dialog. Translate is the entry
 * point: it logs the technical text, then lets the message choose the path. An ordinary message is
 * sent to the database for its wording and appears in Memo1, while the raw text stays in
 * sMensagemTecnica for the clipboard. A message containing CTB_ONLINE never opens this dialog: the
 * recorded inconsistencies are shown in a form of their own and then deleted.
 */
#include "library/U_Erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/SpeedButton.h"
#include "library/U_ProcessarContabilizacaoInconsistencia.h"

using zunda::db::Query;

namespace {

Q_LOGGING_CATEGORY(lcErro, "zunda.erro")

const QColor kNavy(0, 0, 128);

// The message frame: white card with a navy rim and a pale band behind the icon.
QPixmap frameArtwork(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(4, 4, size.width() - 8, 62), 8, 8);
    p.fillPath(band, QColor(226, 234, 246));
    // A 2-pixel pen is centred on its path, so the rectangle below is inset by 1 pixel. Drawn on
    // the very edge, half of the rim would fall outside the pixmap.
    p.setPen(QPen(kNavy, 2));
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
    return pm;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    // Without a title bar there is no close box. The form is left through SpeedButton1, Fechar1 or
    // QDialog's own handling of Escape.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    // size() already returns 479 x 208 because setFixedSize ran above, so the artwork fills the
    // label exactly.
    Image1->setPixmap(frameArtwork(size()));
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, kNavy);
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);

    SpeedButton1 = new zunda::SpeedButton(QStringLiteral("SpeedButton1"), this, 100, 25);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: #000080; font-weight: bold; }"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new QAction(this);
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = new QAction(this);
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Qt treats Return and the keypad's Enter as different keys, so both are listed.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The memo is the only control that takes the focus and carries the menu: Enter in it closes.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });

    connect(SpeedButton1, &QToolButton::clicked, this, zunda::guarded(this, [this] { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, zunda::guarded(this, [this] { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            zunda::guarded(this, [this] { Copiarinformaestcnicas1Click(); }));

    Memo1->setFocus();
    // Must come after the button and both actions exist, because it writes their texts.
    retranslateUi();
}

void TF_Erro::retranslateUi()
{
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

// A language switch while the form exists reaches it as LanguageChange, and the captions are then
// set again. Text already in Memo1 keeps the language it was fetched in.
void TF_Erro::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Centres the form each time it is shown, using the screen area left free by task bars. rect()
// starts at 0,0, so subtracting its centre gives the top left corner. The focus goes back to Memo1
// because Fechar1's shortcut works only there.
void TF_Erro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

// Builds the text from what Memo1 displays, a blank line and sMensagemTecnica, each part under its
// own heading. It is meaningful after translateGeneral has filled both.
QString TF_Erro::technicalInformation() const
{
    QStringList lines;
    lines << QStringLiteral("****** Mensagem Exibida ******");
    lines << Memo1->toPlainText().split(QLatin1Char('\n'));
    lines << QString();
    lines << QStringLiteral("****** Mensagem Técnica ******");
    lines << sMensagemTecnica;
    return lines.join(QLatin1Char('\n'));
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(technicalInformation());
}

// The warning is logged before either path touches the database, so the log holds the original
// error even if the handling fails too. The sender is not used.
void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString message = QString::fromUtf8(E.what());
    const QString technical = zunda::db::technicalText(E);
    qCWarning(lcErro, "%s", qUtf8Printable(technical));
    if (!message.contains(QLatin1String("CTB_ONLINE")))
        translateGeneral(message, technical);
    else
        translateAccounting();
}

// Passes the raw message as a bound parameter to pkg_erro.mensagem_erro and shows the answer. A
// failure of that query is caught here, so the operator sees the raw message instead of a second
// error. exec() blocks until the form is closed.
void TF_Erro::translateGeneral(const QString& message, const QString& technical)
{
    sMensagemTecnica = technical;
    QString shown;
    try {
        Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("select pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.ParamByName(QStringLiteral("1")).SetAsString(message);
        q.Open();
        shown = q.FieldByName(QStringLiteral("mensagem")).AsString();
    } catch (const std::exception& e) {
        // Without the database's wording the operator still has to see that something failed: the raw
        // text is shown (a lost connection is exactly when the wording cannot be fetched).
        qCWarning(lcErro, "the error text could not be translated: %s", e.what());
        shown = message;
    }
    Memo1->setPlainText(shown);
    // A long message would otherwise be able to open scrolled away from its first line.
    Memo1->moveCursor(QTextCursor::Start);
    exec();
}

// Records, lists and clears, in that order. The procedure runs before the list's query opens, so
// the list reads the table as the procedure left it.
void TF_Erro::translateAccounting()
{
    {
        Query q(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("CALL pkg_inconsistencia_contabil.grava_inconsistencia()"));
        q.ExecSQL();
    }
    // The recorded inconsistencies are cleared whatever happens to the list.
    struct Clear
    {
        // Declared noexcept(false) because destructors are noexcept by default, and a failed
        // clearing should reach the caller when nothing else is wrong. During the unwinding of
        // another exception a second one would end the program, so that case only logs.
        ~Clear() noexcept(false)
        {
            Query q(QStringLiteral("Data_Base"));
            q.SQL().Add(QStringLiteral("DO $$ BEGIN"));
            q.SQL().Add(QStringLiteral("  CALL pkg_inconsistencia_contabil.zera_inconsistencia();"));
            q.SQL().Add(QStringLiteral("  DELETE FROM zunda_fis.inconsistencia_contabilizacao;"));
            q.SQL().Add(QStringLiteral("END $$"));
            if (std::uncaught_exceptions() == 0) {
                q.ExecSQL();
                return;
            }
            try {
                q.ExecSQL();
            } catch (const std::exception& e) {
                qCWarning(lcErro, "the accounting inconsistencies could not be cleared: %s", e.what());
            }
        }
    } clear;
    // Declared after clear, so it is destroyed first even when an exception leaves this function:
    // the rows are deleted only once the list is gone.
    auto lista = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
    lista->Q_Inconsistencia->Close();
    lista->Q_Inconsistencia->Open();
    if (!lista->Q_Inconsistencia->IsEmpty())
        lista->exec();
    lista.reset();
}
