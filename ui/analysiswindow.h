#pragma once
// The analysis window, "Mirelka 解析": the seven parameters as spin boxes, the exact I–V and
// P–V plot with kept curves, the grid search's points and a measured curve, the figures
// beside it, a fit of the measured curve and a parameter study on a worker thread, and the
// exports. Handlers gather the boxes' values and hand them to ui/analysiscomputation.h,
// ui/studyrequest.h and the fit; the plots come from plot/.

#include "model/cellparameters.h"
#include "model/device.h"
#include "plot/fitplot.h"
#include "plot/ivplot.h"
#include "plot/studyplot.h"
#include "fit/datasheet.h"
#include "model/conditiontable.h"
#include "ui/analysiscomputation.h"
#include "ui/filesaver.h"
#include "ui/studyrequest.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class BackgroundTask;
class FiguresPane;
class MeasuredPanel;
class ModulePage;
class ParameterSpinBox;
class QChartView;
class QCheckBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class StudyPanel;

namespace fit {
struct FitResult;
struct MeasuredCurve;
} // namespace fit
namespace plot {
class FigureView;
class PlotView;
} // namespace plot

namespace analysiswindow {
inline constexpr SaveTarget plotFile{QT_TRANSLATE_NOOP("AnalysisWindow", "図を保存"),
                                     QT_TRANSLATE_NOOP("AnalysisWindow", "PNG 画像 (*.png);;SVG 画像 (*.svg)"),
                                     "iv.png", "png", "AnalysisWindow"};
inline constexpr SaveTarget curveFile{QT_TRANSLATE_NOOP("AnalysisWindow", "曲線を CSV で書き出し"),
                                      QT_TRANSLATE_NOOP("AnalysisWindow", "CSV ファイル (*.csv)"), "iv-exact.csv",
                                      "csv", "AnalysisWindow"};
inline constexpr SaveTarget moduleFile{QT_TRANSLATE_NOOP("AnalysisWindow", "モジュールの図を保存"),
                                       QT_TRANSLATE_NOOP("AnalysisWindow", "PNG 画像 (*.png);;SVG 画像 (*.svg)"),
                                       "module.png", "png", "AnalysisWindow"};
inline constexpr SaveTarget moduleCurveFile{QT_TRANSLATE_NOOP("AnalysisWindow", "曲線を CSV で書き出し"),
                                            QT_TRANSLATE_NOOP("AnalysisWindow", "CSV ファイル (*.csv)"),
                                            "module-points.csv", "csv", "AnalysisWindow"};
inline constexpr SaveTarget shadeFile{QT_TRANSLATE_NOOP("AnalysisWindow", "影を保存"),
                                      QT_TRANSLATE_NOOP("AnalysisWindow", "CSV ファイル (*.csv)"), "shade.csv", "csv",
                                      "AnalysisWindow"};
} // namespace analysiswindow

class AnalysisWindow : public QMainWindow {
    Q_OBJECT
public:
    /// The window at the default cell, with its size, splitters and last folder from the settings.
    explicit AnalysisWindow(QWidget *parent = nullptr);
    /// Stops running work and keeps the size, splitters and last folder in the settings.
    ~AnalysisWindow() override;

    std::array<ParameterSpinBox *, 7> parameterBoxes{};
    /// Jo2 and n2 (model::secondDiodeFields): the second diode, absent while Jo2 is 0.
    std::array<ParameterSpinBox *, 2> secondDiodeBoxes{};
    /// G, Tcell and cells (model::conditionFields' first three); Tcell follows T until set apart.
    std::array<ParameterSpinBox *, analysis::operatingConditionCount> conditionBoxes{};
    /// Eg, dEgdT and alpha (model::conditionFields after the conditions), on the conditions page:
    /// how the cell follows Tcell.
    std::array<ParameterSpinBox *, model::conditionFields.size() - analysis::operatingConditionCount> temperatureBoxes{};
    QPushButton *keepButton = nullptr;  ///< 固定
    QPushButton *clearButton = nullptr; ///< 全消去
    QCheckBox *gridSearchBox = nullptr; ///< the grid search's points and figures
    QCheckBox *logCurrentBox = nullptr; ///< |I| on a logarithmic axis (on by itself for a dark curve)
    FiguresPane *figuresPane = nullptr;
    MeasuredPanel *measuredPanel = nullptr;
    StudyPanel *studyPanel = nullptr;
    QTabWidget *plotTabs = nullptr; ///< the I–V page, the study page, the conditions page and the module page
    plot::PlotView *plotView = nullptr;
    QChartView *residualView = nullptr;
    plot::PlotView *studyView = nullptr;
    QWidget *conditionsPage = nullptr; ///< the IEC 61853-1 matrix as a table and a plot
    QTableWidget *matrixTable = nullptr;
    QLabel *coefficientsLabel = nullptr;
    plot::FigureView *matrixView = nullptr;
    ModulePage *modulePage = nullptr; ///< the module of the cells, shaded by hand
    QProgressBar *progressBar = nullptr;
    QPushButton *cancelButton = nullptr;
    BackgroundTask *task = nullptr;

    /// Takes the main window's seven field texts; a text that is not a number keeps this
    /// window's value, and the status bar says which.
    void takeParameters(const std::array<QString, 7> &texts);
    /// The cell the boxes show.
    model::CellParameters parameters() const;
    /// The second diode the boxes show.
    model::SecondDiode secondDiode() const;
    /// The cell with its second diode at the conditions the boxes show; throws DomainError for a cell count that is
    /// not a whole number.
    model::DeviceParameters device() const;

    /// Asks for a module's datasheet (データシート…) and takes the device found.
    void openDatasheet();
    /// Shows a datasheet's device: the seven parameters, the cells in series and the temperature model.
    void takeDatasheet(const fit::DatasheetDevice &found);

    /// Keeps the current curve as a reference.
    void keepCurve();
    /// Forgets the kept curves.
    void clearKept();
    /// Saves the plot shown as PNG or SVG, by the file name's suffix.
    void savePlot();
    /// Saves the current exact curve as `mirelka-cli --exact --points` writes it.
    void exportCurve();
    /// Copies the figures as shown, tab-separated.
    void copyFigures();
    /// Asks for a measured curve file and opens it.
    void openMeasured();
    /// Opens a measured curve file; its errors go to the error box.
    void openMeasuredFile(const QString &path);
    /// Forgets the measured curve.
    void closeMeasured();
    /// Fits the measured curve on the worker thread.
    void startFit();
    /// Runs the study of the study tab on the worker thread.
    void startStudy();
    /// Recomputes and redraws at once (a change normally waits for the event loop's next turn).
    void redraw();

    /// What the I–V plot shows now.
    const plot::IvPlotData &plotData() const { return m_plotData; }
    /// What the study plot shows now (no lines before a study).
    const plot::StudyPlotData &studyData() const { return m_studyData; }
    /// The measured points against the current cell at the points' own conditions (empty without
    /// a measured curve).
    const std::vector<plot::FitPoint> &residuals() const { return m_residuals; }
    /// The folder the next file dialog starts in.
    QString folder() const { return m_saver.folder(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Kept {
        model::DeviceParameters device;
        std::vector<model::CurvePoint> curve;
    };
    enum class Work { None, Fit, Study };

    void placeBox(QGridLayout &grid, int row, ParameterSpinBox *box, const char *name, const char *unit,
                  const char *description);
    QWidget *makeParameterPanel(char separator);
    QWidget *makePlotPanel();
    QWidget *makeConditionsPage();
    void followT();
    void offerStudyRange();
    void showMatrix();
    void showModule();
    void openShade();
    void saveShade();
    QWidget *makeSidePanel(char separator);
    void makeMenus();
    void handle(void (AnalysisWindow::*handler)());
    void scheduleRedraw();
    void redrawIfPending();
    analysis::CurveConditions curveConditions() const;
    void showMeasuredAt(const std::optional<model::DeviceParameters> &device, QStringList &problems);
    plot::IvPlotData ivPlotData(const model::DeviceParameters &device) const;
    plot::FitPlotData darkPlotData() const;
    std::unique_ptr<QChart> buildShownChart() const;
    plot::ResidualScale residualScale() const;
    void showResiduals();
    void showStudy();
    std::unique_ptr<plot::PlotFigure> shownFigure() const;
    bool startWork(Work work, const std::function<void(class TaskControl &)> &job);
    void workEnded(std::exception_ptr error);
    void fitEnded();
    void studyEnded();
    void restoreSettings();
    void saveSettings() const;

    char m_separator;
    double m_followedT; // the T that Tcell followed last
    std::vector<QSplitter *> m_splitters;
    bool m_redrawPending = false;
    analysis::ExactView m_exact;
    std::optional<analysis::GridSearchView> m_gridSearch;
    std::vector<Kept> m_kept;
    std::shared_ptr<const fit::MeasuredCurve> m_measured;
    std::optional<analysis::ShownCurve> m_shownMeasured; // m_measured as the I–V plot shows it
    analysis::CurveConditions m_taken;                   // the conditions m_measured was taken at, where known
    bool m_fitted = false;                               // m_measured was fitted: the boxes hold its cell
    QString m_refusal;                                   // a typed text a box refused, until a box changes again
    QString m_shownProblems;                             // the problems a drawing last put in the status bar
    std::vector<plot::FitPoint> m_residuals;
    plot::IvPlotData m_plotData;
    plot::StudyPlotData m_studyData;
    analysis::StudyRequest m_studyRequest;
    Work m_work = Work::None;
    std::shared_ptr<fit::FitResult> m_fitResult;
    std::shared_ptr<std::vector<study::StudyRow>> m_studyRows;
    FileSaver m_saver;
};
