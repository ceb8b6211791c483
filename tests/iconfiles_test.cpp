// The installed icon files against the one design the window shows: the 32 x 32 PNG is the
// design, the 64 x 64 PNG doubles every pixel, and the SVG, drawn by Qt's own SVG renderer at
// whole multiples, gives the design back pixel for pixel.

#include "ui/programicon.xpm"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

QImage design()
{
    return QImage(programIconXpm).convertToFormat(QImage::Format_ARGB32);
}

/// The first pixel where the picture differs from the design enlarged by scale, or "" when none.
std::string firstDifference(const QImage &picture, int scale)
{
    const QImage original = design();
    if (picture.size() != original.size() * scale)
        return "size " + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb want = original.pixel(x / scale, y / scale);
            const QRgb got = argb.pixel(x, y);
            // Fully transparent pixels may carry any colour.
            if (got != want && !(qAlpha(got) == 0 && qAlpha(want) == 0))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

QImage renderedSvg(int scale)
{
    QSvgRenderer renderer(QStringLiteral(ICON_SVG));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 32, 32));
    QImage picture(design().size() * scale, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    return picture;
}

TEST(IconFiles, PngFilesAreTheDesignAtOneAndTwoTimes)
{
    EXPECT_EQ(firstDifference(QImage(QStringLiteral(ICON_PNG32)), 1), "");
    EXPECT_EQ(firstDifference(QImage(QStringLiteral(ICON_PNG64)), 2), "");
}

TEST(IconFiles, SvgDrawsTheDesignAtWholeMultiples)
{
    for (int scale : {1, 2, 5}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(firstDifference(renderedSvg(scale), scale), "");
    }
}

} // namespace
