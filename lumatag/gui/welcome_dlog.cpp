/*
 * Paints the splash picture and drives the welcome window. Showing or activating the window calls
 * FormActivate, which refills the version line and runs onActivate. It then either reveals the OK
 * button (Tag not 0) or starts the one-shot 3-second timer (Tag 0). The timer, a click or a key
 * press hides the window again.
 */
#include "lumatag/gui/welcome_dlog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "lumatag/app/start_up.h"
#include "lumatag/imb/imb_encoder.h"

namespace lumatag::gui {

namespace {

constexpr QChar circledC(0x00A9);

// The program's name over an Intelligent Mail barcode, the thing it makes.
QPixmap splashPicture(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    painter.setFont(title);
    painter.setPen(QColor(17, 17, 17));
    painter.drawText(QRect(0, 14, size.width(), 40), Qt::AlignCenter, QStringLiteral("Lumatag"));

    const std::string bars =
        lumatag::imb::encodeTrackingAndRouting("01234567094987654321", "012345678", "91")
            .imbBarLetters;
    const int pitch = 3;
    // Centres the bars: 65 bars at a pitch of 3 take 195 pixels, so in the 221-pixel window the
    // first bar starts at (221 - 195) / 2 = 13.
    const int left = (size.width() - static_cast<int>(bars.size()) * pitch) / 2;
    const int middle = 84;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const char bar = bars[i];
        // Ascender bars (A, F) reach 12 pixels above the middle line and descender bars (D, F) 12
        // below it. Every other end stops 4 pixels from the line, so a T bar is 8 pixels tall.
        const int top = bar == 'A' || bar == 'F' ? middle - 12 : middle - 4;
        const int bottom = bar == 'D' || bar == 'F' ? middle + 12 : middle + 4;
        painter.fillRect(left + static_cast<int>(i) * pitch, top, 2, bottom - top,
                         QColor(17, 17, 17));
    }
    return picture;
}

}  // namespace

TWelcomeDlog::TWelcomeDlog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFixedSize(221, 203);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 221, 203);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(splashPicture(size()));

    // The labels were laid out for MS Sans Serif 8 point (11 pixels); Liberation
    // Sans has the metrics of the face that stands in for it.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPixelSize(11);
    Version = new QLabel(this);
    Version->setGeometry(29, 122, 163, 13);
    Version->setAlignment(Qt::AlignCenter);
    Version->setFont(small);

    Label3 = new QLabel(QStringLiteral("The Lumatag authors"), this);
    Label3->setGeometry(26, 141, 169, 13);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(small);

    okBtn = new QPushButton(QStringLiteral("OK"), this);
    okBtn->setGeometry(177, 167, 30, 20);
    okBtn->hide();
    connect(okBtn, &QPushButton::clicked, this, &QWidget::hide);

    Timer = new QTimer(this);
    Timer->setInterval(3000);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &TWelcomeDlog::TimerTimer);
}

void TWelcomeDlog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the window over its parent's frame, or over the primary screen's free area when
        // it has no parent.
        QRect area = parentWidget() ? parentWidget()->frameGeometry() : screen->availableGeometry();
        move(area.center() - rect().center());
    }
    // A window manager may never activate a borderless window: showing it counts.
    FormActivate();
}

void TWelcomeDlog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activation may follow showEvent, so FormActivate can run twice for one showing. The checks
    // in it keep a second run from repeating the mark or restarting the timer, though onActivate
    // runs each time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TWelcomeDlog::FormActivate() {
    Version->setText(QString::fromStdString(lumatag::app::versionLine()));
    if (onActivate) onActivate();
    // The mark is added only once, however often the window is activated.
    if (!Label3->text().startsWith(circledC)) Label3->setText(circledC + (" " + Label3->text()));
    if (Tag != 0) okBtn->show();
    // The timer starts only if it is not already running, so a later activation does not restart
    // the 3 seconds.
    if (Tag == 0 && !Timer->isActive()) Timer->start();
}

void TWelcomeDlog::TimerTimer() {
    Timer->stop();
    hide();
    if (onTimer) onTimer();
}

void TWelcomeDlog::mousePressEvent(QMouseEvent*) {
    hide();
}

void TWelcomeDlog::keyPressEvent(QKeyEvent*) {
    hide();
}

}  // namespace lumatag::gui
