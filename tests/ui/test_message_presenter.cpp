// The message boxes of the program: modal, shown without an event loop of
// their own, and what follows a box comes once it is closed.

#include "ui/message_presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

// Each test opens a box through showThen with a callback that counts its runs, then finds the box
// as the application's active modal widget. Closing the box by button or Escape must run the
// callback exactly once. Destroying the parent window must take the box with it and leave the
// count at 0.
class TestMessagePresenter : public QObject {
    Q_OBJECT

private slots:
    void boxShowsAndWhatFollowsComesWhenClosed_data();
    void boxShowsAndWhatFollowsComesWhenClosed();
    void nothingFollowsWhenTheWindowIsGone();
};

void TestMessagePresenter::boxShowsAndWhatFollowsComesWhenClosed_data()
{
    QTest::addColumn<bool>("escape");

    QTest::newRow("OK clicked") << false;
    QTest::newRow("Escape pressed") << true;
}

void TestMessagePresenter::boxShowsAndWhatFollowsComesWhenClosed()
{
    QFETCH(bool, escape);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BoxMessagePresenter boxes;
    int followed = 0;

    boxes.showThen(&window, QStringLiteral("Keine Daten gefunden"), QStringLiteral("Zeile 1\nZeile 2"),
                   [&followed] { ++followed; });

    // The call has returned with the box open.
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Keine Daten gefunden"));
    QCOMPARE(box->text(), QStringLiteral("Zeile 1\nZeile 2"));
    // Plain text keeps Qt from reading markup into a message that happens to contain some.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // With a single button, QMessageBox also takes it as the answer to Escape.
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(followed, 0);

    if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->buttons().first()->click();

    // Checked without returning to the event loop, so the callback has to run during the click or
    // key press itself.
    QCOMPARE(followed, 1);
    // Deletion may come later, so this processes events until the QPointer clears; the count must
    // still be 1 afterwards.
    QTRY_VERIFY(box.isNull());
    QCOMPARE(followed, 1);
}

void TestMessagePresenter::nothingFollowsWhenTheWindowIsGone()
{
    auto window = std::make_unique<QWidget>();
    window->show();
    BoxMessagePresenter boxes;
    int followed = 0;
    boxes.showThen(window.get(), QStringLiteral("Titel"), QStringLiteral("Text"), [&followed] { ++followed; });
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);

    // Destroys the parent while its box is still open.
    window.reset();

    QVERIFY(box.isNull());
    QCOMPARE(followed, 0);
}

QTEST_MAIN(TestMessagePresenter)
#include "test_message_presenter.moc"
