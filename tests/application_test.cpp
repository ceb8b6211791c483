// The application object's error box: caption, full stop, and the program going on.

#include "uitestsupport.h"

#include <stdexcept>

namespace {

// An object whose event handling fails, as a handler that throws would.
class FailingObject : public QObject {
public:
    // Throws for QEvent::User alone; other events go to QObject, so the object still works between
    // failures.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("不正な浮動小数点数演算命令");
        return QObject::event(event);
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void handlerErrorShownInTheErrorBox_data();
    void handlerErrorShownInTheErrorBox();
    void errorEscapingAnEventIsShownAndTheProgramGoesOn();
};

// Each row pairs a thrown message with the text the box must show. A stop is added after a letter,
// Japanese or Latin; a message ending in a stop, a parenthesis or a blank, and an empty one, stay
// as they are.
void TestApplication::handlerErrorShownInTheErrorBox_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Japanese") << "0 による浮動小数点数除算"
                              << "0 による浮動小数点数除算.";
    QTest::newRow("letter") << "Range check error"
                            << "Range check error.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("parenthesis") << "(none)"
                                 << "(none)";
    QTest::newRow("blank") << "trailing "
                           << "trailing ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestApplication::handlerErrorShownInTheErrorBox()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    BoxRecorder recorder;
    // toStdString encodes the message as UTF-8, so the Japanese row also checks that what() is
    // decoded as UTF-8 on its way to the box.
    runHandler([&] { throw std::runtime_error(message.toStdString()); });
    // The size is compared first because a failed QCOMPARE leaves the function, which keeps
    // boxes[0] from being read in an empty list.
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(recorder.boxes[0].caption, QString("Mirelka"));
    QCOMPARE(recorder.boxes[0].text, shown);
}

void TestApplication::errorEscapingAnEventIsShownAndTheProgramGoesOn()
{
    FailingObject object;
    BoxRecorder recorder;
    QEvent failing(QEvent::User);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the box can be checked at once.
    QCoreApplication::sendEvent(&object, &failing);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].caption, QString("Mirelka"));
    QCOMPARE(recorder.boxes[0].text, QString("不正な浮動小数点数演算命令."));

    // A posted event belongs to the queue, so it must come from new, and it is delivered only in
    // processEvents. The same recorder then holds two boxes, one for each route.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.boxes.size(), std::size_t(2));
    object.setObjectName("still usable");
    QCOMPARE(object.objectName(), QString("still usable"));
}

MIRELKA_TEST_MAIN(TestApplication)
#include "application_test.moc"
