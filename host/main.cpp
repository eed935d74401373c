// zunda-host: the program an operator starts. Connects to the plant database, leaves the session rows
// for the library, loads libzunda_ph and calls DBSync, Ex_F_DigitacaoPH and LibExit in that order.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>

#include "HostOptions.h"
#include "HostSession.h"
#include "LoginDialog.h"

namespace {

using DBSyncFn = void (*)(intptr_t, intptr_t, intptr_t);
using ExDigitacaoFn = void (*)(intptr_t, intptr_t);
using LibExitFn = void (*)();

int fail(const QString& message)
{
    std::fprintf(stderr, "zunda-host: %s\n", qPrintable(message));
    return 1;
}

// The first date field the screen shows (the list's slaughter day).
QDateEdit* dateField(QWidget* screen)
{
    for (QDateEdit* d : screen->findChildren<QDateEdit*>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// The list's date field set to day, as the operator chooses a slaughter day (the list locates its
// chamber histories again on the change); false when the screen has no date field.
bool chooseDay(QWidget* screen, const QDate& day)
{
    QDateEdit* field = dateField(screen);
    if (!field)
        return false;
    field->setDate(day);
    return true;
}

// Rows of the first visible grid of the screen (-1: none).
int gridRows(QWidget* screen)
{
    for (QTableView* v : screen->findChildren<QTableView*>())
        if (v->isVisible() && v->model())
            return v->model()->rowCount();
    return -1;
}

// Headless runs: once the first screen of the library is up and painted (on the slaughter day asked
// for, when one was), save it and close it.
void armScreenshot(const QString& file, const QDate& day, bool* taken, QString* error)
{
    auto* timer = new QTimer(qApp);
    auto* seenSince = new qint64(-1);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->isWindow() && !t->inherits("QMenu")) {
                    w = t;
                    break;
                }
        }
        if (!w) {
            *seenSince = -1;
            return;
        }
        // Give the screen a few rounds of painting (and its queries) before the picture.
        if (*seenSince < 0) {
            *seenSince = 0;
            if (day.isValid() && !chooseDay(w, day)) {
                timer->stop();
                *error = QStringLiteral("the screen %1 has no date field to choose %2 in")
                             .arg(w->objectName(), day.toString(Qt::ISODate));
                w->close();
                delete seenSince;
                timer->deleteLater();
            }
            return;
        }
        // The screen's own opening may set its date afterwards (it opens on today): choose the day again
        // until it stays, and count the rounds from then.
        if (day.isValid()) {
            QDateEdit* field = dateField(w);
            if (field && field->date() != day) {
                field->setDate(day);
                *seenSince = 0;
                return;
            }
        }
        if (++*seenSince < 10)
            return;
        timer->stop();
        const QPixmap shot = w->grab();
        if (shot.save(file, "PNG"))
            *taken = true;
        else
            *error = QStringLiteral("cannot write the screenshot %1").arg(file);
        std::fprintf(stderr, "zunda-host: screenshot of \"%s\" (%s) saved to %s\n",
                     qPrintable(w->windowTitle()), qPrintable(w->objectName()), qPrintable(file));
        if (day.isValid())
            if (QDateEdit* field = dateField(w))
                std::fprintf(stderr, "zunda-host: the picture shows %s with %d rows\n",
                             qPrintable(field->date().toString(Qt::ISODate)), gridRows(w));
        w->close();
        delete seenSince;
        timer->deleteLater();
    });
    timer->start(50);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    HostOptions opt;
    const QString problem = opt.parse(args);
    if (problem == QLatin1String("help")) {
        std::fputs(qPrintable(HostOptions::usage()), stdout);
        return 0;
    }
    if (!problem.isEmpty())
        return fail(problem + QLatin1Char('\n') + HostOptions::usage());

    // No display and a picture asked for: draw off screen.
    if (!opt.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library names the workstation from ClientName (the remote client's name) when it is usable.
    if (!opt.workstation.isEmpty()) {
        if (opt.workstation.trimmed().size() <= 3)
            std::fprintf(stderr, "zunda-host: a workstation name of 3 characters or less is not used; the "
                                 "computer name applies\n");
        qputenv("ClientName", opt.workstation.toUtf8());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zunda-host"));

    QString source;
    const QString conninfo = resolveConninfo(opt.conninfo, &source);
    HostSession session;
    QString error;
    if (!session.connect(conninfo, LoginDialog::ask, &error))
        return fail(QStringLiteral("cannot connect to the database (from %1): %2").arg(source, error));
    if (!session.writeSessionRows(opt.language, opt.company, &error))
        return fail(error);

    const QString path = resolveLibrary(opt.library, QCoreApplication::applicationDirPath());
    if (!QFileInfo::exists(path))
        return fail(
            QStringLiteral("the pH library is not at %1 (use --library or ZUNDA_PH_LIBRARY)").arg(path));
    QLibrary library(path);
    if (!library.load())
        return fail(QStringLiteral("cannot load %1: %2").arg(path, library.errorString()));
    auto dbSync = reinterpret_cast<DBSyncFn>(library.resolve("DBSync"));
    auto exDigitacao = reinterpret_cast<ExDigitacaoFn>(library.resolve("Ex_F_DigitacaoPH"));
    auto libExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    if (!dbSync || !exDigitacao || !libExit)
        return fail(QStringLiteral("%1 lacks an entry point (DBSync, Ex_F_DigitacaoPH, LibExit)").arg(path));

    bool taken = false;
    QString shotError;
    if (!opt.screenshot.isEmpty())
        armScreenshot(opt.screenshot, opt.screenshotDay, &taken, &shotError);

    dbSync(0, reinterpret_cast<intptr_t>(session.handle()), 0);
    // The library showed its own failure; the screen would refuse to open on it, so stop here.
    if (QString why; !session.librarySynchronised(&why)) {
        libExit();
        library.unload();
        return fail(QStringLiteral("DBSync failed (%1): the pH list is not opened").arg(why));
    }
    exDigitacao(0, opt.modal ? 1 : 0);
    if (!opt.modal) {
        // The modeless list runs in our loop until its window closes.
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            anyVisible = anyVisible || w->isVisible();
        if (anyVisible)
            app.exec();
    }
    libExit();
    library.unload();

    if (!opt.screenshot.isEmpty() && !taken)
        return fail(shotError.isEmpty() ? QStringLiteral("no screen was shown, no screenshot taken")
                                        : shotError);
    return 0;
}
