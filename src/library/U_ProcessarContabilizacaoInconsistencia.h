#pragma once

#include <QString>

#include "forms/C_Form5.h"

class QPainter;
class QPrinter;

namespace zunda {
class DataGrid;
class SpeedButton;
namespace db {
class Query;
class QueryTableModel;
} // namespace db
} // namespace zunda

// The list of accounting inconsistencies recorded by a failed on-line accounting run, with the A4
// report of the same rows. Shown by the error form, only when there are rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    zunda::db::Query* Q_Inconsistencia;
    zunda::db::QueryTableModel* DS_Inconsistencia;
    zunda::DataGrid* cxGrid1DBTableView1;
    zunda::SpeedButton* B_Imprime;

    QString sEmpresaContabil;
    QString sPeriodoContabil;
    // The report's header labels, filled before it prints.
    QString pplbEmpresa;
    QString pplbPeriodo;

    void FormCreate() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();
    // Prints the report "Relatorio" (A4, portrait) on the printer: header, one line per inconsistency
    // (the description wraps), footer with the issue time and the page number.
    void Relatorio(QPrinter& printer);

protected:
    void retranslateUi() override;
};
