#pragma once
// The main window: seven input fields, the Start command, seven result fields and the chart
// area. Handlers read fields and hand them to the model and the chart; they run through
// runHandler, so a failure ends the handler and lands in the error box.

#include "model/cellparameters.h"
#include "ui/filesaver.h"
#include "ui/resultstable.h"

#include <QWidget>

#include <array>
#include <vector>

class ChartMenu;
class ClickLabel;
class PaintBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    /// Builds the window with its controls, then runs FormCreate.
    explicit TForm1(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;
    ClickLabel *Label22 = nullptr;
    QLabel *Label23 = nullptr;
    QLabel *Label24 = nullptr;
    QLabel *Label25 = nullptr;
    QLabel *Label26 = nullptr;
    QLabel *Label27 = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *Label30 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit11 = nullptr;
    QLineEdit *Edit12 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QLineEdit *Edit14 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    PaintBox *PaintBox1 = nullptr;
    ChartMenu *PopupMenu1 = nullptr; // PaintBox1's context menu

    /// Puts the chart area at its place once the controls exist.
    void FormCreate();
    /// The Start command: empty chart, inputs, the run with its points, the seven figures.
    void Button1Click();
    /// Closes the window, which ends the program.
    void Button2Click();
    /// Shows the About box unless it is already shown.
    void Label22Click();
    /// Saves the chart as shown to a PNG file chosen in a save dialog.
    void SavePictureItemClick();
    /// Saves the last Start's points to a CSV file chosen in a save dialog.
    void SavePointsItemClick();
    /// Copies the last Start's points, tab-separated, to the clipboard.
    void CopyPointsItemClick();
    /// Copies the result fields' names, texts and units to the clipboard.
    void CopyFiguresItemClick();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void handle(void (TForm1::*handler)());
    std::array<QLineEdit *, 7> inputFields() const;
    std::array<QLineEdit *, 7> resultFields() const;
    model::CellParameters readParameters() const;
    void showFigures(const model::CurveFigures &figures);
    ResultTexts shownResults() const;
    void fitOuterSize();

    char m_separator = '.';
    std::vector<model::SweepPoint> m_points; // of the last Start, up to where it ended
    FileSaver m_saver;
    bool m_outerSizeFitted = false;
    bool m_activated = false;
};

/// The main window.
extern TForm1 *Form1;
