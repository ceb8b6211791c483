#pragma once
// The analysis window's データシート… dialog: a module's datasheet typed in, or taken by name from
// a CEC module list, and the one-diode cell whose module reproduces it (fit/datasheet.h). The
// window takes the cell, the cells in series and the temperature model from `device()`.

#include "fit/datasheet.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class DatasheetDialog : public QDialog {
    Q_OBJECT
public:
    /// The datasheet's fields in this order: Isc, Voc, Imp, Vmp, then the optional alpha_sc,
    /// beta_voc, area, Eg and dEgdT (empty: not given).
    enum Field { Isc, Voc, Imp, Vmp, AlphaSc, BetaVoc, Area, Eg, DEgdT, FieldCount };

    explicit DatasheetDialog(char separator, QWidget *parent = nullptr);

    std::array<QLineEdit *, FieldCount> fields{};
    QSpinBox *cellsBox = nullptr;
    QLineEdit *libraryField = nullptr; ///< the module list's path
    QLineEdit *nameField = nullptr;    ///< the module's name, or a part only it holds
    QPushButton *browseButton = nullptr;
    QPushButton *takeButton = nullptr; ///< fills the fields from the list's module
    QPushButton *findButton = nullptr; ///< searches the device
    QLabel *resultLabel = nullptr;     ///< the device found, or why there is none

    /// The datasheet the fields give; throws std::runtime_error naming a field that is not a number.
    fit::Datasheet datasheet() const;
    /// Fills the fields from the named module of the list; its problems go to resultLabel.
    void takeModule();
    /// Searches the device of the fields; shows it or why there is none, and returns whether found.
    bool findDevice();
    /// The device last found.
    const std::optional<fit::DatasheetDevice> &device() const { return m_device; }

    void accept() override;

private:
    void browse();
    void setField(Field field, std::optional<double> value);
    void showFound();

    char m_separator;
    std::optional<fit::DatasheetDevice> m_device;
};
