#pragma once

// A picture box: shows a picture scaled to fill its box, and tells of a left press and of the wheel.

#include <QImage>
#include <QLabel>

#include "util/types.h"

namespace fw::gui {

// Decodes the encoded bytes of a JPEG or PNG picture, scaled and cropped to fill `box`. Bytes that are not
// a picture, or a picture too large to decode safely, give a null image. Safe on any thread.
QImage DecodePicture(const Bytes& bytes, QSize box);

class PictureBox final : public QLabel {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent);

    // A null image shows no picture.
    void SetImage(const QImage& image);
    bool HasPicture() const;

  signals:
    void leftPressed();
    void wheelTurned();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace fw::gui
