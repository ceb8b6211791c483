/*
 * Draws the module and turns the left button's press, move and release into clicks and drags. A
 * press on a cell stores its place in m_pressed; moving to another place sets m_reached and
 * reports the cells between the two; the release clears both and reports either the finished drag
 * or a click. Places are worked out from the widget's present size whenever they are needed, so a
 * resize needs no handling of its own.
 */
#include "ui/modulegridview.h"

#include <QMouseEvent>
#include <QPainter>

ModuleGridView::ModuleGridView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Qt then leaves the background unpainted, so paintEvent() has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ModuleGridView::setDrawing(ModuleDrawing drawing)
{
    m_drawing = std::move(drawing);
    update();
}

void ModuleGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintModule(painter, m_drawing, rect());
    if (m_pressed && m_reached) {
        // The rectangle a drag lays its shade over.
        const ModuleGeometry g = geometry();
        const QRectF from = g.tileRect(*m_pressed), to = g.tileRect(*m_reached);
        painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(from.united(to));
    }
}

std::optional<int> ModuleGridView::cellUnder(QPointF point) const
{
    const std::optional<CellPlace> place = geometry().placeAt(point);
    return place ? cellAt(m_drawing.arrangement, *place, m_drawing.cells) : std::nullopt;
}

void ModuleGridView::mousePressEvent(QMouseEvent *event)
{
    m_reached.reset();
    m_pressed.reset();
    if (event->button() != Qt::LeftButton || !cellUnder(event->position()))
        return QWidget::mousePressEvent(event);
    m_pressed = geometry().placeAt(event->position());
    event->accept();
}

void ModuleGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const std::optional<CellPlace> place = geometry().placeAt(event->position(), true);
    // m_reached stays unset until the pointer leaves the pressed place; a later return to it still
    // ends as a drag, not a click.
    if (!place || place == (m_reached ? m_reached : m_pressed))
        return;
    m_reached = place;
    update();
    emit cellsDragged(cellsBetween(m_drawing.arrangement, *m_pressed, *m_reached, m_drawing.cells), false);
}

void ModuleGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the signals go out, so a slot that sets a new drawing finds no drag under
    // way.
    const CellPlace pressed = *m_pressed;
    const std::optional<CellPlace> reached = m_reached;
    m_pressed.reset();
    m_reached.reset();
    update();
    if (reached) {
        emit cellsDragged(cellsBetween(m_drawing.arrangement, pressed, *reached, m_drawing.cells), true);
        return;
    }
    if (const std::optional<int> cell = cellAt(m_drawing.arrangement, pressed, m_drawing.cells))
        if (geometry().placeAt(event->position()) == pressed)
            emit cellClicked(*cell);
}
