#pragma once

// The one way the window shows a modal message: the two search messages, the
// failure messages and the information box all go through a MessagePresenter.
// The program uses BoxMessagePresenter; tests give the window one that
// records the messages instead of showing them.

#include <QString>

#include <functional>

class QWidget;

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;

    // Shows a modal box over `parent` with the title, the text (a "\n" starts
    // a new line) and one OK button. The box may still be open when this
    // returns; until it is closed the user can do nothing else.
    virtual void show(QWidget* parent, const QString& title, const QString& text) = 0;

    // The same, and `closed` follows once the user has closed the box, unless
    // `parent` is gone by then. By default it follows show() at once.
    virtual void showThen(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed);
};

// Shows a QMessageBox with the information icon and one OK button, modal to
// the whole program, and returns at once: the box runs in the program's own
// event loop and deletes itself when it is closed.
class BoxMessagePresenter final : public MessagePresenter {
public:
    void show(QWidget* parent, const QString& title, const QString& text) override;
    void showThen(QWidget* parent, const QString& title, const QString& text, std::function<void()> closed) override;
};
