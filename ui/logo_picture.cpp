#include "ui/logo_picture.h"

#include <QPainter>

LogoPicture::LogoPicture(QWidget* parent)
    : QAbstractButton(parent)
{
}

QSize LogoPicture::sizeHint() const
{
    return QSize(145, 92);
}

const QPixmap& LogoPicture::logoFor(qreal ratio)
{
    if (ratio == logoRatio_)
        return logo_;
    logoRatio_ = ratio;
    if (ratio > 1.0) {
        QPixmap large(QStringLiteral(":/art/logo@2x.png"));
        if (!large.isNull()) {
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
    if (!logo.isNull())
        painter.drawPixmap(0, 0, logo);
}
