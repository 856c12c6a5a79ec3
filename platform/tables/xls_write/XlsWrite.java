import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.nio.charset.Charset;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;

import org.apache.poi.EncryptedDocumentException;
import org.apache.poi.hssf.OldExcelFormatException;
import org.apache.poi.hssf.model.InternalSheet;
import org.apache.poi.hssf.model.InternalWorkbook;
import org.apache.poi.hssf.model.WorkbookRecordList;
import org.apache.poi.hssf.record.BoundSheetRecord;
import org.apache.poi.hssf.record.ObjRecord;
import org.apache.poi.hssf.record.PasswordRecord;
import org.apache.poi.hssf.record.PasswordRev4Record;
import org.apache.poi.hssf.record.ProtectRecord;
import org.apache.poi.hssf.record.ProtectionRev4Record;
import org.apache.poi.hssf.record.Record;
import org.apache.poi.hssf.record.RecordBase;
import org.apache.poi.hssf.record.TabIdRecord;
import org.apache.poi.hssf.record.WindowProtectRecord;
import org.apache.poi.hssf.usermodel.HSSFAnchor;
import org.apache.poi.hssf.usermodel.HSSFClientAnchor;
import org.apache.poi.hssf.usermodel.HSSFComment;
import org.apache.poi.hssf.usermodel.HSSFDataValidation;
import org.apache.poi.hssf.usermodel.HSSFName;
import org.apache.poi.hssf.usermodel.HSSFPatriarch;
import org.apache.poi.hssf.usermodel.HSSFPicture;
import org.apache.poi.hssf.usermodel.HSSFShape;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.SpreadsheetVersion;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellStyle;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Hyperlink;
import org.apache.poi.ss.usermodel.RichTextString;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.usermodel.SheetConditionalFormatting;
import org.apache.poi.ss.util.AreaReference;
import org.apache.poi.ss.util.CellAddress;
import org.apache.poi.ss.util.CellRangeAddress;

/**
 * Changes cells of one sheet of a binary workbook and puts its rows into a new
 * order, for the list writers of the programs, which cannot write this format
 * themselves. The workbook is read whole with every other stream kept, so only
 * the sheet's changed cells and moved rows differ in the output.
 *
 * XlsWrite WORKBOOK OUTPUT SHEET REQUESTS   writes OUTPUT
 * XlsWrite --check WORKBOOK SHEET FIRST LAST  only says whether rows may move
 *
 * REQUESTS (Windows-1252 lines): "C", row, column, text, separated by tabs, for a
 * cell; "O", first row, the rows in their new order separated by commas. In a
 * text, a backslash escapes a tab (t), line ends (n, r) and itself.
 * Exit status: 0 done, 2 wrong arguments, 3 rows refused to move (why on the
 * standard error), 4 any other failure (why on the standard error).
 */
public final class XlsWrite {
    static final int USAGE = 2, REFUSED = 3, FAILED = 4;

    static final class Refusal extends Exception {
        Refusal(String why) { super(why); }
    }

    public static void main(String[] args) {
        int status;
        try {
            status = run(args);
        } catch (Refusal r) {
            System.err.println(r.getMessage());
            status = REFUSED;
        } catch (Throwable t) {
            System.err.println(reason(t));
            if (System.getenv("XLSWRITE_TRACE") != null) t.printStackTrace();
            status = FAILED;
        }
        System.exit(status);
    }

    /** What the helper was doing, for the reason of a failure. */
    static String stage = "read";

    /**
     * Why the helper failed, in words the programs can show a person: what it
     * was doing and what stopped it, never the library's own words or the name
     * of an exception's class.
     */
    static String reason(Throwable t) {
        if (t instanceof OutOfMemoryError)
            return "the workbook needs more memory than the writer has";
        if (t instanceof EncryptedDocumentException)
            return "the workbook is protected by a password";
        if (t instanceof OldExcelFormatException)
            return "the workbook is in a format older than Excel 97";
        if (t instanceof IOException && t.getMessage() != null && !stage.equals("change"))
            return "the workbook could not be " + (stage.equals("read") ? "read" : "written")
                + " (" + t.getMessage() + ")";
        switch (stage) {
            case "read": return "the workbook's records do not hold together, so it cannot be rewritten";
            case "change": return "the changes could not be made in its sheet";
            default: return "the new workbook could not be written";
        }
    }

    static int run(String[] args) throws Exception {
        if (args.length == 5 && args[0].equals("--check")) {
            HSSFWorkbook book = open(args[1]);
            int index = Integer.parseInt(args[2]);
            int first = Integer.parseInt(args[3]), last = Integer.parseInt(args[4]);
            checkMovable(sheet(book, args[2]), first, last);
            checkAnchored(book, index, first, last);
            return 0;
        }
        if (args.length != 4) {
            System.err.println("usage: XlsWrite WORKBOOK OUTPUT SHEET REQUESTS");
            return USAGE;
        }
        HSSFWorkbook book = open(args[0]);
        Sheet sheet = sheet(book, args[2]);
        stage = "change";
        Charset cp = Charset.forName("windows-1252");
        int orderFirst = -1;
        int[] order = null;
        try (BufferedReader in = new BufferedReader(
                 new InputStreamReader(new FileInputStream(args[3]), cp))) {
            String line;
            while ((line = in.readLine()) != null) {
                if (line.isEmpty()) continue;
                String[] parts = line.split("\t", 4);
                if (parts[0].equals("C") && parts.length == 4) {
                    setText(sheet, Integer.parseInt(parts[1]), Integer.parseInt(parts[2]),
                            unescape(parts[3]));
                } else if (parts[0].equals("O") && parts.length >= 2) {
                    orderFirst = Integer.parseInt(parts[1]);
                    String list = parts.length >= 3 ? parts[2] : "";
                    String[] rows = list.isEmpty() ? new String[0] : list.split(",");
                    order = new int[rows.length];
                    for (int i = 0; i < rows.length; ++i) order[i] = Integer.parseInt(rows[i]);
                } else {
                    throw new IllegalArgumentException("a request line of an unknown kind");
                }
            }
        }
        if (order != null && order.length > 0) reorder(sheet, orderFirst, order);
        stage = "write";
        try (OutputStream out = new FileOutputStream(args[1])) {
            book.write(out);
        }
        book.close();
        return 0;
    }

    static HSSFWorkbook open(String path) throws Exception {
        // Every stream the file holds (macros, summaries) is kept as it is.
        POIFSFileSystem fs = new POIFSFileSystem(new FileInputStream(new File(path)));
        HSSFWorkbook book = new HSSFWorkbook(fs.getRoot(), true);
        addMissingTabIds(book);
        return book;
    }

    /**
     * The library finds the record of sheet ids, which it updates on writing,
     * by a position it keeps; in workbooks of some other writers that position
     * is off by the records it added while reading, and in some the record is
     * missing. The position is set to where the record is, or one is added
     * where Excel puts it (after the protection flags).
     */
    static void addMissingTabIds(HSSFWorkbook book) throws Exception {
        InternalWorkbook internal = book.getInternalWorkbook();
        Field field = InternalWorkbook.class.getDeclaredField("records");
        field.setAccessible(true);
        WorkbookRecordList list = (WorkbookRecordList) field.get(internal);
        int at = 1;
        List<Record> records = internal.getRecords();
        for (int i = 0; i < records.size(); ++i) {
            Record r = records.get(i);
            if (r instanceof TabIdRecord) {
                list.setTabpos(i);
                return;
            }
            if (r instanceof WindowProtectRecord || r instanceof ProtectRecord
                || r instanceof PasswordRecord || r instanceof ProtectionRev4Record
                || r instanceof PasswordRev4Record)
                at = i + 1;
            if (r instanceof BoundSheetRecord) break;
        }
        TabIdRecord ids = new TabIdRecord();
        ids.setTabIdArray(new short[0]);
        list.add(at, ids);
        list.setTabpos(at);
    }

    static Sheet sheet(HSSFWorkbook book, String index) {
        return book.getSheetAt(Integer.parseInt(index));
    }

    static String unescape(String s) {
        StringBuilder b = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c == '\\' && i + 1 < s.length()) {
                char n = s.charAt(++i);
                b.append(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    static void setText(Sheet sheet, int r, int c, String text) {
        Row row = sheet.getRow(r);
        if (row == null) row = sheet.createRow(r);
        Cell cell = row.getCell(c);
        if (cell == null) {
            if (text.isEmpty()) return;
            cell = row.createCell(c);
        }
        CellStyle style = cell.getCellStyle();
        if (cell.getCellType() == CellType.FORMULA) {
            // The text replaces the formula, not only its cached result.
            row.removeCell(cell);
            cell = row.createCell(c);
            cell.setCellStyle(style);
        }
        if (text.isEmpty())
            cell.setCellType(CellType.BLANK);
        else
            cell.setCellValue(text);
    }

    static void checkMovable(Sheet sheet, int first, int last) throws Refusal {
        for (int i = 0; i < sheet.getNumMergedRegions(); ++i) {
            CellRangeAddress m = sheet.getMergedRegion(i);
            if (m.getLastRow() >= first && m.getFirstRow() <= last)
                throw new Refusal("merged cells in row " + (m.getFirstRow() + 1));
        }
        for (Hyperlink h : sheet.getHyperlinkList()) {
            if (h.getLastRow() >= first && h.getFirstRow() <= last)
                throw new Refusal("a hyperlink in row " + (h.getFirstRow() + 1));
        }
        for (int r = first; r <= last; ++r) {
            Row row = sheet.getRow(r);
            if (row == null) continue;
            for (Cell cell : row) {
                if (cell.getCellType() == CellType.FORMULA)
                    throw new Refusal("a formula in row " + (r + 1));
            }
        }
    }

    /** Whether a range holds some of the rows first to last and not all. */
    static boolean splits(int r1, int r2, int first, int last) {
        return r2 >= first && r1 <= last && !(r1 <= first && r2 >= last);
    }

    /**
     * Of the ranges that together give one thing its cells, the first one
     * with which it holds some of the rows first to last in a column and not
     * all; null when there is none. What holds none of the rows in a column,
     * or all of them (in one range or in several), holds the same records
     * there after the rows move.
     */
    static CellRangeAddress splitting(CellRangeAddress[] ranges, int first, int last) {
        List<CellRangeAddress> held = new ArrayList<>();
        TreeSet<Integer> edges = new TreeSet<>();
        for (CellRangeAddress r : ranges) {
            if (r.getLastRow() < first || r.getFirstRow() > last) continue;
            held.add(r);
            edges.add(r.getFirstColumn());
            edges.add(r.getLastColumn() + 1);
        }
        for (int column : edges) {
            List<int[]> rows = new ArrayList<>();
            CellRangeAddress named = null;
            for (CellRangeAddress r : held) {
                if (r.getFirstColumn() > column || r.getLastColumn() < column) continue;
                rows.add(new int[] {Math.max(r.getFirstRow(), first), Math.min(r.getLastRow(), last)});
                if (named == null) named = r;
            }
            if (rows.isEmpty()) continue;
            rows.sort((a, b) -> Integer.compare(a[0], b[0]));
            int reached = first;
            for (int[] r : rows) {
                if (r[0] > reached) break;
                reached = Math.max(reached, r[1] + 1);
            }
            if (reached <= last) return named;
        }
        return null;
    }

    /**
     * What is anchored to the cells of the rows besides their values: notes
     * (which this format keeps as drawings the writer cannot move with their
     * cells), pictures and other drawings, and the ranges of data validations,
     * conditional formats and the filter, which stay true to the rows only
     * where they hold all of them or none. Reading them builds the sheet's
     * drawing in memory, so it is done only where nothing is written.
     */
    static void checkAnchored(HSSFWorkbook book, int index, int first, int last)
            throws Refusal {
        HSSFSheet sheet = book.getSheetAt(index);
        HSSFPatriarch drawing;
        try {
            drawing = sheet.getDrawingPatriarch();
        } catch (RuntimeException e) {
            throw new Refusal("drawings the writer cannot read");
        }
        if (drawing != null) {
            for (HSSFShape shape : drawing.getChildren()) {
                if (shape instanceof HSSFComment) {
                    HSSFComment note = (HSSFComment) shape;
                    if (note.getRow() >= first && note.getRow() <= last)
                        throw new Refusal("a note in "
                            + new CellAddress(note.getRow(), note.getColumn()).formatAsString());
                    continue;
                }
                HSSFAnchor anchor = shape.getAnchor();
                if (!(anchor instanceof HSSFClientAnchor)) continue;
                HSSFClientAnchor at = (HSSFClientAnchor) anchor;
                int r1 = Math.min(at.getRow1(), at.getRow2());
                int r2 = Math.max(at.getRow1(), at.getRow2());
                // A shape that ends at the top of a row (a filter's buttons
                // on the header) is not over that row.
                if (r2 > r1 && at.getDy2() == 0) --r2;
                if (r2 >= first && r1 <= last)
                    throw new Refusal((shape instanceof HSSFPicture ? "a picture" : "a drawing")
                        + " anchored in row " + (Math.max(r1, first) + 1));
            }
        }
        checkOldObjects(sheet, first, last);
        for (HSSFDataValidation v : sheet.getDataValidations()) {
            CellRangeAddress r = splitting(v.getRegions().getCellRangeAddresses(), first, last);
            if (r != null) throw new Refusal("a data validation on " + r.formatAsString());
        }
        SheetConditionalFormatting formats = sheet.getSheetConditionalFormatting();
        for (int i = 0; i < formats.getNumConditionalFormattings(); ++i) {
            CellRangeAddress r = splitting(
                formats.getConditionalFormattingAt(i).getFormattingRanges(), first, last);
            if (r != null) throw new Refusal("a conditional format on " + r.formatAsString());
        }
        for (int i = 0; i < book.getNumberOfNames(); ++i) {
            HSSFName name = book.getNameAt(i);
            if (!"_FilterDatabase".equals(name.getNameName()) || name.getSheetIndex() != index)
                continue;
            String range = name.getRefersToFormula();
            AreaReference area;
            try {
                area = new AreaReference(range, SpreadsheetVersion.EXCEL97);
            } catch (RuntimeException e) {
                throw new Refusal("a filter whose range cannot be read");
            }
            if (splits(area.getFirstCell().getRow(), area.getLastCell().getRow(), first, last))
                throw new Refusal("a filter on " + range.substring(range.indexOf('!') + 1));
        }
    }

    /**
     * Pictures and other objects kept in the older way, an object record with
     * its own anchor and no drawing around it (as some Python exporters write
     * a picture), which the drawing above does not hold: the writer keeps
     * them where they are, so one over the rows keeps the rows in place.
     */
    static void checkOldObjects(HSSFSheet sheet, int first, int last) throws Refusal {
        List<RecordBase> records;
        try {
            Method internal = HSSFSheet.class.getDeclaredMethod("getSheet");
            internal.setAccessible(true);
            records = ((InternalSheet) internal.invoke(sheet)).getRecords();
        } catch (ReflectiveOperationException | RuntimeException e) {
            throw new Refusal("drawings the writer cannot read");
        }
        for (RecordBase record : records) {
            if (!(record instanceof ObjRecord)) continue;
            ObjRecord object = (ObjRecord) record;
            byte[] bytes = new byte[object.getRecordSize()];
            object.serialize(0, bytes);
            // After the record's header: the count of objects (4 bytes), the
            // object's kind, its id and its flags (2 each), then the anchor:
            // the left column, its offset, the top row, its offset, the right
            // column, its offset, the bottom row.
            final int at = 4 + 4 + 2 + 2 + 2;
            if (object.getSubRecords() != null || bytes.length < at + 14)
                throw new Refusal("drawings the writer cannot read");
            int kind = (bytes[8] & 0xff) | (bytes[9] & 0xff) << 8;
            int top = (bytes[at + 4] & 0xff) | (bytes[at + 5] & 0xff) << 8;
            int bottom = (bytes[at + 12] & 0xff) | (bytes[at + 13] & 0xff) << 8;
            int r1 = Math.min(top, bottom), r2 = Math.max(top, bottom);
            if (r2 >= first && r1 <= last)
                throw new Refusal((kind == 8 ? "a picture" : "a drawing") + " anchored in row "
                    + (Math.max(r1, first) + 1));
        }
    }

    static final class SavedCell {
        int column;
        CellType type;
        double number;
        boolean flag;
        byte error;
        RichTextString text;
        CellStyle style;
    }

    static final class SavedRow {
        boolean present;
        short height;
        boolean zeroHeight;
        CellStyle style;
        List<SavedCell> cells = new ArrayList<>();
    }

    static SavedRow save(Row row) {
        SavedRow s = new SavedRow();
        if (row == null) return s;
        s.present = true;
        s.height = row.getHeight();
        s.zeroHeight = row.getZeroHeight();
        s.style = row.isFormatted() ? row.getRowStyle() : null;
        for (Cell cell : row) {
            SavedCell c = new SavedCell();
            c.column = cell.getColumnIndex();
            c.type = cell.getCellType();
            c.style = cell.getCellStyle();
            switch (c.type) {
                case NUMERIC: c.number = cell.getNumericCellValue(); break;
                case STRING: c.text = cell.getRichStringCellValue(); break;
                case BOOLEAN: c.flag = cell.getBooleanCellValue(); break;
                case ERROR: c.error = cell.getErrorCellValue(); break;
                default: break;
            }
            s.cells.add(c);
        }
        return s;
    }

    static void reorder(Sheet sheet, int first, int[] order) throws Refusal {
        int last = first + order.length - 1;
        // What is anchored to the cells besides them was checked by --check,
        // which the programs ask before every move: reading it here would
        // write the drawing back as the library builds it.
        checkMovable(sheet, first, last);
        SavedRow[] saved = new SavedRow[order.length];
        for (int k = 0; k < order.length; ++k) {
            if (order[k] < first || order[k] > last) throw new IllegalArgumentException("row order");
            saved[k] = save(sheet.getRow(order[k]));
        }
        for (int k = 0; k < order.length; ++k) {
            Row old = sheet.getRow(first + k);
            if (old != null) sheet.removeRow(old);
        }
        for (int k = 0; k < order.length; ++k) {
            SavedRow s = saved[k];
            if (!s.present) continue;
            Row row = sheet.createRow(first + k);
            row.setHeight(s.height);
            row.setZeroHeight(s.zeroHeight);
            if (s.style != null) row.setRowStyle(s.style);
            for (SavedCell c : s.cells) {
                Cell cell = row.createCell(c.column);
                cell.setCellStyle(c.style);
                switch (c.type) {
                    case NUMERIC: cell.setCellValue(c.number); break;
                    case STRING: cell.setCellValue(c.text); break;
                    case BOOLEAN: cell.setCellValue(c.flag); break;
                    case ERROR: cell.setCellErrorValue(c.error); break;
                    default: break;
                }
            }
        }
    }
}
