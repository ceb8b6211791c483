// Build-time tool: writes the program icon's installed files from its one design, the 32 x 32
// picture the window shows (ui/programicon.xpm). The 64 x 64 file doubles every pixel, and the
// scalable file draws every pixel as a square, so all three show the same picture.
//   mirelka-iconexport PNG32 PNG64 SVG

#include "ui/programicon.xpm"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

/// One rectangle of equal pixels in the scalable icon.
struct Block {
    int x;
    int y;
    int width;
    int height;
    QRgb colour;
};

/// The picture as rectangles: runs of equal pixels along each row, a run stacked onto the
/// same run of the rows above.
std::vector<Block> blocksOf(const QImage &image)
{
    std::vector<Block> blocks;
    std::vector<std::size_t> openAbove;
    for (int y = 0; y < image.height(); ++y) {
        std::vector<std::size_t> open;
        for (int x = 0; x < image.width();) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) != 0) {
                bool stacked = false;
                for (std::size_t i : openAbove) {
                    Block &b = blocks[i];
                    if (b.x == x && b.width == end - x && b.colour == colour) {
                        ++b.height;
                        open.push_back(i);
                        stacked = true;
                        break;
                    }
                }
                if (!stacked) {
                    blocks.push_back({x, y, end - x, 1, colour});
                    open.push_back(blocks.size() - 1);
                }
            }
            x = end;
        }
        openAbove = std::move(open);
    }
    return blocks;
}

/// Writes the picture as an SVG of one square per pixel, transparent pixels left out.
bool writeSvg(const QImage &image, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\"" << image.height()
        << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height() << "\" shape-rendering=\"crispEdges\">\n";
    for (const Block &b : blocksOf(image)) {
        out << "<rect x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.width << "\" height=\"" << b.height
            << "\" fill=\"" << QColor(b.colour).name() << "\"/>\n";
    }
    out << "</svg>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: mirelka-iconexport PNG32 PNG64 SVG\n");
        return 2;
    }
    const QImage design = QImage(programIconXpm).convertToFormat(QImage::Format_ARGB32);
    const QImage doubled = design.scaled(design.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString png32 = QFile::decodeName(argv[1]);
    const QString png64 = QFile::decodeName(argv[2]);
    const QString svg = QFile::decodeName(argv[3]);
    if (design.isNull() || !design.save(png32, "PNG") || !doubled.save(png64, "PNG") || !writeSvg(design, svg)) {
        std::fprintf(stderr, "mirelka-iconexport: cannot write the icon files\n");
        return 1;
    }
    return 0;
}
