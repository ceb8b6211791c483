#pragma once
// The drawing operations the chart needs, with the pixel conventions of a paint box's canvas:
// a rectangle's right and bottom edges are exclusive, a line leaves out its end point, text is
// drawn on cells filled with the brush colour whose top-left corner is the given point, and
// everything is clipped to the surface. Pen, brush and font settings stay as they were left.

#include <cstdint>
#include <string_view>

namespace chart {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb black{0, 0, 0};

using Coord = std::int64_t;

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    /// Colour that fills rectangles and the cells behind text.
    virtual void setBrushColor(Rgb color) = 0;
    /// Colour of lines and rectangle outlines.
    virtual void setPenColor(Rgb color) = 0;
    /// Width of lines and rectangle outlines, in pixels.
    virtual void setPenWidth(int width) = 0;
    /// Outline with the pen, interior with the brush; x2 and y2 are exclusive.
    virtual void rectangle(Coord x1, Coord y1, Coord x2, Coord y2) = 0;
    /// Sets the current pen position.
    virtual void moveTo(Coord x, Coord y) = 0;
    /// Draws from the current position to (x, y) without the end point, and moves there.
    virtual void lineTo(Coord x, Coord y) = 0;
    /// Draws UTF-8 text in the surface's font, cells filled with the brush colour, top-left at (x, y).
    virtual void textOut(Coord x, Coord y, std::string_view text) = 0;
    /// Sets one pixel.
    virtual void setPixel(Coord x, Coord y, Rgb color) = 0;
};

} // namespace chart
