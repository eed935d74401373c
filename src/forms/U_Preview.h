#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class TNumEdit;

namespace zunda {
class ReportViewer;
class SpeedButton;
} // namespace zunda

namespace zunda::reports {
class ReportDocument;
}

// The report viewer ("Visualização"): one page of a generated report at a time, page buttons, the page
// field with its keys, zoom, print and PDF export.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Binds the viewer to the document and shows it modally.
    int Execute(const zunda::reports::ReportDocument& document);
    // Binds without showing (tests and pictures).
    void setDocument(const zunda::reports::ReportDocument* document);

    bool Executed = false;

    zunda::ReportViewer* ppViewer1;
    QFrame* Panel1;
    QToolBar* ToolBar1;
    zunda::SpeedButton* B_Sair;
    zunda::SpeedButton* B_Imprime;
    zunda::SpeedButton* B_ExportarPDF;
    zunda::SpeedButton* SpeedButton3;
    zunda::SpeedButton* SpeedButton4;
    zunda::SpeedButton* SpeedButton5;
    zunda::SpeedButton* SpeedButton6;
    QLabel* Label1;
    TNumEdit* NumEdit1;
    QLabel* Label2;
    QComboBox* AdrockComboBox1;
    QFrame* Panel2;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* IrParaPagina1;
    QAction* Zoom1;
    QAction* Sair1;

    // Handlers.
    void FormShow();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_ExportarPDFClick();
    void B_SairClick();
    void ppViewer1StatusChange(const QString& text);
    void ppViewer1PageChange(int pageNo);
    void NumEdit1Enter();
    void NumEdit1Exit();
    // Keys typed in the page field; true when handled.
    bool NumEdit1KeyDown(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslateUi();

    const zunda::reports::ReportDocument* m_doc = nullptr;
};
