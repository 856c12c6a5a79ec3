#pragma once
#include <QDialog>

#include "zalvort/gui/qt_ui.h"
#include "zalvort/session/print_run.h"

class QLabel;
class QPushButton;

namespace zalvort::gui {

// The view of the print dialog: shows the model and hands back Print or Cancel.
platform::ui::FormResult showPrintSelect(TPrintSelectDlog& model, QWidget* parent);

// Registers the views of the print-run frame with the Ui.
void registerPrintViews(QtUi& ui);

// The printing window: the page being printed and Cancel.
class TCancelPrint : public QDialog, public PrintingWindow {
    Q_OBJECT
  public:
    explicit TCancelPrint(QWidget* parent = nullptr);
    void showPage(int page) override;
    void close() override { hide(); }
    bool processMessages() override;

  private:
    QLabel* Page;
    bool clicked_ = false;
};

}  // namespace zalvort::gui
