#pragma once

// A one-line edit box for a number: centred text, and from the keyboard only the keys 0 to 9 and the
// minus sign (other printable keys are ignored; editing and moving keys work as usual). An optional
// maximum length limits what the user types or pastes, never what the program sets.

#include <QLineEdit>

namespace fw::gui {

class NumberEdit final : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberEdit(QWidget* parent, int maxLength = 0);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace fw::gui
