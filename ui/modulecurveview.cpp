/*
 * Turns a click into a voltage and the left and right arrow keys into steps, while plot::PlotView
 * still gets the mouse events and the other keys.
 */
#include "ui/modulecurveview.h"

#include "plot/ivplot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

ModuleCurveView::ModuleCurveView(QWidget *parent)
    : plot::PlotView(parent)
{
    // Lets a click or Tab give the view the focus, without which the arrow keys wouldn't reach
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
}

void ModuleCurveView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = event->position().toPoint();
    plot::PlotView::mousePressEvent(event);
}

void ModuleCurveView::mouseReleaseEvent(QMouseEvent *event)
{
    // With a drag distance of 10, moving from (100, 100) to (104, 103) counts 7 and is still a
    // click.
    const bool click = event->button() == Qt::LeftButton &&
                       (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance();
    plot::PlotView::mouseReleaseEvent(event);
    if (click && chart()) {
        if (const std::optional<double> V = plot::ivVoltageAt(*chart(), mapToScene(event->position().toPoint())))
            emit voltageClicked(*V);
    }
}

void ModuleCurveView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        emit stepped(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    plot::PlotView::keyPressEvent(event);
}
