#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "db/Database.h"

namespace zunda {
class GridLocalizer;
class LanguageDispatcher;
} // namespace zunda

// The library's single non-visual container: the connection every query reaches through the alias
// "Data_Base", the language dispatcher and the grid localiser. One instance from start-up to LibExit.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    std::unique_ptr<zunda::db::Database> Database1;
    zunda::LanguageDispatcher* siLangDispatcher_Main;
    zunda::GridLocalizer* cxLocalizer;

    // The connection's parameters until the host's session parameters replace them: the values of the
    // plant's configuration, with the server, user and password left to the workstation's settings.
    static QStringList builtInParams();

    // The grid localisation file beside the host's executable.
    static QString gridLocalisationFile();

    void DataModuleCreate();
    // Runs on a connection that logged in by itself (never when the host's handle is adopted): the
    // operator's privileges, the session's national settings and the company.
    void Database1AfterConnect(zunda::db::Database& db);
};
