#pragma once
// The analysis window's module page (モジュール): the module of the window's cell, `cells` of
// them in series, drawn as its cells in their places with its substrings and bypass diodes,
// shaded by hand (a click steps a cell's light down, a drag lays the slider's level over a
// rectangle, presets lay common shadows), its I–V and P–V curves beside it with every maximum of
// power, and each cell's power or voltage at an operating point on the curve. The window hands
// it the cell and conditions of its boxes; the page asks the window for another cell count.

#include "model/cellparameters.h"
#include "model/device.h"
#include "ui/cellarrangement.h"
#include "ui/modulecomputation.h"
#include "ui/moduledrawing.h"
#include "ui/moduleshade.h"

#include <QWidget>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace plot {
struct IvPlotData;
}
class BackgroundTask;
class ModuleCurveView;
class ModuleGridView;
class ParameterSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class ModulePage : public QWidget {
    Q_OBJECT
public:
    explicit ModulePage(char separator, QWidget *parent = nullptr);

    QComboBox *moduleBox = nullptr;                     ///< the usual modules, which set the cell count
    QLineEdit *arrangementField = nullptr;              ///< columns × rows (× halves)
    QLineEdit *substringsField = nullptr;               ///< a count or the sizes; empty: a pair of columns each
    QCheckBox *bypassBox = nullptr;                     ///< whether the substrings have bypass diodes
    ParameterSpinBox *bypassVoltageBox = nullptr;       ///< their forward voltage Vf, V
    std::array<ParameterSpinBox *, 3> breakdownBoxes{}; ///< a, Vbr (V), m
    QSlider *levelSlider = nullptr;                     ///< the light a drag or a preset leaves, %
    QLabel *levelLabel = nullptr;
    std::array<QPushButton *, 4> presetButtons{}; ///< in the order of ShadowPreset
    QPushButton *clearButton = nullptr;
    QPushButton *openShadeButton = nullptr;
    QPushButton *saveShadeButton = nullptr;
    QComboBox *colouringBox = nullptr; ///< the cells coloured by power or by voltage
    ModuleGridView *gridView = nullptr;
    QPushButton *copyButton = nullptr;    ///< the figures and maxima as text
    ModuleCurveView *curveView = nullptr; ///< the module's I–V and P–V

    /// Takes the cell and conditions the window shows; a new cell count starts an unshaded module.
    void setDevice(const model::DeviceParameters &device);
    const model::DeviceParameters &device() const { return m_device; }
    /// The cells as the page arranges them now.
    const CellArrangement &arrangement() const { return m_arrangement; }
    /// The shade laid now (during a drag, with the dragged rectangle).
    const ModuleShade &shade() const { return m_shade; }
    /// Lays a shade over the module; its cell count must be the module's.
    void setShade(const ModuleShade &shade);
    /// The substring sizes the field gives; throws std::runtime_error naming a field that holds no sizes.
    std::vector<int> substrings() const;

    /// The module as the boxes give it now (throws as substrings()).
    ModuleRequest request() const;
    /// The last module solved (null before the first, or after a refusal); it may lag behind
    /// the shade while the next one is computed.
    const ModuleResult *result() const { return m_result.get(); }
    /// Whether a module is being computed.
    bool isComputing() const;
    /// The operating point: an index into the result's curve.
    int operatingIndex() const { return m_operating; }
    /// Moves the operating point to the curve's point nearest to V.
    void moveOperatingPointTo(double V);
    /// Moves it by `points` along the curve.
    void stepOperatingPoint(int points);

    /// The shade as `mirelka-cli module --shade` reads it.
    std::string shadeText() const;
    /// Lays the shade of a `module --shade` file (throws circuit::ShadeError naming the line).
    void loadShade(const QString &path);
    /// The curve as `mirelka-cli module --points` writes it (throws when there is none).
    std::string curveText() const;
    /// The figures and maxima as text (throws when there are none).
    QString figuresText() const;
    /// The module and its curves as one picture.
    QByteArray picture(bool svg) const;

signals:
    /// The page asks for a module of this many cells (the window's cells box).
    void cellsChosen(int cells);
    /// What the page has to say, for the status bar (empty: nothing).
    void statusChanged(const QString &message);
    /// The module or its shade changed.
    void changed();
    /// A computed module is shown (or refused).
    void computed();
    /// The user asks to open or save a shade file.
    void openShadeRequested();
    void saveShadeRequested();

private:
    QWidget *makeControls(char separator);
    void chooseModule(int index);
    void takeArrangement();
    void takeSubstrings();
    void layShade(const std::vector<int> &cells, bool finished);
    void stepCell(int cell);
    void layPreset(ShadowPreset preset);
    void showLevel();
    void refuse(const QString &message);
    void showModule();
    void compute();
    void startComputing(const ModuleRequest &request);
    void computingEnded(std::exception_ptr error);
    plot::IvPlotData curveData() const;
    void showCurve();
    void showOperatingPoint();
    void copyFigures();

    char m_separator;
    model::DeviceParameters m_device;
    CellArrangement m_arrangement;
    ModuleShade m_shade;
    std::optional<ModuleShade> m_dragBase; // the shade before the drag that goes on
    QString m_substringsText;              // the last sizes the field held
    BackgroundTask *m_task = nullptr;
    std::shared_ptr<ModuleResult> m_computing; // filled by the running work
    std::optional<ModuleRequest> m_next;       // asked for while other work ran
    std::shared_ptr<const ModuleResult> m_result;
    int m_operating = -1;
};
