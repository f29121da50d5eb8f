#include "gui/picture_box.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <algorithm>

namespace fw::gui {
namespace {

// A poster that claims more pixels than this is refused rather than decoded (a few kilobytes of PNG can
// claim gigabytes).
constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;

}  // namespace

QImage DecodePicture(const Bytes& bytes, QSize box) {
    if (bytes.empty() || box.isEmpty()) {
        return {};
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
        return {};
    }
    // Decode straight to about the size shown: JPEG then skips most of the work.
    const QSize fill = size.scaled(box, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(fill);
    QImage image;
    if (!reader.read(&image)) {
        return {};
    }
    const int left = (image.width() - box.width()) / 2;
    const int top = (image.height() - box.height()) / 2;
    return image.copy(std::max(left, 0), std::max(top, 0), box.width(), box.height());
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void PictureBox::SetImage(const QImage& image) {
    if (image.isNull()) {
        clear();
        return;
    }
    setPixmap(QPixmap::fromImage(image));
}

bool PictureBox::HasPicture() const {
    return !pixmap().isNull();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftPressed();
    }
    QLabel::mousePressEvent(event);
}

void PictureBox::wheelEvent(QWheelEvent* event) {
    emit wheelTurned();
    event->accept();
}

}  // namespace fw::gui
