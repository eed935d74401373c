#include "library/U_Datamodule_Library.h"
#include "library/U_ZUNDA.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "library/GridLocalizer.h"
#include "library/LanguageDispatcher.h"

using zunda::db::Query;

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new zunda::LanguageDispatcher(QStringLiteral("siLangDispatcher_Main"), this);
    cxLocalizer = new zunda::GridLocalizer(QStringLiteral("cxLocalizer"), this);
    // The grid's own texts from the file win over the language files: reinstall it after every switch.
    connect(siLangDispatcher_Main, &zunda::LanguageDispatcher::languageChanged, cxLocalizer, [this] {
        if (cxLocalizer->Active()) {
            cxLocalizer->SetActive(false);
            cxLocalizer->SetActive(true);
        }
    });

    Database1 = std::make_unique<zunda::db::Database>(QStringLiteral("Data_Base"));
    Database1->SetParams(builtInParams());
    Database1->AfterConnect = [this](zunda::db::Database& db) { Database1AfterConnect(db); };

    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The host's handle stays open: the library only borrowed it.
    Database1->Detach();
}

QStringList TDataModule_Library::builtInParams()
{
    // SERVER NAME, USER NAME and PASSWORD are settings of the workstation (the environment of the
    // process; libpq's PGHOST/PGUSER/PGPASSWORD or the host's own login apply otherwise): nothing secret
    // is built in.
    return {
        QStringLiteral("SERVER NAME=") + qEnvironmentVariable("ZUNDA_SERVER_NAME"),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + qEnvironmentVariable("ZUNDA_USER_NAME"),
        QStringLiteral("PASSWORD="),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::gridLocalisationFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    const QString file = gridLocalisationFile();
    if (!QFileInfo::exists(file))
        return; // the grid keeps its built-in texts
    if (!cxLocalizer->LoadFromFile(file))
        return;
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(zunda::db::Database& db)
{
    bool ok = false;
    double empresa = db.ParamValue(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok)
        empresa = 1;

    // The operator's privileges come from the role zunda_user. PostgreSQL roles have no password, and
    // SET ROLE would make the role the current user (statements compare USER with the operator's
    // name): a login that inherits the role has its privileges already, so this only checks that.
    Query q;
    q.SetDatabase(&db);
    q.SQL().Add(QStringLiteral("SELECT pg_has_role(current_user, 'zunda_user', 'USAGE') AS tem_papel, "
                               "current_user AS usuario"));
    q.Open();
    if (!q.FieldByName(QStringLiteral("tem_papel")).AsBoolean())
        throw zunda::db::DatabaseError(QStringLiteral("O usuário %1 não tem o papel zunda_user.")
                                           .arg(q.FieldByName(QStringLiteral("usuario")).AsString()),
                                       QStringLiteral("42501"));
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("CALL zunda.set_nls_parameters()"));
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("CALL pkg_zunda.set_empresa(:empresa)"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.ExecSQL();
    // The server's trail of changes names the workstation the session reports.
    zunda::InformaEstacao(db);
}
