/*
 * Shows the records of one query in a window with a toolbar and a popup menu, and keeps the
 * commands in step with the data and the operator's permissions. Each show made by the program
 * reads the permission flags, opens MainTable and then updates the buttons, in that order. Menu
 * actions and shortcuts go through the buttons, so a button's enabled state governs all ways to a
 * command. The query works with cached updates, and its hooks call back into the form until
 * FormDestroy detaches them.
 */
#include "forms/C_EntryGrid5.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/C_Global_Form5.h"
#include "forms/ExceptionGuard.h"
#include "forms/controls/AjusteTela.h"
#include "forms/controls/DataSource.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/SpeedButton.h"

using zunda::guarded;

namespace zunda {

// COALESCE turns a null from the database into 0, and only an exact 1 sets a flag, so an operator
// without a stored value is not restricted. The query has a parent, but the unique_ptr deletes it
// on return or on an exception, so repeated calls do not pile up queries under the form.
PermissionFlags readPermissionFlags(QObject* parent)
{
    auto q = std::make_unique<db::Query>(QStringLiteral("Data_Base"), parent);
    q->SQL().Add(QStringLiteral("SELECT COALESCE(pkg_zunda.get_no_insert(), 0) NO_INSERT, "
                                "COALESCE(pkg_zunda.get_no_update(), 0) NO_UPDATE, "
                                "COALESCE(pkg_zunda.get_no_delete(), 0) NO_DELETE"));
    q->Open();
    PermissionFlags f;
    f.NO_Insert = q->FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    f.NO_Update = q->FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    f.NO_Delete = q->FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return f;
}

} // namespace zunda

namespace {

// Only creates the line; the caller must still add it to the toolbar. Its height of 26 matches the
// buttons.
QFrame* divider(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedSize(8, 26);
    return f;
}

} // namespace

// The toolbar shows its items in the order in which they are added here. No SQL text is set in
// this constructor, and it has to be in place before the first show, because FormShow opens the
// query.
TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    MainTable = new zunda::db::Query(QStringLiteral("Data_Base"), this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    // With cached updates, a post or a delete stays local until ApplyUpdates is called.
    // TF_DetailGrid5 does that in Grava and ExcluiRegistro, inside a transaction.
    MainTable->SetCachedUpdates(true);
    MainTable->SetUpdateObject(&UPD_MainTable);
    // The three hooks capture this form, so they must not fire once it is being destroyed; see
    // FormDestroy.
    MainTable->AfterOpen = [this](zunda::db::Query&) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](zunda::db::Query&) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](zunda::db::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new zunda::DataSource(QStringLiteral("DS_MainTable"), this);
    DS_MainTable->setDataSet(MainTable);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Template_Panel1 = new QFrame(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setMinimumHeight(41);
    Template_Panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* pl = new QVBoxLayout(Template_Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    const auto strip = zunda::ToolBarStrip::create(Template_Panel1, pl, 41, 26);
    ToolBar1 = strip.ToolBar1;
    layout->addWidget(Template_Panel1);

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(5);
    ToolBar1->addWidget(Template_Separator1);
    // Needs ToolBar1 to exist. Each call also appends the button to the toolbar, so moving a call
    // moves the button on the screen.
    auto button = [this](const char* name, QStyle::StandardPixmap glyph) {
        auto* b = new zunda::SpeedButton(QString::fromLatin1(name), ToolBar1, 65, 26);
        b->setGlyph(style()->standardIcon(glyph));
        ToolBar1->addWidget(b);
        return b;
    };
    B_Novo = button("B_Novo", QStyle::SP_FileIcon);
    B_Altera = button("B_Altera", QStyle::SP_FileDialogDetailedView);
    B_Exclui = button("B_Exclui", QStyle::SP_TrashIcon);
    Template_Separator2 = divider(ToolBar1, QStringLiteral("Template_Separator2"));
    ToolBar1->addWidget(Template_Separator2);
    B_Localiza = button("B_Localiza", QStyle::SP_FileDialogContentsView);
    B_Pesquisa_Principal = button("B_Pesquisa_Principal", QStyle::SP_FileDialogContentsView);
    // A widget in a QToolBar is shown or hidden through the action that wraps it, not through the
    // widget itself. The line has to follow the button's creation directly, because it takes the
    // last action added.
    ToolBar1->actions().last()->setVisible(false); // B_Pesquisa_Principal is hidden
    B_Filtro = button("B_Filtro", QStyle::SP_FileDialogListView);
    B_Print = button("B_Print", QStyle::SP_DialogSaveButton);
    Template_Separator3 = divider(ToolBar1, QStringLiteral("Template_Separator3"));
    ToolBar1->addWidget(Template_Separator3);
    B_Sair = button("B_Sair", QStyle::SP_DialogCloseButton);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The action is added to the form as well as to the menu, so its shortcut works while the menu
    // is closed.
    auto item = [this](const char* name, const QKeySequence& key) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(a);
        addAction(a);
        return a;
    };
    Novo1 = item("Novo1", QKeySequence(Qt::Key_Insert));
    Altera1 = item("Altera1", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = item("Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Filtro1 = item("Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = item("Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P));
    Sair1 = item("Sair1", QKeySequence(Qt::ALT | Qt::Key_F4));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    // The constructor connects clicks for B_Altera, B_Exclui, B_Localiza and B_Sair. Clicks of the
    // other buttons do nothing until a screen built on this class connects them, and the matching
    // menu actions then follow.
    connect(Novo1, &QAction::triggered, this, guarded(this, [this] { Novo1Click(); }));
    connect(Altera1, &QAction::triggered, this, guarded(this, [this] { Altera1Click(); }));
    connect(Exclui1, &QAction::triggered, this, guarded(this, [this] { Exclui1Click(); }));
    connect(Filtro1, &QAction::triggered, this, guarded(this, [this] { Filtro1Click(); }));
    connect(Imprime1, &QAction::triggered, this, guarded(this, [this] { Imprime1Click(); }));
    connect(Sair1, &QAction::triggered, this, guarded(this, [this] { Sair1Click(); }));
    connect(B_Altera, &QToolButton::clicked, this, guarded(this, [this] { B_AlteraClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, guarded(this, [this] { B_ExcluiClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guarded(this, [this] { B_LocalizaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    layout->addWidget(m_client, 1);
    resize(619, 323);
    retranslateUi();
}

// An exception that leaves a destructor ends the program, so the cleanup runs guarded.
TF_EntryGrid5::~TF_EntryGrid5()
{
    zunda::runGuarded(this, [this] { FormDestroy(); });
}

// MainTable is a child of the form and is deleted only after this class's destructor has finished.
// The hooks are removed first, so that neither Close() nor the later deletion calls into a form
// that is partly gone.
void TF_EntryGrid5::FormDestroy()
{
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
    MainTable->Close();
}

// Spontaneous events, such as restoring a minimized window, are skipped, so they do not read the
// permissions or open the query again. The size is adjusted last, once FormShow has filled the
// form.
void TF_EntryGrid5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    zunda::runGuarded(this, [this] { FormShow(); });
    // The whole form on the screen.
    zunda::ajustarATela(this);
}

void TF_EntryGrid5::FormShow()
{
    // Handles waiting events, which lets the new window paint before the database calls block it.
    QCoreApplication::processEvents();
    // Read on every show, so a permission changed in the database takes effect the next time the
    // list is shown. It must come before Ativa_Desativa_Botoes, which uses the flags.
    m_flags = zunda::readPermissionFlags(this);
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

// Must run again whenever the record count or the flags may have changed. Example: an empty table
// disables B_Altera, B_Print and B_Exclui, while with records and NO_Delete set only B_Exclui of
// these is disabled. NO_Update does not disable B_Altera, because AlteraRegistro opens the record
// in read-only mode under that flag.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!m_flags.NO_Insert);
    // Active() is tested first, so IsEmpty() is not asked of a closed table.
    const bool record = MainTable->Active() && !MainTable->IsEmpty();
    // A hidden button keeps its state.
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(record);
    if (!B_Print->isHidden())
        B_Print->setEnabled(record);
    if (!B_Exclui->isHidden())
        B_Exclui->setEnabled(record && !m_flags.NO_Delete);
    // The actions copy the buttons, so this part has to stay after the buttons are set. An action
    // whose button is hidden gets the state that button was left with.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// click() ignores a disabled button and otherwise runs everything connected to it, including what
// a derived screen added. The other menu handlers work the same way.
void TF_EntryGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click()
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click()
{
    B_Print->click();
}

void TF_EntryGrid5::Sair1Click()
{
    B_Sair->click();
}

// Clearing the focus makes the control being edited handle its loss of focus, as if the user had
// left it. A focused widget in another window is left alone.
void TF_EntryGrid5::B_LocalizaClick()
{
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == this)
        focus->clearFocus();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

bool TF_EntryGrid5::FormKeyPress(QKeyEvent* event)
{
    return zunda::handleEnterKey(this, event, zunda::MemoEnter::MovesOn);
}

// A key press arrives here after the focused control and its parents have ignored it. If
// FormKeyPress throws, consumed stays false and the key gets the normal handling below.
void TF_EntryGrid5::keyPressEvent(QKeyEvent* event)
{
    // Key preview is off: only keys that no control took reach here.
    bool consumed = false;
    zunda::runGuarded(this, [&] { consumed = FormKeyPress(event); });
    if (consumed) {
        event->accept();
        return;
    }
    // QDialog would reject the dialog on Esc, so the key is stopped before the base class sees it.
    if (event->key() == Qt::Key_Escape)
        return; // Esc is not a shortcut of this form
    QDialog::keyPressEvent(event);
}

void TF_EntryGrid5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Runs at the end of the constructor, when all buttons and actions exist, and again on each
// language change. A text set elsewhere on one of these controls is overwritten then.
void TF_EntryGrid5::retranslateUi()
{
    setWindowTitle(tr("EntryGrid5"));
    B_Novo->setText(tr("&Novo"));
    B_Novo->setToolTip(tr("Cria um novo registro"));
    B_Altera->setText(tr("&Altera"));
    B_Altera->setToolTip(tr("Altera o registro corrente"));
    B_Exclui->setText(tr("&Exclui"));
    B_Exclui->setToolTip(tr("Exclui o registro corrente"));
    B_Localiza->setText(tr("&Localiza"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Pesquisa_Principal->setText(tr("&Pesquisa"));
    B_Pesquisa_Principal->setToolTip(tr("Localiza um registro"));
    B_Filtro->setText(tr("&Filtro"));
    B_Filtro->setToolTip(tr("Filtra os dados"));
    B_Print->setText(tr("&Imprime"));
    B_Print->setToolTip(tr("Imprime relatório de conferência"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Altera1->setText(tr("&Altera"));
    Exclui1->setText(tr("&Exclui"));
    Filtro1->setText(tr("&Filtro"));
    Imprime1->setText(tr("&Imprime"));
    Sair1->setText(tr("&Sair"));
}
