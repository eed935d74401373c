#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace zunda::reports {
class BandReport;
} // namespace zunda::reports

// The chamber at a glance on one A4 page for the quality file: a title, the chamber's lines
// (caption, value), the pH histogram as a picture, the moment of printing. Built on the band-report
// renderer, so the page paints on any painter and exports PDF without a window.
namespace RelatorioQualidadeCamara {

struct Conteudo
{
    QString titulo;                        // e.g. "Qualidade da Câmara"
    QString subtitulo;                     // company, line, chamber, slaughter date
    QList<QPair<QString, QString>> linhas; // caption, value
    QImage histograma;
};

std::unique_ptr<zunda::reports::BandReport> montar(const Conteudo& c);
// Writes the page as a PDF; false (and why) when it could not.
bool exportarPdf(const Conteudo& c, const QString& arquivo, QString* erro = nullptr);

} // namespace RelatorioQualidadeCamara
