#include "gui/torznab_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "sources/source_folder.h"
#include "sources/source_reader.h"

namespace fw::gui {
namespace {

QLineEdit* Field(QWidget* owner, const QString& name, const QString& accessibleName, const QString& hint) {
    auto* field = new QLineEdit(owner);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(hint);
    field->setMinimumWidth(420);
    return field;
}

// "2000, 2040" as a list of numbers; a word that is no whole number is left as it is written, so that
// the check of the definition names it.
nlohmann::json CategoriesOf(const QString& text) {
    nlohmann::json categories = nlohmann::json::array();
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong number = word.toLongLong(&ok);
        if (ok) {
            categories.push_back(number);
        } else {
            categories.push_back(word.toStdString());
        }
    }
    return categories;
}

}  // namespace

TorznabForm::TorznabForm(QWidget* owner, std::filesystem::path folder, const SourceCatalog& catalog)
    : QDialog(owner),
      folder_(std::move(folder)),
      catalog_(catalog),
      label_(Field(this, QStringLiteral("索引器_名称"), QStringLiteral("名称"),
                   QStringLiteral("在列表中显示的名称"))),
      address_(Field(this, QStringLiteral("索引器_地址"), QStringLiteral("接口地址"),
                     QStringLiteral("http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api"))),
      key_(
          Field(this, QStringLiteral("索引器_密钥"), QStringLiteral("API 密钥"), QStringLiteral("API 密钥"))),
      reveal_(new QPushButton(QStringLiteral("显示"), this)),
      categories_(Field(this, QStringLiteral("索引器_分类"), QStringLiteral("分类"), QStringLiteral("2000"))),
      problem_(new QLabel(this)) {
    setObjectName(QStringLiteral("添加索引器"));
    setWindowTitle(QStringLiteral("添加 Torznab 索引器"));
    key_->setEchoMode(QLineEdit::Password);
    categories_->setText(QStringLiteral("2000"));
    reveal_->setObjectName(QStringLiteral("索引器_显示密钥"));
    reveal_->setAccessibleName(QStringLiteral("显示或隐藏 API 密钥"));
    reveal_->setCheckable(true);
    connect(reveal_, &QPushButton::toggled, this, [this](bool shown) {
        key_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        reveal_->setText(shown ? QStringLiteral("隐藏") : QStringLiteral("显示"));
    });
    problem_->setObjectName(QStringLiteral("索引器_问题"));
    problem_->setStyleSheet(QStringLiteral("color: #c0392b;"));
    problem_->setWordWrap(true);
    problem_->hide();

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(key_);
    keyRow->addWidget(reveal_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名称："), label_);
    form->addRow(QStringLiteral("接口地址："), address_);
    form->addRow(QStringLiteral("API 密钥："), keyRow);
    form->addRow(QStringLiteral("分类："), categories_);
    auto* note = new QLabel(
        QStringLiteral("分类 2000 为电影，多个以逗号分隔，留空则不限。定义文件只有你能读取。"), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("索引器_确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TorznabForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TorznabForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

void TorznabForm::accept() {
    // The form's fields as a definition file would hold them, checked by the very reader of the files.
    nlohmann::json file = {{"ferrowindSource", kSourceFormatVersion},
                           {"kind", "torznab"},
                           {"label", label_->text().trimmed().toStdString()},
                           {"address", address_->text().trimmed().toStdString()},
                           {"categories", CategoriesOf(categories_->text())}};
    if (!key_->text().isEmpty()) {
        file["apiKey"] = key_->text().trimmed().toStdString();
    }
    const DefinitionReading reading = ReadSourceDefinition(file.dump());
    QString problem;
    if (!reading.definition) {
        // The reader names the key; the form names the field.
        problem = QString::fromStdString(reading.problem)
                      .replace(QStringLiteral("/label"), QStringLiteral("名称"))
                      .replace(QStringLiteral("/address"), QStringLiteral("接口地址"))
                      .replace(QStringLiteral("/apiKey"), QStringLiteral("API 密钥"))
                      .replace(QStringLiteral("/categories"), QStringLiteral("分类"));
    } else if (FindSource(catalog_, reading.definition->label) != nullptr) {
        problem = QStringLiteral("名称“%1”已有来源使用").arg(label_->text().trimmed());
    } else {
        if (WriteNewDefinitionFile(folder_, *reading.definition).empty()) {
            problem = QStringLiteral("无法写入来源文件夹：%1").arg(QString::fromStdString(folder_.string()));
        } else {
            writtenLabel_ = QString::fromStdString(reading.definition->label);
        }
    }
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    if (problem.isEmpty()) {
        QDialog::accept();
    }
}

}  // namespace fw::gui
