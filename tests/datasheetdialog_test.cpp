// The analysis window's データシート… dialog: a datasheet typed in or taken from a module list
// gives the device the datasheet search gives, and the window shows it; refusals say why and
// keep the dialog open.

#include "uitestsupport.h"

#include "fit/datasheet.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "ui/analysiswindow.h"
#include "ui/datasheetdialog.h"
#include "ui/parameterspinbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// A 72-cell module's datasheet, as the dialog's fields take it.
const char *const sheetTexts[DatasheetDialog::FieldCount] = {"9.6",   "45.8", "9.1", "37.9", "0.0048",
                                                             "-0.14", "1.95", "",    ""};

// The texts go in by index, so `texts` must hold FieldCount strings in the dialog's field order;
// the parameter's array length is not checked. With ',' as separator "45.8" is typed as "45,8",
// and an empty text leaves its field blank.
void fill(DatasheetDialog &dialog, const char *const texts[], char separator = '.')
{
    for (int i = 0; i < DatasheetDialog::FieldCount; ++i)
        dialog.fields[i]->setText(QString::fromLatin1(texts[i]).replace('.', QChar::fromLatin1(separator)));
    // The cell count has its own spin box outside `fields`, and must agree with expectedSheet().
    dialog.cellsBox->setValue(72);
}

// The same module as sheetTexts, in numbers: change the two together, or the comparison with the
// dialog's device fails.
fit::Datasheet expectedSheet()
{
    fit::Datasheet s;
    s.Isc = 9.6;
    s.Voc = 45.8;
    s.Imp = 9.1;
    s.Vmp = 37.9;
    s.cells = 72;
    s.alphaSc = 0.0048;
    s.betaVoc = -0.14;
    // The area is typed in m² for the whole module, but S is cm² per cell: 1.95 * 1e4 / 72 is
    // about 270.8.
    s.S = 1.95 * 1e4 / 72;
    return s;
}

} // namespace

class TestDatasheetDialog : public QObject {
    Q_OBJECT
private slots:
    // Checks two steps for each decimal separator: the dialog's device against a direct search on
    // the same numbers, then the window's boxes against that device.
    void typedDatasheetFillsTheWindow()
    {
        for (const char separator : {'.', ','}) {
            DatasheetDialog dialog(separator);
            fill(dialog, sheetTexts, separator);
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // QVERIFY leaves the test on failure, so the device is not dereferenced below when
            // there is none.
            QVERIFY(dialog.device());
            const fit::DatasheetDevice expected = fit::deviceFromDatasheet(expectedSheet());
            const model::DeviceParameters &d = dialog.device()->device;
            for (const model::ParameterField &field : model::parameterFields)
                QCOMPARE(d.cell.*field.value, expected.device.cell.*field.value);

            // The boxes hold what the window writes: 10 significant digits.
            const auto written = [](double value) { return fp::textToFloat(fp::significantText(value, 10), '.'); };
            AnalysisWindow window;
            window.takeDatasheet(*dialog.device());
            const model::DeviceParameters shown = window.device();
            // QCOMPARE allows doubles a relative difference of about 1e-12, while rounding to 10
            // digits can move a value by up to 5e-10, hence written() on the expected side.
            for (const model::ParameterField &field : model::parameterFields)
                QCOMPARE(shown.cell.*field.value, written(d.cell.*field.value));
            QCOMPARE(shown.conditions.cells, 72);
            QCOMPARE(shown.temperature.alpha, written(d.temperature.alpha));
            // Eg and dEgdT are compared without written(), so they must come through the window
            // without a visible rounding.
            QCOMPARE(shown.temperature.Eg, d.temperature.Eg);
            QCOMPARE(shown.temperature.dEgdT, d.temperature.dEgdT);
        }
    }

    // Each case spoils one entry of a good sheet: 9.7 exceeds the Isc of 9.6, 45.9 exceeds the Voc
    // of 45.8, and "x" is no number.
    void refusalKeepsTheDialogOpen()
    {
        struct Case {
            const char *Imp;
            const char *Vmp;
            QString says;
        };
        for (const Case &c : {Case{"9.7", "37.9", QStringLiteral("Imp は Isc より小さくなければなりません")},
                              Case{"9.1", "45.9", QStringLiteral("Vmp は Voc より小さくなければなりません")},
                              Case{"x", "37.9", QStringLiteral("Imp の 'x' は数値ではありません")}}) {
            DatasheetDialog dialog('.');
            fill(dialog, sheetTexts);
            dialog.fields[DatasheetDialog::Imp]->setText(QString::fromLatin1(c.Imp));
            dialog.fields[DatasheetDialog::Vmp]->setText(QString::fromLatin1(c.Vmp));
            dialog.accept();
            // A QDialog's result is Rejected until it is closed as accepted, so this shows that
            // accept() stopped early.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.device());
            QCOMPARE(dialog.resultLabel->text(), c.says);
        }
    }

    void moduleListFillsTheFields()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("modules.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,Technology\n"
                   "Units,,,C,m2,,A,V,A,V,A/K,V/K,\n[0],,,,,,,,,,,,\n"
                   "Example CdTe 117,N,,45,0.72,154,1.95,88.4,1.75,69.6,0.0008,-0.25,CdTe\n"
                   "Example Mono 400,N,,45,1.95,72,9.6,45.8,9.1,37.9,0.0048,-0.14,Mono-c-Si\n");
        // Closing flushes QFile's buffer, so the dialog finds the complete list on disk.
        file.close();
        DatasheetDialog dialog('.');
        dialog.libraryField->setText(path);
        dialog.nameField->setText(QStringLiteral("Example"));
        dialog.takeButton->click();
        // "Example" occurs in both module names, so the answer is a count of matches.
        QVERIFY(dialog.resultLabel->text().startsWith(QStringLiteral("2 個のモジュールが当てはまります")));
        // "CdTe" occurs in only one name; the match then replaces the typed part with the full
        // name.
        dialog.nameField->setText(QStringLiteral("CdTe"));
        dialog.takeButton->click();
        QCOMPARE(dialog.nameField->text(), QStringLiteral("Example CdTe 117"));
        QCOMPARE(dialog.fields[DatasheetDialog::Voc]->text(), QStringLiteral("88.4"));
        // The list has no band gap column, so this value has to follow from the row's Technology,
        // CdTe.
        QCOMPARE(dialog.fields[DatasheetDialog::Eg]->text(), QStringLiteral("1.475"));
        QCOMPARE(dialog.cellsBox->value(), 154);
        // findDevice() runs the search directly, without going through accept().
        QVERIFY(dialog.findDevice());
        QCOMPARE(dialog.device()->device.temperature.Eg, 1.475);
        QCOMPARE(dialog.device()->device.conditions.cells, 154);
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output has to be included here for the
// meta-object to link.
MIRELKA_TEST_MAIN(TestDatasheetDialog)
#include "datasheetdialog_test.moc"
