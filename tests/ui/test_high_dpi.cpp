// The window on a high-density screen (run with QT_SCALE_FACTOR 1.5 and 2):
// it keeps its size and layout in logical pixels, the captions of the boxes,
// buttons and options still fit their controls, and the logo and the window
// icon come from the double-size artwork.

#include "window_fixture.h"

#include "ui/logo_picture.h"
#include "ui/window_design.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace uitest;

namespace {

// QLineEdit keeps this many pixels free at either end of its text.
constexpr int lineEditMargin = 2;

// The mean difference per colour channel of two images of the same size.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

}  // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowKeepsItsLogicalSize();
    void captionsFit_data();
    void captionsFit();
    void buttonsAndOptionsFit_data();
    void buttonsAndOptionsFit();
    void logoComesFromTheDoubleSizeArtwork();
    void iconComesFromTheDoubleSizeArtwork();

private:
    WindowFixture* f = nullptr;
    qreal ratio = 1;
};

void TestHighDpi::initTestCase()
{
    f = new WindowFixture;
    ratio = f->window->devicePixelRatioF();
    // Without a scale factor this test would only repeat the layout test.
    QVERIFY2(ratio > 1, "run with QT_SCALE_FACTOR above 1");
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
}

void TestHighDpi::cleanupTestCase()
{
    delete f;
}

void TestHighDpi::windowKeepsItsLogicalSize()
{
    QCOMPARE(f->window->size(), QSize(665, 490));
    const std::span<const design::ControlDesign> rows = design::controls();
    QCOMPARE(f->ui().all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const design::ControlDesign& row = rows[i];
        const QWidget* widget = f->ui().all[i];
        QVERIFY2(widget, row.name);
        const QRect designed(design::pixels(row.left), design::pixels(row.top), design::pixels(row.width),
                             design::pixels(row.height));
        QVERIFY2(widget->geometry() == designed, row.name);
        QVERIFY2(f->window->rect().contains(widget->geometry()), row.name);
    }
    const QPixmap picture = f->window->grab();
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QCOMPARE(picture.size(), QSize(qRound(665 * ratio), qRound(490 * ratio)));
}

void TestHighDpi::captionsFit_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");

    const std::span<const design::ControlDesign> rows = design::controls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const auto* caption = qobject_cast<const QLineEdit*>(f->ui().all.at(i));
            caption && (rows[i].kind == design::Kind::Caption || rows[i].kind == design::Kind::EditableCaption))
            QTest::newRow(rows[i].name) << rows[i].name << caption->text().trimmed();
    }
    // The captions the remark box gets while the program runs.
    QTest::newRow("Text17 remarks") << "Text17"
                                    << "Bemerkungen";
    QTest::newRow("Text17 pick") << "Text17"
                                 << "Auswählen der Orte";
    QTest::newRow("Text17 help") << "Text17"
                                 << "Hilfestellung für die Eingabe";
}

void TestHighDpi::captionsFit()
{
    QFETCH(QString, box);
    QFETCH(QString, text);

    const auto* line = qobject_cast<const QLineEdit*>(designed(*f->window, box));
    QVERIFY(line);
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
    option.rect = line->rect();
    const QRect contents =
        line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).marginsRemoved(line->textMargins());
    const QFontMetricsF metrics(line->font());
    const qreal width = metrics.horizontalAdvance(text);
    QVERIFY2(
        width <= contents.width() - 2 * lineEditMargin,
        qPrintable(QStringLiteral("%1 px of text in %2 px").arg(width).arg(contents.width() - 2 * lineEditMargin)));
    QVERIFY2(metrics.height() <= contents.height(),
             qPrintable(QStringLiteral("%1 px high in %2 px").arg(metrics.height()).arg(contents.height())));
}

void TestHighDpi::buttonsAndOptionsFit_data()
{
    QTest::addColumn<QString>("control");
    for (const design::ControlDesign& row : design::controls()) {
        if (row.kind == design::Kind::Button || row.kind == design::Kind::Option)
            QTest::newRow(row.name) << row.name;
    }
}

void TestHighDpi::buttonsAndOptionsFit()
{
    QFETCH(QString, control);

    auto* widget = qobject_cast<QAbstractButton*>(designed(*f->window, control));
    QVERIFY(widget);
    if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        // The option's indicator, gap and text in one line.
        QVERIFY2(
            option->sizeHint().width() <= option->width(),
            qPrintable(QStringLiteral("needs %1 px, has %2").arg(option->sizeHint().width()).arg(option->width())));
        return;
    }
    auto* button = qobject_cast<QPushButton*>(widget);
    QVERIFY(button);
    // The caption, broken at its spaces, within the button's contents.
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QRect needed =
        QFontMetrics(button->font())
            .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, button->text());
    QVERIFY2(area.contains(needed), qPrintable(QStringLiteral("needs %1x%2, has %3x%4")
                                                   .arg(needed.width())
                                                   .arg(needed.height())
                                                   .arg(area.width())
                                                   .arg(area.height())));
}

void TestHighDpi::logoComesFromTheDoubleSizeArtwork()
{
    auto* logo = f->ui().logo;
    QVERIFY(logo);
    QCOMPARE(logo->size(), QSize(145, 92));
    const QImage drawn = logo->grab().toImage();
    QCOMPARE(drawn.size(), QSize(qRound(145 * ratio), qRound(92 * ratio)));

    const QImage large(QStringLiteral(":/art/logo@2x.png"));
    const QImage small(QStringLiteral(":/art/logo.png"));
    QCOMPARE(large.size(), QSize(290, 184));
    if (ratio == 2) {
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), large.convertToFormat(QImage::Format_RGB32));
        return;
    }
    // At other ratios the double-size logo is scaled down to the screen's
    // pixels, smoothly: close to that (drawn without smoothing it differs
    // by about 4), and closer than the plain logo blown up.
    const double fromLarge =
        meanDifference(drawn, large.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const double fromSmall =
        meanDifference(drawn, small.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QVERIFY2(fromLarge < 3, qPrintable(QString::number(fromLarge)));
    QVERIFY2(fromLarge < fromSmall, qPrintable(QStringLiteral("%1 vs %2").arg(fromLarge).arg(fromSmall)));
}

void TestHighDpi::iconComesFromTheDoubleSizeArtwork()
{
    const QIcon icon = f->window->windowIcon();
    const QPixmap pixmap = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(pixmap.size(), QSize(64, 64));
    // Compared premultiplied: transparent pixels count as transparent,
    // whatever colour the file stores for them.
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(QStringLiteral(":/art/icon@2x.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestHighDpi)
#include "test_high_dpi.moc"
