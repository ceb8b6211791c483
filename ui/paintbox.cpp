/*
 * Draws into an image surface whose change callback marks it drawn and schedules a repaint, so
 * paintEvent() only has to copy the image.
 */
#include "ui/paintbox.h"

#include <QEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget *parent)
    : QWidget(parent)
    , m_surface(width(), height(), font(), palette().color(QPalette::Window))
{
    m_surface.setChangedCallback([this] {
        m_drawn = true;
        update();
    });
}

QtSurface &PaintBox::surface()
{
    // A resize alone keeps the old picture; the next call here refits the surface, and the box
    // then paints nothing until something is drawn again.
    if (m_surface.image().size() != size()) {
        m_surface.reset(width(), height(), palette().color(QPalette::Window));
        m_drawn = false;
    }
    return m_surface;
}

void PaintBox::paintEvent(QPaintEvent *)
{
    if (!m_drawn)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

void PaintBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_surface.setFont(font());
    QWidget::changeEvent(event);
}
