/*
 * Owns a figure and shows its scene, laying it out to the viewport's size whenever the figure is
 * replaced or the view resized.
 */
#include "plot/figureview.h"

#include <QResizeEvent>

namespace plot {

FigureView::FigureView(std::unique_ptr<PlotFigure> figure, QWidget *parent)
    : QGraphicsView(parent)
{
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setFrameShape(QFrame::NoFrame);
    // Without scroll bars the viewport's size does not depend on the scene's.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(300, 200);
    replaceFigure(std::move(figure));
}

FigureView::~FigureView() = default;

// figure must not be null: it is used at once, and again at each resize.
void FigureView::replaceFigure(std::unique_ptr<PlotFigure> figure)
{
    // The old figure's scene goes only once the view has let go of it.
    const std::unique_ptr<PlotFigure> old = std::move(m_figure);
    m_figure = std::move(figure);
    setScene(m_figure->scene());
    m_figure->layout(viewport()->size());
}

void FigureView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_figure->layout(viewport()->size());
}

} // namespace plot
