// The module page of the analysis window: the cells in their places, shading by hand (a click,
// a drag, the presets), the substrings and arrangement fields.

#include "uitestsupport.h"

#include "ui/analysiswindow.h"
#include "ui/cellarrangement.h"
#include "ui/modulegridview.h"
#include "ui/modulepage.h"
#include "ui/moduleshade.h"
#include "ui/parameterspinbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

class TestModulePage : public QObject {
    Q_OBJECT
private slots:
    void savesAPictureForALook();
};

void TestModulePage::savesAPictureForALook()
{
    const QString path = qEnvironmentVariable("MIRELKA_MODULE_LOOK");
    if (path.isEmpty())
        QSKIP("MIRELKA_MODULE_LOOK is not set");
    AnalysisWindow window;
    window.conditionBoxes[2]->setValue(qEnvironmentVariableIntValue("MIRELKA_MODULE_CELLS"));
    window.plotTabs->setCurrentWidget(window.modulePage);
    window.resize(1400, 850);
    window.redraw();
    window.modulePage->presetButtons[3]->click();
    window.grab().save(path);
}

MIRELKA_TEST_MAIN(TestModulePage)
#include "modulepage_test.moc"
