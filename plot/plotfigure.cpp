#include "plot/plotfigure.h"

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

#include <algorithm>
#include <map>

namespace plot {

PlotFigure::PlotFigure()
    : m_scene(std::make_unique<QGraphicsScene>())
    , m_root(new QGraphicsWidget)
{
    auto *grid = new QGraphicsGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_root->setLayout(grid);
    m_scene->addItem(m_root);
    m_scene->setBackgroundBrush(Qt::white);
}

PlotFigure::~PlotFigure() = default;

void PlotFigure::addChart(QChart *chart, int row, int column)
{
    addPanel(chart, row, column);
    m_charts.push_back(chart);
    m_cells.emplace_back(row, column);
    m_margins.push_back(chart->margins());
}

void PlotFigure::addPanel(QGraphicsWidget *panel, int row, int column)
{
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
    for (std::size_t i = 0; i < m_charts.size(); ++i)
        m_charts[i]->setMargins(m_margins[i]); // the chart's own layout before lining up again
    m_root->setGeometry(QRectF(QPointF(0, 0), size));
    m_root->layout()->activate();
    // The charts lay themselves out on posted layout requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    alignPlotAreas();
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
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        figure.paint(painter, size);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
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
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        figure.paint(painter, size);
    }
    return bytes;
}

} // namespace plot
