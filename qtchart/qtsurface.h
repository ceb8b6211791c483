#pragma once
// A drawing surface on a QImage: the chart area's picture, kept between paints. Its pen, brush
// and font stay as the chart left them, from run to run.

#include "chart/drawingsurface.h"

#include <QFont>
#include <QImage>

#include <functional>

class QtSurface : public chart::DrawingSurface {
public:
    /// A surface of width x height pixels, first filled with `background`.
    QtSurface(int width, int height, const QFont &font, QColor background);

    /// The picture drawn so far.
    const QImage &image() const { return m_image; }
    /// Called after every drawing operation (the owner repaints).
    void setChangedCallback(std::function<void()> changed);
    /// Starts over with a new size and background, keeping pen, brush and font.
    void reset(int width, int height, QColor background);
    /// Sets the font used by textOut.
    void setFont(const QFont &font);

    void setBrushColor(chart::Rgb color) override;
    void setPenColor(chart::Rgb color) override;
    void setPenWidth(int width) override;
    void rectangle(chart::Coord x1, chart::Coord y1, chart::Coord x2, chart::Coord y2) override;
    void moveTo(chart::Coord x, chart::Coord y) override;
    void lineTo(chart::Coord x, chart::Coord y) override;
    void textOut(chart::Coord x, chart::Coord y, std::string_view text) override;
    void setPixel(chart::Coord x, chart::Coord y, chart::Rgb color) override;

private:
    void notifyChanged();

    QImage m_image;
    QFont m_font;
    chart::Rgb m_brush = chart::white;
    chart::Rgb m_pen = chart::black;
    int m_penWidth = 1;
    chart::Coord m_x = 0;
    chart::Coord m_y = 0;
    std::function<void()> m_changed;
};
