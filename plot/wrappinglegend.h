#pragma once
// A chart's legend that never cuts a name: entries side by side in rows across the chart, a
// name too long for a row on lines of its own, broken after its commas (a kept curve's name
// lists the parameters it differs in) and else between words. Qt Charts' own legend lays its
// entries in one row and shortens names to "…" once they do not fit; this one takes over its
// entries and leaves it only the room above the plot area, as high as the rows need.

#include <QBrush>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QLegend;
QT_END_NAMESPACE

namespace plot {

/// One entry: its series' look and name.
struct LegendEntry {
    QString name;
    QPen pen;
    QBrush brush;
    double dotSize = 0; ///< the diameter of a scattered series' dots; 0 for a line
};

/// Where an entry lies in the legend's box: its swatch, and its name's lines.
struct PlacedEntry {
    QRectF swatch;
    QRectF text;
    QStringList lines;
};

/// `text` in lines no wider than `width` in `metrics`' font, broken after commas where that is
/// enough, else between words too; a single word wider than `width` keeps its own line.
QStringList wrappedLines(const QString &text, const QFontMetricsF &metrics, double width);

class WrappingLegend : public QGraphicsObject {
    Q_OBJECT
public:
    /// Takes over the entries of chart's legend once it is laid out (the chart owns the item).
    explicit WrappingLegend(QChart *chart);

    /// The entries, from the chart's first layout on.
    const std::vector<LegendEntry> &entries() const { return m_entries; }
    /// The entries placed in a box `width` wide, rows centred; their height through `height`.
    std::vector<PlacedEntry> place(double width, double *height = nullptr) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void takeEntries();
    void reserveRoom();

    QChart *m_chart;
    QPointer<QLegend> m_legend; // cleared while the chart is destroyed
    std::vector<LegendEntry> m_entries;
    bool m_taken = false;
    bool m_reserving = false;
};

/// The legend that took over chart's, if one did.
const WrappingLegend *wrappingLegendOf(const QChart &chart);

} // namespace plot
