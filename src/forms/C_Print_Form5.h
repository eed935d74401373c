#pragma once

#include <functional>
#include <memory>

#include "forms/C_Global_Form5.h"

class QKeyEvent;
class QPrinter;
class QPrintDialog;

namespace zunda {
class KeyPreview;
class SpeedButton;
} // namespace zunda

namespace zunda::reports {
class ReportDocument;
}

// Base of the report-option screens ("Relatorio"): preview and print buttons guarded against a second
// click while one runs, Enter as Tab, the printer set-up dialog and the report viewer.
class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // A preview or print handler is running.
    bool BotaoClicado = false;
    // The derived form's handlers of "&Visualiza" and "&Imprime" (sender = the button).
    std::function<void(QObject* sender)> EventoVisualizaFilho;
    std::function<void(QObject* sender)> EventoImprimeFilho;

    zunda::SpeedButton* B_Visualiza;
    zunda::SpeedButton* B_Imprime;
    zunda::SpeedButton* B_Exportar;
    zunda::SpeedButton* B_Envia;
    zunda::SpeedButton* B_Sair;

    // Shows or hides a tool bar button (B_Exportar, B_Envia).
    void setBotaoVisivel(QWidget* button, bool visible);

    // The printer the set-up dialog configures and printing uses.
    QPrinter& printer();

    // Shows a generated report in the viewer, modally; the viewer is released afterwards, also on error.
    void Preview(QObject* sender, const zunda::reports::ReportDocument& report);

    // Handlers.
    void B_ConfiguraClick();
    void ToolButton6Click();
    virtual void B_SairClick();
    virtual bool FormKeyPress(QKeyEvent* event);

protected:
    void retranslateUi() override;

private:
    // The double-click guard around a derived handler.
    void botaoClick(QObject* sender, const std::function<void(QObject*)>& handler);

    std::unique_ptr<QPrinter> m_printer;
    zunda::KeyPreview* m_preview;
};
