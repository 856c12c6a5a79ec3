/*
 * A gtest fixture that copies every file of the installed tables folder into a fresh temporary
 * folder and loads the copies. Each test then has its own writable tables and a ScriptedUi for
 * scripted forms and messages. Helpers give a table's file path, its bytes, one of its lines and
 * the texts shown on ui. set() changes a table in memory.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/table_registry.h"

namespace zvtest {

// The installed tables copied into a temporary data folder and loaded, as the
// program has them after start-up.
class SetupFixture : public ::testing::Test {
  protected:
    SetupFixture() {
        std::filesystem::path installed = std::filesystem::path(ZV_SOURCE_DIR) / "data" / "tables";
        std::filesystem::create_directories(dir.path() / "tables");
        for (const auto& entry : std::filesystem::directory_iterator(installed))
            std::filesystem::copy_file(entry.path(),
                                       dir.path() / "tables" / entry.path().filename());
        platform::ui::ScriptedUi loading;
        // Loading reports through its own ScriptedUi, so no load-time message shows up in
        // ui.shown().
        tables = *zalvort::loadTables(installed, dir.path() / "tables", loading);
    }

    std::filesystem::path file(int n) const {
        return dir.path() / "tables" / std::string(zalvort::tableFileName(n));
    }
    std::string fileBytes(int n) const { return platform::text::readFileBytes(file(n)); }
    // Line `line` of table n as the file holds it.
    std::string fileLine(int n, std::size_t line) const {
        return platform::text::TextList::load(file(n)).at(line);
    }
    void set(int n, std::size_t line, std::string value) {
        // Pads the list first so that the entry exists. Setting entry 1000 needs 1001 entries.
        tables.list(n).padTo(line + 1);
        tables.setValue(n, line, std::move(value));
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : ui.shown()) texts.push_back(s.text);
        return texts;
    }

    TempDir dir;
    zalvort::TableLists tables;
    platform::ui::ScriptedUi ui;
};

}  // namespace zvtest
