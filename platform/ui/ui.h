#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/errors.h"

namespace platform::ui {

using platform::Beep;

// The icon of a message box.
enum class MessageKind { Information, Warning, Error, Confirmation };
// YesNoDefaultNo: Yes and No with No on Enter, for a question whose Yes
// throws away what the person typed.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryIgnore, NoOk, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No, Retry, Ignore };
// What a modal form hands back: the wizard's Next and Back, or the dialog's
// OK and Cancel.
enum class FormResult { Next, Back, Ok, Cancel };
enum class Cursor { Arrow, Wait, AppStarting };

// A dialog of the program as seen by the core: a model whose members are the
// dialog's controls. `formType` names the view that shows it; the person only
// ever reads the window's title.
class Form {
  public:
    virtual ~Form() = default;
    virtual std::string_view formType() const = 0;
    // The title of the window, as the person knows it.
    virtual std::string title() const = 0;
    // What a run without a screen can give on its command line in place of
    // this window, when the window's default would end the run ("" when
    // nothing can): "Give the sheet's name after the keyword."
    virtual std::string commandLineInstead() const { return {}; }
    // The button a run without a screen presses for the user.
    virtual FormResult defaultButton() const { return FormResult::Cancel; }
    // What such a run prints of the form's entries when it presses that button.
    virtual std::string summary() const { return {}; }
};

struct FileChoice {
    std::string title;
    std::string filter;         // "Text files (*.txt);;All files (*)"
    std::string folder;         // where the chooser starts
    std::string fileName;       // preset name
    std::string defaultSuffix;  // added to a saved name typed without one ("txt")
};

// The progress picture's state as the window draws it: an activity word, the
// file name, the level sticker, the preparation text and the trays and sacks
// drawn so far.
struct ProgressState {
    std::string activity;
    std::string fileName;
    std::string sticker;
    std::uint32_t stickerColour = 0;  // 0x00BBGGRR
    std::string preparation;
    int step = 0;
    bool visible = false;
    bool readingSheet = false;  // the left image shows the sheet of the reading picture
    bool stepShown = false;     // the trays and sacks of `step` are drawn
};

// Where a run started on a list tells its terminal why it stopped: the
// program's name and what a stop leaves undone ("nothing was sorted").
struct RunTerminal {
    std::ostream* out = nullptr;
    std::string program;
    std::string notDone;
};

// Everything the core asks of a person or a screen. The core never waits for a
// timer or a window by itself: it asks the Ui.
class Ui {
  public:
    Ui() = default;
    virtual ~Ui() = default;
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // A message box: the beep is played first, then the box is shown with the
    // buttons; `safe` is the answer that changes nothing, which a run without a
    // screen takes. It comes up at once, list held or not: a question, an
    // error, and every box of the window the person is working in (a step's
    // or Field Identification's refusal, a warning about the field just
    // chosen) must be seen while the choice it speaks of can still change.
    // A box that tells about work already done goes through informDone.
    Answer message(MessageKind kind, Beep beep, std::string_view text,
                   Buttons buttons = Buttons::Ok, Answer safe = Answer::Ok);
    // A box with OK alone that tells about finished work: where the printouts
    // went, what was written, a closing message. While a list is held (see
    // holdBackInforming) a window keeps it back, and shows it once the list
    // is written and let go, so no box the person may leave open stands
    // between the list and the next program that wants it. A terminal's line
    // is said at once.
    virtual void informDone(MessageKind kind, Beep beep, std::string_view text);
    // A warning about the list just opened that the person may act on at the
    // next window (cancel it to mend the file first): it comes up at once,
    // even in a stretch of treatBoxesAsDone, since held back it would come
    // only after the work it warns of.
    void warnBeforeWork(std::string_view text, Beep beep = Beep::Exclamation);
    virtual FormResult run(Form& form) = 0;
    virtual std::optional<std::string> chooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileChoice& choice) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    // The progress picture changed; a window repaints it.
    virtual void showProgress(const ProgressState& state) = 0;
    // The pacer: a window waits for the next tick of its 500 ms timer so a person
    // can watch the picture; runs without a window return at once.
    virtual void waitTick() = 0;
    // True when a person can see and answer the program's windows.
    virtual bool interactive() const = 0;
    // The pacer of a wait for something another program holds (a list it is
    // writing): `waiting` says what the run waits for. A window shows it with
    // a Cancel and keeps painting; a run without a window tells it once. Each
    // call lets a short while pass; false when the person gave up waiting.
    // A Ui with nobody to tell just lets the while pass.
    virtual bool waitWhileBusy(const std::string& waiting);
    // The wait is over, however it ended: a window puts its line away.
    virtual void endBusyWait() {}

    // Keeps the boxes of informDone back for as long as the token lives: the
    // list hold carries it, so they wait until the list is let go.
    virtual std::shared_ptr<void> holdBackInforming();
    // A stretch of work that opens no window of its own while it holds the
    // list (reading a list before its fields are shown): a box with OK alone
    // shown there either ends the run or tells what the reading found, so
    // while the token lives such a box waits as informDone's do (a warning
    // to act on goes through warnBeforeWork).
    std::shared_ptr<void> treatBoxesAsDone();
    // A box of this Ui stays open until a person closes it, so it is kept
    // back while a list is held; a terminal's line is not.
    virtual bool keepsInformingBack() const { return interactive(); }
    // Shows the boxes kept back, once no list holds them; every command
    // calls it at its end, so none is lost when nothing is shown after it.
    virtual void showHeldBack();

    // A window says each box on `out` as it comes up, after the program's
    // name as a terminal's Ui says it, and a question's answer once it is
    // given: what the person was asked and chose stays on record for
    // whoever started the program, with a list or without one.
    void sayBoxesOn(std::ostream& out, std::string program) {
        boxesSaidOn_ = &out;
        boxesSaidBy_ = std::move(program);
    }
    // A run started on a list tells `terminal` why it stopped, with a screen
    // or without, and a window says there every box it shows.
    void tellRunOn(RunTerminal terminal) {
        if (terminal.out) sayBoxesOn(*terminal.out, terminal.program);
        terminal_ = std::move(terminal);
    }
    // Whether a box shown now is also said on the terminal.
    virtual bool repeatsOnTerminal() const { return boxesSaidOn_ && interactive(); }
    // The run stops before its work was done: `why` says what was cancelled
    // or refused ("the Mailing Categories step was cancelled"). Said once a
    // run, on its terminal: "zalvort: <why>: nothing was sorted; the list was
    // left as it was." Nothing where the run was not started on a list.
    virtual void stopped(std::string_view why);

    // Shorthands with the icon the program uses for each kind of box.
    void error(std::string_view text, Beep beep = Beep::Hand) {
        message(MessageKind::Error, beep, text);
    }
    void warning(std::string_view text, Beep beep = Beep::Exclamation) {
        message(MessageKind::Warning, beep, text);
    }
    void information(std::string_view text, Beep beep = Beep::Asterisk) {
        message(MessageKind::Information, beep, text);
    }
    // Shows a UserError as the message it carries.
    void show(const UserError& e) { message(MessageKind::Error, e.beep(), e.what()); }

  protected:
    // The box itself, as this Ui shows it.
    virtual Answer showMessage(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                               Answer safe) = 0;
    const RunTerminal& terminal() const { return terminal_; }
    // Says a box this Ui did not make (one a dialog of the toolkit shows of
    // its own) as its own boxes are said, where they are said at all.
    void sayBoxShownElsewhere(MessageKind kind, std::string_view text);
    // The same for the button that answered such a box ("Yes").
    void sayAnswerShownElsewhere(std::string_view answer);
    // How a question's answer is said after its box: "answered Yes".
    virtual std::string answerNote(Answer answer) const;

  private:
    struct HeldBack {
        MessageKind kind;
        Beep beep;
        std::string text;
    };
    Answer showNow(MessageKind kind, Beep beep, std::string_view text, Buttons buttons,
                   Answer safe);

    // The holds alive; shared with the tokens, which may outlive the Ui.
    std::shared_ptr<int> holds_ = std::make_shared<int>(0);
    std::shared_ptr<int> boxesAsDone_ = std::make_shared<int>(0);
    std::vector<HeldBack> heldBack_;
    RunTerminal terminal_;
    std::ostream* boxesSaidOn_ = nullptr;
    std::string boxesSaidBy_;
    bool stopTold_ = false;
};

// The line a run started on a list ends with when it stopped before its work
// was done: "zalvort: <why>: nothing was sorted; the list was left as it was."
std::string stopLine(const RunTerminal& terminal, std::string_view why);

// Thrown by a Ui whose person has left (the program's window was closed while
// a command ran) at the command's next safe point: a tick of the pacer, where
// no file is half written. It is no UserError, so no command catches it; the
// command unwinds and the program ends.
struct Abandoned {};

// Sets the cursor for the life of the object and puts the arrow back.
class CursorScope {
  public:
    CursorScope(Ui& ui, Cursor cursor) : ui_(ui) { ui_.setCursor(cursor); }
    ~CursorScope() { ui_.setCursor(Cursor::Arrow); }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

  private:
    Ui& ui_;
};

std::string_view toText(MessageKind kind);
std::string_view toText(Beep beep);
std::string_view toText(Answer answer);
std::string_view toText(FormResult result);

}  // namespace platform::ui
