/*
 * Builds a mailing-list workbook on disk for benchmarks and returns its path, reusing the same
 * file on later calls while it still exists. It grows two XML texts in step, the shared string
 * table and the sheet, so that each text cell holds the index of its table entry. It then writes
 * those texts into a ZIP archive with libzip, together with the content-types, relationships and
 * workbook parts.
 */
#pragma once
#include <zip.h>

#include <filesystem>
#include <random>
#include <string>

inline constexpr int kRecords = 100000;

// A mailing list of 100,000 addresses under a header row, written the way
// Excel writes one: texts in the shared string table, ZIP codes as numbers.
inline std::filesystem::path makeList() {
    // Kept across calls: a second call returns the file at once, and builds a new one only if the
    // file has been deleted.
    static std::filesystem::path path;
    if (!path.empty() && std::filesystem::exists(path)) return path;
    path = std::filesystem::temp_directory_path() /
           ("zv-bench-" + std::to_string(std::random_device{}()) + ".xlsx");
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    std::string strings = "<sst " + ns + ">";
    const char* header[] = {"Name", "Address", "City", "State", "ZIP", "County", "Sort Order"};
    for (const char* h : header) strings += std::string("<si><t>") + h + "</t></si>";
    std::string sheet = "<worksheet " + ns + "><sheetData><row r=\"1\">";
    // The header cells A1 to G1 refer to shared strings 0 to 6, in the order the header texts were
    // appended.
    for (int c = 0; c < 7; ++c)
        sheet += "<c r=\"" + std::string(1, char('A' + c)) + "1\" t=\"s\"><v>" + std::to_string(c) +
                 "</v></c>";
    sheet += "</row>";
    // Indices 0 to 6 belong to the header, so row 2's name is string 7 and its address is string
    // 8. Each record appends five strings, so row r's name is at index 7 + 5·(r − 2).
    int next = 7;
    // A fixed seed makes every build produce the same street numbers and ZIP codes.
    std::mt19937 random(7);
    for (int r = 2; r <= kRecords + 1; ++r) {
        std::string row = std::to_string(r);
        sheet += "<row r=\"" + row + "\">";
        auto text = [&](char column, const std::string& value) {
            strings += "<si><t>" + value + "</t></si>";
            sheet += std::string("<c r=\"") + column + row + "\" t=\"s\"><v>" +
                     std::to_string(next++) + "</v></c>";
        };
        text('A', "Resident " + row);
        text('B', std::to_string(random() % 9999) + " Main Street");
        text('C', "Springfield");
        text('D', "IL");
        // The ZIP code is a plain numeric cell with no t="s", ranging from 1000 to 99998.
        sheet += "<c r=\"E" + row + "\"><v>" + std::to_string(1000 + random() % 98999) + "</v></c>";
        text('F', "Sangamon");
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"r2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    const std::string book =
        "<workbook " + ns +
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"List\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>";
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // With 0 as its last argument, zip_source_buffer neither copies nor frees the buffer. The
    // strings must therefore outlive zip_close, which is where the data is written.
    auto add = [&](const char* name, const std::string& data) {
        zip_file_add(archive, name, zip_source_buffer(archive, data.data(), data.size(), 0), 0);
    };
    add("[Content_Types].xml", types);
    add("xl/workbook.xml", book);
    add("xl/_rels/workbook.xml.rels", rels);
    add("xl/sharedStrings.xml", strings);
    add("xl/worksheets/sheet1.xml", sheet);
    zip_close(archive);
    return path;
}
