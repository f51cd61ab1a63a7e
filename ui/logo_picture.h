#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The logo in the window's upper right corner (Picture1). It draws the logo
// unscaled from its top-left corner on white, clipped to its own box, and
// emits clicked() like a button when the user clicks it, or presses Space,
// Return or Enter while it has the focus. Assistive technology sees it as a
// push button named by its tool tip. Reached with the Tab key, it shows a
// focus frame; clicked with the mouse, it looks as always.
class LogoPicture : public QAbstractButton {
    Q_OBJECT

public:
    explicit LogoPicture(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The logo for the screen's pixel ratio: the double-size drawing on
    // high-density screens, the plain one elsewhere.
    const QPixmap& logoFor(qreal ratio);

    QPixmap logo_;
    qreal logoRatio_ = 0;
    // The focus came with the keyboard (Tab, Backtab or a shortcut).
    bool keyboardFocus_ = false;
};
