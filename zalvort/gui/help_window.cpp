/*
 * Opens help pages with the desktop's handler where it can, otherwise in a window of the program's
 * own holding a QTextBrowser. The window is built once and reused, rebuilt when the window owning
 * it changes, and its title follows the page shown.
 */
#include "zalvort/gui/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

namespace zalvort::gui {

// For program "Zalvort": an empty title gives "Zalvort Help", "zalvort index" is kept as it is,
// and "Index" gives "Zalvort Help - Index".
QString helpWindowTitle(const QString& program, const QString& pageTitle) {
    const QString help = program + QStringLiteral(" Help");
    const QString page = pageTitle.trimmed();
    if (page.isEmpty()) return help;
    if (page.startsWith(program, Qt::CaseInsensitive)) return page;
    return help + QStringLiteral(" - ") + page;
}

HelpPages::HelpPages(Desktop desktop) : desktop_(std::move(desktop)) {}

HelpPages::~HelpPages() {
    // The window deletes itself when closed, and QPointer then reads null, so a closed window is
    // not deleted twice.
    delete window_.data();
}

bool HelpPages::open(const std::filesystem::path& page) {
    std::error_code error;
    // The error code keeps a failing check from throwing; a missing or unreadable page returns
    // false.
    if (!std::filesystem::is_regular_file(page, error)) return false;
    if (desktop_ && desktop_(page.string())) return true;
    show(page);
    return true;
}

void HelpPages::show(const std::filesystem::path& page) {
    // Over a modal dialog the window must belong to it, or the dialog's
    // modality would keep the reader from scrolling or following a link.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    // A window owned by another widget is deleted and built anew under the current owner.
    if (window_ && window_->parentWidget() != owner) delete window_.data();
    if (!window_) {
        window_ = new QDialog(owner, Qt::Window);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->setWindowTitle(helpWindowTitle(QApplication::applicationName(), {}));
        window_->resize(720, 560);
        auto* layout = new QVBoxLayout(window_);
        auto* browser = new QTextBrowser;
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        auto* buttons = new QHBoxLayout;
        auto* back = new QPushButton(QStringLiteral("Back"));
        auto* close = new QPushButton(QStringLiteral("Close"));
        back->setEnabled(false);
        buttons->addWidget(back);
        buttons->addStretch();
        buttons->addWidget(close);
        layout->addLayout(buttons);
        QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        QObject::connect(close, &QPushButton::clicked, window_, &QDialog::close);
        // Each new page retitles the window with that page's document title.
        QObject::connect(browser, &QTextBrowser::sourceChanged, window_, [this, browser] {
            window_->setWindowTitle(
                helpWindowTitle(QApplication::applicationName(), browser->documentTitle()));
        });
    }
    auto* browser = window_->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace zalvort::gui
