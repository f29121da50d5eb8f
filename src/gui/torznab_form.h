#pragma once

// "添加 Torznab 索引器": a small form for an indexer the user runs (its name, the API's address, the API
// key and the categories). "确定" checks the definition as a file of the folder would be checked and
// writes it there, readable by its owner alone; a fault is said under the form, which stays open. The key
// is shown as dots until "显示" is pressed.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "sources/source_catalog.h"

namespace fw::gui {

class TorznabForm final : public QDialog {
    Q_OBJECT
  public:
    TorznabForm(QWidget* owner, std::filesystem::path folder, const SourceCatalog& catalog);

    // After "确定": the label of the source written.
    QString WrittenLabel() const { return writtenLabel_; }

    QLineEdit* LabelField() const { return label_; }
    QLineEdit* AddressField() const { return address_; }
    QLineEdit* KeyField() const { return key_; }
    QPushButton* RevealButton() const { return reveal_; }
    QLabel* Problem() const { return problem_; }

  public slots:
    void accept() override;

  private:
    const std::filesystem::path folder_;
    const SourceCatalog& catalog_;
    QLineEdit* label_;
    QLineEdit* address_;
    QLineEdit* key_;
    QPushButton* reveal_;
    QLineEdit* categories_;
    QLabel* problem_;
    QString writtenLabel_;
};

}  // namespace fw::gui
