/*
 * Arranges charts on a grid in one graphics scene and draws that scene into PNG or SVG bytes. Both
 * renderers go through paint(), which lays the figure out at the requested size before drawing, so
 * one figure can be drawn at several sizes in turn. A layout has two passes: the first uses each
 * chart's own margins to find where the plot areas fall, the second widens margins to bring the
 * edges within a row or column together. For SVG the series hold clipped points while the drawing
 * lasts.
 */
#include "plot/plotfigure.h"

#include "plot/chartstyle.h"
#include "plot/clipping.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsGridLayout>
#include <QGraphicsScene>
#include <QGraphicsWidget>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>

namespace plot {

namespace {

// The span an axis shows, on the scale it draws (decades for a logarithmic axis); false for
// another kind of axis.
bool shownSpan(const QAbstractAxis *axis, double &low, double &high)
{
    if (const auto *linear = qobject_cast<const QValueAxis *>(axis)) {
        low = linear->min();
        high = linear->max();
        return true;
    }
    if (const auto *logarithmic = qobject_cast<const QLogValueAxis *>(axis)) {
        // Between two points a line is drawn straight in logarithms, so the cutting has to be done
        // on that scale.
        low = std::log10(logarithmic->min());
        high = std::log10(logarithmic->max());
        return true;
    }
    return false;
}

// Qt 6.4's SVG painter ignores clipping, so while a figure is drawn as SVG its series are cut at
// their plot areas by hand: a line becomes its pieces inside, scattered points lose those outside.
// Everything is put back afterwards.
class CutAtPlotAreas {
public:
    explicit CutAtPlotAreas(const std::vector<QChart *> &charts)
    {
        for (QChart *chart : charts) {
            // series() returns a copy of the chart's list, so the pieces that cut() adds on the
            // way are not visited themselves.
            for (QAbstractSeries *series : chart->series()) {
                if (auto *xy = qobject_cast<QXYSeries *>(series); xy && xy->count() > 0)
                    cut(chart, xy);
            }
        }
    }
    ~CutAtPlotAreas()
    {
        for (auto &[series, points] : m_original)
            series->replace(points);
        for (auto &[chart, piece] : m_pieces) {
            // A chart gives up ownership of a series it removes, which is why the piece is deleted
            // here.
            chart->removeSeries(piece);
            delete piece;
        }
    }
    CutAtPlotAreas(const CutAtPlotAreas &) = delete;
    CutAtPlotAreas &operator=(const CutAtPlotAreas &) = delete;

private:
    // Replaces the points of one series by those inside its axes' ranges, working in axis units:
    // plain values, or decades on a logarithmic axis. What it changes is noted in m_original and
    // m_pieces for the destructor to undo.
    void cut(QChart *chart, QXYSeries *series)
    {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        int spans = 0;
        for (QAbstractAxis *axis : series->attachedAxes()) {
            const bool horizontal = axis->orientation() == Qt::Horizontal;
            // The bool result counts as 0 or 1, so spans ends as the number of axes whose range
            // could be read. Unless that is exactly two, the series stays uncut, as a missing axis
            // leaves no rectangle to cut against.
            spans += shownSpan(axis, horizontal ? x0 : y0, horizontal ? x1 : y1);
        }
        if (spans != 2)
            return;
        const bool xLog = isLogarithmic(series, Qt::Horizontal), yLog = isLogarithmic(series, Qt::Vertical);
        // The rectangle's top is the lowest y, the reverse of the picture, because these are axis
        // units and not pixels. This gives it a positive height.
        const QRectF area(QPointF(x0, y0), QPointF(x1, y1));
        const QList<QPointF> points = series->points();
        QList<QPointF> shown;
        for (const QPointF &p : points)
            shown.append(QPointF(xLog ? std::log10(p.x()) : p.x(), yLog ? std::log10(p.y()) : p.y()));
        // Undoes the conversion above: on a logarithmic axis 100 was cut as 2 and returns as 100.
        // The run is taken by value, so the caller's list is left alone.
        auto back = [&](QList<QPointF> run) {
            for (QPointF &p : run)
                p = QPointF(xLog ? std::pow(10.0, p.x()) : p.x(), yLog ? std::pow(10.0, p.y()) : p.y());
            return run;
        };
        // A rectangle is convex, so when all points lie inside, the lines between them do too and
        // nothing needs cutting or restoring.
        const bool allInside = std::all_of(shown.begin(), shown.end(), [&](QPointF p) { return area.contains(p); });
        if (allInside)
            return;
        // Must come before the first replace(), while the series still has its full points.
        m_original.emplace_back(series, points);
        // Scattered points have no line to cut at the edge. The originals are kept rather than
        // converted back, so their values do not pass through a logarithm and a power.
        if (qobject_cast<QScatterSeries *>(series)) {
            QList<QPointF> kept;
            for (qsizetype i = 0; i < points.size(); ++i) {
                if (area.contains(shown[i]))
                    kept.append(points[i]);
            }
            series->replace(kept);
            return;
        }
        const std::vector<QList<QPointF>> runs = clipPolyline(shown, area);
        // The first run stays in the series itself, which keeps its legend entry and style. Each
        // further run needs a series of its own, since a single one would join the runs by a line:
        // a curve that leaves through the top and comes back gives two runs, hence one extra
        // piece. With no run at all the series is emptied.
        series->replace(runs.empty() ? QList<QPointF>() : back(runs.front()));
        for (std::size_t r = 1; r < runs.size(); ++r) {
            auto *piece = new QLineSeries;
            piece->replace(back(runs[r]));
            piece->setPen(series->pen());
            // The piece has to be in the chart before axes can be attached to it. It shares the
            // original's axes, so it is mapped to the same place.
            chart->addSeries(piece);
            for (QAbstractAxis *axis : series->attachedAxes())
                piece->attachAxis(axis);
            hideFromLegend(chart, piece);
            m_pieces.emplace_back(chart, piece);
        }
    }

    static bool isLogarithmic(QXYSeries *series, Qt::Orientation orientation)
    {
        for (QAbstractAxis *axis : series->attachedAxes()) {
            if (axis->orientation() == orientation)
                return qobject_cast<QLogValueAxis *>(axis) != nullptr;
        }
        return false;
    }

    std::vector<std::pair<QXYSeries *, QList<QPointF>>> m_original;
    std::vector<std::pair<QChart *, QLineSeries *>> m_pieces;
};

} // namespace

PlotFigure::PlotFigure()
    : m_scene(std::make_unique<QGraphicsScene>())
    , m_root(new QGraphicsWidget)
{
    auto *grid = new QGraphicsGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_root->setLayout(grid);
    // The scene takes ownership of the root and, through it, of the panels in the grid, so m_root
    // needs no deletion of its own.
    m_scene->addItem(m_root);
    m_scene->setBackgroundBrush(Qt::white);
}

PlotFigure::~PlotFigure() = default;

void PlotFigure::addChart(QChart *chart, int row, int column)
{
    addPanel(chart, row, column);
    // These three lists grow together and share an index; layout() and alignPlotAreas() rely on
    // it. The margins are read just once, so margins set on the chart later are overwritten at the
    // next layout.
    m_charts.push_back(chart);
    m_cells.emplace_back(row, column);
    m_margins.push_back(chart->margins());
}

void PlotFigure::addPanel(QGraphicsWidget *panel, int row, int column)
{
    // The cast relies on the grid layout that the constructor gave to the root.
    static_cast<QGraphicsGridLayout *>(m_root->layout())->addItem(panel, row, column);
}

void PlotFigure::setRowStretch(int row, int stretch)
{
    static_cast<QGraphicsGridLayout *>(m_root->layout())->setRowStretchFactor(row, stretch);
}

QGraphicsScene *PlotFigure::scene() const
{
    return m_scene.get();
}

void PlotFigure::layout(QSizeF size)
{
    // Extra margins left from an earlier size would distort the areas measured next, while the new
    // extras are added to the original margins alone.
    for (std::size_t i = 0; i < m_charts.size(); ++i)
        m_charts[i]->setMargins(m_margins[i]); // the chart's own layout before lining up again
    m_root->setGeometry(QRectF(QPointF(0, 0), size));
    m_root->layout()->activate();
    // The charts lay themselves out on posted layout requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    alignPlotAreas();
    // The changed margins post new layout requests, which must be handled before the scene is
    // drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scene->setSceneRect(QRectF(QPointF(0, 0), size));
}

void PlotFigure::alignPlotAreas()
{
    // The innermost edges of each column and each row, in scene coordinates.
    std::map<int, std::pair<double, double>> columns, rows;
    std::vector<QRectF> areas;
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        const QRectF area = m_charts[i]->mapRectToScene(m_charts[i]->plotArea());
        areas.push_back(area);
        const auto [row, column] = m_cells[i];
        // The first chart of a column sets its edges and later ones can only narrow them: the
        // largest left and the smallest right win. Rows work the same way with top and bottom.
        auto [c, newColumn] = columns.try_emplace(column, area.left(), area.right());
        if (!newColumn)
            c->second = {std::max(c->second.first, area.left()), std::min(c->second.second, area.right())};
        auto [r, newRow] = rows.try_emplace(row, area.top(), area.bottom());
        if (!newRow)
            r->second = {std::max(r->second.first, area.top()), std::min(r->second.second, area.bottom())};
    }
    // Wider margins move an edge inwards; the chart then lays its axes out around it.
    for (std::size_t i = 0; i < m_charts.size(); ++i) {
        const auto [row, column] = m_cells[i];
        // Because the shared edges are the innermost ones, no extra is negative. With left edges
        // at 40 and 55 in a column, the first chart gets 15 more on the left and the second none.
        const QMargins extra(qRound(columns[column].first - areas[i].left()), qRound(rows[row].first - areas[i].top()),
                             qRound(areas[i].right() - columns[column].second),
                             qRound(areas[i].bottom() - rows[row].second));
        if (!extra.isNull())
            m_charts[i]->setMargins(m_margins[i] + extra);
    }
}

void PlotFigure::paint(QPainter &painter, QSize size)
{
    layout(size);
    const QRectF area(QPointF(0, 0), size);
    m_scene->render(&painter, area, area);
}

QByteArray renderPng(PlotFigure &figure, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read for saving.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        figure.paint(painter, size);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Everything was drawn over opaque white, so the alpha channel can go without loss.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes;
}

QByteArray renderSvg(PlotFigure &figure, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Mirelka"));
    {
        // Declared before the painter and so destroyed after it: the full points return only once
        // the drawing has ended. The end of the block also completes the SVG text that is searched
        // below.
        const CutAtPlotAreas cut(figure.charts());
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        figure.paint(painter, size);
    }
    // Qt writes the size in millimetres at its own resolution; pixels read the same everywhere.
    const QByteArray millimetres = QStringLiteral("<svg width=\"%1mm\" height=\"%2mm\"")
                                       .arg(generator.size().width() * 25.4 / generator.resolution(), 0, 'g', 6)
                                       .arg(generator.size().height() * 25.4 / generator.resolution(), 0, 'g', 6)
                                       .toUtf8();
    const QByteArray pixels =
        QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()).toUtf8();
    // The search text has to equal Qt's header to the last digit; at a resolution of 96, a width
    // of 800 reads 211.667mm. If it is not found, the size stays in millimetres.
    const qsizetype at = bytes.indexOf(millimetres);
    if (at >= 0)
        bytes.replace(at, millimetres.size(), pixels);
    return bytes;
}

} // namespace plot
