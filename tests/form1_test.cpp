// The main window before and around a Start: layout, texts, keyboard and the exit button.

#include "uitestsupport.h"

#include "ui/clicklabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Focus and key checks need the active window, as QApplication::focusWidget() is null without one.
// QVERIFY returns only from this helper: on failure the test is marked failed, but its caller
// carries on.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Windows, so no text, focus or size carries over
// from one to the next.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void controlsSitAtTheirPlaces();
    void textsAtStartUp();
    void windowAndFont();
    void scrollBarsBelowTheContentSize_data();
    void scrollBarsBelowTheContentSize();
    void chartAreaShowsTheBackgroundBeforeTheFirstStart();
    void focusStartsInEdit1WithItsTextSelected();
    void tabRunsThroughFieldsAndButtons();
    void keysStartOnlyOnAFocusedButton_data();
    void keysStartOnlyOnAFocusedButton();
    void button2ClosesTheWindow();
};

void TestForm1::controlsSitAtTheirPlaces()
{
    Windows windows;
    const TForm1 &f = windows.form;
    const std::vector<std::pair<const QWidget *, QRect>> bounds{
        {f.Edit1, {32, 48, 113, 20}},     {f.Edit4, {248, 48, 113, 20}},    {f.Edit5, {248, 88, 113, 20}},
        {f.Edit7, {32, 152, 113, 20}},    {f.Edit8, {72, 232, 113, 20}},    {f.Edit14, {72, 424, 113, 20}},
        {f.Button1, {376, 344, 145, 73}}, {f.Button2, {560, 344, 105, 73}}, {f.PaintBox1, {400, 40, 250, 250}},
    };
    for (const auto &[control, rect] : bounds)
        QCOMPARE(control->geometry(), rect);
    // For labels only the top left corner is checked, which leaves their size free to follow the
    // text and font.
    const std::vector<std::pair<const QWidget *, QPoint>> corners{
        {f.Label22, {32, 16}},  {f.Label15, {88, 192}},  {f.Label5, {208, 96}},
        {f.Label12, {16, 360}}, {f.Label17, {208, 264}}, {f.Label23, {456, 304}},
    };
    for (const auto &[label, corner] : corners)
        QCOMPARE(label->pos(), corner);
}

void TestForm1::textsAtStartUp()
{
    Windows windows;
    const TForm1 &f = windows.form;
    // Edit8 and Edit14 still show their own names before a start. keysStartOnlyOnAFocusedButton()
    // relies on this to tell whether a start has run.
    const std::vector<std::pair<const QLineEdit *, QString>> fields{
        {f.Edit1, "0.5"}, {f.Edit2, "1e-13"}, {f.Edit3, "10e-3"}, {f.Edit4, "10"},      {f.Edit5, "50e3"},
        {f.Edit6, "1"},   {f.Edit7, "300"},   {f.Edit8, "Edit8"}, {f.Edit14, "Edit14"},
    };
    for (const auto &[field, text] : fields)
        QCOMPARE(field->text(), text);
    // The comparison is exact, so full-width letters count, as do the leading space of Label15 and
    // the trailing one of Label6.
    const std::vector<std::pair<const QLabel *, QString>> labels{
        {f.Label22, "太陽電池のＩ－Ｖ特性の測定"},
        {f.Label15, "　測定結果"},
        {f.Label17, "[A]"},
        {f.Label21, "［Ω〕"},
        {f.Label6, "Ｊo "},
        {f.Label24, ""},
    };
    for (const auto &[label, text] : labels)
        QCOMPARE(label->text(), text);
    QCOMPARE(f.Button1->text(), QString("Start"));
    QCOMPARE(f.Button2->text(), QString("プログラム終了"));
    // A default button would react to Return pressed in a field, which the key test rules out.
    QVERIFY(!f.Button1->isDefault() && !f.Button2->isDefault());
}

void TestForm1::windowAndFont()
{
    Windows windows;
    QVERIFY(windows.showForm());
    QCOMPARE(windows.form.windowTitle(), QString("Form1"));
    QCOMPARE(windows.form.frameGeometry(), QRect(312, 182, 696, 472));
    QVERIFY(!windows.form.windowIcon().isNull());
    // QFontInfo describes the font really in use, not the one requested, so a substituted font
    // fails here.
    const QFontInfo font = windows.form.Label22->fontInfo();
    QCOMPARE(font.family(), QString("IPAPGothic"));
    QCOMPARE(font.pixelSize(), 12);
    QCOMPARE(windows.form.Edit1->fontInfo().family(), QString("IPAPGothic"));
}

// The limits follow from the controls' places: Button2 ends at 560 + 105 = 665 across and Edit14
// at 424 + 20 = 444 down. Each "one short" row misses its limit by a single pixel but has room to
// spare in the other direction, 460 against 444 or 680 against 665, so that the one scroll bar
// does not bring on the other.
void TestForm1::scrollBarsBelowTheContentSize_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed") << QSize(696, 472) << false << false;
    QTest::newRow("just enough") << QSize(665, 444) << false << false;
    QTest::newRow("one column short") << QSize(664, 460) << true << false;
    QTest::newRow("one row short") << QSize(680, 443) << false << true;
    QTest::newRow("small") << QSize(300, 200) << true << true;
}

void TestForm1::scrollBarsBelowTheContentSize()
{
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    Windows windows;
    QVERIFY(windows.showForm());
    windows.form.resize(client);
    // Lets the pending resize and layout events run first; the bars' visibility is settled only
    // after them.
    QCoreApplication::processEvents();
    const auto *scrollArea = windows.form.findChild<QScrollArea *>();
    QVERIFY(scrollArea);
    QCOMPARE(scrollArea->horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(scrollArea->verticalScrollBar()->isVisible(), vertical);
}

void TestForm1::chartAreaShowsTheBackgroundBeforeTheFirstStart()
{
    Windows windows;
    QVERIFY(windows.showForm());
    const QImage area = chartArea(windows.form);
    QCOMPARE(area.size(), QSize(250, 250));
    const QRgb background = windows.form.palette().color(QPalette::Button).rgb();
    // Window and Button colours must be equal, so the pixel check below holds whichever of the two
    // fills the area.
    QCOMPARE(windows.form.palette().color(QPalette::Window).rgb(), background);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (area.pixel(x, y) != background)
                QFAIL(qPrintable(QString("pixel %1, %2 is painted").arg(x).arg(y)));
        }
    }
}

void TestForm1::focusStartsInEdit1WithItsTextSelected()
{
    Windows windows;
    showActive(windows.form);
    QCOMPARE(QApplication::focusWidget(), windows.form.Edit1);
    QCOMPARE(windows.form.Edit1->selectedText(), QString("0.5"));
}

void TestForm1::tabRunsThroughFieldsAndButtons()
{
    Windows windows;
    showActive(windows.form);
    const TForm1 &f = windows.form;
    // Edit1 has the focus at the start, so the list begins with Edit2. Button1 comes between the
    // inputs and the result fields, and the sixteenth Tab returns to Edit1, which closes the
    // circle.
    const std::vector<QWidget *> order{f.Edit2, f.Edit3,  f.Edit4,  f.Edit5,  f.Edit6,  f.Edit7,  f.Button1, f.Edit8,
                                       f.Edit9, f.Edit10, f.Edit11, f.Edit12, f.Edit13, f.Edit14, f.Button2, f.Edit1};
    for (QWidget *next : order) {
        // The key goes to whichever widget has the focus at that moment, so every step depends on
        // the one before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Coming back by Tab selects the whole text again, as at the first showing.
    QCOMPARE(f.Edit1->selectedText(), QString("0.5"));
}

void TestForm1::keysStartOnlyOnAFocusedButton_data()
{
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("starts");
    QTest::newRow("Return in a field") << false << int(Qt::Key_Return) << false;
    QTest::newRow("Enter in a field") << false << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape in a field") << false << int(Qt::Key_Escape) << false;
    QTest::newRow("Return on Start") << true << int(Qt::Key_Return) << true;
    QTest::newRow("Space on Start") << true << int(Qt::Key_Space) << true;
    QTest::newRow("Escape on Start") << true << int(Qt::Key_Escape) << false;
}

void TestForm1::keysStartOnlyOnAFocusedButton()
{
    QFETCH(bool, onButton);
    QFETCH(int, key);
    QFETCH(bool, starts);
    Windows windows;
    showActive(windows.form);
    // The two branches have different pointer types, and the cast gives the conditional a common
    // one.
    QWidget *target = onButton ? static_cast<QWidget *>(windows.form.Button1) : windows.form.Edit3;
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    // Edit8 loses its initial text once a start writes a result there, so a changed text means
    // that a start ran. It must have been written by the time keyClick() returns.
    QCOMPARE(windows.form.Edit8->text() != "Edit8", starts);
    // Escape must not close the window either, as it would in a dialog.
    QVERIFY(windows.form.isVisible());
}

void TestForm1::button2ClosesTheWindow()
{
    Windows windows;
    showActive(windows.form);
    QTest::mouseClick(windows.form.Button2, Qt::LeftButton);
    QVERIFY(!windows.form.isVisible());

    // Closing only hides the form and the object lives on, so the same one can be shown again to
    // try the keyboard after the mouse.
    showActive(windows.form);
    windows.form.Button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(windows.form.Button2, Qt::Key_Return);
    QVERIFY(!windows.form.isVisible());
}

MIRELKA_TEST_MAIN(TestForm1)
#include "form1_test.moc"
