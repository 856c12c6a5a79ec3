#pragma once
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "zalvort/gui/qt_ui.h"
#include "zalvort/input/field_identification.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zalvort::gui {

// Opens a document with the desktop's viewer; false when none could open it.
using OpenDocument = std::function<bool(const std::string& path)>;

// The Field Identification dialog over its model: every pick, page and
// clear goes to the model's handler and the widgets are refreshed from the
// model afterwards, so the model alone decides which roles keep their fields.
class FieldIdentificationView : public QDialog {
    Q_OBJECT
  public:
    FieldIdentificationView(input::TVerifyDlog& model, std::filesystem::path helpFile,
                            OpenDocument openDocument, QWidget* parent = nullptr);

    // Shows the model's state in the widgets.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showHelp();

    input::TVerifyDlog& model_;
    std::filesystem::path helpFile_;
    OpenDocument openDocument_;
    std::array<QComboBox*, input::TVerifyDlog::roleCount> boxes_{};
    std::array<QLabel*, input::TVerifyDlog::roleCount> captions_{};
    QLabel* fileTypeLabel;
    QLabel* CurrentRecordLabel;
    QPushButton* prevbtn;
    QPushButton* nextbtn;
};

// Registers the dialog's view with the Ui; Help opens `helpFile`.
void registerFieldIdentificationView(QtUi& ui, std::filesystem::path helpFile,
                                     OpenDocument openDocument);

}  // namespace zalvort::gui
