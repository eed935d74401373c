#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// What the user asked the host for on the command line, and where the database is.
struct HostOptions
{
    QString conninfo;    // --conninfo; empty: ZUNDA_CONNINFO, the PG* variables or the embedded default
    int language = 1;    // --language 1|2|3 (Portuguese, Spanish, English)
    int company = 1;     // --company N: DEFAULT COMPANY of the session
    QString workstation; // --workstation NAME
    bool modal = true;   // --modeless clears it
    QString screenshot;  // --screenshot FILE
    QDate screenshotDay; // --screenshot-day YYYY-MM-DD: the slaughter day the list shows in the picture
    QString library;     // --library PATH; default libzunda_ph next to the host (ZUNDA_PH_LIBRARY overrides)

    // Parses the arguments (without the program name). Returns an empty text when they are fine, else
    // what is wrong; "help" asks for the usage text.
    QString parse(const QStringList& args);
    static QString usage();
};

// The data folder of the embedded default: ZUNDA_DATA, else /var/lib/zunda-ph for root, else
// $XDG_DATA_HOME/zunda-ph or ~/.local/share/zunda-ph.
QString zundaDataDir();

// The conninfo to use: the option, else ZUNDA_CONNINFO, else "" when PGHOST/PGHOSTADDR/PGPORT/
// PGDATABASE/PGSERVICE say where to go (libpq reads them), else the private cluster of the data folder
// (socket in DATA/run, database zunda). source names where it came from.
QString resolveConninfo(const QString& option, QString* source = nullptr);

// The library to load: the option, else ZUNDA_PH_LIBRARY, else libzunda_ph next to the host.
QString resolveLibrary(const QString& option, const QString& applicationDir);
