#pragma once

// The sponsor window " 打赏赞助": two payment QR pictures and a short text that asks for a tip. Opened as
// a modal window owned by the main window each time a promotional poster is pressed. The sponsor tab of
// the main window shows the same pictures and text; the pieces they share are here.

#include <QDialog>
#include <QLabel>

#include "gui/drawn_pictures.h"
#include "gui/picture_box.h"

namespace fw::gui {

class SponsorWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit SponsorWindow(QWidget* owner);
};

// The text asking for a tip, after `leadingBreaks` empty lines, each sentence followed by an empty line
// (`trailingBreak`) or separated by one (otherwise).
QString SponsorText(int leadingBreaks, bool trailingBreak);

// A framed picture box showing a payment QR picture (empty when the build supplied none).
PictureBox* MakePaymentBox(QWidget* parent, const QString& name, const QRect& place, PaymentCode code);
QLabel* MakeSponsorLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text);

}  // namespace fw::gui
