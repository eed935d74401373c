/*
 * Runs one record of a caller's query through a modal form. An entry method stores the query in
 * MainTable, for a new or changed record puts it in insert or edit state, and then blocks in
 * exec() until the form closes. Saving and deleting happen in one transaction, with OnCommit
 * called inside it, and closing passes through reject() and FormClose(), which decide whether to
 * ask about unsaved changes. Read-only mode is shared state: AlteraRegistro sets SaveObjectsNow,
 * FormActivate locks the controls and records them in SavedObjects, and NovoRegistro puts the
 * recorded states back.
 */
#include "forms/C_DetailGrid5.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "forms/C_Global_Form5.h"
#include "forms/ExceptionGuard.h"
#include "forms/MessageBoxTexts.h"
#include "forms/controls/AjusteTela.h"
#include "forms/controls/DBControls.h"
#include "forms/controls/DataGrid.h"
#include "forms/controls/KeyConventions.h"
#include "forms/controls/SpeedButton.h"
#include "library/U_ZUNDA.h"

using zunda::guarded;
using zunda::db::DataSetState;

// The widgets and actions must exist before the connections and before retranslateUi(), which
// writes to nearly all of them. Since this is a constructor, the retranslateUi() call reaches this
// class's version even when a derived screen overrides it.
TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto strip = zunda::ToolBarStrip::create(this, layout, 37, 26);
    ToolBar1 = strip.ToolBar1;
    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(5);
    ToolBar1->addWidget(Template_Separator1);
    B_Novo = new zunda::SpeedButton(QStringLiteral("B_Novo"), ToolBar1, 65, 26);
    B_Novo->setGlyph(style()->standardIcon(QStyle::SP_FileIcon));
    ToolBar1->addWidget(B_Novo);
    B_Grava = new zunda::SpeedButton(QStringLiteral("B_Grava"), ToolBar1, 65, 26);
    B_Grava->setGlyph(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolBar1->addWidget(B_Grava);
    auto* sep2 = new QFrame(ToolBar1);
    sep2->setObjectName(QStringLiteral("Template_Separator2"));
    sep2->setFrameShape(QFrame::VLine);
    sep2->setFrameShadow(QFrame::Sunken);
    sep2->setFixedSize(8, 26);
    Template_Separator2 = sep2;
    ToolBar1->addWidget(sep2);
    B_Sair = new zunda::SpeedButton(QStringLiteral("B_Sair"), ToolBar1, 65, 26);
    B_Sair->setGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addWidget(B_Sair);

    // An action that sits only in a popup menu does not react to its shortcut on the form. Adding
    // it to the form as well makes the key work while the menu is closed; formShortcut chooses
    // this per action.
    auto item = [this](QMenu* menu, const char* name, const QKeySequence& key, bool formShortcut) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        menu->addAction(a);
        if (formShortcut)
            addAction(a);
        return a;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = item(PopupMenu1, "Novo1", QKeySequence(Qt::Key_Insert), true);
    Grava1 = item(PopupMenu1, "Grava1", QKeySequence(Qt::CTRL | Qt::Key_S), true);
    Sair1 = item(PopupMenu1, "Sair1", QKeySequence(Qt::Key_Escape), true);
    // Menu of the detail grids of derived screens; its shortcuts act only where a screen attaches it.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = item(PopupMenu2, "Adiciona1", QKeySequence(Qt::Key_Insert), false);
    Modifica1 = item(PopupMenu2, "Modifica1", QKeySequence(Qt::Key_Return), false);
    Exclui1 = item(PopupMenu2, "Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(B_Novo, &QToolButton::clicked, this, guarded(this, [this] { B_NovoClick(); }));
    connect(B_Grava, &QToolButton::clicked, this, guarded(this, [this] { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guarded(this, [this] { B_SairClick(); }));
    // The actions click the buttons instead of calling the handlers, because click() does nothing
    // on a disabled button. Disabling B_Grava therefore also stops Ctrl+S, and whatever else is
    // connected to the button runs for the key too.
    connect(Novo1, &QAction::triggered, this, guarded(this, [this] { B_Novo->click(); }));
    connect(Grava1, &QAction::triggered, this, guarded(this, [this] { B_Grava->click(); }));
    connect(Sair1, &QAction::triggered, this, guarded(this, [this] { B_Sair->click(); }));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    layout->addWidget(m_client, 1);
    resize(525, 347);

    m_preview = new zunda::KeyPreview(this, [this](QWidget*, QKeyEvent* e) { return FormKeyPress(e); });

    // FormCreate: nothing runs inside the save transaction by default.
    OnCommit = [](bool) {};
    OnShow = [this](QObject* sender) { FormShow(sender); };
    // Entry 0 is reserved for the show handler. SavedObjectsCount stays 0 until FormActivate locks
    // something, so this entry is not yet treated as saved.
    SavedObjects.resize(1);
    retranslateUi();
}

void TF_DetailGrid5::retranslateUi()
{
    setWindowTitle(tr("DetailGrid5"));
    B_Novo->setText(tr("&Novo"));
    B_Novo->setToolTip(tr("Gravar e inserir um registro"));
    B_Grava->setText(tr("&Grava"));
    B_Grava->setToolTip(tr("Gravar e fechar a tela"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Grava1->setText(tr("&Grava"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
}

// Every activation of the window calls FormActivate, which returns at once unless AlteraRegistro
// has requested the lock.
void TF_DetailGrid5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        zunda::runGuarded(this, [this] { FormActivate(); });
    QDialog::changeEvent(event);
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window, and must not run the show handler again. OnShow runs before FormActivate, because the
// lock moves the handler into SavedObjects and empties OnShow.
void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!FirstTabField)
        FirstTabField = focusWidget(); // the form's active control at creation
    if (OnShow)
        zunda::runGuarded(this, [this] { OnShow(this); });
    // Read-only mode is applied by the activation that follows; apply it here as well in case the
    // window system does not activate the form at once.
    if (SaveObjectsNow)
        zunda::runGuarded(this, [this] { FormActivate(); });
    // With what the form showed on opening laid out: the whole form on the screen.
    zunda::ajustarATela(this);
}

// FirstTabField may be null or unable to take the focus, for example when it is disabled; the
// focus then stays where it is.
void TF_DetailGrid5::FormShow(QObject*)
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::readFlags()
{
    m_flags = zunda::readPermissionFlags(this);
}

bool TF_DetailGrid5::editing() const
{
    return MainTable &&
           (MainTable->State() == DataSetState::Edit || MainTable->State() == DataSetState::Insert);
}

// The form can close with the record still in edit or insert state: under NO_Update, FormClose
// returns true before it looks at the record. Cancelling here keeps the caller's query from being
// left in that state.
int TF_DetailGrid5::runModal()
{
    const int result = exec();
    if (editing())
        MainTable->Cancel();
    return result;
}

// Undoes the lock of an earlier read-only opening before it inserts, so that a new record is
// entered with the recorded states. With SavedObjectsCount at 0 the loop does nothing.
int TF_DetailGrid5::NovoRegistro(zunda::db::Query& MTable)
{
    MainTable = &MTable;
    readFlags();
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[i];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (!s.SavedObject)
            continue;
        // The casts rely on SavedClass, which FormActivate sets from the object's exact class. The
        // pointers are plain, so a recorded control must still exist when the form is used for the
        // next new record.
        if (s.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<zunda::SpeedButton*>(s.SavedObject)->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("TMenuItem"))
            static_cast<QAction*>(s.SavedObject)->setEnabled(s.Enabled);
        else if (s.SavedClass == QLatin1String("TDBGrid"))
            static_cast<zunda::DataGrid*>(s.SavedObject)->setReadOnly(s.ReadOnly);
    }
    // A count of 0 marks the saved states as used up; otherwise AlteraRegistro could take an old
    // show handler from entry 0.
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    Novo();
    return runModal();
}

int TF_DetailGrid5::AlteraRegistro(zunda::db::Query& MTable)
{
    MainTable = &MTable;
    readFlags();
    // A read-only opening leaves OnShow empty and its handler in entry 0. It is put back here so
    // that this opening runs it too; if the lock applies again, FormActivate moves it away again.
    if (!OnShow && SavedObjectsCount > 0)
        OnShow = SavedObjects[0].OnShow;
    // Must be set before exec(), because the show and activation events inside exec() consume it.
    // The record enters edit state even in read-only mode, and runModal cancels that edit
    // afterwards.
    SaveObjectsNow = m_flags.NO_Update;
    Altera();
    return runModal();
}

// Called from both showEvent and changeEvent, in whichever order the window system causes. The
// first call locks and the later ones find the flag cleared.
void TF_DetailGrid5::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    // Cleared before the walk: a second pass would record the already disabled controls as their
    // normal state, and NovoRegistro would then restore them as disabled.
    SaveObjectsNow = false;
    SavedObjects.assign(1, TSavedObject());
    SavedObjects[0].OnShow = OnShow;
    OnShow = nullptr;
    SavedObjectsCount = 1;
    QList<QMenu*> menus = findChildren<QMenu*>();
    // Each QMenu owns an action that stands for the menu itself. Such actions are left out, so
    // only the entries are disabled and not the menu.
    auto isMenuOwnAction = [&](QAction* a) {
        return std::any_of(menus.cbegin(), menus.cend(), [a](QMenu* m) { return m->menuAction() == a; });
    };
    const QList<QObject*> all = findChildren<QObject*>();
    for (QObject* o : all) {
        TSavedObject s;
        s.SavedObject = o;
        // The comparison is with the exact class, so objects of derived classes are not locked,
        // nor are the QWidgetAction wrappers that the toolbar creates for its buttons. B_Sair and
        // Sair1 are exempt so that the operator can still leave.
        if (o->metaObject() == &zunda::SpeedButton::staticMetaObject && o != B_Sair) {
            auto* b = static_cast<zunda::SpeedButton*>(o);
            s.SavedClass = QStringLiteral("TSpeedButton");
            s.Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (o->metaObject() == &QAction::staticMetaObject && o != Sair1 &&
                   !isMenuOwnAction(static_cast<QAction*>(o))) {
            auto* a = static_cast<QAction*>(o);
            s.SavedClass = QStringLiteral("TMenuItem");
            s.Enabled = a->isEnabled();
            a->setEnabled(false);
        } else if (o->metaObject() == &zunda::DataGrid::staticMetaObject) {
            auto* g = static_cast<zunda::DataGrid*>(o);
            s.SavedClass = QStringLiteral("TDBGrid");
            s.ReadOnly = g->isReadOnly();
            g->setReadOnly(true);
        } else {
            continue;
        }
        // Entry 0 is already counted, so three locked controls end with SavedObjectsCount at 4, in
        // entries 1 to 3.
        SavedObjects.push_back(s);
        ++SavedObjectsCount;
    }
}

// Shows the record without inserting or editing it. Save and new are disabled only while exec()
// runs, then get back the states they had before, also when an exception passes through. The
// permission flags are not read again here.
int TF_DetailGrid5::ConsultaRegistro(zunda::db::Query& MTable)
{
    MainTable = &MTable;
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    int result = QDialog::Rejected;
    try {
        result = exec();
    } catch (...) {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
        throw;
    }
    B_Grava->setEnabled(grava);
    B_Novo->setEnabled(novo);
    Grava1->setEnabled(grava1);
    Novo1->setEnabled(novo1);
    return result;
}

// When Pergunta is false no question is asked and Retorno is an input: the caller must pass 6, or
// nothing is deleted. When it is true, Yes stores 6 and No stores 7.
void TF_DetailGrid5::ExcluiRegistro(zunda::db::Query& MTable, bool Pergunta, int& Retorno)
{
    if (Pergunta)
        Retorno = QMessageBox::question(this, zunda::tituloConfirmacao(), IDS_0(),
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                      ? 6
                      : 7;
    if (Retorno != 6)
        return;
    MainTable = &MTable;
    zunda::db::TransactionGuard transacao(MainTable->database());
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        // Runs inside the transaction, after the deletion was applied, so an exception from the
        // handler rolls back the deletion as well.
        if (OnCommit)
            OnCommit(true);
        transacao.commit();
    } catch (...) {
        // The database is rolled back first, then the local change is dropped, and the exception
        // goes on to the caller.
        transacao.rollback();
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

// Acts only from Browse, so a record being inserted stays an insert. Grava relies on this after a
// failure, when the state may be any of the three.
void TF_DetailGrid5::Altera()
{
    if (MainTable->State() == DataSetState::Browse)
        MainTable->Edit();
}

// ApplyUpdates runs even when no record is being edited, since rows posted earlier may still be
// pending. CommitUpdates comes after the database commit, so a failed commit never reaches it.
void TF_DetailGrid5::Grava()
{
    zunda::db::TransactionGuard transacao(MainTable->database());
    try {
        if (editing())
            MainTable->Post();
        MainTable->ApplyUpdates();
        if (OnCommit)
            OnCommit(false);
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        // If Post succeeded but a later step failed, the table is back in Browse; this reopens the
        // record so that the operator can correct it and save again.
        Altera();
        throw;
    }
    MainTable->CommitUpdates();
}

// The open edit is ended first, then the changes already posted to the cache are dropped.
void TF_DetailGrid5::Cancela()
{
    if (editing())
        MainTable->Cancel();
    MainTable->CancelUpdates();
}

// A shortcut does not move the focus, so the control being typed in has not yet handed its text to
// the record. Save and close call this first to make that happen.
void TF_DetailGrid5::ExecutaOnExit()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        focus = focusWidget();
    if (!focus)
        return;
    // A data-aware control (or the editor inside one) runs its exit handler here, exactly once.
    zunda::DataAware* aware = nullptr;
    // The focus may be on an inner editor, so the search climbs the parents until it finds a
    // data-aware control or reaches the form.
    for (QWidget* w = focus; w && w != this && !aware; w = w->parentWidget())
        aware = dynamic_cast<zunda::DataAware*>(w);
    std::function<void(QObject*)> handler;
    if (aware)
        handler = std::exchange(aware->OnExit, nullptr);
    auto restore = [&] {
        if (aware)
            aware->OnExit = handler;
        if (focus->isEnabled() && focus->isVisible() && focus->focusPolicy() != Qt::NoFocus)
            focus->setFocus(Qt::OtherFocusReason);
    };
    try {
        focus->clearFocus();
        if (aware)
            aware->updateRecord(); // also when the window is not active and no focus event came
        if (handler)
            handler(dynamic_cast<QObject*>(aware));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Decides between closing silently, saving, discarding and staying open. The order matters:
// pending text is stored first, then the record is compared, and only then is an unchanged edit
// cancelled.
bool TF_DetailGrid5::FormClose()
{
    if (!MainTable || m_flags.NO_Update)
        return true;
    if (editing())
        ExecutaOnExit();
    // A record is changed when a field's new value differs from its old one as text, not when a control
    // merely assigned it. An unchanged record leaves its edit here, so that answering Yes to a question
    // about other pending rows never writes it.
    const bool recordChanged = zunda::RegistroAlterado(MainTable);
    // Kept because the Cancel below loses it, and the answer Cancel needs it to bring the record
    // back to the same state.
    const DataSetState leftState = MainTable->State();
    if (editing() && !recordChanged)
        MainTable->Cancel();
    // Covers rows posted to the cache but not applied. Example: an unchanged record in Edit with
    // one other row pending gives recordChanged false and pending true, so the question is asked;
    // answering Cancel calls Altera() to resume the edit.
    const bool pending = MainTable->CachedUpdates() && MainTable->UpdatesPending();
    if (!pending && !recordChanged)
        return true;
    const auto answer = QMessageBox::question(this, zunda::tituloConfirmacao(), IDS_1(),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        Grava(); // a failure keeps the form open and reaches the error handler
    else if (answer == QMessageBox::No)
        Cancela();
    else {
        // The form stays open on the record as it was.
        if (!recordChanged && leftState == DataSetState::Edit)
            Altera();
        else if (!recordChanged && leftState == DataSetState::Insert)
            Novo();
        return false;
    }
    return true;
}

// close(), and so both B_Sair and the window's close button, ends up here through QDialog. If
// FormClose throws, allow stays false and the form remains open. A save also closes this way, so
// the modal result is Rejected then too and does not tell whether anything was saved.
void TF_DetailGrid5::reject()
{
    bool allow = false;
    zunda::runGuarded(this, [&] { allow = FormClose(); });
    if (allow)
        QDialog::reject();
}

bool TF_DetailGrid5::FormKeyPress(QKeyEvent* event)
{
    return zunda::handleEnterKey(this, event, zunda::MemoEnter::NewLine);
}

// If the save throws, neither the insert nor the show handler runs. The handler receives B_Novo as
// sender instead of the form, which lets it tell a following record from a first show.
void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

// Saving comes before close(), which still passes through FormClose and would otherwise ask about
// the changes.
void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}
