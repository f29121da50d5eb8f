#pragma once

// The settings page: the group box "分组框1" with the three number boxes and the nine check boxes, wired
// to the core's SettingsStore. The store is what the engine reads while the user changes the boxes; every
// change of a number box's text (typed or set by the program) runs its change handler, which corrects the
// text on screen and writes the key unless settings are loading; a click on a check box writes its key.

#include <QCheckBox>
#include <QGroupBox>
#include <QObject>
#include <array>
#include <memory>

#include "app/settings_store.h"
#include "gui/number_edit.h"

namespace fw::gui {

class SettingsPage final : public QObject {
    Q_OBJECT
  public:
    SettingsPage(QWidget* page, std::shared_ptr<SettingsStore> store);

    // Reads the settings file into the boxes (without writing anything back).
    void LoadSettings();

    NumberEdit* Box(NumberBox box) const { return numberBoxes_[static_cast<std::size_t>(box)]; }
    QCheckBox* Check(CheckBox box) const { return checkBoxes_[static_cast<std::size_t>(box)]; }
    QGroupBox* Group() const { return group_; }

  private:
    void OnNumberChanged(NumberBox box);
    void ShowStore();

    std::shared_ptr<SettingsStore> store_;
    QGroupBox* group_;
    std::array<NumberEdit*, kNumberBoxCount> numberBoxes_{};
    std::array<QCheckBox*, kCheckBoxCount> checkBoxes_{};
};

}  // namespace fw::gui
