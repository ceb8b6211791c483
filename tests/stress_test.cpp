// A long session on one main window: hundreds of Starts with the texts a user might type,
// sensible and not. After every Start the window shows either the run's seven figures, or
// exactly one error box with the old figures kept; the process's memory stays where it was.

#include "uitestsupport.h"

#include "model/figurelist.h"
#include "platform/messagetext.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace {

constexpr int starts = 300;
constexpr std::mt19937::result_type seed = 4711;
// Spread over the 299 Starts after the first, these 8192 kB allow about 27 kB for each; a steady
// leak above that fails the test.
constexpr long allowedGrowthKb = 8 * 1024;
#ifdef __SANITIZE_ADDRESS__
// Freed blocks wait in AddressSanitizer's quarantine, so resident memory only grows there.
constexpr bool residentMemoryTells = false;
#else
constexpr bool residentMemoryTells = true;
#endif
// Of sixteen draws for a field, one takes a text of `anyField` and one a hard value of the field.
constexpr unsigned drawSlots = 16;

// Put in the result fields before a Start. It is no number, so a field that a successful run
// failed to write cannot pass for a figure.
const QString untouched = "typed";
const QString mainCaption = "Mirelka";
const QString expOverflowCaption = "MIRELKA.X86";
const QString expOverflowText = "exp: OVERFLOW error";

/// Texts for one input field: values a user would use, and values that strain the run.
struct FieldTexts {
    QStringList good;
    QStringList hard;
};

// The entries follow the order of inputs(), Edit1 to Edit7. The hard texts are still well-formed
// numbers: what they strain is the calculation, not the reading.
const std::array<FieldTexts, 7> fieldTexts{{
    {{"0.5", " 0.5 ", "0.25", "0.4", "0.50000000000000000001"}, {"0", "1e6", "1e-300", "-0.5"}},
    {{"1e-13", "1E-13", "2e-13", "5e-14", "0.0000000000001"}, {"0", "1", "1e-300", "-1e-13"}},
    {{"10e-3", "10E-3", "0.01", "5e-3", "+10e-3"}, {"0", "20e-3", "1e3", "-10e-3"}},
    {{"10", "10.", "5", "20", "1e1"}, {"0", "3000", "5000", "1e4"}},
    {{"50e3", "5e4", "1e5", "20000", "50e3  "}, {"0", "1e-3", "1e300", "-50e3"}},
    {{"1", "1.0", "1.1", "0.9", " 1"}, {"0", "0.01", "-1", "1e3"}},
    {{"300", "300.", "273.15", "350", "3e2"}, {"0", "-300", "1e-3", "1e6"}},
}};

// Malformed texts, texts at the edges of the number range, and zeros, for any field.
const QStringList anyField{
    "",
    " ",
    "+",
    "-",
    ".",
    "-.",
    "+.",
    "e5",
    "E",
    "+-1",
    "- 1",
    "1 e-13",
    "0. 5",
    " 1 2 ",
    "\t0.5",
    "0.5\t",
    "0,5",
    "1,5e3",
    "1.2.3",
    "０．５",
    "　0.5",
    "0x10",
    "INF",
    "NAN",
    "1e4999",
    "1e5000",
    "1e500",
    "1e4932",
    "-1e309",
    "1e-400",
    "1e-4999",
    "4.9e-324",
    "0",
    "-0",
    "0.",
    "5.",
    ".5",
    "1e",
    "1e+",
    "1e-",
    "1e499",
    QString(400, '9'),
    QString(5000, '9'),
    "0." + QString(400, '0') + "5",
    "1" + QString(300, '0'),
    QString(60, '3') + "e-60",
};

/// What a Start left: the boxes as "caption: text", then the seven result texts.
struct StartOutcome {
    QStringList boxes;
    QStringList results;
    friend bool operator==(const StartOutcome &, const StartOutcome &) = default;
};

QString boxLine(const QString &caption, const QString &text)
{
    return caption + ": " + text;
}

// The order is shared with fieldTexts and with the member list in expectedOutcome(), so the three
// must change together. It is also the order of reading, which decides which of several bad fields
// gets reported.
std::array<QLineEdit *, 7> inputs(const TForm1 &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6, form.Edit7};
}

// The list must not be empty, since the size is the divisor. The plain remainder keeps the
// sequence the same with every standard library: mt19937 has prescribed output, while the standard
// distributions do not.
QString draw(const QStringList &texts, std::mt19937 &generator)
{
    return texts.at(qsizetype(generator() % unsigned(texts.size())));
}

void typeInputs(TForm1 &form, std::mt19937 &generator)
{
    const auto fields = inputs(form);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Slot 0 picks a text for any field, slot 1 a hard value and the other fourteen a good
        // one. All seven fields are good with a chance of (14/16)^7, about 39 %, so both figures
        // and errors turn up often in 300 Starts.
        const unsigned slot = generator() % drawSlots;
        const FieldTexts &texts = fieldTexts[i];
        fields[i]->setText(draw(slot == 0 ? anyField : slot == 1 ? texts.hard : texts.good, generator));
    }
}

// The same run straight through the model, the chart's point mapping and the figure patterns,
// with the error box's text for whatever ends it.
StartOutcome expectedOutcome(const TForm1 &form, char separator)
{
    using model::CellParameters;
    constexpr std::array<double CellParameters::*, 7> members{
        &CellParameters::S,   &CellParameters::Jo, &CellParameters::Jph, &CellParameters::Rs,
        &CellParameters::Rsh, &CellParameters::n,  &CellParameters::T};
    // Assumes failure from the outset: the seven untouched texts are replaced only after the run
    // has returned its figures, so an exception from reading or running leaves them as the window
    // should.
    StartOutcome expected{{}, QStringList(7, untouched)};
    try {
        CellParameters parameters;
        const auto fields = inputs(form);
        // The first text that cannot be read throws and leaves the loop, so a later bad field adds
        // no second box.
        for (std::size_t i = 0; i < fields.size(); ++i)
            parameters.*members[i] = fp::textToFloat(fields[i]->text().toStdString(), separator);
        // Nobody reads this surface's log. The chart is built at the window's size and fed the
        // same points, so that an exception from plotting ends this run too.
        RecordingSurface surface;
        chart::CurveChart chart(surface, form.PaintBox1->width(), form.PaintBox1->height());
        model::RunHooks hooks;
        hooks.plot = [&chart](const model::SweepPoint &point) { chart.plot(point); };
        // Adds its line while the run is under way, ahead of the one from the catch block, which
        // gives the order in which the window shows its boxes.
        hooks.expOverflow = [&expected] { expected.boxes << boxLine(expOverflowCaption, expOverflowText); };
        const model::CurveFigures figures = model::runCharacteristic(parameters, hooks).figures;
        expected.results.clear();
        for (const model::FigureField &figure : model::figureFields)
            expected.results << QString::fromStdString(
                fp::formatFloat(figures.*figure.value, figure.decimals, separator));
    } catch (const std::exception &error) {
        expected.boxes << boxLine(mainCaption, QString::fromStdString(fp::withFullStop(error.what())));
    }
    return expected;
}

// The kind of an error box's text, or an empty string for a text the program never shows.
QString messageKind(const QString &text, const TForm1 &form)
{
    static const QStringList faults{"0 による浮動小数点数除算.", "不正な浮動小数点数演算命令.",
                                    "浮動小数点数のオーバーフロー.", "どの電圧でも電流が収束しませんでした."};
    if (faults.contains(text))
        return text;
    static const QRegularExpression conversion("^'(.*)' は浮動小数点数ではありません\\.$",
                                               QRegularExpression::DotMatchesEverythingOption);
    // The quoted text may contain quotes, blanks or line breaks of its own: the greedy group
    // reaches to the last quote before the fixed wording, and the option lets the dot match line
    // ends.
    const QRegularExpressionMatch match = conversion.match(text);
    const auto fields = inputs(form);
    const bool quotesAField =
        match.hasMatch() && std::any_of(fields.begin(), fields.end(),
                                        [&](const QLineEdit *field) { return field->text() == match.captured(1); });
    // Dropping the quoted text lets the tally count all conversion errors as one kind. A quote
    // that matches no field gives an empty string, which the caller treats as a failure.
    return quotesAField ? "'…' は浮動小数点数ではありません." : QString();
}

bool parsesAsNumber(const QString &text, char separator)
{
    try {
        fp::textToFloat(text.toStdString(), separator);
        return true;
    } catch (const std::exception &) {
        // These spellings are refused as input but accepted here as results a run may show.
        return text == "INF" || text == "-INF" || text == "NAN";
    }
}

QString describe(const TForm1 &form, const StartOutcome &outcome)
{
    QStringList texts;
    // Cut to 40 characters because some of the drawn texts are thousands of digits long.
    for (const QLineEdit *field : inputs(form))
        texts << "\"" + field->text().left(40) + "\"";
    return "inputs " + texts.join(' ') + "\nboxes  " + outcome.boxes.join(" | ") + "\nresults " +
           outcome.results.join(' ');
}

long residentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   51200 kB" loses its six-character label, then its blanks, and
        // the first word gives 51200. Without a readable file or such a line the result is -1,
        // which the test rejects after the loop.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

class TestStress : public QObject {
    Q_OBJECT
private slots:
    void manyStartsOnOneWindow();
};

void TestStress::manyStartsOnOneWindow()
{
    Windows windows;
    QVERIFY(windows.showForm());
    TForm1 &form = windows.form;
    const char separator = decimalSeparator(QLocale::system());
    std::mt19937 generator(seed);

    int successes = 0;
    int expOverflows = 0;
    int figuresAfterOverflow = 0;
    std::map<QString, int> messages;
    long afterFirstKb = 0;
    for (int run = 0; run < starts; ++run) {
        typeInputs(form, generator);
        for (QLineEdit *result :
             {form.Edit8, form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13, form.Edit14})
            result->setText(untouched);
        // Worked out before the click, from the same field texts the window is about to read.
        const StartOutcome expected = expectedOutcome(form, separator);

        StartOutcome shown;
        {
            BoxRecorder recorder;
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            for (const ShownBox &box : recorder.boxes) {
                QCOMPARE(box.icon, QMessageBox::Critical);
                shown.boxes << boxLine(box.caption, box.text);
            }
        }
        shown.results = resultTexts(form);
        const QString context = QString("Start %1\n").arg(run) + describe(form, shown);

        // An overflowing exponential is reported at most once, before anything else.
        const bool overflowed =
            !shown.boxes.isEmpty() && shown.boxes.first() == boxLine(expOverflowCaption, expOverflowText);
        // With boxes for the overflow and then a division by zero, this leaves the division alone.
        // What remains must be empty for a successful run and a single entry for a failed one.
        const QStringList errors = shown.boxes.mid(overflowed ? 1 : 0);
        expOverflows += overflowed;
        if (errors.isEmpty()) {
            ++successes;
            figuresAfterOverflow += overflowed;
            for (const QString &text : shown.results)
                QVERIFY2(text != untouched && parsesAsNumber(text, separator), qPrintable(context));
        } else {
            QVERIFY2(errors.size() == 1, qPrintable(context));
            QVERIFY2(errors.first().startsWith(mainCaption + ": "), qPrintable(context));
            // The 2 skips the colon and blank that boxLine() puts between caption and text.
            const QString kind = messageKind(errors.first().mid(mainCaption.size() + 2), form);
            QVERIFY2(!kind.isEmpty(), qPrintable(context));
            ++messages[kind];
            QVERIFY2(shown.results == QStringList(7, untouched), qPrintable(context));
        }
        // The checks above hold for any Start whatever the model says; this one demands the exact
        // boxes and figures of the direct run.
        QVERIFY2(shown == expected, qPrintable(context + "\nexpected:\n" + describe(form, expected)));
        // The baseline is taken after one complete Start, so memory that is allocated once on
        // first use does not count as growth.
        if (run == 0)
            afterFirstKb = residentKb();
    }
    const long endKb = residentKb();

    qInfo("%d Starts: %d with figures; %d exp overflow boxes, %d of them before figures", starts, successes,
          expOverflows, figuresAfterOverflow);
    for (const auto &[message, count] : messages)
        qInfo("%5d x %s", count, qPrintable(message));
    qInfo("resident memory after the first Start %ld kB, after the last %ld kB", afterFirstKb, endKb);
    QVERIFY(afterFirstKb > 0);
    if (residentMemoryTells)
        QVERIFY2(endKb - afterFirstKb <= allowedGrowthKb, "memory grew across the Starts");
    else
        qInfo("resident memory not checked under AddressSanitizer");
    // Makes sure the drawn texts reached figures, errors and overflows alike. A change to the seed
    // or the text lists could otherwise leave one of these paths unvisited without notice.
    QVERIFY(successes > 0 && !messages.empty() && expOverflows > 0);
}

MIRELKA_TEST_MAIN(TestStress)
#include "stress_test.moc"
