#pragma once

// The one way the window shows a modal message: the two search messages, the
// failure messages and the information box all go through a MessagePresenter.
// The program uses BoxMessagePresenter; tests give the window one that
// records the messages instead of showing them.

#include <QString>

class QWidget;

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;

    // Shows a modal box over `parent` with the title, the text (a "\n" starts
    // a new line) and one OK button, and returns when the user has closed it.
    virtual void show(QWidget* parent, const QString& title, const QString& text) = 0;
};

// Shows a QMessageBox with the information icon and one OK button.
class BoxMessagePresenter final : public MessagePresenter {
public:
    void show(QWidget* parent, const QString& title, const QString& text) override;
};
