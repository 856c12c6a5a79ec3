/*
 * Shows the frameless, non-modal splash or About window over a teal ground, with the program's
 * name, the model's version text and Label3 in a navy rim. The OK button, the timer, a mouse
 * click, a key press and the close box each ask the model's matching handler what follows. Each
 * passes that handler's AfterHide value to `closed`, which stops the timer and hides the window.
 * `closed` then hands the value to `afterHide_` from the event loop. `showAs` sets the role in the
 * model first and then refreshes, centres, shows, and starts or stops the timer as the model says.
 */
#include "zalvort/gui/welcome_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "zalvort/gui/qt_ui.h"

namespace zalvort::gui {

namespace {

QLabel* centred(const QString& text, const QColor& colour, double scale) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

}  // namespace

TWelcomeDlog::TWelcomeDlog(setup::WelcomeForm& model, AfterHide afterHide, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(model),
      afterHide_(std::move(afterHide)) {
    setWindowTitle(displayText(model.caption));
    setModal(false);
    // The size comes from the model and is fixed; the texts wrap inside it.
    setFixedSize(model.width, model.height);
    setAutoFillBackground(true);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(teal);

    const QColor navy(0, 0, 128);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Without a title bar the rim tells the window from the teal main window
    // behind it.
    auto* rim = new QFrame;
    rim->setFrameStyle(QFrame::Box | QFrame::Plain);
    rim->setLineWidth(2);
    QPalette rimColour = rim->palette();
    rimColour.setColor(QPalette::WindowText, navy);
    rim->setPalette(rimColour);
    outer->addWidget(rim);
    auto* layout = new QVBoxLayout(rim);
    layout->addStretch(1);
    // The picture: the program's name on the teal ground.
    QLabel* Image1 = centred(QStringLiteral("Zalvort"), Qt::white, 3.0);
    Image1->setObjectName(QStringLiteral("Image1"));
    layout->addWidget(Image1);
    Version = centred(displayText(model.Version), navy, 1.0);
    Version->setObjectName(QStringLiteral("Version"));
    layout->addWidget(Version);
    Label3 = centred(displayText(model.Label3), navy, 1.0);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    layout->addStretch(1);
    okBtn = new QPushButton(QStringLiteral("OK"));
    okBtn->setObjectName(QStringLiteral("okBtn"));
    layout->addWidget(okBtn, 0, Qt::AlignHCenter);
    // The model decides what OK leads to; the window only carries it out.
    connect(okBtn, &QPushButton::clicked, this, [this] { closed(model_.okBtnClick()); });

    Timer = new QTimer(this);
    // Single-shot, so the timer closes the window once and does not fire again.
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { closed(model_.TimerTimer()); });
    refresh();
}

void TWelcomeDlog::refresh() {
    Version->setText(displayText(model_.Version));
    Label3->setText(displayText(model_.Label3));
    okBtn->setVisible(model_.okBtnVisible);
}

void TWelcomeDlog::showAs(int tag) {
    model_.show(tag);
    refresh();
    // Centred on the primary screen's free area; with no screen the window stays where it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    // timerInterval is taken as milliseconds by QTimer::start.
    if (model_.timerEnabled)
        Timer->start(model_.timerInterval);
    else
        Timer->stop();
}

void TWelcomeDlog::closed(const setup::WelcomeForm::AfterHide& after) {
    Timer->stop();
    hide();
    // What follows runs once the window is gone, not inside its own event.
    if (afterHide_) QTimer::singleShot(0, this, [this, after] { afterHide_(after); });
}

void TWelcomeDlog::mousePressEvent(QMouseEvent*) {
    closed(model_.FormClick());
}

// Any key closes the window, whichever key it is.
void TWelcomeDlog::keyPressEvent(QKeyEvent*) {
    closed(model_.FormKeyPress());
}

void TWelcomeDlog::closeEvent(QCloseEvent* event) {
    // The close box counts as a click on the window.
    closed(model_.FormClick());
    event->accept();
}

}  // namespace zalvort::gui
