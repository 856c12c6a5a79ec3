/*
 * Builds and asks the warning shown before the program's results are written over a field the
 * person chose. mayWriteOver finds the first record from `first` on whose value the program did
 * not write. Only then does it build the question with overwriteQuestion and ask it, with No as
 * the default answer.
 */
#include "zalvort/input/overwrite_question.h"

#include "platform/text/numbers.h"

namespace zalvort::input {

std::string overwriteQuestion(std::string_view program, std::string_view name, std::size_t field,
                              std::string_view value, std::size_t record, std::string_view what) {
    const std::string who(program);
    std::string text = "Be careful. You have told " + who + " to put its " + std::string(what) +
                       "s into your field " + fieldNamedText(name, field) + ", which holds " +
                       valueShownText(value, record) + ", information " + who +
                       " did not write there. " + who +
                       " will write over this field in every record. Do you want to go on?";
    return text;
}

bool mayWriteOver(platform::ui::Ui& ui, std::string_view program,
                  const platform::tables::RecordSource& list, std::size_t field, std::size_t first,
                  const WrittenValues& written, std::string_view name, std::string_view what) {
    const std::optional<std::size_t> record = firstRecordNotWritten(list, field, first, written);
    // No such record means every value is one the program could have written, so nothing of the
    // person's is lost and no question is asked.
    if (!record) return true;
    const std::string value(platform::text::trimmed(list.field(*record, field)));
    const std::string question =
        overwriteQuestion(program, platform::text::trimmed(name), field, value, *record, what);
    return ui.message(platform::ui::MessageKind::Warning, platform::Beep::None, question,
                      platform::ui::Buttons::YesNoDefaultNo,
                      platform::ui::Answer::No) == platform::ui::Answer::Yes;
}

}  // namespace zalvort::input
