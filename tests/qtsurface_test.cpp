/*
 * Draws on small in-memory surfaces and compares the resulting pixels with what the drawing
 * conventions demand. A surface starts filled with grey, which no case draws with, so untouched
 * pixels stay recognisable; picture() turns the image into rows of letters that can be compared
 * and read in a failure report. Further cases cover line thickness, text on its filled cells, the
 * change callback and the tools that outlive a reset.
 */
#include "qtchart/chartfont.h"
#include "qtchart/qtsurface.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using chart::Coord;

constexpr QRgb grey = qRgb(128, 128, 128);
constexpr Coord edge = std::numeric_limits<Coord>::max();
// From -far to far is 2^63, more than a signed 64-bit integer holds, so a line between them
// strains coordinate differences as well as the coordinates.
constexpr Coord far = Coord(1) << 62;

// The image as rows of letters: '.' untouched, 'w' white, 'k' black, 'b' blue, 'r' red.
std::vector<std::string> picture(const QImage &image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, which qRgb() sets to 0xff; the grey label needs the
            // same mask to match.
            switch (image.pixel(x, y) & 0xffffff) {
            case grey & 0xffffff:
                row += '.';
                break;
            case 0xffffff:
                row += 'w';
                break;
            case 0x000000:
                row += 'k';
                break;
            case 0x0000ff:
                row += 'b';
                break;
            case 0xff0000:
                row += 'r';
                break;
            default:
                row += '?';
                break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

QFont crispChartFont()
{
    QFont font = chartFont();
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

TEST(QtSurface, DrawsByThePaintBoxPixelConventions)
{
    struct Case {
        const char *what;
        std::function<void(QtSurface &)> draw;
        std::vector<std::string> expected;
    };
    // The first two cases choose no colours, which pins the initial black pen and white brush. The
    // corners (1, 1) and (6, 5) cover columns 1 to 5 and rows 1 to 4.
    const Case cases[] = {
        {"rectangle: outline with the pen, inside with the brush, right and bottom edges left out",
         [](QtSurface &s) { s.rectangle(1, 1, 6, 5); },
         {"........", ".kkkkk..", ".kwwwk..", ".kwwwk..", ".kkkkk..", "........"}},
        {"rectangle with its corners given the other way round",
         [](QtSurface &s) { s.rectangle(6, 5, 1, 1); },
         {"........", ".kkkkk..", ".kwwwk..", ".kwwwk..", ".kkkkk..", "........"}},
        {"rectangle reaching far beyond the surface",
         [](QtSurface &s) {
             s.setPenColor(chart::blue);
             s.rectangle(-far, 2, edge, edge);
         },
         {"........", "........", "bbbbbbbb", "wwwwwwww", "wwwwwwww", "wwwwwwww"}},
        {"lines leave out their end points and move the position there",
         [](QtSurface &s) {
             // The first line stops at x = 4; the corner (5, 1) is painted by the second, which
             // starts there and stops at y = 3.
             s.setPenColor(chart::blue);
             s.moveTo(1, 1);
             s.lineTo(5, 1);
             s.lineTo(5, 4);
         },
         {"........", ".bbbbb..", ".....b..", ".....b..", "........", "........"}},
        {"lines drawn leftward and upward",
         [](QtSurface &s) {
             s.setPenColor(chart::blue);
             s.moveTo(6, 4);
             s.lineTo(1, 4);
             s.moveTo(0, 5);
             s.lineTo(0, 0);
         },
         {"........", "b.......", "b.......", "b.......", "b.bbbbb.", "b......."}},
        {"a slanted line steps like Bresenham's; a line to its own start draws nothing",
         [](QtSurface &s) {
             // The height 2x / 7 rounds to 0 for x = 0 and 1, to 1 for x = 2 to 5 and to 2 for x =
             // 6; x = 7 is the omitted end.
             s.setPenColor(chart::blue);
             s.moveTo(0, 0);
             s.lineTo(7, 2);
             s.moveTo(3, 4);
             s.lineTo(3, 4);
         },
         {"bb......", "..bbbb..", "......b.", "........", "........", "........"}},
        {"lines between far-away ends keep their exact course across the surface",
         [](QtSurface &s) {
             s.setPenColor(chart::blue);
             s.moveTo(-edge, 2);
             s.lineTo(edge, 2);
             s.moveTo(-far, -far);
             s.lineTo(far, far);
             s.moveTo(7, edge);
             s.lineTo(7, -edge);
             // This line crosses y = 0 at x = 3 and shifts by y / 2^62 from there, far less than a
             // pixel, so it stays in column 3.
             s.moveTo(2, -far);
             s.lineTo(4, far);
         },
         {"b..b...b", ".b.b...b", "bbbbbbbb", "...b...b", "...bb..b", "...b.b.b"}},
        {"pixels and text off the surface are not drawn",
         [](QtSurface &s) {
             s.setPixel(7, 5, chart::red);
             for (const auto &[x, y] :
                  {std::pair<Coord, Coord>{-1, 0}, {8, 0}, {0, 6}, {0, -1}, {-edge, edge}, {edge, -edge}}) {
                 s.setPixel(x, y, chart::red);
                 // Far along the same direction, without overflowing at the edges.
                 const auto further = [](Coord c) { return c > -far && c < far ? c * 1000 : c; };
                 // One step outside is enough for a pixel, but text starting at x = -1 would run
                 // onto the surface. So -1 becomes -1000 and 8 becomes 8000, while 0 stays 0.
                 s.textOut(further(x), further(y), "I [mA]");
             }
         },
         {"........", "........", "........", "........", "........", ".......r"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QtSurface surface(8, 6, chartFont(), QColor(grey));
        c.draw(surface);
        EXPECT_EQ(picture(surface.image()), c.expected);
    }
}

TEST(QtSurface, PenWidthSetsTheThicknessOfLines)
{
    struct Case {
        int width;
        int rows;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-4, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        QtSurface surface(8, 8, chartFont(), QColor(grey));
        surface.setPenColor(chart::blue);
        surface.setPenWidth(c.width);
        // Both ends lie off the surface, so a row at full thickness is blue in all eight columns
        // and the line's ends cannot affect the count.
        surface.moveTo(-1, 4);
        surface.lineTo(9, 4);
        int rows = 0;
        for (const std::string &row : picture(surface.image()))
            rows += row == "bbbbbbbb";
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(QtSurface, TextSitsOnCellsFilledWithTheBrush)
{
    QtSurface surface(60, 30, chartFont(), QColor(grey));
    // Pen and brush are both blue here, giving one even background that differs from the white
    // cells and the black glyphs. The pen stays blue for the text, so black glyphs also show that
    // text ignores the pen colour.
    surface.setPenColor(chart::blue);
    surface.setBrushColor(chart::blue);
    surface.rectangle(0, 0, 60, 30);
    surface.setBrushColor(chart::white);
    surface.textOut(5, 4, "V [V]");

    const QFontMetrics metrics(crispChartFont(), &surface.image());
    const QRect cells(5, 4, metrics.horizontalAdvance("V [V]"), metrics.height());
    ASSERT_GE(cells.height(), 12);
    int black = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            const QRgb pixel = surface.image().pixel(x, y) & 0xffffff;
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            if (cells.contains(x, y)) {
                EXPECT_TRUE(pixel == 0xffffff || pixel == 0) << "text or its white cells";
                // An empty white box would pass the pixel checks too, so the black pixels are
                // counted for the check after the loops.
                black += pixel == 0;
            } else {
                EXPECT_EQ(pixel, 0x0000ffu) << "outside the cells";
            }
        }
    }
    EXPECT_GT(black, 10) << "the glyphs are drawn in black";
}

TEST(QtSurface, ReportsEveryDrawingCallAndKeepsItsToolsOverReset)
{
    QtSurface surface(8, 6, chartFont(), QColor(grey));
    int changes = 0;
    surface.setChangedCallback([&changes] { ++changes; });
    surface.setPenColor(chart::red);
    surface.setPenWidth(1);
    surface.setBrushColor(chart::blue);
    surface.moveTo(0, 0);
    EXPECT_EQ(changes, 0) << "settings and moves change no pixel";
    surface.rectangle(0, 0, 3, 3);
    surface.lineTo(2, 0);
    surface.textOut(100, 100, "0");
    surface.setPixel(100, 100, chart::red);
    // The last two calls lie outside the 8 by 6 surface and still count: the callback follows the
    // call, not a changed pixel.
    EXPECT_EQ(changes, 4);

    // No colour is set after the reset, so the red outline and blue inside must come from the pen
    // and brush chosen earlier.
    surface.reset(4, 3, QColor(grey));
    surface.rectangle(0, 0, 4, 3);
    EXPECT_EQ(picture(surface.image()), (std::vector<std::string>{"rrrr", "rbbr", "rrrr"}));
}

} // namespace
