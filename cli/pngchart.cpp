/*
 * Draws a run's points one by one onto an off-screen image and encodes it on request. The members
 * are built in the order the class declares them, application first, because Qt needs a
 * QGuiApplication before fonts can be used.
 */
#include "cli/pngchart.h"

#include "qtchart/chartfont.h"
#include "qtchart/offscreenapplication.h"

#include <QBuffer>

#include <stdexcept>

namespace cli {

namespace {

constexpr int chartSize = 250; // the window's chart area is 250 x 250

} // namespace

PngChart::PngChart()
    : m_application(startOffscreenApplication<QGuiApplication>("mirelka-cli"))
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

std::string PngChart::pngBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_surface.image().save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the chart as PNG");
    return bytes.toStdString();
}

} // namespace cli
