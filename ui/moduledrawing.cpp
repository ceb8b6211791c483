/*
 * Paints a module as a grid of cells with their colours, shade, substring outlines, series path
 * and bypass diodes, and maps points back to cells. ModuleGeometry fits the module into the given
 * area and holds the rectangles the painting uses: placeRect() is the cell itself, while
 * tileRect() also takes half of the gaps around it. CellColourScale turns values into colours for
 * both the cells and the scale bar, so the two agree. paintModule() draws from back to front, so
 * the order of its steps decides what stays visible.
 */
#include "ui/moduledrawing.h"

#include "plot/chartstyle.h"
#include "plot/unitscale.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Shares of a cell's height.
constexpr double gapShare = 0.07;      // between cells
constexpr double halvesShare = 0.55;   // between the halves of a half-cell module
constexpr double frameShare = 0.22;    // the module's frame
constexpr double diodeBandHeight = 30; // pixels above the module
constexpr double scaleWidth = 96;      // pixels right of the module: bar, ticks and labels
constexpr double margin = 6;

const QColor backsheet{0xf4, 0xf5, 0xf7};
const QColor frameColour{0xb8, 0xbe, 0xc6};
const QColor cellColour{0x2a, 0x3f, 0x66}; // a cell's blue without colours to show
const QColor substringColour{0x1a, 0x1a, 0x1a};
const QColor litDiode{0xff, 0xa5, 0x00};
const QColor darkDiode{0x70, 0x70, 0x70};

struct ColourStop {
    double at;
    QColor colour;
};
// along() needs stops that rise strictly from 0 to 1: it takes the first one at or above t and
// divides by the distance to the one before.
const std::array<ColourStop, 4> hotStops{{{0, QColor(0xff, 0xff, 0xff)},
                                          {0.33, QColor(0xfe, 0xe0, 0x8b)},
                                          {0.66, QColor(0xf4, 0x6d, 0x43)},
                                          {1, QColor(0xd7, 0x19, 0x1c)}}};
const std::array<ColourStop, 2> coolStops{{{0, QColor(0xff, 0xff, 0xff)}, {1, QColor(0x21, 0x66, 0xac)}}};

// Blends linearly between the two stops around t, with t limited to 0 to 1. On the hot stops t =
// 0.5 lies between 0.33 and 0.66, so s = 0.17 / 0.33, about 0.52, roughly an even mix of the two
// colours.
template <std::size_t N>
QColor along(const std::array<ColourStop, N> &stops, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= stops[i].at) {
            const double s = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            const QColor &a = stops[i - 1].colour, &b = stops[i].colour;
            return QColor::fromRgbF(float(a.redF() + s * (b.redF() - a.redF())),
                                    float(a.greenF() + s * (b.greenF() - a.greenF())),
                                    float(a.blueF() + s * (b.blueF() - a.blueF())));
        }
    }
    return stops[N - 1].colour;
}

bool isDark(const QColor &c)
{
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF() < 0.5;
}

// Each cell's substring (0-based); cells beyond the sizes have none (-1).
std::vector<int> substringOfCells(const ModuleDrawing &drawing)
{
    // With 5 cells and sizes {2, 2} the result is 0, 0, 1, 1, -1. Sizes that add up to more than
    // the cells are cut off, so the index stays inside the vector.
    std::vector<int> of(static_cast<std::size_t>(drawing.cells), -1);
    int cell = 0;
    for (std::size_t s = 0; s < drawing.substrings.size(); ++s) {
        for (int k = 0; k < drawing.substrings[s] && cell < drawing.cells; ++k)
            of[static_cast<std::size_t>(cell++)] = static_cast<int>(s);
    }
    return of;
}

QString percentText(double level)
{
    // Rounded first, so that a level of 1/3 reads 33% and not 33.3333%.
    return QString::number(std::round(100 * level)) + QStringLiteral("%");
}

void paintDiode(QPainter &painter, QPointF centre, double size, bool lit)
{
    // The bypass diode's symbol pointing from the substring's end back to its start: a triangle and a bar.
    const double h = size / 2;
    QPainterPath triangle;
    triangle.moveTo(centre + QPointF(h * 0.7, -h));
    triangle.lineTo(centre + QPointF(h * 0.7, h));
    triangle.lineTo(centre + QPointF(-h * 0.7, 0));
    triangle.closeSubpath();
    if (lit) {
        QColor glow = litDiode;
        glow.setAlphaF(0.35f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, size * 0.95, size * 0.95);
    }
    painter.setPen(QPen(lit ? litDiode.darker(150) : darkDiode, 1.5));
    painter.setBrush(lit ? litDiode : QColor(Qt::white));
    painter.drawPath(triangle);
    painter.drawLine(centre + QPointF(-h * 0.7, -h), centre + QPointF(-h * 0.7, h));
}

void paintScale(QPainter &painter, const ModuleDrawing &drawing, const QRectF &bar)
{
    const CellColourScale scale(drawing.values, drawing.colouring);
    // About one strip per pixel of height, and at least two. Each takes the value at its middle,
    // from high at the top to low at the bottom; the extra half pixel makes the strips overlap, so
    // no seams show.
    const int steps = std::max(2, int(bar.height()));
    for (int i = 0; i < steps; ++i) {
        const double value = scale.high() - (scale.high() - scale.low()) * (i + 0.5) / steps;
        const double y = bar.top() + bar.height() * i / steps;
        painter.fillRect(QRectF(bar.left(), y, bar.width(), bar.height() / steps + 0.5), scale.colour(value));
    }
    painter.setPen(QPen(plot::colour::zeroLine, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);

    const bool power = drawing.colouring == CellColouring::Power;
    const QString unit = power ? QStringLiteral("W") : QStringLiteral("V");
    const plot::UnitScale units = plot::unitScaleFor(std::max(std::abs(scale.low()), std::abs(scale.high())));
    painter.setFont(plot::plotFont(plot::TextSize::Small));
    painter.setPen(plot::colour::text);
    const auto tick = [&](double value) {
        if (scale.high() == scale.low())
            return;
        const double y = bar.bottom() - bar.height() * (value - scale.low()) / (scale.high() - scale.low());
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
        painter.drawText(QRectF(bar.right() + 6, y - 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         plot::quantityText(value, units, QString(), 3));
    };
    tick(scale.low());
    // Zero, where the colours turn from hot to cool, gets its own tick only if it lies inside the
    // range.
    if (scale.low() < 0 && scale.high() > 0)
        tick(0);
    tick(scale.high());
    // The caption in lines above the bar, the quantity with its unit under it.
    const QString title = plot::axisTitle(power ? QStringLiteral("P") : QStringLiteral("V"), units, unit);
    painter.setFont(plot::plotFont(plot::TextSize::Small));
    const QRectF captionBox(bar.left() - 4, bar.top() - 52, scaleWidth - 4, 34);
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, drawing.scaleCaption);
    painter.drawText(QRectF(bar.left() - 4, bar.top() - 18, scaleWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace

// Both ends start at 0, so zero is always within the range, and values that aren't finite don't
// count. The hot side, power above 0 or voltage below 0, is stretched to at least the length of
// the other: powers of -4 and 1 give -4 to 4, so 1 gets only a quarter of the hot ramp.
CellColourScale::CellColourScale(const std::vector<double> &values, CellColouring colouring)
    : m_low(0)
    , m_high(0)
    , m_hotAbove(colouring == CellColouring::Power)
{
    for (const double value : values) {
        if (std::isfinite(value)) {
            m_low = std::min(m_low, value);
            m_high = std::max(m_high, value);
        }
    }
    // The hot side reaches at least as far as the delivering side.
    if (m_hotAbove)
        m_high = std::max(m_high, -m_low);
    else
        m_low = std::min(m_low, -m_high);
    // With no finite values, or only zeros, both ends are still 0; this range keeps paintScale()
    // from dividing by a zero span.
    if (m_low == m_high) {
        m_low = -1;
        m_high = 1;
    }
}

QColor CellColourScale::colour(double value) const
{
    if (!std::isfinite(value))
        return QColor(Qt::gray);
    const bool above = value > 0;
    // Each side is measured against its own end. With voltages from -12 to 0.6, 0.6 gets the full
    // blue and -0.6 only t = 0.05 on the hot ramp. Zero itself is white on either ramp.
    const double t = above ? (m_high > 0 ? value / m_high : 0) : (m_low < 0 ? value / m_low : 0);
    return above == m_hotAbove ? along(hotStops, t) : along(coolStops, t);
}

ModuleGeometry::ModuleGeometry(const ModuleDrawing &drawing, const QRectF &area)
    : m_drawing(drawing)
{
    const CellArrangement &a = drawing.arrangement;
    // The diodes' band is taken off the top even if no diodes are drawn, the scale's width only if
    // there are values.
    QRectF room = area.adjusted(margin, margin + diodeBandHeight, -margin, -margin);
    if (!drawing.values.empty())
        room.setRight(room.right() - scaleWidth);
    // A half cell is as wide as a whole one and half as high.
    const double aspect = a.halves > 1 ? 2.0 : 1.0;
    const int length = a.columnLength();
    // Sizes are first counted in cell heights. Six columns and ten rows of whole cells in one
    // block need 6 + 5 * 0.07 + 0.44 = 6.79 by 10 + 9 * 0.07 + 0.44 = 11.07, so a room of 679 by
    // 600 pixels gives min(100, 54.2) pixels per cell height. Too small an area gives 0, not a
    // negative size.
    const double widthUnits = a.columns * aspect + (a.columns - 1) * gapShare + 2 * frameShare;
    const double heightUnits = length + (length - a.halves) * gapShare + (a.halves - 1) * halvesShare + 2 * frameShare;
    const double unit = std::max(0.0, std::min(room.width() / widthUnits, room.height() / heightUnits));
    m_height = unit;
    m_width = unit * aspect;
    m_gap = unit * gapShare;
    m_halfGap = unit * halvesShare;
    const QSizeF moduleSize(widthUnits * unit, heightUnits * unit);
    m_module = QRectF(room.left() + (room.width() - moduleSize.width()) / 2, room.top(), moduleSize.width(),
                      moduleSize.height());
    const double frame = frameShare * unit;
    m_cells = m_module.adjusted(frame, frame, -frame, -frame);
    // The 60 pixels above the bar hold the caption and title that paintScale() writes there.
    if (!drawing.values.empty())
        m_scale = QRectF(m_module.right() + 22, m_module.top() + 60, 16, std::max(0.0, m_module.height() - 80));
}

QRectF ModuleGeometry::placeRect(CellPlace place) const
{
    // Rows count on through the halves: with 12 rows per half, row 12 is the first of half 1. The
    // row step already includes an ordinary gap, so only the difference to the wider one is added.
    const int half = place.row / m_drawing.arrangement.rows;
    const double x = m_cells.left() + place.column * (m_width + m_gap);
    const double y = m_cells.top() + place.row * (m_height + m_gap) + half * (m_halfGap - m_gap);
    return QRectF(x, y, m_width, m_height);
}

// Neighbouring tiles meet without gap or overlap, so placeAt() also finds a cell for a point
// between two cells, and the outlines of adjacent substrings fall on one line.
QRectF ModuleGeometry::tileRect(CellPlace place) const
{
    const CellArrangement &a = m_drawing.arrangement;
    QRectF tile = placeRect(place);
    const double half = m_gap / 2;
    // Across the halves' gap a tile reaches to its middle.
    const bool halfEndBelow = (place.row + 1) % a.rows == 0 && place.row + 1 < a.columnLength();
    const bool halfEndAbove = place.row % a.rows == 0 && place.row > 0;
    return tile.adjusted(-half, halfEndAbove ? -m_halfGap / 2 : -half, half, halfEndBelow ? m_halfGap / 2 : half);
}

std::optional<CellPlace> ModuleGeometry::placeAt(QPointF point, bool nearest) const
{
    const CellArrangement &a = m_drawing.arrangement;
    // A module without size has no places, and the column's division below would be by zero.
    if (m_height <= 0)
        return std::nullopt;
    if (!nearest && !m_cells.contains(point))
        return std::nullopt;
    // Adding half a gap makes the column change in the middle of a gap: with width 50 and gap 4,
    // 51 pixels in gives 53 / 54, column 0, and 53 gives 55 / 54, column 1. Clamping sends points
    // outside to the outer columns, which a nearest search relies on.
    const int column = std::clamp(int((point.x() - m_cells.left() + m_gap / 2) / (m_width + m_gap)), 0, a.columns - 1);
    // Rows are searched and not calculated, because the wider gap between the halves makes their
    // spacing uneven.
    int row = 0;
    // The first row whose tile reaches below the point.
    while (row + 1 < a.columnLength() && tileRect({column, row}).bottom() < point.y())
        ++row;
    const CellPlace place{column, row};
    if (!nearest && !tileRect(place).contains(point))
        return std::nullopt;
    return place;
}

QRectF ModuleGeometry::diodeBand() const
{
    return QRectF(m_module.left(), m_module.top() - diodeBandHeight, m_module.width(), diodeBandHeight);
}

void paintModule(QPainter &painter, const ModuleDrawing &drawing, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const ModuleGeometry geometry(drawing, area);
    const CellArrangement &a = drawing.arrangement;
    const QRectF module = geometry.moduleRect();
    painter.setPen(QPen(frameColour.darker(115), 1));
    painter.setBrush(frameColour);
    painter.drawRoundedRect(module, 3, 3);
    const QRectF first = geometry.placeRect({0, 0});
    const double inset = first.left() - module.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(backsheet);
    painter.drawRect(module.adjusted(inset * 0.6, inset * 0.6, -inset * 0.6, -inset * 0.6));

    const CellColourScale scale(drawing.values, drawing.colouring);
    const std::vector<int> substringOf = substringOfCells(drawing);
    QFont levelFont = plot::plotFont(plot::TextSize::Small);
    levelFont.setPixelSize(std::clamp(int(first.height() * 0.34), 7, 12));
    painter.setFont(levelFont);
    // Measured once with "100%" for the whole module, so that small cells leave out the levels
    // altogether and not just some of them.
    const bool levelsFit = QFontMetricsF(levelFont).horizontalAdvance(QStringLiteral("100%")) < first.width() * 0.95;
    for (int cell = 0; cell < drawing.cells; ++cell) {
        const QRectF rect = geometry.placeRect(placeOf(a, cell));
        // The values and the shade may cover fewer cells than the module has; the rest get the
        // plain blue and full light.
        const bool coloured = std::size_t(cell) < drawing.values.size();
        const QColor fill = coloured ? scale.colour(drawing.values[std::size_t(cell)]) : cellColour;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRect(rect);
        const double level = cell < drawing.shade.cells() ? drawing.shade.level(cell) : 1.0;
        // A level of 0.2 gives the hatching an alpha of 150 * 0.8 = 120 and the even wash over it
        // 60. Levels below 0 count as 0.
        if (level < 1) {
            // The shade darkens the cell, hatched so that its colour still reads.
            QColor shadow(0, 0, 0, int(std::lround(150 * (1 - std::max(level, 0.0)))));
            painter.setBrush(QBrush(shadow, Qt::BDiagPattern));
            painter.drawRect(rect);
            shadow.setAlpha(shadow.alpha() / 2);
            painter.setBrush(shadow);
            painter.drawRect(rect);
        }
        if (level != 1 && levelsFit) {
            // Estimates the shaded fill, because the text must stand out from what is seen: at
            // level 0.2 the factor is 100 + 60 * 0.8 = 148. A level above 1 is written on the
            // unchanged fill.
            const QColor shown = level < 1 ? fill.darker(int(100 + 60 * (1 - std::max(level, 0.0)))) : fill;
            painter.setPen(isDark(shown) ? QColor(Qt::white) : plot::colour::text);
            painter.drawText(rect, Qt::AlignCenter, percentText(level));
        }
    }

    // The series order: a thin line through the cells' middles.
    QPainterPath series;
    for (int cell = 0; cell < drawing.cells; ++cell) {
        const QPointF centre = geometry.placeRect(placeOf(a, cell)).center();
        if (cell == 0)
            series.moveTo(centre);
        else
            series.lineTo(centre);
    }
    QColor seriesColour(0x80, 0x80, 0x80, 110);
    painter.setPen(QPen(seriesColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(series);

    // Each substring's outline: the tile sides that face another substring or no cell.
    painter.setPen(QPen(substringColour, std::max(1.5, first.height() * 0.06), Qt::SolidLine, Qt::SquareCap));
    for (int cell = 0; cell < drawing.cells; ++cell) {
        const CellPlace place = placeOf(a, cell);
        const QRectF tile = geometry.tileRect(place);
        const int own = substringOf[std::size_t(cell)];
        // Two cells that both lie beyond the substring sizes share the index -1, so no line is
        // drawn between them.
        const auto other = [&](int dc, int dr) {
            const std::optional<int> n = cellAt(a, {place.column + dc, place.row + dr}, drawing.cells);
            return !n || substringOf[std::size_t(*n)] != own;
        };
        if (other(-1, 0))
            painter.drawLine(tile.topLeft(), tile.bottomLeft());
        if (other(1, 0))
            painter.drawLine(tile.topRight(), tile.bottomRight());
        if (other(0, -1))
            painter.drawLine(tile.topLeft(), tile.topRight());
        if (other(0, 1))
            painter.drawLine(tile.bottomLeft(), tile.bottomRight());
    }
    // Relies on the empty brush set for the series line; a filled one would cover the cell's
    // colour and level.
    if (drawing.hottest && *drawing.hottest < drawing.cells) {
        painter.setPen(QPen(QColor(0x10, 0x10, 0x10), std::max(2.0, first.height() * 0.1)));
        painter.drawRect(geometry.placeRect(placeOf(a, *drawing.hottest)).adjusted(-1, -1, 1, 1));
    }

    // The diodes above the columns their substrings cover, wired to the substrings' ends.
    if (drawing.bypass) {
        const QRectF band = geometry.diodeBand();
        int start = 0;
        for (std::size_t s = 0; s < drawing.substrings.size(); ++s) {
            // The substring's last cell, cut at the module's end: sizes 20, 20, 20 give 0 to 19,
            // 20 to 39 and 40 to 59. Once no cells are left, end falls below start and the loop
            // stops before asking for a place beyond the module.
            const int end = std::min(start + drawing.substrings[s], drawing.cells) - 1;
            if (end < start)
                break;
            const QRectF from = geometry.tileRect(placeOf(a, start));
            const QRectF to = geometry.tileRect(placeOf(a, end));
            const double left = std::min(from.left(), to.left()), right = std::max(from.right(), to.right());
            const double y = band.top() + band.height() * 0.45;
            const bool lit = s < drawing.conducting.size() && drawing.conducting[s];
            const double size = std::min(band.height() * 0.55, (right - left) * 0.4);
            painter.setPen(QPen(lit ? litDiode.darker(130) : darkDiode, 1.2));
            // The wires stand in by 15 % on either side, so that those of substrings side by side
            // stay apart.
            const double wireLeft = left + (right - left) * 0.15, wireRight = right - (right - left) * 0.15;
            painter.drawLine(QPointF(wireLeft, y), QPointF(wireRight, y));
            painter.drawLine(QPointF(wireLeft, y), QPointF(wireLeft, module.top()));
            painter.drawLine(QPointF(wireRight, y), QPointF(wireRight, module.top()));
            paintDiode(painter, QPointF((left + right) / 2, y), size, lit);
            start = end + 1;
        }
    }
    if (!drawing.values.empty())
        paintScale(painter, drawing, geometry.scaleRect());
    painter.restore();
}
