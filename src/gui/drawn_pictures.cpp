#include "gui/drawn_pictures.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace fw::gui {

QImage PromotionalPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(0x1f, 0x7a, 0xe0));
    background.setColorAt(1, QColor(0x0b, 0x3d, 0x91));
    painter.fillRect(image.rect(), background);

    // A red envelope with a gold seal.
    const QRectF envelope(size.width() * 0.2, size.height() * 0.18, size.width() * 0.6, size.height() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0x30, 0x25));
    painter.drawRoundedRect(envelope, 8, 8);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft());
    flap.quadTo(envelope.center().x(), envelope.top() + envelope.height() * 0.55, envelope.right(),
                envelope.top());
    flap.closeSubpath();
    painter.setBrush(QColor(0xb8, 0x22, 0x1a));
    painter.drawPath(flap);
    painter.setBrush(QColor(0xf5, 0xc5, 0x42));
    const double seal = envelope.width() * 0.32;
    painter.drawEllipse(QPointF(envelope.center().x(), envelope.top() + envelope.height() * 0.42), seal / 2,
                        seal / 2);

    QFont font = painter.font();
    font.setPixelSize(qMax(10, size.height() / 12));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF caption(0, envelope.bottom() + 8, size.width(), size.height() - envelope.bottom() - 8);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("扫码领红包"));
    return image;
}

QImage ArrowPicture(QSize size, ArrowSide side) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(1, 1, -1, -1), 4, 4);

    const double midY = size.height() / 2.0;
    const double half = size.width() * 0.35;
    const double tipX = side == ArrowSide::Left ? size.width() * 0.3 : size.width() * 0.7;
    const double baseX = side == ArrowSide::Left ? size.width() * 0.7 : size.width() * 0.3;
    QPainterPath arrow;
    arrow.moveTo(baseX, midY - half * 1.6);
    arrow.lineTo(tipX, midY);
    arrow.lineTo(baseX, midY + half * 1.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
    return image;
}

QPixmap ProgramIcon(int side) {
    // The icon the desktop entry names too, so the window and its launcher look alike.
    QSvgRenderer renderer(QStringLiteral(":/icon/org.ferrowind.Ferrowind.svg"));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QImage PaymentQrPicture(PaymentCode code) {
    // Supplied by whoever publishes the program (see the build option FW_PAYMENT_QR_DIR).
    const QString path = code == PaymentCode::Alipay ? QStringLiteral(":/payment/alipay.png")
                                                     : QStringLiteral(":/payment/wechat.png");
    if (!QFile::exists(path)) {
        return {};
    }
    return QImage(path);
}

}  // namespace fw::gui
