#pragma once
// What the window tests share: an application object started as "/opt/tools/MIRELKA.X86"
// (title "Mirelka", file name "MIRELKA.X86"), a recorder standing in for the modal boxes, the
// two windows as the program creates them, and the chart's red pixels, seen and expected.

#include "chart/curvechart.h"
#include "model/characteristicrun.h"
#include "ui/messageboxhook.h"
#include "ui/mirelkaapplication.h"
#include "ui/paintbox.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include "recordingsurface.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <set>
#include <utility>
#include <vector>

/// One modal box as it would have been shown.
struct ShownBox {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
};

/// Records the boxes shown while it lives, instead of showing them.
class BoxRecorder {
public:
    BoxRecorder()
        : m_previous(setMessageBoxHook([this](QMessageBox::Icon icon, const QString &caption, const QString &text) {
            boxes.push_back({icon, caption, text});
        }))
    {
    }
    ~BoxRecorder() { setMessageBoxHook(m_previous); }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    std::vector<ShownBox> boxes;

private:
    MessageBoxHook m_previous;
};

/// Both windows, reachable through Form1 and AboutBox while they live.
class Windows {
public:
    Windows()
    {
        Form1 = &form;
        AboutBox = &about;
    }
    ~Windows()
    {
        Form1 = nullptr;
        AboutBox = nullptr;
    }

    /// Shows the main window as the program does; false when it never reaches the screen.
    bool showForm()
    {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }

    TForm1 form;
    TAboutBox about;
};

using Pixels = std::set<std::pair<int, int>>;

/// The pure red pixels of a picture.
inline Pixels redPixels(const QImage &image)
{
    Pixels red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                red.insert({x, y});
        }
    }
    return red;
}

/// The pixels a run of `parameters` plots on a W x H chart.
inline Pixels expectedCurve(const model::CellParameters &parameters, int W, int H)
{
    class PixelRecorder : public RecordingSurface {
    public:
        PixelRecorder(int width, int height)
            : m_width(width)
            , m_height(height)
        {
        }
        void setPixel(chart::Coord x, chart::Coord y, chart::Rgb color) override
        {
            if (color == chart::red && x >= 0 && y >= 0 && x < m_width && y < m_height)
                pixels.insert({int(x), int(y)});
        }
        Pixels pixels;

    private:
        int m_width;
        int m_height;
    };
    PixelRecorder surface(W, H);
    chart::CurveChart chart(surface, W, H);
    model::RunHooks hooks;
    hooks.plot = [&chart](const model::SweepPoint &point) { chart.plot(point); };
    model::runCharacteristic(parameters, hooks);
    return surface.pixels;
}

/// What the shown window shows where the chart area lies.
inline QImage chartArea(TForm1 &form)
{
    const QRect area(form.PaintBox1->mapTo(&form, QPoint(0, 0)), form.PaintBox1->size());
    return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

/// The seven result fields' texts.
inline QStringList resultTexts(const TForm1 &form)
{
    return {form.Edit8->text(),  form.Edit9->text(),  form.Edit10->text(), form.Edit11->text(),
            form.Edit12->text(), form.Edit13->text(), form.Edit14->text()};
}

/// A file of these bytes in `directory`; its path.
inline QString writtenFile(const QTemporaryDir &directory, const QString &name, const QByteArray &bytes)
{
    const QString path = directory.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

/// A test program whose application object is the window program's, with every unexpected box a failure.
#define MIRELKA_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int applicationArgc = 1;                                                                                       \
        char applicationPath[] = "/opt/tools/MIRELKA.X86";                                                             \
        char *applicationArgv[] = {applicationPath, nullptr};                                                          \
        MirelkaApplication application(applicationArgc, applicationArgv);                                              \
        setMessageBoxHook([](QMessageBox::Icon, const QString &caption, const QString &text) {                         \
            QTest::qFail(qPrintable("unexpected box " + caption + ": " + text), __FILE__, __LINE__);                   \
        });                                                                                                            \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
