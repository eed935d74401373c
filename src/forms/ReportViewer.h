#pragma once

#include <QAbstractScrollArea>

namespace zunda::reports {
class ReportDocument;
}

namespace zunda {

// One page of a generated report at a time, painted on demand from the document's items at the chosen
// zoom, with scroll bars when the page is larger than the view. Keeps no page images.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);

    void setDocument(const reports::ReportDocument* document);
    const reports::ReportDocument* document() const { return m_doc; }

    int pageCount() const;
    // Absolute page number, from 1 (0 without a document).
    int absolutePageNo() const { return m_doc ? m_page + 1 : 0; }

    ZoomSetting zoomSetting() const { return m_setting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const;
    void setZoomPercentage(int percent);

    // Grey space around the page (pixels).
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Page number from 1; out-of-range numbers go to the first or last page.
    void gotoPage(int pageNo);

    // Scrolling inside the page: steps of the vertical scroll bar's single step.
    bool atTop() const;
    bool atBottom() const;
    void scrollSteps(int vertical, int horizontal = 0);
    void scrollToTop();
    void scrollToBottom();
    // Page Up / Page Down of the viewer: scroll by steps, or at the edge of the page turn to the previous
    // page shown at its bottom / the next page shown at its top.
    void pageUp(int steps = 10);
    void pageDown(int steps = 10);

    QString statusText() const;

signals:
    void pageChanged(int absolutePageNo);
    void statusChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double scale() const; // pixels per millimetre
    QSize pagePixels() const;
    void updateScrollBars();
    void setPage(int index);

    const reports::ReportDocument* m_doc = nullptr;
    int m_page = 0;
    ZoomSetting m_setting = ZoomSetting::PageWidth;
    int m_percent = 100;
    int m_deadSpace = 30;
};

} // namespace zunda
