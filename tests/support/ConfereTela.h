#pragma once

// Checks a window as the operator sees it: every caption shown whole in its control, and every control
// inside the screen. Used by the picture programs (their --check) and by the tests that run them.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionToolButton>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace confere {

// The caption as drawn: a single "&" marks the mnemonic and is not shown, "&&" shows one "&".
inline QString semMnemonico(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == u'&' && i + 1 < texto.size()) {
            r += texto.at(++i);
            continue;
        }
        r += texto.at(i);
    }
    return r;
}

// Width of the widest line of the caption in the control's font.
inline int larguraTexto(const QFontMetrics& fm, const QString& texto)
{
    int w = 0;
    for (const QString& linha : texto.split(u'\n'))
        w = qMax(w, fm.horizontalAdvance(linha));
    return w;
}

inline QString nome(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    const QWidget* janela = w->window();
    return (janela && janela != w ? janela->objectName() + u'/' : QString()) + n;
}

inline QString falta(const QWidget* w, const QString& texto, int precisa, int tem)
{
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(nome(w), texto).arg(precisa).arg(tem);
}

// Whether the widget and all its ancestors up to its window are shown.
inline bool visivel(const QWidget* w)
{
    return w->isVisibleTo(w->window()) && w->window()->isVisible();
}

// Captions that do not fit their controls, one line each: buttons, labels, check boxes and radio
// buttons, group box titles, and the column headers of grids. A word-wrapped label must hold its
// text in its height; a label's text must not run under another control of the same window.
inline QStringList legendasCortadas(QWidget* janela)
{
    QStringList r;
    QList<QWidget*> todos = janela->findChildren<QWidget*>();
    todos.prepend(janela);
    for (QWidget* w : todos) {
        if (!visivel(w) || w->width() <= 0)
            continue;
        QStyle* s = w->style();
        const QFontMetrics fm = w->fontMetrics();
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()))
                continue;
            const QString texto = semMnemonico(b->text());
            QStyleOptionToolButton opt;
            opt.initFrom(b);
            opt.subControls = QStyle::SC_ToolButton;
            if (b->popupMode() == QToolButton::MenuButtonPopup)
                opt.subControls |= QStyle::SC_ToolButtonMenu;
            opt.features = b->popupMode() == QToolButton::MenuButtonPopup
                               ? QStyleOptionToolButton::MenuButtonPopup
                               : QStyleOptionToolButton::None;
            const int fw = s->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
            int tem =
                s->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, b).width() - 2 * fw;
            if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
                tem -= b->iconSize().width() + 4;
            const int precisa = larguraTexto(fm, texto);
            if (precisa > tem)
                r << falta(b, texto, precisa, tem);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            const QString texto = semMnemonico(b->text());
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            QRect area;
            if (qobject_cast<QCheckBox*>(b))
                area = s->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
            else if (qobject_cast<QRadioButton*>(b))
                area = s->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
            else if (qobject_cast<QPushButton*>(b))
                area = s->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            else
                continue;
            int tem = area.width();
            if (!b->icon().isNull())
                tem -= b->iconSize().width() + 4;
            const int precisa = larguraTexto(fm, texto);
            if (precisa > tem)
                r << falta(b, texto, precisa, tem);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                continue;
            const QString texto = l->buddy() ? semMnemonico(l->text()) : l->text();
            QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                const QRect usado =
                    fm.boundingRect(area, int(l->alignment()) | Qt::TextWordWrap, texto.trimmed());
                if (usado.height() > area.height())
                    r << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                             .arg(nome(l), texto.trimmed())
                             .arg(usado.height())
                             .arg(area.height());
                area = usado;
            } else {
                const int precisa = larguraTexto(fm, texto.trimmed());
                if (precisa > area.width()) {
                    r << falta(l, texto.trimmed(), precisa, area.width());
                    continue;
                }
                area = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                           QSize(precisa, area.height()), area);
            }
            // Another control of the window over the text.
            const QRect texto0(l->mapTo(janela, area.topLeft()), area.size());
            for (QWidget* outro : l->parentWidget()
                                      ? l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)
                                      : QList<QWidget*>{}) {
                if (outro == l || !visivel(outro) || outro->isWindow())
                    continue;
                const QRect g(outro->mapTo(janela, QPoint(0, 0)), outro->size());
                if (g.intersects(texto0))
                    r << QStringLiteral("%1: \"%2\" runs under %3")
                             .arg(nome(l), texto.trimmed(), nome(outro));
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isCheckable())
                opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QString texto = semMnemonico(g->title());
            const int precisa = larguraTexto(fm, texto);
            const int tem = g->contentsRect().width() -
                            (g->isCheckable() ? s->pixelMetric(QStyle::PM_IndicatorWidth, &opt, g) + 6 : 0);
            if (precisa > tem)
                r << falta(g, texto, precisa, tem);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            const int margem = s->pixelMetric(QStyle::PM_HeaderMargin, &opt, h);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                const QString texto = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                if (texto.isEmpty())
                    continue;
                const QFontMetrics fh(h->font());
                const int precisa = larguraTexto(fh, texto);
                const int tem = h->sectionSize(i) - 2 * margem;
                if (precisa > tem)
                    r << QStringLiteral("%1 column %2: \"%3\" needs %4 px, has %5")
                             .arg(nome(h->parentWidget() ? h->parentWidget() : h))
                             .arg(i)
                             .arg(texto)
                             .arg(precisa)
                             .arg(tem);
            }
        }
    }
    return r;
}

// Controls of the window that lie outside the screen's available area, or outside the part of their
// scroll area that the operator can scroll to, one line each; a window larger than the area too.
inline QStringList foraDaTela(QWidget* janela)
{
    QStringList r;
    QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return {QStringLiteral("no screen")};
    const QRect area = tela->availableGeometry();
    const QRect moldura = janela->frameGeometry();
    if (!area.contains(moldura))
        r << QStringLiteral("%1: window %2x%3+%4+%5 outside the screen's %6x%7+%8+%9")
                 .arg(nome(janela))
                 .arg(moldura.width())
                 .arg(moldura.height())
                 .arg(moldura.x())
                 .arg(moldura.y())
                 .arg(area.width())
                 .arg(area.height())
                 .arg(area.x())
                 .arg(area.y());
    // Room for a task bar and a title bar: the window must be able to shrink to that.
    constexpr int kBarras = 70;
    const QSize minimo = janela->minimumSizeHint().expandedTo(janela->minimumSize());
    if (minimo.height() + kBarras > area.height() || minimo.width() > area.width())
        r << QStringLiteral("%1: needs at least %2x%3 px, the screen leaves %4x%5 under its bars")
                 .arg(nome(janela))
                 .arg(minimo.width())
                 .arg(minimo.height())
                 .arg(area.width())
                 .arg(area.height() - kBarras);
    // A tool bar too narrow for its buttons hides the last ones behind its extension arrow.
    for (QToolButton* ext : janela->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (visivel(ext))
            r << QStringLiteral("%1: buttons hidden behind the tool bar's extension")
                     .arg(nome(ext->parentWidget() ? ext->parentWidget() : ext));
    const QRect janelaNaTela(janela->mapToGlobal(QPoint(0, 0)), janela->size());
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!visivel(w) || w->isWindow() || w->width() <= 0 || w->height() <= 0)
            continue;
        // Inside a view that scrolls (a grid's cells, a scroll area's page) a control is reached by
        // scrolling: the view itself is checked.
        bool rolavel = false;
        for (QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
            if (p->inherits("QAbstractScrollArea") && w->parentWidget() != p)
                rolavel = true;
        if (rolavel)
            continue;
        const QRect g(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Its parent clips it: the part within the parent is what shows.
        QRect visto = g;
        for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
            visto &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (!area.contains(g) || !janelaNaTela.contains(g) || visto.width() < qMin(g.width(), 8) ||
            visto.height() < qMin(g.height(), 8))
            r << QStringLiteral("%1: %2x%3+%4+%5 not within the screen's %6x%7+%8+%9")
                     .arg(nome(w))
                     .arg(g.width())
                     .arg(g.height())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(area.width())
                     .arg(area.height())
                     .arg(area.x())
                     .arg(area.y());
    }
    return r;
}

} // namespace confere
