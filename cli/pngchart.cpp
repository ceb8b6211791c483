#include "cli/pngchart.h"

#include "qtchart/chartfont.h"
#include "qtchart/offscreenapplication.h"

#include <QFile>

namespace cli {

namespace {

constexpr int chartSize = 250; // the window's chart area is 250 x 250

} // namespace

PngChart::PngChart()
    : m_application(startOffscreenApplication("mirelka-cli"))
    , m_surface(chartSize, chartSize, chartFont(), Qt::white)
    , m_chart(m_surface, chartSize, chartSize)
{
    m_chart.drawEmpty();
}

PngChart::~PngChart() = default;

void PngChart::plot(const model::SweepPoint &point)
{
    m_chart.plot(point);
}

bool PngChart::save(const std::string &fileName) const
{
    return m_surface.image().save(QFile::decodeName(QByteArray::fromStdString(fileName)), "PNG");
}

} // namespace cli
