#pragma once

// The program's own pictures, drawn at start: the promotional poster of the board's last slots, the
// board's two page arrows, the program's icon (from the same drawing as the desktop entry's), and the
// payment QR pictures when the build supplies them.

#include <QImage>
#include <QPixmap>

namespace fw::gui {

QImage PromotionalPicture(QSize size);
enum class ArrowSide { Left, Right };
QImage ArrowPicture(QSize size, ArrowSide side);
QPixmap ProgramIcon(int side);

enum class PaymentCode { Alipay, WeChat };
// Null when the build supplied no picture for it.
QImage PaymentQrPicture(PaymentCode code);

}  // namespace fw::gui
