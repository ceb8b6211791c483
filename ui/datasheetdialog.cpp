/*
 * Turns typed datasheet values into a one-diode device and shows what came of the search.
 * takeModule can fill the fields from a module list, but the search reads nothing except the
 * fields: findDevice has datasheet() parse them, hands the result to fit::deviceFromDatasheet and
 * keeps the device in m_device for device(). Problems travel as exceptions up to findDevice or
 * takeModule, which write them into resultLabel. Accepting the dialog runs the search again, so it
 * closes that way only with a device that belongs to the fields as they stand.
 */
#include "ui/datasheetdialog.h"

#include "fit/modulelibrary.h"
#include "ui/decimalseparator.h"
#include "ui/opendialog.h"
#include "platform/numbertext.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr OpenTarget libraryFile{"モジュール一覧を開く", "CSV ファイル (*.csv);;すべてのファイル (*)"};

// The name serves both as the form's label and in the messages of datasheet(), so a message points
// at the label the user sees.
struct FieldText {
    const char *name;
    const char *unit;
    bool optional;
};

// Indexed by DatasheetDialog::Field, so the entries must stay in the enum's order.
constexpr FieldText fieldTexts[DatasheetDialog::FieldCount] = {
    {"Isc", "A", false},  {"Voc", "V", false},       {"Imp", "A", false},
    {"Vmp", "V", false},  {"alpha_sc", "A/K", true}, {"beta_voc", "V/K", true},
    {"area", "m²", true}, {"Eg", "eV", true},        {"dEgdT", "1/K", true},
};

} // namespace

// Leaves the number fields blank and starts the cell count at 60. The widgets belong to their Qt
// parents, so nothing here needs deleting by hand.
DatasheetDialog::DatasheetDialog(char separator, QWidget *parent)
    : QDialog(parent)
    , m_separator(separator)
{
    setWindowTitle(tr("データシート"));
    auto *sheetGroup = new QGroupBox(tr("データシートの値 (1000 W/m², 25 °C)"), this);
    auto *form = new QFormLayout(sheetGroup);
    for (int i = 0; i < FieldCount; ++i) {
        auto *field = new QLineEdit(sheetGroup);
        if (fieldTexts[i].optional)
            field->setPlaceholderText(tr("省略可"));
        fields[i] = field;
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(new QLabel(QString::fromUtf8(fieldTexts[i].unit), sheetGroup));
        form->addRow(QString::fromLatin1(fieldTexts[i].name), row);
        // The cell count is a spin box outside `fields`, so the loop has to give it a row of its
        // own, after Vmp.
        if (i == Vmp) {
            cellsBox = new QSpinBox(sheetGroup);
            // At least 1, because datasheet() divides the module's area by this count.
            cellsBox->setRange(1, 1000000);
            cellsBox->setValue(60);
            form->addRow(tr("直列セル数"), cellsBox);
        }
    }
    fields[AlphaSc]->setToolTip(tr("Isc の温度係数。省略すると alpha は 0.0005 1/K"));
    fields[BetaVoc]->setToolTip(tr("Voc の温度係数。省略すると n = 1 を5つ目の条件にします"));
    fields[Area]->setToolTip(tr("モジュールの面積。省略するとセル面積 S は 1 cm²"));
    fields[Eg]->setToolTip(tr("バンドギャップ。省略するとシリコンの値"));

    auto *libraryGroup = new QGroupBox(tr("モジュール一覧 (CEC 形式)"), this);
    auto *libraryForm = new QFormLayout(libraryGroup);
    libraryField = new QLineEdit(libraryGroup);
    browseButton = new QPushButton(tr("参照..."), libraryGroup);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(libraryField, 1);
    fileRow->addWidget(browseButton);
    libraryForm->addRow(tr("ファイル"), fileRow);
    nameField = new QLineEdit(libraryGroup);
    nameField->setToolTip(tr("モジュール名、またはそのモジュールだけが含む名前の一部"));
    takeButton = new QPushButton(tr("値を読み込む"), libraryGroup);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameField, 1);
    nameRow->addWidget(takeButton);
    libraryForm->addRow(tr("名前"), nameRow);

    findButton = new QPushButton(tr("探索"), this);
    resultLabel = new QLabel(this);
    resultLabel->setWordWrap(true);
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("パラメータに反映"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sheetGroup);
    layout->addWidget(libraryGroup);
    layout->addWidget(findButton, 0, Qt::AlignLeft);
    layout->addWidget(resultLabel);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &DatasheetDialog::browse);
    connect(takeButton, &QPushButton::clicked, this, &DatasheetDialog::takeModule);
    connect(findButton, &QPushButton::clicked, this, &DatasheetDialog::findDevice);
    // OK goes to the overridden accept(), which can keep the dialog open; Cancel closes it without
    // a search.
    connect(buttons, &QDialogButtonBox::accepted, this, &DatasheetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatasheetDialog::reject);
}

// Reads the fields in order and throws at the first bad one, so a message names a single field. A
// blank optional field stays std::nullopt, which keeps "not given" apart from a typed 0.
fit::Datasheet DatasheetDialog::datasheet() const
{
    std::array<std::optional<double>, FieldCount> values;
    for (int i = 0; i < FieldCount; ++i) {
        const QString text = fields[i]->text().trimmed();
        if (text.isEmpty()) {
            if (!fieldTexts[i].optional)
                throw std::runtime_error(
                    tr("%1 がありません").arg(QString::fromLatin1(fieldTexts[i].name)).toStdString());
            continue;
        }
        try {
            values[i] = fp::textToFloat(text.toStdString(), m_separator);
        } catch (const std::exception &) {
            // Puts the field's name and the typed text in place of the conversion's own message.
            // Both go into one arg call, so a "%1" typed by the user is not taken for a marker.
            throw std::runtime_error(
                tr("%1 の '%2' は数値ではありません").arg(QString::fromLatin1(fieldTexts[i].name), text).toStdString());
        }
    }
    fit::Datasheet s;
    // These four are not optional in fieldTexts, so the loop has thrown if one was blank and they
    // can be dereferenced unchecked.
    s.Isc = *values[Isc];
    s.Voc = *values[Voc];
    s.Imp = *values[Imp];
    s.Vmp = *values[Vmp];
    s.cells = cellsBox->value();
    s.alphaSc = values[AlphaSc];
    s.betaVoc = values[BetaVoc];
    // The field holds the whole module's area in m², S one cell's in cm²: 1.5 m² over 60 cells
    // gives 1.5 * 1e4 / 60 = 250 cm².
    if (values[Area])
        s.S = *values[Area] * 1e4 / s.cells;
    s.Eg = values[Eg];
    s.dEgdT = values[DEgdT];
    return s;
}

// No value clears the field, so nothing of a module loaded earlier remains. The shortest text
// reads back to the same double and uses the separator datasheet() parses with, so a loaded value
// loses no digits on its way to the search.
void DatasheetDialog::setField(Field field, std::optional<double> value)
{
    fields[field]->setText(value ? shortestNumberText(*value, m_separator) : QString());
}

void DatasheetDialog::browse()
{
    // The dialog starts from the folder of the path now in the field; an empty answer leaves that
    // path as it is.
    const QString path = askOpenFileName(this, libraryFile, QFileInfo(libraryField->text()).absolutePath());
    if (!path.isEmpty())
        libraryField->setText(path);
}

// Reads the list afresh on each call and fills the fields only when exactly one module matches. It
// does not search: m_device keeps its state until findDevice runs.
void DatasheetDialog::takeModule()
{
    try {
        const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(libraryField->text().toStdString());
        const std::string name = nameField->text().trimmed().toStdString();
        // The matches are pointers, so `modules` stays in a local variable for as long as they are
        // used.
        const std::vector<const fit::LibraryModule *> found = fit::findModules(modules, name);
        // No match and several matches both end here with the fields unchanged. The message counts
        // all matches but lists at most 10: 25 matches give the number 25 and the first 10 names.
        if (found.size() != 1) {
            QStringList names;
            for (std::size_t k = 0; k < found.size() && k < 10; ++k)
                names << QString::fromStdString(found[k]->name());
            // The count is put in before the names, so a percent sign inside a name cannot be read
            // as a marker.
            resultLabel->setText(found.empty() ? tr("'%1' という名前のモジュールはありません").arg(nameField->text())
                                               : tr("%1 個のモジュールが当てはまります: %2")
                                                     .arg(found.size())
                                                     .arg(names.join(QStringLiteral("、"))));
            return;
        }
        const fit::Datasheet s = fit::moduleDatasheet(*found.front());
        // A part of a name typed by the user becomes the full name of the module it picked.
        nameField->setText(QString::fromStdString(found.front()->name()));
        setField(Isc, s.Isc);
        setField(Voc, s.Voc);
        setField(Imp, s.Imp);
        setField(Vmp, s.Vmp);
        cellsBox->setValue(s.cells);
        setField(AlphaSc, s.alphaSc);
        setField(BetaVoc, s.betaVoc);
        // The reverse of the conversion in datasheet(): 250 cm² * 60 cells / 1e4 = 1.5 m².
        setField(Area, s.S ? std::optional<double>(*s.S * s.cells / 1e4) : std::nullopt);
        setField(Eg, s.Eg);
        setField(DEgdT, s.dEgdT);
        resultLabel->setText(tr("%1 (%2) の値を読み込みました")
                                 .arg(QString::fromStdString(found.front()->name()),
                                      QString::fromStdString(found.front()->technology())));
    } catch (const std::exception &e) {
        resultLabel->setText(QString::fromStdString(e.what()));
    }
}

bool DatasheetDialog::findDevice()
{
    // Cleared first, so that a failed search does not leave an earlier device for device() to
    // return.
    m_device.reset();
    try {
        // datasheet() runs inside the try as well: its messages about blank or unreadable fields
        // are shown as they are by the std::exception handler below.
        m_device = fit::deviceFromDatasheet(datasheet());
    } catch (const fit::DatasheetRefusal &e) {
        // A refusal carries a fault code, which is turned into a sentence in the window's
        // language; for Value the sentence also names the field concerned.
        switch (e.fault()) {
        case fit::DatasheetFault::CurrentOrder:
            resultLabel->setText(tr("Imp は Isc より小さくなければなりません"));
            break;
        case fit::DatasheetFault::VoltageOrder:
            resultLabel->setText(tr("Vmp は Voc より小さくなければなりません"));
            break;
        case fit::DatasheetFault::FillFactor:
            resultLabel->setText(tr("曲線因子が高すぎます。n = 0.5 のダイオードでも届きません"));
            break;
        case fit::DatasheetFault::SeriesResistance:
            resultLabel->setText(tr("Rs ≥ 0 でこのデータシートを再現するデバイスはありません"));
            break;
        case fit::DatasheetFault::ShuntResistance:
            resultLabel->setText(tr("Rsh > 0 でこのデータシートを再現するデバイスはありません"));
            break;
        case fit::DatasheetFault::Value:
            resultLabel->setText(tr("%1 の値が範囲外です").arg(QString::fromStdString(e.field())));
            break;
        }
        return false;
    } catch (const std::exception &e) {
        resultLabel->setText(QString::fromStdString(e.what()));
        return false;
    }
    showFound();
    return true;
}

// Needs m_device to be set; findDevice calls it only after a successful search.
void DatasheetDialog::showFound()
{
    const fit::DatasheetDevice &d = *m_device;
    const model::CellParameters &c = d.device.cell;
    QString text = tr("Jo %1 A/cm², Jph %2 A/cm², Rs %3 Ω, Rsh %4 Ω, n %5, S %6 cm², alpha %7 1/K")
                       .arg(significantNumberText(c.Jo, 10, m_separator), significantNumberText(c.Jph, 10, m_separator),
                            significantNumberText(c.Rs, 10, m_separator), significantNumberText(c.Rsh, 10, m_separator),
                            significantNumberText(c.n, 10, m_separator), significantNumberText(c.S, 10, m_separator),
                            significantNumberText(d.device.temperature.alpha, 10, m_separator));
    // The search has just read this same field, so blank here means it got no coefficient.
    // Together with `limit` this gives four cases: no coefficient and no limit, n = 1 was the
    // fifth condition; no coefficient but a limit, the nearest n; a coefficient and a limit, the
    // nearest coefficient, shown with 6 digits; a coefficient and no limit, no extra line.
    const bool noBeta = fields[BetaVoc]->text().trimmed().isEmpty();
    if (noBeta && d.limit == fit::DatasheetLimit::None)
        text += tr("\nbeta_voc がないため n = 1 を5つ目の条件にしました");
    else if (noBeta)
        text += tr("\nbeta_voc がなく、n = 1 では再現できないため最も近い n にしました");
    else if (d.limit != fit::DatasheetLimit::None)
        text += tr("\nVoc の温度係数は範囲内では満たせません。最も近い %1 V/K にしました")
                    .arg(significantNumberText(d.betaVoc, 6, m_separator));
    resultLabel->setText(text);
}

void DatasheetDialog::accept()
{
    // Searches even when the search button was just used, because the fields may have changed
    // since. On failure the base accept() is not called and the dialog stays open with the reason
    // in resultLabel.
    if (findDevice())
        QDialog::accept();
}
