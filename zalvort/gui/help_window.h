#pragma once
#include <QPointer>
#include <filesystem>
#include <functional>
#include <string>

class QDialog;
class QString;

namespace zalvort::gui {

// The help window's title for a page titled `pageTitle`: "<program> Help -
// <page title>", or the page's own title where it already names the program
// ("Zalvort Help - Table of Contents"), so the name is never said twice.
QString helpWindowTitle(const QString& program, const QString& pageTitle);

// The help pages of both programs. The desktop's browser shows a page where it
// can; where it cannot (no xdg-open, or no program for the page) the page is
// shown in a window of the program's own, where the links between the pages
// and the pictures work as in a browser.
class HelpPages {
  public:
    using Desktop = std::function<bool(const std::string& path)>;
    explicit HelpPages(Desktop desktop);
    ~HelpPages();
    HelpPages(const HelpPages&) = delete;
    HelpPages& operator=(const HelpPages&) = delete;

    // False only when the page is missing or cannot be read.
    bool open(const std::filesystem::path& page);
    // The program's own help window, once it was needed.
    QDialog* window() const { return window_; }

  private:
    void show(const std::filesystem::path& page);

    Desktop desktop_;
    QPointer<QDialog> window_;
};

}  // namespace zalvort::gui
