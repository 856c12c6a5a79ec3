#include "zalvort/gui/default_button.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace zalvort::gui {

DefaultButtonKeeper::DefaultButtonKeeper() {
    QCoreApplication::instance()->installEventFilter(this);
}

DefaultButtonKeeper::~DefaultButtonKeeper() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool DefaultButtonKeeper::eventFilter(QObject* watched, QEvent* event) {
    // Every widget is polished once, before it is first shown: the buttons of
    // Qt's own dialogs (Page Setup's Properties) as well as ours.
    if (event->type() == QEvent::Polish) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && button->focusPolicy() == Qt::StrongFocus)
            button->setFocusPolicy(Qt::TabFocus);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zalvort::gui
