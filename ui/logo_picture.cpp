/*
 * A button that paints a cached picture in place of the usual button face. Painting asks logoFor
 * for the picture that suits the current pixel ratio, and the focus handlers keep the flag that
 * decides whether paintEvent adds a frame.
 */
#include "ui/logo_picture.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

LogoPicture::LogoPicture(QWidget* parent) : QAbstractButton(parent)
{
}

QSize LogoPicture::sizeHint() const
{
    return QSize(145, 92);
}

const QPixmap& LogoPicture::logoFor(qreal ratio)
{
    // The stored ratio starts at 0, which no screen has, so the first paint loads a picture. Later
    // paints reload only when the ratio changes, as when the window moves to another screen.
    if (ratio == logoRatio_)
        return logo_;
    logoRatio_ = ratio;
    if (ratio > 1.0) {
        QPixmap large(QStringLiteral(":/art/logo@2x.png"));
        if (!large.isNull()) {
            // At ratio 2 a picture 290 pixels wide covers 145 units, the width sizeHint gives.
            large.setDevicePixelRatio(2.0);
            logo_ = large;
            return logo_;
        }
    }
    logo_ = QPixmap(QStringLiteral(":/art/logo.png"));
    return logo_;
}

void LogoPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QPixmap& logo = logoFor(devicePixelRatioF());
    if (!logo.isNull()) {
        // At ratios other than 1 and 2 (1.5, say) the drawing is scaled;
        // smoothly, so that its lines stay even.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, logo);
    }
    if (hasFocus() && keyboardFocus_) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // One unit in on each side: a box of 145 by 92 gets a frame of 143 by 90.
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void LogoPicture::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Return and Enter open the box as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out. Enter with Ctrl, or
    // repeated by holding the key, goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LogoPicture::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    keyboardFocus_ =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void LogoPicture::focusOutEvent(QFocusEvent* event)
{
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}
