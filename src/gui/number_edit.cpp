#include "gui/number_edit.h"

#include <QKeyEvent>
#include <QValidator>

namespace fw::gui {
namespace {

// Refuses a user's edit that would make the text longer than the limit. QLineEdit's own maximum length
// would also cut texts that the program sets (a stored value is shown whole, then corrected).
class LengthValidator final : public QValidator {
  public:
    LengthValidator(int maxLength, QObject* parent) : QValidator(parent), maxLength_(maxLength) {}
    State validate(QString& input, int&) const override {
        return input.size() <= maxLength_ ? Acceptable : Invalid;
    }

  private:
    const int maxLength_;
};

bool IsAcceptedKeyText(const QString& text) {
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'-') {
            return false;
        }
    }
    return true;
}

}  // namespace

NumberEdit::NumberEdit(QWidget* parent, int maxLength) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    if (maxLength > 0) {
        setValidator(new LengthValidator(maxLength, this));
    }
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (printable && !shortcut && !IsAcceptedKeyText(text)) {
        event->accept();  // swallowed, as the box ignores such keys
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace fw::gui
