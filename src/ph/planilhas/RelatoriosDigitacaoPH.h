#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "reports/BandReport.h"
#include "reports/DataPipeline.h"

namespace zunda::db {
class Query;
}

// The pH sheets of the chamber history list: the pH map ("Mapa de Registro de pH em Meia Carcaça", the
// collection sheet or the filled sheet) and the pH check report of the PSO/PHS carcasses, with their
// count queries and before-print logic. Lives as long as the list it belongs to (the logo is loaded once
// per life of the list). Paints nothing itself: the reports generate documents.
class RelatoriosDigitacaoPH : public QObject
{
    Q_OBJECT
public:
    // What the reports read from the list and from the print dialog.
    struct Fontes
    {
        zunda::db::Query* Q_Relatorio = nullptr;
        zunda::db::Query* Q_RelatorioItem = nullptr;
        std::function<int()> preenchido;   // 0 = collection sheet, 1 = filled sheet
        std::function<double()> linha;     // id_linha_producao of the chosen line (0: none)
        std::function<double()> dataAbate; // slaughter date, days since 1899-12-30
        std::function<QString()> destino;  // destination typed in the print dialog
    };

    RelatoriosDigitacaoPH(const Fontes& fontes, QObject* parent);
    ~RelatoriosDigitacaoPH() override;

    // The reports' object of a list: created on first use as the list's child.
    static RelatoriosDigitacaoPH* doFormulario(QObject* lista, const Fontes& fontes);

    zunda::db::Query* Q_Total;
    zunda::db::Query* Q_TotalChecagem;
    zunda::db::Query* Q_Lotes;

    zunda::reports::BandReport& ppReport1() { return *m_report1; }
    zunda::reports::BandReport& ppReportChecagem() { return *m_checagem; }
    Fontes& fontes() { return m_fontes; }

    // The five parameters of the item and count queries, from the current chamber history.
    void setaParametros(zunda::db::Query& query);
    // Sets the five parameters of Q_RelatorioItem and opens it.
    void abreItens();

    // Report handlers.
    void ppReport1BeforePrint();
    void ppReportChecagemBeforePrint();
    void ppDetailBand1BeforePrint();
    void ppGroupHeaderBand2BeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppTitleBand1BeforePrint();
    void ppDetailBand6BeforePrint();

private:
    void montaMapa();
    void montaChecagem();
    void recarrega(zunda::db::Query& query);

    // What Q_RelatorioItem was last opened with (statement and parameters).
    QString chaveItens() const;

    Fontes m_fontes;
    QString m_itensAbertos;
    zunda::reports::QueryPipeline m_relatorio;
    zunda::reports::QueryPipeline m_itens;
    zunda::reports::QueryPipeline m_total;
    zunda::reports::QueryPipeline m_lotes;
    std::unique_ptr<zunda::reports::BandReport> m_report1;
    std::unique_ptr<zunda::reports::BandReport> m_checagem;
};
