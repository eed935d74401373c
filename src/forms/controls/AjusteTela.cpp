#include "forms/controls/AjusteTela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zunda {

void ajustarATela(QWidget* janela)
{
    if (!janela || !janela->isWindow())
        return;
    QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // The frame the window system draws (title bar and borders) is known once the window is shown; until
    // then a usual one is allowed for.
    const QRect quadro = janela->frameGeometry();
    const QRect interior = janela->geometry();
    QMargins moldura(interior.left() - quadro.left(), interior.top() - quadro.top(),
                     quadro.right() - interior.right(), quadro.bottom() - interior.bottom());
    if (moldura.isNull())
        moldura = QMargins(4, 30, 4, 4);
    const QSize livre(area.width() - moldura.left() - moldura.right(),
                      area.height() - moldura.top() - moldura.bottom());
    const QSize agora = janela->size();
    if (agora.width() <= livre.width() && agora.height() <= livre.height() &&
        area.contains(QRect(janela->pos(), agora.grownBy(moldura))))
        return;
    const QSize novo =
        agora.boundedTo(livre).expandedTo(janela->minimumSizeHint()).expandedTo(janela->minimumSize());
    if (novo != agora)
        janela->resize(novo);
    // Inside the area, as near to where it was as the area lets it be.
    const QSize total = novo.grownBy(moldura);
    const int x = qBound(area.left(), janela->pos().x(), qMax(area.left(), area.right() + 1 - total.width()));
    const int y = qBound(area.top(), janela->pos().y(), qMax(area.top(), area.bottom() + 1 - total.height()));
    janela->move(x, y);
}

} // namespace zunda
