#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The logo in the window's upper right corner (Picture1). It draws the logo
// unscaled from its top-left corner on white, clipped to its own box, and
// emits clicked() like a button when the user clicks it.
class LogoPicture : public QAbstractButton {
    Q_OBJECT

public:
    explicit LogoPicture(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The logo for the screen's pixel ratio: the double-size drawing on
    // high-density screens, the plain one elsewhere.
    const QPixmap& logoFor(qreal ratio);

    QPixmap logo_;
    qreal logoRatio_ = 0;
};
