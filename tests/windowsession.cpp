// One whole session of the window program, linked with its own entry (ui/main.cpp): once the
// event loop runs, a user opens the main window, starts with the default texts, copies and saves
// the points through the chart's context menu, starts with a zero shunt resistance, opens and
// closes the About box, opens the analysis window from the menu and closes it, and leaves by
// "プログラム終了".
// The program then ends as it always does, so a leak checker sees everything it leaves behind.
// A leak checker cannot see a lost widget (Qt keeps every widget reachable), so the session
// also follows every QObject created after the application object through Qt's hooks for
// tools, and after the entry has returned, none of them may still exist.
// A step that goes differently ends the program with a fatal message.

#include "ui/analysiswindow.h"
#include "ui/chartmenu.h"
#include "ui/clicklabel.h"
#include "ui/messageboxhook.h"
#include "ui/paintbox.h"
#include "ui/savedialog.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>

#include <mutex>
#include <set>

// Qt's table of hooks for tools (the interface object inspectors use); it has no public header.
extern quintptr Q_DECL_IMPORT qtHookData[];

namespace {

constexpr std::size_t hookDataSize = 1;
constexpr std::size_t addQObjectHook = 3;
constexpr std::size_t removeQObjectHook = 4;

// Every QObject created since the application object, until it is destroyed. The check runs
// as the program's statics are destroyed, after the entry has returned.
class LiveObjects {
public:
    static LiveObjects &instance()
    {
        static LiveObjects live;
        return live;
    }

    void follow()
    {
        if (qtHookData[hookDataSize] <= removeQObjectHook)
            qFatal("window session: this Qt offers no object hooks");
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[removeQObjectHook] = reinterpret_cast<quintptr>(&removed);
    }

    ~LiveObjects()
    {
        qtHookData[addQObjectHook] = 0;
        qtHookData[removeQObjectHook] = 0;
        QStringList left;
        for (const QObject *object : m_objects)
            left << QString::fromLatin1(object->metaObject()->className());
        if (!left.isEmpty())
            qFatal("window session: objects outlived the program: %s", qPrintable(left.join(", ")));
    }

private:
    static void added(QObject *object)
    {
        LiveObjects &live = instance();
        const std::lock_guard lock(live.m_mutex);
        live.m_objects.insert(object);
    }
    static void removed(QObject *object)
    {
        LiveObjects &live = instance();
        const std::lock_guard lock(live.m_mutex);
        live.m_objects.erase(object);
    }

    std::mutex m_mutex;
    std::set<const QObject *> m_objects;
};

QStringList &shownBoxes()
{
    static QStringList boxes;
    return boxes;
}

void expect(bool condition, const char *step)
{
    if (!condition)
        qFatal("window session: %s", step);
}

// Opens the chart's context menu with a right-click and picks an item by its accelerator.
void pickFromChartMenu(Qt::Key accelerator)
{
    QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, {}, Form1->PaintBox1->mapTo(Form1, QPoint(125, 125)));
    expect(QTest::qWaitFor([] { return Form1->PopupMenu1->isVisible(); }), "a right-click on the chart opens its menu");
    QTest::keyClick(Form1->PopupMenu1, accelerator);
    expect(!Form1->PopupMenu1->isVisible(), "picking an item closes the menu");
}

void runSession()
{
    expect(Form1 && AboutBox, "both windows exist");
    expect(QTest::qWaitForWindowExposed(Form1), "the main window is shown");

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    expect(Form1->Edit8->text() == "0.65529502" && shownBoxes().isEmpty(), "Start with the defaults fills the figures");

    pickFromChartMenu(Qt::Key_D);
    expect(QGuiApplication::clipboard()->text().count('\n') == 1001, "点列をコピー copies the header and the points");
    QTemporaryDir folder;
    const QString saved = folder.filePath("iv.csv");
    setSaveDialogHook([&saved](QWidget *, const SaveTarget &, const QString &) { return saved; });
    pickFromChartMenu(Qt::Key_C);
    setSaveDialogHook({});
    expect(QFileInfo(saved).size() > 0 && shownBoxes().isEmpty(), "CSV で保存 writes the points");

    Form1->Edit5->setText("0");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    expect(shownBoxes() == QStringList{"0 による浮動小数点数除算."}, "Start with Rsh 0 shows one error box");

    QTest::mouseClick(Form1->Label22, Qt::LeftButton, {}, QPoint(5, 5));
    expect(AboutBox->isVisible() && QTest::qWaitForWindowExposed(AboutBox), "the heading shows the About box");
    QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
    expect(!AboutBox->isVisible(), "OK hides the About box");

    pickFromChartMenu(Qt::Key_A);
    AnalysisWindow *analysis = Form1->analysisWindow();
    expect(analysis && QTest::qWaitForWindowExposed(analysis), "解析ウィンドウ opens the analysis window");
    expect(analysis->parameters().Rsh == 0 && shownBoxes().size() == 1,
           "the analysis window takes the fields, Rsh 0 too, without a box");
    analysis->close();
    expect(!analysis->isVisible(), "the analysis window closes");

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    expect(!Form1->isVisible(), "the exit button closes the main window");
}

// Runs as the application object is created, before the entry creates the windows.
void startSession()
{
    // The analysis window keeps its settings here, not in the user's own.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Qt's image-format plugins are one instance each per process, which Qt frees only when it
    // unloads its plugins after the entry has returned; the first icon read from a file (the
    // analysis window's menu bar has one) loads them. They are loaded here, before the
    // following starts, so that only the program's own objects are counted.
    QImageReader::supportedImageFormats();
    LiveObjects::instance().follow();
    setMessageBoxHook([](QMessageBox::Icon, const QString &, const QString &text) { shownBoxes() << text; });
    QMetaObject::invokeMethod(QCoreApplication::instance(), runSession, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startSession)
