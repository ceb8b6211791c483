#include "qtchart/qtsurface.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Pixel conventions of the surface.
namespace conventions {
constexpr int maxPenWidth = 256;            // bounds the work of one wide line
constexpr chart::Coord farAway = 1LL << 40; // beyond any surface and pen width, yet safe to add to
constexpr QRgb windowText = qRgb(0, 0, 0);  // the system's window-text colour
} // namespace conventions

QRgb toQRgb(chart::Rgb color)
{
    return qRgb(color.r, color.g, color.b);
}

chart::Coord nearby(chart::Coord v)
{
    return std::clamp(v, -conventions::farAway, conventions::farAway);
}

int clipped(chart::Coord v, int limit)
{
    return static_cast<int>(std::clamp<chart::Coord>(v, 0, limit));
}

// Fills columns x1..x2-1 and rows y1..y2-1, as far as they lie on the image.
void fillClipped(QImage &image, chart::Coord x1, chart::Coord y1, chart::Coord x2, chart::Coord y2, QRgb color)
{
    const int left = clipped(x1, image.width());
    const int right = clipped(x2, image.width());
    const int top = clipped(y1, image.height());
    const int bottom = clipped(y2, image.height());
    for (int y = top; y < bottom; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), color);
    }
}

using Wide = __int128;
using UWide = unsigned __int128;

// The pixels of a line from (x0, y0) towards (x1, y1), end point left out, each stamped as a
// square of the pen's width. Only the steps whose square can reach the image are walked, so
// coordinates anywhere in the 64-bit range cost no more than a line across the image; the
// 128-bit arithmetic keeps the step positions exact over that range.
void drawLine(QImage &image, chart::Coord x0, chart::Coord y0, chart::Coord x1, chart::Coord y1, int penWidth,
              QRgb color)
{
    const Wide dx = Wide(x1) - x0;
    const Wide dy = Wide(y1) - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const Wide a0 = xMajor ? x0 : y0;
    const Wide b0 = xMajor ? y0 : x0;
    const Wide da = xMajor ? dx : dy;
    const Wide db = xMajor ? dy : dx;
    const Wide steps = da < 0 ? -da : da;
    const Wide minor = db < 0 ? -db : db;
    const int sa = da < 0 ? -1 : 1;
    const int sb = db < 0 ? -1 : 1;
    const int sizeA = xMajor ? image.width() : image.height();
    const int sizeB = xMajor ? image.height() : image.width();

    // A square stamped at c covers c - half .. c - half + penWidth - 1.
    const int half = penWidth / 2;
    const Wide lowA = half - penWidth + 1;
    const Wide highA = sizeA + half;
    const Wide lowB = lowA;
    const Wide highB = sizeB + half;

    Wide first = sa > 0 ? lowA - a0 : a0 - highA + 1;
    Wide last = sa > 0 ? highA - a0 : a0 - lowA + 1;
    first = std::max<Wide>(first, 0);
    last = std::min<Wide>(last, steps);
    for (Wide i = first; i < last; ++i) {
        // Bresenham's minor coordinate: i * minor / steps rounded half up.
        const Wide offset = Wide((UWide(i) * UWide(minor) + UWide(steps / 2)) / UWide(steps));
        const Wide a = a0 + sa * i;
        const Wide b = b0 + sb * offset;
        if (b < lowB || b >= highB)
            continue;
        const chart::Coord x = chart::Coord(xMajor ? a : b) - half;
        const chart::Coord y = chart::Coord(xMajor ? b : a) - half;
        fillClipped(image, x, y, x + penWidth, y + penWidth, color);
    }
}

} // namespace

QtSurface::QtSurface(int width, int height, const QFont &font, QColor background)
    : m_font(font)
{
    reset(width, height, background);
}

void QtSurface::setChangedCallback(std::function<void()> changed)
{
    m_changed = std::move(changed);
}

void QtSurface::reset(int width, int height, QColor background)
{
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(background);
}

void QtSurface::setFont(const QFont &font)
{
    m_font = font;
}

void QtSurface::setBrushColor(chart::Rgb color)
{
    m_brush = color;
}

void QtSurface::setPenColor(chart::Rgb color)
{
    m_pen = color;
}

void QtSurface::setPenWidth(int width)
{
    m_penWidth = std::clamp(width, 1, conventions::maxPenWidth);
}

void QtSurface::rectangle(chart::Coord x1, chart::Coord y1, chart::Coord x2, chart::Coord y2)
{
    const chart::Coord left = std::min(nearby(x1), nearby(x2));
    const chart::Coord right = std::max(nearby(x1), nearby(x2));
    const chart::Coord top = std::min(nearby(y1), nearby(y2));
    const chart::Coord bottom = std::max(nearby(y1), nearby(y2));
    // The outline lies inside the rectangle, as wide as the pen.
    fillClipped(m_image, left, top, right, bottom, toQRgb(m_pen));
    fillClipped(m_image, left + m_penWidth, top + m_penWidth, right - m_penWidth, bottom - m_penWidth, toQRgb(m_brush));
    notifyChanged();
}

void QtSurface::moveTo(chart::Coord x, chart::Coord y)
{
    m_x = x;
    m_y = y;
}

void QtSurface::lineTo(chart::Coord x, chart::Coord y)
{
    drawLine(m_image, m_x, m_y, x, y, m_penWidth, toQRgb(m_pen));
    m_x = x;
    m_y = y;
    notifyChanged();
}

void QtSurface::textOut(chart::Coord x, chart::Coord y, std::string_view text)
{
    const QString string = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QFont font = m_font;
    // Crisp glyphs in the pure text colour, as the window's bitmap font draws them.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&m_image);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = metrics.horizontalAdvance(string);
    const int height = metrics.height();
    if (x < m_image.width() && y < m_image.height() && x > -width && y > -height) {
        const QRect cells(int(x), int(y), width, height);
        painter.fillRect(cells, QColor(toQRgb(m_brush)));
        painter.setPen(QColor(conventions::windowText));
        painter.drawText(cells.left(), cells.top() + metrics.ascent(), string);
    }
    painter.end();
    notifyChanged();
}

void QtSurface::setPixel(chart::Coord x, chart::Coord y, chart::Rgb color)
{
    if (x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height())
        m_image.setPixel(int(x), int(y), toQRgb(color));
    notifyChanged();
}

void QtSurface::notifyChanged()
{
    if (m_changed)
        m_changed();
}
