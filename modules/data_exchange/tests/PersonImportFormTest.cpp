// The person import form: its column model, the file and sheet choice, the
// template read back with openpyxl, the reading of workbooks written here
// into the grids, the recognition of persons and the transaction frame.

#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Variants.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

using xp::testing::ModalDriver;

namespace {

// Education levels (section '30' is idrazdel 8 of the seed), study years,
// two staff members (9002 has a file but is no staff member), two learners
// (9012 in one current group, 9013 in two).
const char *const PersonImportFixture =
    "insert into okin (idokin, code, name, idrazdel) values (9101, '05', 'Высшее', 8), (9102, '03', 'Среднее', 8),"
    " (9103, '01', 'Не относится', 3);"
    "insert into studyyears (syid, number, name) values (9201, '2025', 'Набор 2025'), (9202, '2026', 'Набор 2026');"
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9001, 'Иванов', 'Пётр', 'Сергеевич'), (9002, 'Сидоров', 'Олег', 'Ильич'),"
    " (9011, 'Кузнецов', 'Илья', 'Андреевич'), (9012, 'Морозов', 'Антон', 'Павлович'),"
    " (9013, 'Волков', 'Денис', 'Юрьевич');"
    "insert into xp_personal_file (mid, birthday) values (9001, '1980-03-15'), (9002, '1975-01-20'),"
    " (9011, '2005-07-01'), (9012, '2006-02-11'), (9013, '2006-05-05');"
    "insert into teachers (mid, cid) values (9001, -1);"
    "insert into students (mid) values (9011), (9012), (9013);"
    "insert into groupname (gid, name, cid, owner_gid) values (9301, ' 101 ', -1, 0), (9302, '102', -1, 0),"
    " (9303, 'Старая', 5, 0);"
    "insert into groupuser (mid, gid, cid) values (9012, 9301, -1), (9013, 9302, -1), (9013, 9301, -1),"
    " (9011, 9303, 5);";

using Row = QVariantList;

// Writes the rows into the first sheet of a workbook; an invalid QVariant
// leaves the cell out.
void writeBook(const QString &file, const QList<Row> &rows, const QStringList &otherSheets = {})
{
    // Row and column indexes start at 0, so the first list passed becomes the sheet's top row, the
    // header in most of the tests. Rows may differ in length, and an empty list leaves its row
    // without cells.
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(QStringLiteral("Данные"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].isValid())
                sheet.setCell(r, c, rows[r][c], 0);
    // The extra sheets are added after the data sheet, so index 0 stays the sheet that read()
    // picks.
    for (const QString &name : otherSheets)
        book.addSheet(name);
    xp::writeWorkbook(book, file);
}

// The staff writer is replaced so that the transaction frame of the button can be tested with
// chosen statements and a chosen answer. The other writers are not overridden, so kinds 1 and 2
// still run the real ones.
class ImportForm : public TxpTeachersImportForm
{
public:
    using TxpTeachersImportForm::TxpTeachersImportForm;
    // The staff writer stands in: it runs the statements and answers.
    QStringList Statements;
    // The frame commits on true and rolls back on false, even when every statement succeeded.
    bool Answer = true;
    bool ImportTeachers() override
    {
        // A failing statement throws out of this loop, so the ones behind it are not sent and
        // Answer is not returned.
        for (const QString &s : std::as_const(Statements))
            dataModule().ExecuteSQL(s);
        return Answer;
    }
};

// Fixture of the form tests: one temporary folder, one form at a time and a driver that answers
// message boxes. A test that expects a box must announce it with expectBoxes() before the call
// that shows it, because the call waits in the box.
class PersonImport : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf hands back the error text, and an empty text means that the whole fixture script
        // went through. Stopping here keeps a broken fixture from showing up as many unrelated
        // failures.
        const QString error = db().errorOf(QString::fromUtf8(PersonImportFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(dir.isValid());
        boxes = std::make_unique<ModalDriver>();
    }
    void TearDown() override
    {
        // SetUp may have stopped at an assertion before the driver was made, hence the test for
        // null. A box that was announced but did not come counts as a failure, so expectBoxes()
        // checks the number of boxes as well as closing them.
        if (boxes)
            EXPECT_EQ(boxes->pending(), 0) << "a box that was expected did not come";
        boxes.reset();
        // The dialog runner and the statement observer are set outside the fixture object and may
        // hold references to locals of the test body, which are gone by now. Both are cleared
        // before the form is destroyed, and the form goes before the base class takes down its
        // part.
        xp::setFileDialogRunner(nullptr);
        SetStatementObserver({});
        form.reset();
        ModuleTest::TearDown();
    }

    // Prepare comes before show, so the form appears with its kind already chosen. The returned
    // reference is valid until the next open(), which replaces and destroys the form behind it.
    ImportForm &open(int kind, const QString &years = QString(), qint64 year = 0)
    {
        form = std::make_unique<ImportForm>();
        form->Prepare(kind, years, year);
        form->show();
        return *form;
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Chooses the file through the form's dialog.
    void choose(const QString &file)
    {
        // The path is captured by value, because the runner stays installed after this function
        // has returned.
        xp::setFileDialogRunner([file](QFileDialog &) { return file; });
        form->FileButtonClick();
    }
    // Chooses the file and reads its first sheet.
    void read(const QString &file)
    {
        choose(file);
        // An assertion in a helper leaves just the helper, so after an empty sheet list the test
        // itself would go on.
        ASSERT_GT(form->Sheets->count(), 0);
        // As the user's pick of the first sheet.
        form->Sheets->setCurrentIndex(0);
        // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the
        // signal that starts the reading is sent by hand.
        emit form->Sheets->activated(0);
    }
    QStringList rows(TxpTreeList *grid, const QList<TcxTreeListColumn *> &columns) const
    {
        // One line per top-level row, its cells joined with bars in the order of the columns
        // passed. The cells come through ItemIndex, so that order need not be the grid's.
        QStringList out;
        for (int i = 0; i < grid->Root()->GetCount(); ++i) {
            QStringList cells;
            for (TcxTreeListColumn *c : columns) {
                const QVariant v = grid->Root()->getItem(i)->getValue(c->ItemIndex());
                // An empty cell shows as ∅ and dates print in ISO form without their time.
                // Booleans fall through to toString and give true or false, which sets a tick
                // apart from the texts "Да" and "Нет" of the found column.
                cells << (xp::varIsEmptyOrNull(v) ? QStringLiteral("∅")
                          : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                          : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                              : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList captions(TcxTreeListBand *band)
    {
        QStringList out;
        for (int i = 0; i < band->GetColumnCount(); ++i)
            out << band->getColumn(i)->Caption()->Text();
        return out;
    }
    // The next n message boxes are closed.
    void expectBoxes(int n)
    {
        for (int i = 0; i < n; ++i)
            boxes->closeWindow();
    }
    // The texts of the boxes met so far, in order.
    QStringList texts() const
    {
        // The list covers the whole test and is not emptied between steps. Later steps therefore
        // look at last() or compare the size with an earlier one.
        QStringList out;
        for (const xp::testing::ModalSeen &seen : boxes->seen())
            out << seen.text;
        return out;
    }

    // The folder and everything written into it are removed when the fixture object is destroyed.
    // Each test gets a new one, so file names can repeat between tests.
    QTemporaryDir dir;
    std::unique_ptr<ImportForm> form;
    std::unique_ptr<ModalDriver> boxes;
};

TEST_F(PersonImport, TheFormBuildsTheTranslationColumnsAndTheEducationLevels)
{
    ImportForm &f = open(0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Загрузка табличных данных кадрового состава"));
    // Section '30' in code order, the fixture's two levels among the seed's.
    EXPECT_EQ(f.EducationLevels.join(u'|'),
              scalar(QStringLiteral("select string_agg(name, '|' order by code) from okin where idrazdel = "
                                    "(select idrazdel from okin_razdel where code = '30')")));
    // The order follows the code and not the name or the id: "Среднее" has code 03 and "Высшее"
    // 05, while their ids 9102 and 9101 run the other way.
    EXPECT_LT(f.EducationLevels.indexOf(QStringLiteral("Среднее")), f.EducationLevels.indexOf(QStringLiteral("Высшее")));
    // This entry sits in section id 3 and not in 8, so it shows that the list is filtered by
    // section.
    EXPECT_FALSE(f.EducationLevels.contains(QStringLiteral("Не относится")));
    // Band 1 holds the columns built from the column descriptions. The fixed ones, such as the
    // last name, are not among these eleven.
    const QStringList staff = captions(f.Teachers->Bands()[1]);
    ASSERT_EQ(staff.size(), 11);
    EXPECT_EQ(staff.first(), QStringLiteral("Характер работы"));
    EXPECT_EQ(staff.last(), QStringLiteral("Код подразделения"));
    const QStringList learners = captions(f.Students->Bands()[1]);
    ASSERT_EQ(learners.size(), 32);
    EXPECT_EQ(learners[0], QStringLiteral("Личный номер"));
    EXPECT_EQ(learners[21], QStringLiteral("Иностранный гражданин"));
    EXPECT_EQ(learners.mid(22, 2), (QStringList{QStringLiteral("Русский язык"), QStringLiteral("Математика")}));
    EXPECT_EQ(learners.last(), QStringLiteral("Биология"));
    // Column i of the band must lead back to description i. Count and order of the two lists have
    // to agree, or a value read for one field would be taken for another.
    for (int i = 0; i < f.StudentColumns->Count(); ++i) {
        TcxTreeListColumn *c = f.Students->Bands()[1]->getColumn(i);
        EXPECT_EQ(TColumnDesc::TranslationOf(c), f.StudentColumns->Item(i)) << i;
    }
    // Translation value types reach the grid.
    TColumnTranslate *graduation = f.StaffColumns->FindByCaption(QStringLiteral("ДАТА ОКОНЧАНИЯ ОБРАЗОВАНИЯ"));
    ASSERT_TRUE(graduation);
    // The quotation marks are part of the field name, because PostgreSQL folds an unquoted name to
    // lower case and would not find this mixed-case column.
    EXPECT_EQ(graduation->FieldName, QStringLiteral("\"GraduationDate\""));
    EXPECT_EQ(TColumnDesc::FindBandColumn(graduation, f.Teachers->Bands()[1])->DataBinding()->Kind(),
              TcxValueKind::vkDateTime);
    // The expression wraps the value in the SQL text. %s stands for the value, so a postal code
    // longer than six characters is cut to its first six.
    EXPECT_EQ(f.StudentColumns->FindByCaption(QStringLiteral("Индекс"))->Expression, QStringLiteral("LEFT(%s,6)"));
    EXPECT_FALSE(f.StaffColumns->FindByCaption(QStringLiteral("Группа")));
    // Allowed values: only the education level has them, compared ignoring case.
    TColumnTranslate *level = f.StaffColumns->FindByCaption(QStringLiteral("Уровень образования"));
    EXPECT_TRUE(TColumnDesc::IsAllowedValue(level, QStringLiteral("высшее")));
    EXPECT_FALSE(TColumnDesc::IsAllowedValue(level, QStringLiteral("Начальное")));
    // A column without a list of allowed values accepts any text.
    EXPECT_TRUE(TColumnDesc::IsAllowedValue(f.StaffColumns->Item(0), QStringLiteral("что угодно")));
    // State before a sheet has been read: selecting all is disabled, for the grid has no rows yet,
    // and the label about empty required cells is hidden.
    EXPECT_TRUE(f.ImportButton->isEnabled());
    EXPECT_FALSE(f.btnSelectAll->isEnabled());
    EXPECT_FALSE(f.lblReqFieldsIsEmpty->isVisible());
    EXPECT_FALSE(f.edtOrderDate1->isEnabled());
    // With the tab bar hidden the user cannot change the page, so the page follows from the kind
    // alone.
    EXPECT_FALSE(f.PageControl1->tabBar()->isVisible());
}

TEST_F(PersonImport, TheKindChoosesThePageTheButtonsAndTheYears)
{
    struct Case
    {
        int Kind;
        bool SelectAll, Years;
    };
    // Kind and page index are the same number. The select-all button belongs to staff and
    // learners, the recruitment years with their label to applicants.
    for (const Case &c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}}) {
        ImportForm &f = open(c.Kind);
        EXPECT_EQ(f.PageControl1->currentIndex(), c.Kind);
        EXPECT_EQ(f.btnSelectAll->isVisible(), c.SelectAll) << c.Kind;
        EXPECT_EQ(f.cxStudyyears->isVisible(), c.Years) << c.Kind;
        EXPECT_EQ(f.Label3->isVisible(), c.Years) << c.Kind;
        if (c.Years) {
            ASSERT_EQ(f.cxStudyyears->count(), 2);
            // The later year stands first and is preselected, so an untouched list means the
            // newest recruitment.
            EXPECT_EQ(f.cxStudyyears->itemText(0), QStringLiteral("Набор 2026"));
            EXPECT_EQ(f.cxStudyyears->currentIndex(), 0);
        }
    }
    // Learners: the list's years without its first item, the chosen one selected.
    ImportForm &f = open(1, QStringLiteral("0=Все годы\n7=2025/2026\n8=2026/2027"), 8);
    // The years come as lines of id=text. The first line, the entry for all years, is dropped, so
    // of three lines two remain, and id 8 selects "2026/2027".
    ASSERT_EQ(f.cbSchoolYear->count(), 2);
    EXPECT_EQ(f.cbSchoolYear->itemText(0), QStringLiteral("2025/2026"));
    EXPECT_EQ(f.cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(f.SchoolYear, 8);
}

TEST_F(PersonImport, ChoosingAFileListsItsSheetsAndAnUnreadableOneWarns)
{
    ImportForm &f = open(0);
    const QString book = path("книга.xlsx");
    writeBook(book, {{QStringLiteral("Фамилия")}}, {QStringLiteral("Второй"), QStringLiteral("Третий")});
    QStringList filters;
    // The runner stands in for the dialog: it notes the filters the form has set and answers with
    // the file. It refers to the local filter list, which must live as long as the runner can be
    // called.
    xp::setFileDialogRunner([&filters, book](QFileDialog &d) {
        filters = d.nameFilters();
        return book;
    });
    f.FileButtonClick();
    // One single filter has to name all the formats, so that files of every kind are listed
    // together without switching the filter.
    ASSERT_EQ(filters.size(), 1);
    for (const char *part : {"Электронная таблица", "*.xlsx", "*.ods", "*.xml"})
        EXPECT_TRUE(filters[0].contains(QString::fromUtf8(part))) << filters[0].toStdString();
    ASSERT_EQ(f.Sheets->count(), 3);
    EXPECT_EQ(f.Sheets->itemText(0), QStringLiteral("Данные"));
    EXPECT_EQ(f.Sheets->itemText(2), QStringLiteral("Третий"));
    EXPECT_EQ(f.FileFolder, dir.path());
    // The folder is remembered in the form alone. The working directory of the process must not
    // move with the choice.
    EXPECT_NE(QDir::currentPath(), dir.path());
    EXPECT_TRUE(texts().isEmpty());

    // The ending is right but the content is plain text, so the failure comes from reading the
    // file and not from its name. It is closed first so that the bytes are on disk.
    QFile broken(path("плохой.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("это не книга");
    broken.close();
    expectBoxes(1);
    choose(broken.fileName());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Ошибка открытия файла, попробуйте пересохранить в другом формате")});
    // The three sheets of the earlier file must be gone, or a sheet of a file no longer chosen
    // could still be picked.
    EXPECT_EQ(f.Sheets->count(), 0);
    // A cancelled dialog stops after the list is cleared.
    choose(book);
    // An empty path is what a cancelled dialog returns.
    xp::setFileDialogRunner([](QFileDialog &) { return QString(); });
    f.FileButtonClick();
    EXPECT_EQ(f.Sheets->count(), 0);
}

// The template: the shown captions in order without the service ones, the
// widths from the UTF-8 length + 2, and the message.
TEST_F(PersonImport, TheTemplateHoldsTheShownCaptionsOfTheKind)
{
    struct Case
    {
        int Kind;
        const char *First;
        const char *Absent;
        int Count;
    };
    // Count is the number of captions expected in the header row: 8 fixed and 11 translated ones
    // for staff, 12 and 32 for learners, 60 for applicants. Absent names a column of the grid that
    // must not reach the template.
    for (const Case &c : {Case{0, "Фамилия", "Есть в БД", 8 + 11}, Case{1, "Номер приказа", "Загружать", 12 + 32},
                          Case{2, "Номер личного дела", "Включен в конкурсный список", 60}}) {
        ImportForm &f = open(c.Kind);
        const QString file = dir.filePath(QStringLiteral("template%1.xlsx").arg(c.Kind));
        // These checks run while the form is inside its call of the dialog, since the suggested
        // name, the filter and the suffix can be seen just then.
        xp::setFileDialogRunner([file](QFileDialog &d) {
            EXPECT_EQ(d.selectedFiles().value(0).section(u'/', -1), QStringLiteral("template.xlsx"));
            // The filter's text, with the patterns the helper adds for the dialog.
            EXPECT_EQ(d.nameFilters().size(), 1);
            EXPECT_TRUE(d.nameFilters().value(0).startsWith(QStringLiteral("Excel files (*.xlsx)")));
            EXPECT_EQ(d.defaultSuffix(), QStringLiteral("xlsx"));
            return file;
        });
        expectBoxes(1);
        f.btnMakeTemplateClick();
        EXPECT_EQ(texts().last(), QStringLiteral("Шаблон сохранен: ") + file);
        QProcess p;
        // The file is read back by another library, so a mistake shared by the writer and the
        // reader of this program would not go unseen. The script prints a line with the number of
        // sheets and the title, then a line with caption and width for each header cell.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import openpyxl,sys\n"
                                "wb = openpyxl.load_workbook(sys.argv[1])\nws = wb.worksheets[0]\n"
                                "print(len(wb.worksheets), ws.title)\n"
                                "for c in ws[1]:\n"
                                "    print(c.value, int(ws.column_dimensions[c.column_letter].width))\n"),
                 file});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
        ASSERT_FALSE(lines.isEmpty()) << p.readAllStandardError().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("1 Шаблон"));
        // One line more than the captions, because the first carries the sheet's title.
        ASSERT_EQ(lines.size(), c.Count + 1) << c.Kind << lines.join(u';').toStdString();
        const QString first = QString::fromUtf8(c.First);
        // Cyrillic letters take two bytes in UTF-8: "Фамилия" has 7 letters, so 14 bytes and a
        // width of 16.
        EXPECT_EQ(lines[1], first + u' ' + QString::number(first.toUtf8().size() + 2));
        for (const QString &line : lines.mid(1)) {
            // Captions contain spaces themselves, so the line is cut at the last one: everything
            // before it is the caption, the last word is the width.
            const QString caption = line.section(u' ', 0, -2);
            EXPECT_NE(caption, QString::fromUtf8(c.Absent));
            EXPECT_NE(caption, QStringLiteral("ID"));
            EXPECT_NE(caption, QStringLiteral("mid"));
            EXPECT_EQ(line.section(u' ', -1).toInt(), caption.toUtf8().size() + 2) << line.toStdString();
        }
    }
    // No grid for another kind: no dialog, no file.
    ImportForm &f = open(3);
    // Kind 3 has no grid. The counter shows that the dialog was not even asked, and no box is
    // announced either.
    int asked = 0;
    xp::setFileDialogRunner([&asked](QFileDialog &) {
        ++asked;
        return QString();
    });
    f.btnMakeTemplateClick();
    EXPECT_EQ(asked, 0);
}

TEST(PersonImportWidths, CharactersBecomeInchesOfTheSpreadsheetPrograms)
{
    // 7 pixels a character and 5 of padding, at 96 pixels an inch.
    EXPECT_DOUBLE_EQ(xp::spreadsheetCharsToInches(0), 5.0 / 96);
    // 13 characters take 13 * 7 + 5 = 96 pixels, exactly one inch. The next value works backwards
    // from two inches: (192 - 5) / 7 = 26.714...
    EXPECT_DOUBLE_EQ(xp::spreadsheetCharsToInches(13), 1.0);
    EXPECT_DOUBLE_EQ(xp::spreadsheetCharsToInches(26.714285714285715), 2.0);
}

// One staff sheet, cell kinds in String, Date and translation columns.
TEST_F(PersonImport, AStaffSheetFillsTheGridAndRecognisesTheStaff)
{
    ImportForm &f = open(0);
    const QString book = path("staff.xlsx");
    // The two staff type headers feed the same grid column. In the first data row the right one is
    // empty and the left value stays; in the second "служащий" on the right replaces
    // "гражданский". "Непонятно" matches no column and is passed over. The empty list near the end
    // is a blank sheet row that stops the reading, so "Поздний" must not appear in the grid.
    const QList<Row> sheet{{QStringLiteral("ФАМИЛИЯ"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                      QStringLiteral("Дата рождения"), QStringLiteral("Тип персонала (гражданский /военнослужащие)"),
                      QStringLiteral("Тип персонала"), QStringLiteral("Пол"), QStringLiteral("дата окончания образования"),
                      QStringLiteral("Серия"), QStringLiteral("Непонятно")},
                     {QStringLiteral(" Иванов "), QStringLiteral("Пётр"), QStringLiteral("Сергеевич"),
                      QDate(1980, 3, 15), QStringLiteral("военнослужащий"), QVariant(), true, QStringLiteral("30.06.2002"),
                      4510, QStringLiteral("x")},
                     {QStringLiteral("Сидоров"), QStringLiteral("Олег"), QStringLiteral("Ильич"),
                      QStringLiteral("20.01.1975"), QStringLiteral("гражданский"), QStringLiteral("служащий"), false,
                      QStringLiteral("31.02.2000"), 12.5, QVariant()},
                     {QStringLiteral("Новиков"), QVariant(), QStringLiteral("Петрович"), QVariant()},
                     {},
                     {QStringLiteral("Поздний"), QStringLiteral("Ряд")}};
    writeBook(book, sheet);
    // The same view is taken again after the OpenDocument file, so both formats are held against
    // one expectation.
    const auto staffRows = [&] {
        return rows(f.Teachers, {f.LastNameColumn, f.FirstNameColumn, f.BirthDateColumn, f.CMColumn, f.SexColumn,
                                 f.Teachers->Bands()[1]->getColumn(2), f.Teachers->Bands()[1]->getColumn(6),
                                 f.InBaseColumn, f.LoadTeacherCol, f.MidColumn});
    };
    // "Иванов" is recognised in spite of the spaces kept in his cell, gets mid 9001 and no tick.
    // "Сидоров" is known as a person but not as staff, so he counts as not found and is ticked for
    // loading. "Новиков" has no birth date, so he is neither found nor ticked. Numbers become text
    // with a decimal comma: 12.5 reads as "12,5", while 4510 stays "4510".
    const QStringList expected{QStringLiteral(" Иванов |Пётр|1980-03-15|военнослужащий|да|2002-06-30|4510|Да|false|9001"),
                               QStringLiteral("Сидоров|Олег|1975-01-20|служащий|нет|∅|12,5|Нет|true|0"),
                               QStringLiteral("Новиков|∅|∅|∅|∅|∅|∅|Нет|false|0")};
    expectBoxes(1);
    read(book);
    EXPECT_EQ(staffRows(), expected);
    // The bad date: the warning with the 1-based row and the caption as read.
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral("Не удалось распознать данные. Строка: 3. Столбец: дата окончания образования")});
    // The header matches whatever its letter case, and the grid then takes over the spelling of
    // the sheet.
    EXPECT_EQ(f.Teachers->Bands()[1]->getColumn(2)->Caption()->Text(), QStringLiteral("дата окончания образования"));
    // "Новиков" lacks his first name and birth date, so the label shows. It is a hint: the import
    // stays available.
    EXPECT_TRUE(f.lblReqFieldsIsEmpty->isVisible());
    EXPECT_TRUE(f.ImportButton->isEnabled());
    EXPECT_TRUE(f.btnSelectAll->isEnabled());
    // The bad date must not leave the grid in its update state, in which it would not show its
    // rows properly.
    EXPECT_FALSE(f.Teachers->IsUpdating());

    // The caption read stays for the template.
    const QString file = path("t.xlsx");
    xp::setFileDialogRunner([file](QFileDialog &) { return file; });
    expectBoxes(1);
    f.btnMakeTemplateClick();
    bool found = false;
    const xp::Workbook written = xp::readWorkbook(file);
    // The cells are keyed by position, so a plain search through the sheet is enough here; the
    // place of the caption does not matter.
    for (const auto &[key, cell] : written.sheet(0).cells())
        found = found || cell.value.toString() == u"дата окончания образования";
    EXPECT_TRUE(found);

    // Select all: all, then only the not found, then all again.
    const auto ticks = [&] { return rows(f.Teachers, {f.LoadTeacherCol}).join(u','); };
    // Reading left the ticks at false, true, false. The first press fills them all, the second
    // clears the one found person, the third fills them again.
    f.btnSelectAllClick();
    EXPECT_EQ(ticks(), QStringLiteral("true,true,true"));
    f.btnSelectAllClick();
    EXPECT_EQ(ticks(), QStringLiteral("false,true,true"));
    f.btnSelectAllClick();
    EXPECT_EQ(ticks(), QStringLiteral("true,true,true"));

    // The same sheet as OpenDocument reads the same.
    const QString ods = path("staff.ods");
    writeBook(ods, sheet);
    expectBoxes(1);
    // The warning about the bad date comes again with this format, which is why one box was
    // announced before.
    read(ods);
    EXPECT_EQ(staffRows(), expected);
}

// Edge cases of the header row and of the start row.
TEST_F(PersonImport, TheHeaderEndsAtAnEmptyNumericOrMissingCell)
{
    ImportForm &f = open(0);
    // Third is the header cell between "Имя" and "Пол", and Row is the line expected from the last
    // name and the sex column.
    struct Case
    {
        const char *Name;
        QVariant Third;
        const char *Row;
    };
    const QVariant missing;
    // The third header; "Пол" twice: a filled right-hand cell wins, an empty one does not.
    for (const Case &c : {Case{"gap", missing, "Орлов|∅"}, Case{"number", 5, "Орлов|∅"},
                          Case{"blank", QStringLiteral("  "), "Орлов|∅"}, Case{"twice", QStringLiteral("Пол"), "Орлов|ж"},
                          Case{"twice-empty", QStringLiteral("Пол"), "Орлов|м"}}) {
        const QString book = path(c.Name) + QStringLiteral(".xlsx");
        // This case leaves the right-hand "Пол" cell out, so the left value "м" must survive.
        const bool emptyRight = QByteArray(c.Name) == "twice-empty";
        // In the first three cases the header ends at the third cell, so "Пол" in the fourth is
        // not reached and the sex stays ∅, although the row has "ж" there.
        writeBook(book, {{QStringLiteral("Фамилия"), QStringLiteral("Имя"), c.Third, QStringLiteral("Пол")},
                         {QStringLiteral("Орлов"), QVariant(), QStringLiteral("м"),
                          emptyRight ? QVariant() : QVariant(QStringLiteral("ж"))}});
        // All cases share one form. A single expected line therefore also shows that each reading
        // replaces the rows of the one before.
        read(book);
        EXPECT_EQ(rows(f.Teachers, {f.LastNameColumn, f.SexColumn}), QStringList{QString::fromUtf8(c.Row)}) << c.Name;
    }
    // Start row 1: the sheet columns stand under the shown fixed captions,
    // the service ones mapping to nothing (the tick comes from the
    // recognition: no birth date, so not ticked).
    const QString plain = path("plain.xlsx");
    writeBook(plain, {{QStringLiteral("да"), QStringLiteral("Лебедев"), QStringLiteral("Иван")}});
    // With start row 1 there is no row left above the data to serve as a header, so the columns
    // are assigned by position.
    f.BeginRowEdit->setText(QStringLiteral("1"));
    read(plain);
    EXPECT_EQ(rows(f.Teachers, {f.LoadTeacherCol, f.LastNameColumn, f.FirstNameColumn}),
              QStringList{QStringLiteral("false|Лебедев|Иван")});
    EXPECT_TRUE(f.lblReqFieldsIsEmpty->isVisible());
    // A start column of 2 shifts the fixed captions by one sheet column.
    writeBook(plain, {{QStringLiteral("лишнее"), QStringLiteral("да"), QStringLiteral("Лебедев"), QStringLiteral("Иван")}});
    f.BeginColumnEdit->setText(QStringLiteral("2"));
    read(plain);
    // "лишнее" in the first sheet column is skipped and the rest lands where it did before.
    EXPECT_EQ(rows(f.Teachers, {f.LastNameColumn, f.FirstNameColumn}), QStringList{QStringLiteral("Лебедев|Иван")});
    // A start row without digits: the strict conversion raises, the buttons keep their state.
    f.BeginRowEdit->setText(QStringLiteral("нет"));
    // The button is disabled by hand beforehand, so a reading that enabled it on its way out would
    // be noticed.
    f.ImportButton->setEnabled(false);
    // LoadSheet is called directly so that the exception reaches the test without passing through
    // a signal. The grid must have left its update state even then.
    EXPECT_THROW(f.LoadSheet(0, 0, *f.StaffColumns), EConvertError);
    EXPECT_FALSE(f.Teachers->IsUpdating());
    EXPECT_FALSE(f.ImportButton->isEnabled());
}

TEST_F(PersonImport, LearnersShowTheirGroupAndTheGradesAreChecked)
{
    ImportForm &f = open(1, QStringLiteral("0=Все\n5=2026/2027"), 5);
    const QString book = path("learners.xlsx");
    const Row header{QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                     QStringLiteral("Дата рождения"), QStringLiteral("Группа"), QStringLiteral("Математика")};
    // The grades 1 and 100 are the ends of the allowed range and must pass, the latter also as
    // text.
    writeBook(book, {header,
                     {QStringLiteral("Кузнецов"), QStringLiteral("Илья"), QStringLiteral("Андреевич"), QDate(2005, 7, 1),
                      QStringLiteral("201"), 87},
                     {QStringLiteral("Морозов"), QStringLiteral("Антон"), QStringLiteral("Павлович"), QDate(2006, 2, 11),
                      QVariant(), QStringLiteral("100")},
                     {QStringLiteral("Волков"), QStringLiteral("Денис"), QStringLiteral("Юрьевич"), QDate(2006, 5, 5),
                      QVariant(), 1}});
    read(book);
    // The found column shows the group name for learners in a current group: " 101 " from the
    // table appears trimmed. "Волков" is in 102 and 101 but shows one name, 101. "Кузнецов"
    // belongs only to a group whose cid is 5, not -1, so he gets a plain "Да", and his 201 comes
    // from the sheet.
    EXPECT_EQ(rows(f.Students, {f.StFamilyColumn, f.StGroupColumn, f.stFoundColumn, f.stMIDColumn}),
              (QStringList{QStringLiteral("Кузнецов|201|Да|9011"), QStringLiteral("Морозов|∅|101|9012"),
                           QStringLiteral("Волков|∅|101|9013")}));
    EXPECT_TRUE(f.ImportButton->isEnabled());
    EXPECT_TRUE(texts().isEmpty());
    // An empty required cell takes the red style.
    TcxStyle *style = nullptr;
    // The handler leaves the style untouched for a filled cell, so the pointer stays null. Once
    // the cell is emptied, the same call must set it.
    f.StudentscxTreeListStylesGetContentStyle(f.Students, f.STNameColumn, f.Students->Root()->getItem(0), style);
    EXPECT_EQ(style, nullptr);
    f.Students->Root()->getItem(0)->setValue(f.STNameColumn->ItemIndex(), QVariant());
    f.StudentscxTreeListStylesGetContentStyle(f.Students, f.STNameColumn, f.Students->Root()->getItem(0), style);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->Name(), QStringLiteral("cxReqIsEmpty"));
    EXPECT_EQ(style->Color(), 0x6C6CFF);

    // Grades outside 1..100 or no integer keep the import back.
    for (const QVariant &bad : {QVariant(0), QVariant(101), QVariant(QStringLiteral("пять")), QVariant(4.5)}) {
        writeBook(book, {header,
                         {QStringLiteral("Кузнецов"), QStringLiteral("Илья"), QStringLiteral("Андреевич"),
                          QDate(2005, 7, 1), QVariant(), bad}});
        // The box history keeps growing through the loop, so each pass checks that exactly one box
        // was added.
        const qsizetype before = texts().size();
        expectBoxes(1);
        read(book);
        EXPECT_FALSE(f.ImportButton->isEnabled()) << bad.toString().toStdString();
        ASSERT_EQ(texts().size(), before + 1);
        EXPECT_EQ(texts().last(), QStringLiteral("Ошибка данных в колонках оценок. Проверьте данные в исходном файле."));
    }

    // Without a school year at the choice the group header is left out.
    f.cbSchoolYear->setCurrentIndex(-1);
    writeBook(book, {header, {QStringLiteral("Новый"), QStringLiteral("Ян"), QVariant(), QDate(2007, 1, 1),
                              QStringLiteral("301"), 50}});
    read(book);
    EXPECT_EQ(rows(f.Students, {f.StFamilyColumn, f.StGroupColumn, f.stFoundColumn, f.LoadStudentCol}),
              QStringList{QStringLiteral("Новый|∅|Нет|true")});
    // The earlier bad grades disabled the button, and a good sheet has to enable it again.
    EXPECT_TRUE(f.ImportButton->isEnabled());

    // A grade header in small letters renames its column: the check finds no "Математика".
    writeBook(book, {{QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("математика")},
                     {QStringLiteral("Новый"), QStringLiteral("Ян"), 50}});
    choose(book);
    try {
        // The direct call lets the exception be caught here. The header matched "Математика" and
        // renamed the column to small letters, while the grade check looks the caption up letter
        // for letter.
        f.LoadSheet(0, 1, *f.StudentColumns);
        ADD_FAILURE() << "the read went through";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не найдена колонка Математика"));
    }
    EXPECT_FALSE(f.Students->IsUpdating());
}

// Applicants: every caption of the grid is a header; no recognition.
TEST_F(PersonImport, AnApplicantSheetFillsTheColumnsOfItsCaptions)
{
    ImportForm &f = open(2);
    const QString book = path("applicants.xlsx");
    // The second header is in small letters and still has to find its column. "Есть в базе" is
    // filled from the sheet like any other caption, since nothing is looked up for applicants.
    writeBook(book, {{QStringLiteral("Фамилия"), QStringLiteral("дата рождения"), QStringLiteral("Сумма ЕГЭ"),
                      QStringLiteral("Есть в базе")},
                     {QStringLiteral("Зайцев"), QDate(2008, 4, 1), 245, QStringLiteral("x")}});
    read(book);
    // This lookup wants the exact caption. Finding "Дата рождения" after a header in small letters
    // shows that the applicant grid keeps its own captions.
    const auto col = [&f](const char *caption) {
        return f.Applicants->Columns()[TxpTeachersImportForm::FindColumnByCaption(f.Applicants, QString::fromUtf8(caption))];
    };
    EXPECT_EQ(rows(f.Applicants, {col("Фамилия"), col("Дата рождения"), col("Сумма ЕГЭ"), col("Есть в базе"), col("Имя")}),
              QStringList{QStringLiteral("Зайцев|2008-04-01|245|x|∅")});
    EXPECT_TRUE(f.ImportButton->isEnabled());
    // Picking the shown sheet again reads it again.
    f.Applicants->Clear();
    // The index does not change, so a form that reacted only to a change of the current sheet
    // would leave the cleared grid empty.
    emit f.Sheets->activated(0);
    EXPECT_EQ(f.Applicants->Root()->GetCount(), 1);
}

TEST_F(PersonImport, FindColumnByCaptionWantsExactlyOne)
{
    ImportForm &f = open(0);
    EXPECT_EQ(TxpTeachersImportForm::FindColumnByCaption(f.Teachers, QStringLiteral("Фамилия")),
              f.LastNameColumn->ItemIndex());
    // The first caption differs from an existing one in its first letter alone and is not found,
    // because the lookup respects letter case.
    for (const auto &[caption, message] :
         {std::pair{"фамилия", "Не найдена колонка фамилия"},
          std::pair{"Номер", "Найдено несколько колонок с одинаковым названием Номер"}}) {
        // The grid already has a column of this name; renaming the first column of band 1 makes it
        // two, and the lookup must refuse to choose between them.
        if (QString::fromUtf8(caption) == u"Номер")
            f.Teachers->Bands()[1]->getColumn(0)->Caption()->setText(QStringLiteral("Номер"));
        try {
            TxpTeachersImportForm::FindColumnByCaption(f.Teachers, QString::fromUtf8(caption));
            ADD_FAILURE() << caption;
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
}

// ParseCellValue by the column's kind and the cell's content.
TEST(PersonImportCells, EveryKindOfCellForEveryColumnType)
{
    using K = TcxValueKind;
    // An invalid Expect stands for an empty result.
    struct Case
    {
        QVariant Cell;
        K Kind;
        QVariant Expect;
    };
    const QDate d(2024, 3, 5);
    // Text that is no number becomes 0 in a numeric column and not an empty value, while a date
    // there gives empty. Fractions are cut towards zero, so -7.9 gives -7. A number in a date
    // column is not taken as a day count and gives empty. Error cells and the object kind give
    // empty too.
    const Case cases[] = {
        {QStringLiteral("текст"), K::vkString, QStringLiteral("текст")},
        {2.5, K::vkString, QStringLiteral("2,5")},
        {QDateTime(d, QTime(14, 30)), K::vkString, QStringLiteral("05.03.2024")},
        {true, K::vkString, QStringLiteral("да")},
        {false, K::vkString, QStringLiteral("нет")},
        {QStringLiteral(" 42 "), K::vkInteger, qint64(42)},
        {QStringLiteral("сорок"), K::vkInteger, qint64(0)},
        {-7.9, K::vkInteger, qint64(-7)},
        {d, K::vkInteger, QVariant()},
        {true, K::vkInteger, 1},
        {QStringLiteral("1,5"), K::vkFloat, 1.5},
        {QStringLiteral("x"), K::vkFloat, 0.0},
        {3.25, K::vkFloat, 3.25},
        {false, K::vkFloat, 0.0},
        {QStringLiteral("05.03.2024"), K::vkDateTime, d},
        {4.0, K::vkDateTime, QVariant()},
        {d, K::vkDateTime, d},
        {true, K::vkDateTime, QVariant()},
        {QStringLiteral("ДА"), K::vkBoolean, true},
        {QStringLiteral("+"), K::vkBoolean, true},
        {QStringLiteral("нет"), K::vkBoolean, false},
        {0.0, K::vkBoolean, false},
        {2.0, K::vkBoolean, true},
        {d, K::vkBoolean, QVariant()},
        {xp::errorValue(xp::CellErrorCode::DivideByZero), K::vkString, QVariant()},
        {QVariant(), K::vkString, QVariant()},
        {QStringLiteral("текст"), K::vkObject, QVariant()},
    };
    for (const Case &c : cases) {
        xp::Cell cell;
        cell.value = c.Cell;
        const QVariant got = TxpTeachersImportForm::ParseCellValue(&cell, c.Kind);
        // Whether there is a value at all is compared first, so that a 0 or false is not mistaken
        // for an empty result.
        EXPECT_EQ(!xp::varIsEmptyOrNull(got), c.Expect.isValid()) << c.Cell.toString().toStdString();
        if (c.Expect.isValid())
            EXPECT_EQ(got, c.Expect) << c.Cell.toString().toStdString() << " kind " << int(c.Kind);
    }
    xp::Cell bad;
    bad.value = QStringLiteral("31.02.2024");
    // A day that does not exist and plain words both raise, unlike bad numbers. In the staff sheet
    // above, such a cell ends as a warning box and an empty cell.
    EXPECT_THROW(TxpTeachersImportForm::ParseCellValue(&bad, K::vkDateTime), EConvertError);
    bad.value = QStringLiteral("вчера");
    EXPECT_THROW(TxpTeachersImportForm::ParseCellValue(&bad, K::vkDateTime), EConvertError);
}

// The transaction frame around the writer: commit and the message, a
// refusal rolled back quietly, an error boxed, rolled back and raised again.
TEST_F(PersonImport, TheImportRunsTheWriterInOneTransaction)
{
    ImportForm &f = open(0);
    QStringList sent;
    // The three texts are matched exactly, so other statements, among them those of the writer,
    // stay out of the list.
    SetStatementObserver([&sent](const QString &s) {
        if (s == u"start transaction" || s == u"Commit" || s == u"Rollback")
            sent << s;
    });
    // The id is filled in for each step, so every press can be looked up by a row of its own.
    const QString insert = QStringLiteral("insert into okin (idokin, code, name, idrazdel) values (%1, 'x', 'x', 1)");
    f.Statements = {insert.arg(9401)};
    expectBoxes(1);
    f.ImportButtonClick();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Commit")}));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Выполнено.")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from okin where idokin = 9401")), QStringLiteral("1"));

    sent.clear();
    // The insert itself succeeds here, so the missing row 9402 is due to the rollback alone. No
    // box is announced, since a refusal must not show one.
    f.Answer = false;
    f.Statements = {insert.arg(9402)};
    f.ImportButtonClick();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Rollback")}));
    EXPECT_EQ(texts().size(), 1) << "a refusal shows nothing";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from okin where idokin = 9402")), QStringLiteral("0"));

    // A failing statement in the middle: nothing of the press stays.
    sent.clear();
    f.Answer = true;
    // 9403 is written and then rolled back; 9404 is not reached, because the error leaves the
    // writer at the second statement.
    f.Statements = {insert.arg(9403), QStringLiteral("insert into no_such_table values (1)"), insert.arg(9404)};
    expectBoxes(1);
    // The error is shown in a box and still reaches the caller, so both have to be expected.
    EXPECT_ANY_THROW(f.ImportButtonClick());
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Rollback")}));
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts().last().contains(QStringLiteral("Ошибка (CommandException): SQL error: relation \"no_such_table\"")))
        << texts().last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from okin where idokin in (9403, 9404)")), QStringLiteral("0"));

    // The applicant writer commits an empty grid: no row fails.
    sent.clear();
    f.ImportKind = 2;
    expectBoxes(1);
    f.ImportButtonClick();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Commit")}));
    EXPECT_EQ(texts().last(), QStringLiteral("Выполнено."));

    // The learner writer refuses an empty grid with its warning.
    sent.clear();
    // The refusal is the writer's own: it shows its warning and returns false, so the frame adds
    // no second box.
    f.ImportKind = 1;
    expectBoxes(1);
    f.ImportButtonClick();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Rollback")}));
    EXPECT_EQ(texts().last(), QStringLiteral("Отсутствуют данные для импорта"));

    // A kind without a writer counts as false.
    for (int kind : {3}) {
        sent.clear();
        f.ImportKind = kind;
        f.ImportButtonClick();
        EXPECT_EQ(sent, (QStringList{QStringLiteral("start transaction"), QStringLiteral("Rollback")})) << kind;
    }
}

TEST_F(PersonImport, EveryKindFitsTheScreenWithItsCaptionsWhole)
{
    for (int kind : {0, 1, 2}) {
        ImportForm &f = open(kind);
        // The check needs the form shown, which open() has done. It returns one text per offence,
        // and they are all printed if the list is not empty.
        const QStringList offences = xp::testing::layoutOffencesAsShown(&f);
        EXPECT_TRUE(offences.isEmpty()) << kind << offences.join(u'\n').toStdString();
    }
}

TEST_F(PersonImport, TheModuleRegistersTheFormForTheListsButtons)
{
    xp::TModuleRegistry registry;
    registerTeachersImportForm(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpTeachersImportForm");
    // The request carries the same three things as Prepare: Mode is the kind, KeyValue the id of
    // the chosen year and Ids the list of years with its leading entry for all.
    request.Mode = 1;
    request.KeyValue = 6;
    request.Ids = QStringLiteral("0=Все\n6=2026/2027");
    // The registry hands over a plain pointer to a new widget, and the test owns it from here on.
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    // The cast gives null if another class was registered under this name, so the assertion must
    // come before the fields are read.
    auto *f = qobject_cast<TxpTeachersImportForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ImportKind, 1);
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
}

} // namespace
