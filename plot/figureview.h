#pragma once
// A figure of several panels (the fit plot, the study plot) in a widget: laid out again at every
// resize, without zooming; for one zoomable chart use PlotView.

#include "plot/plotfigure.h"

#include <QGraphicsView>

#include <memory>

namespace plot {

class FigureView : public QGraphicsView {
    Q_OBJECT
public:
    /// A view of figure (the view owns it).
    explicit FigureView(std::unique_ptr<PlotFigure> figure, QWidget *parent = nullptr);
    /// Deletes the figure after letting go of its scene.
    ~FigureView() override;

    /// Shows figure in place of the present one, which is deleted.
    void replaceFigure(std::unique_ptr<PlotFigure> figure);
    /// The figure shown.
    PlotFigure &figure() const { return *m_figure; }

protected:
    /// Lays the figure out over the new size.
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<PlotFigure> m_figure;
};

} // namespace plot
