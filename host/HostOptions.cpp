/*
 * Turns the command line into option fields, and works out which database and library to use from
 * them, the environment and fixed defaults. parse() walks the arguments once, stores values as it
 * goes and stops at the first problem, so after an error text the fields can hold a mix of new
 * values and defaults. The resolve functions take an option's text and fall through to the next
 * source when one is empty; a variable that is set but empty counts as absent. zundaDataDir()
 * supplies the last fallback of resolveConninfo().
 */
#include "HostOptions.h"

#include <QDir>

#include <unistd.h>

QString HostOptions::usage()
{
    return QStringLiteral(
        "usage: zunda-host [--conninfo CONNINFO] [--language 1|2|3] [--company N] [--workstation NAME]\n"
        "                  [--modeless] [--screenshot FILE.png [--screenshot-day YYYY-MM-DD]]\n"
        "                  [--library PATH]\n"
        "Opens the pH entry of the plant database.\n"
        "  --conninfo     libpq connection string (default: ZUNDA_CONNINFO, the PG* variables, or the\n"
        "                 private demo cluster of the data folder)\n"
        "  --language     1 Portuguese (default), 2 Spanish, 3 English\n"
        "  --company      company of the session (default 1)\n"
        "  --workstation  name of this workstation (default: the computer name)\n"
        "  --modeless     open the list without waiting and without the clock check\n"
        "  --screenshot   headless: save the first screen shown to FILE.png and close it\n"
        "  --screenshot-day  with --screenshot: the slaughter day chosen in the list's date field before\n"
        "                 the picture, as the operator would (the list opens on today)\n"
        "  --library      path of libzunda_ph (default: next to zunda-host)\n");
}

QString HostOptions::parse(const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Takes the argument after the option. i is captured by reference, so the loop does not
        // see the value again: with "--company 3", i goes from 0 to 1 here and the loop continues
        // at 2. At the end of the list it returns false and leaves the target untouched.
        auto value = [&](QString* out) -> bool {
            if (i + 1 >= args.size())
                return false;
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return QStringLiteral("help");
        } else if (a == QLatin1String("--conninfo")) {
            if (!value(&conninfo))
                return QStringLiteral("--conninfo needs a value");
        } else if (a == QLatin1String("--language")) {
            if (!value(&v))
                return QStringLiteral("--language needs a value");
            bool ok = false;
            // toInt gives 0 and ok false for text such as "pt"; a refused number already stands in
            // the field when the error returns.
            language = v.toInt(&ok);
            if (!ok || language < 1 || language > 3)
                return QStringLiteral(
                           "--language must be 1 (Portuguese), 2 (Spanish) or 3 (English), not \"%1\"")
                    .arg(v);
        } else if (a == QLatin1String("--company")) {
            if (!value(&v))
                return QStringLiteral("--company needs a value");
            bool ok = false;
            company = v.toInt(&ok);
            if (!ok || company <= 0)
                return QStringLiteral("--company must be a positive company code, not \"%1\"").arg(v);
        } else if (a == QLatin1String("--workstation")) {
            // A name of blanks alone is refused, but an accepted one is stored as typed, outer
            // blanks included.
            if (!value(&workstation) || workstation.trimmed().isEmpty())
                return QStringLiteral("--workstation needs a name");
        } else if (a == QLatin1String("--modeless")) {
            modal = false;
        } else if (a == QLatin1String("--screenshot")) {
            if (!value(&screenshot))
                return QStringLiteral("--screenshot needs a file name");
        } else if (a == QLatin1String("--screenshot-day")) {
            if (!value(&v))
                return QStringLiteral("--screenshot-day needs a date (YYYY-MM-DD)");
            // An impossible date such as 2023-02-30 also comes back invalid and is refused.
            screenshotDay = QDate::fromString(v, Qt::ISODate);
            if (!screenshotDay.isValid())
                return QStringLiteral("--screenshot-day must be a date YYYY-MM-DD, not \"%1\"").arg(v);
        } else if (a == QLatin1String("--library")) {
            if (!value(&library))
                return QStringLiteral("--library needs a path");
        } else {
            return QStringLiteral("unknown option \"%1\"").arg(a);
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (screenshotDay.isValid() && screenshot.isEmpty())
        return QStringLiteral("--screenshot-day goes with --screenshot");
    return {};
}

QString zundaDataDir()
{
    const QString data = qEnvironmentVariable("ZUNDA_DATA");
    if (!data.isEmpty())
        return data;
    // The effective user decides, so a run through sudo takes the system folder.
    if (::geteuid() == 0)
        return QStringLiteral("/var/lib/zunda-ph");
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/zunda-ph");
}

QString resolveConninfo(const QString& option, QString* source)
{
    auto say = [source](const char* s) {
        if (source)
            *source = QString::fromLatin1(s);
    };
    if (!option.isEmpty()) {
        say("--conninfo");
        return option;
    }
    const QString env = qEnvironmentVariable("ZUNDA_CONNINFO");
    if (!env.isEmpty()) {
        say("ZUNDA_CONNINFO");
        return env;
    }
    // Only the presence of a target is tested; libpq reads the variables itself when the conninfo
    // is empty. PGUSER or PGPASSWORD alone name no target, so the private database still applies.
    for (const char* v : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGSERVICE"}) {
        if (!qEnvironmentVariable(v).isEmpty()) {
            say("the PG* environment variables");
            return {};
        }
    }
    say("the private database of the data folder");
    // Quoted: a data folder may hold spaces.
    QString dir = zundaDataDir() + QStringLiteral("/run");
    // Backslashes go first: in a folder a'b the quote then becomes \' and stays so. In the other
    // order the added backslash would be doubled and the quote would end the value early.
    dir.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QStringLiteral("host='%1' dbname=zunda").arg(dir);
}

QString resolveLibrary(const QString& option, const QString& applicationDir)
{
    if (!option.isEmpty())
        return option;
    const QString env = qEnvironmentVariable("ZUNDA_PH_LIBRARY");
    if (!env.isEmpty())
        return env;
    // The path is only composed here, without a check that the file exists.
    return QDir(applicationDir).filePath(QStringLiteral("libzunda_ph.so"));
}
