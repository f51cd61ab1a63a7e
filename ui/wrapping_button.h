#pragma once

#include <QPushButton>

// A push button whose caption breaks onto several lines when it is wider
// than the button ("Hilfe und Anweisung", "Programm Beenden" in their narrow
// buttons), centred, with the access key underlined as usual.
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
