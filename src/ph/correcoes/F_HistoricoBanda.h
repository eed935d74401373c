#pragma once

#include "forms/C_Form5.h"

#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QTableWidget;

namespace zunda::reports {
class ReportDocument;
} // namespace zunda::reports

// The history of one half carcass: every change the server recorded of its reading, weighing, reversal,
// write-off, anomalies and label copies (and of its carcass as a whole), newest first, with who made it,
// when, from which workstation and address, and the value before and after. Read from
// zunda_aud.v_alteracao_banda, so the login sees only its companies' entries. "&Imprimir" shows the list in
// the report viewer, from where it prints or goes to PDF.
class TF_HistoricoBanda : public TF_Single_Form5
{
    Q_OBJECT
public:
    // descricao names the half carcass in the title (lot/sequence/side of the screen).
    TF_HistoricoBanda(double idRegistroAbate, int banda, const QString& descricao, QWidget* parent = nullptr);
    ~TF_HistoricoBanda() override;

    // One entry as the dialog shows it.
    struct Linha
    {
        QString momento;
        QString usuario;
        QString estacao;
        QString endereco;
        QString campo; // readable name of the column
        QString anterior;
        QString novo;
        qint64 evento = 0; // entries of one transaction share it
    };

    QLabel* lblBanda;
    QTableWidget* grdHistorico;
    zunda::SpeedButton* btnImprimir;

    void FormShow() override;
    // Reads the side's entries again.
    void carregar();
    const QList<Linha>& linhas() const { return m_linhas; }
    // The list as a report, laid out (the rows read last).
    std::unique_ptr<zunda::reports::ReportDocument> gerarRelatorio() const;
    // Opens the report viewer on the list.
    void btnImprimirClick();
    // The report the viewer showed last (nullptr before one).
    const zunda::reports::ReportDocument* ultimoRelatorio() const { return m_documento.get(); }

    // The caption of a recorded column of a table, in the active language (the column's name when it has
    // none).
    static QString nomeCampo(const QString& tabela, const QString& campo, const QString& operacao);

protected:
    void retranslateUi() override;

private:
    void preencherGrade();
    QString titulo() const;

    double m_idRegistroAbate;
    int m_banda;
    QString m_descricao;
    struct Entrada
    {
        Linha linha;
        QString tabela;
        QString coluna;
        QString operacao;
    };
    QList<Entrada> m_entradas;
    QList<Linha> m_linhas;
    std::unique_ptr<zunda::reports::ReportDocument> m_documento;
};
