// The register of issued education documents: the list and its filters,
// which print a document's kind leads to, and the copy of a discipline list.

#include "AttestationTestSupport.h"
#include "ModuleTest.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestModuleShell.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "Registry.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpEventGuard.h"

#include "AdvGlowButton.h"
#include "xpDocsJournalLookFormUnit.h"
#include "report_frames/xpDocsJournalPrintFormUnit.h"

#include "ModuleSql.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <QPointer>
#include <QScopeGuard>

#include <functional>

namespace {

// Holders with their last groups (one without a group), the kinds (one never
// listed), two categories and the documents; diploma 9701 carries a
// discipline list.
const char *const kDocsFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9791, '2026/2027', '2026-09-01', '2027-08-31'),
  (9792, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES (9781, 'Высшее образование', 'ВО', 'ВО');
INSERT INTO groupname (gid, name, ideducationlevel) VALUES (9741, 'Т-51', 9781), (9742, 'Т-52', NULL);
INSERT INTO xp_status (xp_key, name, "Type") VALUES (9751, 'Выпуск из академии', 'Выпуск');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9801, 'Волков', 'Андрей', 'Петрович'),
  (9802, 'Белов', 'Игорь', 'Сергеевич'), (9803, 'Гусев', 'Олег', 'Иванович'), (9804, 'Дроздов', 'Павел', 'Юрьевич');
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES
  (9801, -1, 7, '2022-09-01', 0, 9741), (9802, -1, 7, '2022-09-01', 0, 9741), (9803, -1, 7, '2022-09-01', 0, 9742),
  (9803, -1, 2, '2023-09-01', 9742, 9741), (9801, -1, 9751, '2027-06-25', 9741, 0), (9802, -1, 9751, '2026-06-25', 9741, 0);
INSERT INTO docs_kinds (did, docname) VALUES (9761, 'Диплом бакалавра'), (9762, 'Академическая справка'),
  (9763, 'Свидетельство о повышении квалификации'), (9764, 'зачетка'), (9765, 'Удостоверение');
INSERT INTO docs_owner_kinds (oid, owner_kind) VALUES (9771, 'Выпускник'), (9772, 'Отчисленный');
INSERT INTO docs_journal (djid, owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, need_diplom_grades,
                          educationlevel, "trainingDirect", "trainingQualif", p_mastering_y, p_mastering_m, p_mastering_w,
                          "bossFIO") VALUES
  (9701, 9801, 9771, 9761, '17', '107724', '0000001', '2027-06-30', 1, 'Бакалавриат', 'Тактика', 'бакалавр', 4, 0, 2,
   'Соколов И.П.'),
  (9702, 9802, 9771, 9761, '18', '107724', '0000002', '2026-07-01', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9703, 9803, 9772, 9762, '19', '', '000145', '2026-12-10', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9704, 9801, 9771, 9764, '20', '', '1', '2026-10-01', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9705, 9804, 9771, 9761, '21', '107724', '0000003', '2026-10-01', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9706, 9802, 9772, 9765, '22', '', '7', '2025-05-05', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9707, 9803, 9772, 9763, '23', '', '8', '2026-11-11', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_name, discipline_grade_name) VALUES
  (9701, 1, 5, 'Общая тактика', 'отлично'), (9701, 3, 6, 'Курсовая работа', 'хорошо'),
  (9701, 22, 7, 'Войсковая стажировка', 'отлично'), (9701, 1, 0, 'Без дисциплины', 'хорошо'),
  (9701, 2, 8, 'Прочее', 'хорошо');
)SQL";

// Loads the register's rows, puts a fake access service in place and keeps one open register form
// at a time for the tests. A typical test adds its own rows through errorOf, opens the form with
// list(), makes a row current, clicks a button while a ModalDriver answers the windows, then
// compares report tables or recorded messages with text. Rows that a test wants listed must be
// inserted before list(), because the form reads them when it refreshes. TearDown takes back what
// copying writes to documents other than 9701, so 9701 stays the standing source of a discipline
// list.
class DocsJournal : public attestation_testing::RowsModuleTest<&kDocsFixture>
{
protected:
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be asked for here before going on. TearDown still runs after such a failure and copes with
    // it: m_list is then null.
    void SetUp() override
    {
        RowsModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The service receives the address of a fixture member. TearDown must withdraw it before
        // the fixture object goes, or the global service would point to a destroyed object.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the database it was opened with are
        // still in place. If the test opened no form, or the form is already gone, the pointer is
        // null and delete does nothing.
        delete m_list.data();
        SetAccessService(nullptr);
        // Removes the discipline lines of documents other than 9701 and empties the seven fields
        // that copying a list fills in. Without it a second test copying into 9702 would find
        // lines left by the first and count too many. The returned error text is not looked at, so
        // a failure here does not fail the test.
        db().errorOf(QStringLiteral("DELETE FROM docs_journal_disciplines WHERE djid <> 9701; UPDATE docs_journal SET "
                                    "educationlevel = NULL, \"trainingDirect\" = NULL, \"trainingQualif\" = NULL, p_mastering_y "
                                    "= NULL, p_mastering_m = NULL, p_mastering_w = NULL, \"bossFIO\" = NULL WHERE djid <> 9701"));
        ModuleTest::TearDown();
    }
    // Opens a new form and returns it refreshed. The fixture keeps ownership: callers must not
    // delete the result, and a second call destroys the form returned by the first, along with any
    // table pointer taken from it.
    TxpDocsJournalLookForm *list()
    {
        delete m_list.data();
        m_list = CreateDocsJournalLookForm(QStringLiteral("docs_journal"), QStringLiteral("djid"), nullptr);
        // The access group and object are set before show(), so the form has them by the time it
        // is first displayed.
        m_list->AccessGroup = QStringLiteral("Режимы");
        m_list->AccessObject = QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании");
        m_list->show();
        // Lets the events queued by show() run before the date is changed and the list is read.
        QApplication::processEvents();
        // The upper date is moved far enough to take in the latest document of the rows, 9701 of
        // 30 June 2027. The refresh after it reads the list again with that date.
        m_list->edtDateTo->setDate(QDate(2027, 12, 31));
        m_list->Refresh();
        return m_list.data();
    }
    // Returns the document keys in the order of the rows, as text. Comparing the result with a
    // list therefore checks the sorting as well as the filtering.
    static QStringList keys(TxpDocsJournalLookForm *f)
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        const int key = t->indexOfField(u"djid");
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, key);
        return out;
    }
    // Collects the texts of the modal windows the driver met, leaving out the loading window by
    // its title. What remains are the windows that spoke to the user, so an empty list means that
    // nothing was asked or reported that way.
    static QStringList texts(const xp::testing::ModalDriver &Driver)
    {
        QStringList out;
        for (const xp::testing::ModalSeen &s : Driver.seen())
            if (s.title != QStringLiteral("Загрузка..."))
                out << s.text;
        return out;
    }
    // Gives a document's discipline lines as type:discipline:name in the order of their ids, for
    // example "1:5:Общая тактика,22:7:Войсковая стажировка". string_agg over no rows is null, and
    // coalesce turns that into an empty string, so a document without lines compares equal to
    // QString().
    QString lines(qint32 Djid)
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(concat(type, ':', discipline_id, ':', discipline_name), ',' ORDER "
                                     "BY id), '') FROM docs_journal_disciplines WHERE djid = %1")
                          .arg(Djid));
    }
    // Runs the copy from the current document, choosing the keys in the picker.
    QStringList copy(TxpDocsJournalLookForm *f, const QString &Keys)
    {
        // Filled by the handler below while the click is being processed. Both are captured by
        // reference, which works because the click returns only after the picker has been dealt
        // with and this function is still running.
        QStringList offered;
        xp::testing::ModalDriver driver;
        // The loading windows are let through, so that the handler that follows meets the picker
        // and not a busy window.
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // ASSERT_TRUE returns from the lambda alone. If another window turns up, the test is
            // marked as failed, the picker steps are skipped and the offered list comes back
            // empty.
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор значения"));
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The keys on offer are read before anything is marked, so the result shows what the
            // picker lists by itself and not what the caller chose.
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, t->indexOfField(u"djid"));
            picker->MarkKeys(Keys);
            picker->SelectButtonClick();
        });
        f->btnCopyDisc->click();
        return offered;
    }

    // Handed to the access service by address in SetUp, so it has to live as long as the fixture
    // does.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Becomes null by itself when the form is destroyed, which lets list() and TearDown delete it
    // without asking whether a form is open.
    QPointer<TxpDocsJournalLookForm> m_list;
};

// Checks the unfiltered list first, then one filter at a time against the same rows, and finally
// the column captions and the hidden buttons. The expected keys stand in order of issue date: 9706
// of May 2025 comes first and 9701 of June 2027 last. Holder 9803 counts by the later transfer,
// from 9742 without a level to 9741 with one, so 9703 and 9707 are listed.
TEST_F(DocsJournal, TheListAndItsFilters)
{
    TxpDocsJournalLookForm *f = list();
    // Never the record book, nor a holder without a group or a group without a level.
    EXPECT_EQ(keys(f), (QStringList{"9706", "9702", "9707", "9703", "9701"}));
    // The record book has to be absent from the choice of kinds as well as from the rows, so the
    // combo's entries are read separately.
    QStringList kinds;
    for (int i = 0; i < f->cbxDocKind->count(); ++i)
        kinds << f->cbxDocKind->itemText(i);
    EXPECT_TRUE(kinds.contains(QStringLiteral("Все")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("зачетка")));
    // One filter setting and the rows it should leave. A zero key or a null date means that the
    // filter in question is off.
    struct Case
    {
        const char *name;
        qint32 year, ownerKind, docKind;
        QDate from;
        QStringList rows;
    };
    // Year 9791 runs from 1 September 2026 to 31 August 2027, so 9702 of 1 July 2026 and 9706 of
    // 2025 drop out. The lower date of 1 November 2026 leaves 9707 of 11 November as the first
    // row. Kind 9761 gives two rows and not three, because 9705 has that kind but its holder has
    // no group.
    const Case cases[] = {
        {"year", 9791, 0, 0, QDate(), {"9707", "9703", "9701"}},
        {"category", 0, 9772, 0, QDate(), {"9706", "9707", "9703"}},
        {"kind", 0, 0, 9761, QDate(), {"9702", "9701"}},
        {"from", 0, 0, 0, QDate(2026, 11, 1), {"9707", "9703", "9701"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets all three combos again, since the form is shared by the cases and an
        // earlier choice would otherwise stay in force. Key 0 stands for no filter, so the combo
        // is then put on its first entry explicitly.
        SelectComboByKey(f->school_year_TcxComboBox, c.year);
        if (!c.year)
            f->school_year_TcxComboBox->setCurrentIndex(0);
        SelectComboByKey(f->cbxOwnerKind, c.ownerKind);
        if (!c.ownerKind)
            f->cbxOwnerKind->setCurrentIndex(0);
        SelectComboByKey(f->cbxDocKind, c.docKind);
        if (!c.docKind)
            f->cbxDocKind->setCurrentIndex(0);
        // A null date clears the lower bound that an earlier case may have set. The refresh button
        // is clicked afterwards, so the rows compared are those read with the new settings.
        f->edtDateFrom->setDate(c.from);
        f->RefreshButton->click();
        EXPECT_EQ(keys(f), c.rows);
    }
    xp::MemTable *t = f->DataSource()->MemTable();
    // The captions are compared as a whole list, which fixes the order of the columns too. The key
    // column keeps its field name "djid" as its caption.
    QStringList captions;
    for (int i = 0; i < t->fieldCount(); ++i)
        captions << t->column(i).Caption();
    EXPECT_EQ(captions, (QStringList{"djid", "Категория", "ФИО", "Регистр. номер", "Вид документа", "Дата выдачи", "Серия", "Номер",
                                     "Дата принятия решения ГАК", "Примечание", "ООП"}));
    // isVisible() is false for any child of a window that is not shown. The two checks mean
    // something only because list() has shown the form.
    EXPECT_FALSE(f->CloneButton->isVisible());
    EXPECT_FALSE(f->btnPEKControl->isVisible());
}

// Checks the mapping from a kind's name to its print without a form, then the print button of the
// form, which follows the kind chosen in the combo.
TEST_F(DocsJournal, TheKindDecidesThePrintWhateverItsLetterCase)
{
    struct Case
    {
        const char *kind;
        const char *print;
    };
    // A name with both words, "Диплом и справка", leads to the diploma, so the diploma is decided
    // before the reference. The capitals in "СВИДЕТЕЛЬСТВО" need a comparison that folds Cyrillic
    // letters, not just Latin ones. A name that fits no print gives an empty string.
    const Case cases[] = {
        {"Диплом бакалавра", "diploma"},
        {"Диплом и справка", "diploma"},
        {"Академическая справка", "reference"},
        {"СВИДЕТЕЛЬСТВО о повышении", "certificate"},
        {"Удостоверение", ""},
    };
    // The names are stored as UTF-8 bytes, hence fromUtf8; reading them as Latin-1 would break the
    // Cyrillic text.
    for (const Case &c : cases)
        EXPECT_EQ(TxpDocsJournalLookForm::PrintKindOf(QString::fromUtf8(c.kind)), QString::fromUtf8(c.print)) << c.kind;
    // With no kind chosen the button is off. It goes on for the diploma kind 9761 and off again
    // for the academic certificate 9762, each time right after the selection and without a call to
    // Refresh.
    TxpDocsJournalLookForm *f = list();
    EXPECT_FALSE(f->PrintButton->isEnabled());
    SelectComboByKey(f->cbxDocKind, 9761);
    EXPECT_TRUE(f->PrintButton->isEnabled());
    SelectComboByKey(f->cbxDocKind, 9762);
    EXPECT_FALSE(f->PrintButton->isEnabled());
}

TEST_F(DocsJournal, PrintingOneDocumentByItsKind)
{
    // The shell keeps a pointer to the registry, so the registry is declared first and is
    // destroyed after it.
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry);
    TxpDocsJournalLookForm *f = list();
    // Makes the document Key current, marks the first Mark rows, clicks the print button and
    // returns what was shown: texts of modal windows first, then messages of the dialog service.
    // Modal says whether an "Ок" press is prepared for a window that is expected to wait.
    const auto printOf = [&](const QString &Key, int Mark, bool Modal) {
        xp::MemTable *t = f->DataSource()->MemTable();
        const int key = t->indexOfField(u"djid");
        // Marks set by an earlier call would still be counted as chosen recipients, so they are
        // cleared before the current row is picked.
        f->DataGrid->clearMarks();
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->text(r, key) == Key)
                f->DataGrid->setCurrentRecord(r);
        // The marked rows are simply the first ones, whichever row is current. Two marks are
        // enough to bring up the request for a single recipient.
        for (int r = 0; r < Mark && r < t->recordCount(); ++r)
            f->DataGrid->setMarked(r, true);
        // The dialog service records calls for the whole test, so the count is taken before the
        // click and only the later ones are added to the result.
        const int before = m_dialogs.calls().size();
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Without a window to answer no press is queued. That is the case of 9703, where the
        // expected result is an empty list.
        if (Modal)
            driver.press(QStringLiteral("Ок"));
        f->PrintDocButton->click();
        QStringList shown = texts(driver);
        for (int i = before; i < m_dialogs.calls().size(); ++i)
            shown << m_dialogs.calls().at(i).texts.value(0);
        return shown;
    };
    // 9706 is of the kind "Удостоверение", for which PrintKindOf gives an empty string, so the
    // form answers with a message and prints nothing.
    EXPECT_EQ(printOf(QStringLiteral("9706"), 0, true), QStringList{"Для данного типа документа печать не предусмотрена"});
    EXPECT_EQ(printOf(QStringLiteral("9701"), 2, true), QStringList{"Пожалуйста, выберите одного получателя"});
    // The academic certificate prints without a question.
    EXPECT_EQ(printOf(QStringLiteral("9703"), 0, false), QStringList{});
}

// The register book: the options dialog decides the rows and the
// departmental columns; the period is written as 5.09.2023; the leaving
// transfer gives the faculty and the speciality.
TEST_F(DocsJournal, TheRegisterBookByTheChosenRegister)
{
    // Gives each register something of its own: 9702 becomes the duplicate and 9705 gets a
    // departmental series and number. Holder 9802 receives a leaving transfer from group 9741,
    // whose faculty and speciality the book is to show. errorOf returns an empty string on
    // success, so a mistake in the rows stops the test here with the database's message.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO faculty (idfaculty, faculty) VALUES (9795, 'Факультет управления'); "
                  "INSERT INTO militaryprofession (mpid, name) VALUES (9796, 'Управление подразделениями'); "
                  "UPDATE groupname SET idfaculty = 9795, f_militaryprofession = 9796 WHERE gid = 9741; "
                  "INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES "
                  "(9802, -1, 4, '2026-06-30', 9741, 0); "
                  "UPDATE docs_journal SET is_duplicate = 1 WHERE djid = 9702; "
                  "UPDATE docs_journal SET depart_series = 'ВД', depart_number = '15' WHERE djid = 9705")),
              QString());
    // What one print handed over: the documents in the report table, the report's parameters, the
    // joined fields of 9702 and the number of reports started. It is replaced by a fresh one
    // before each click, so nothing carries over from the run before.
    struct BookRun
    {
        QStringList rows;
        QHash<QString, QString> params;
        QString faculty;
        int printed = 0;
    };
    BookRun run;
    // The callback stands in for the report output. It reads the report table at the moment of the
    // request, when the form has just filled it. It captures run by reference, so run has to be
    // declared before the shell.
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        EXPECT_EQ(r.Name, QStringLiteral("Книга выдачи дипломов"));
        ++run.printed;
        // A request may come without parameters, in which case the map stays empty.
        if (r.Params)
            for (int i = 0; i < r.Params->Count(); ++i)
                run.params.insert(r.Params->Name(i), r.Params->Value(i).toString());
        // Sorted by issue date and then by key, so that the expected lists do not depend on the
        // order in which the rows were written. With an empty table the text is empty, and
        // SkipEmptyParts makes an empty list of it instead of a list with one empty entry.
        run.rows = xp::sqlText(QStringLiteral("SELECT string_agg(djid::text, ',' ORDER BY date_issued, djid) FROM reporttable"))
                       .split(u',', Qt::SkipEmptyParts);
        // Stays empty when 9702 is not in the printed book, since the query then finds no row.
        run.faculty = xp::sqlText(QStringLiteral(
            "SELECT concat(faculty, '|', mp, '|', duplicate_text, '|', ser_nr) FROM reporttable WHERE djid = 9702"));
    });
    TxpDocsJournalLookForm *f = list();
    // Which register, and the boxes ticked before printing.
    struct BookCase
    {
        const char *journal;
        bool basicDepart, basicDuplicate, duplicateDepart;
        QStringList rows;
        const char *printDepart, *showDepart;
    };
    // The main register without boxes holds 9705, though the form's list leaves it out for want of
    // a group, and omits the duplicate 9702 until its box is ticked. The record book 9704 appears
    // in none of the registers. The departmental register prints 9705 alone, with PrintDepart at 1
    // and ShowDepartColumn at 0.
    const BookCase cases[] = {
        {"cxBasicJournal", false, false, false, {"9706", "9705", "9707", "9703", "9701"}, "0", "0"},
        {"cxBasicJournal", true, true, false, {"9706", "9702", "9705", "9707", "9703", "9701"}, "1", "1"},
        {"cxDuplicateJournal", false, false, true, {"9702"}, "1", "1"},
        // The boxes of the main register ticked, then another register chosen:
        // they are cleared and count for nothing.
        {"cxDuplicateJournal", true, true, false, {"9702"}, "0", "0"},
        {"cxDepartJournal", true, false, false, {"9705"}, "1", "0"},
    };
    for (const BookCase &c : cases) {
        run = BookRun{};
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The order inside the handler matters. The boxes of the main register are ticked while it
        // is still chosen, then the register is switched, which has to clear them, and the
        // duplicate register's own box is set last so that the switch cannot undo it.
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TxpDocsJournalPrintForm *>(w);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Настройка печати"));
            d->cxBasicDepart->setChecked(c.basicDepart);
            d->cxBasicDuplicate->setChecked(c.basicDuplicate);
            // The radio button is found by its object name, so the journal texts of the cases must
            // match the names used in the dialog. A wrong name would give a null pointer here.
            d->findChild<QRadioButton *>(QString::fromLatin1(c.journal))->setChecked(true);
            // A register's departmental box can be used only while that register is chosen,
            // whichever one the case has switched to.
            EXPECT_EQ(d->cxDuplicateDepart->isEnabled(), d->cxDuplicateJournal->isChecked());
            EXPECT_EQ(d->cxBasicDepart->isEnabled(), d->cxBasicJournal->isChecked());
            d->cxDuplicateDepart->setChecked(c.duplicateDepart);
            d->SaveButton->click();
        });
        // The form keeps this button off until a diploma kind is chosen, and here no kind is. A
        // click on a disabled button does nothing, so it is switched on by hand.
        f->PrintButton->setEnabled(true);
        f->PrintButton->click();
        EXPECT_EQ(run.printed, 1) << c.journal;
        EXPECT_EQ(run.rows, c.rows) << c.journal;
        EXPECT_EQ(run.params.value(QStringLiteral("PrintDepart")), QString::fromLatin1(c.printDepart)) << c.journal;
        EXPECT_EQ(run.params.value(QStringLiteral("ShowDepartColumn")), QString::fromLatin1(c.showDepart)) << c.journal;
        // The test sets no lower date before this loop, and the period then begins with 1.01.1900.
        // The upper date is the one from list(). The day is written without a leading zero, the
        // month with one.
        EXPECT_EQ(run.params.value(QStringLiteral("Period")), QStringLiteral("за период с 1.01.1900 по 31.12.2027"));
    }
    // The last case prints the departmental register with 9705 alone, so the query for 9702 in the
    // callback found nothing.
    EXPECT_EQ(run.faculty, QString());
    // Equal dates: "на дату"; the duplicate's leaving transfer gives its faculty.
    f->edtDateFrom->setDate(QDate(2026, 7, 1));
    // Only 9702 was issued on 1 July 2026. It is a duplicate, so the box for duplicates has to be
    // ticked in the dialog below or the main register would be empty.
    f->edtDateTo->setDate(QDate(2026, 7, 1));
    run = BookRun{};
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<TxpDocsJournalPrintForm *>(w);
            ASSERT_TRUE(d);
            d->cxBasicDuplicate->setChecked(true);
            d->SaveButton->click();
        });
        f->PrintButton->click();
    }
    EXPECT_EQ(run.params.value(QStringLiteral("Period")), QStringLiteral("на дату 1.07.2026"));
    EXPECT_EQ(run.rows, QStringList{QStringLiteral("9702")});
    // Faculty and speciality are those of group 9741, which 9802 left on 30 June 2026. The last
    // part is series and number joined by a space.
    EXPECT_EQ(run.faculty, QStringLiteral("Факультет управления|Управление подразделениями|Дубликат|107724 0000002"));
    // Cancelling the options prints nothing.
    run = BookRun{};
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Отмена"));
        f->PrintButton->click();
    }
    // run was reset before this click, so zero means that the cancelled dialog led to no report at
    // all.
    EXPECT_EQ(run.printed, 0);
}

// Calls the form's handlers for editing and adding directly, with no edit form registered. Both
// must refuse and say which form is not available.
TEST_F(DocsJournal, AddingAndEditingNameTheMissingRecordForm)
{
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry);
    // Empties the registry of edit forms, so that a form registered earlier cannot be found and
    // opened in place of the message.
    EditFormRegistry().Clear();
    TxpDocsJournalLookForm *f = list();
    // The two buttons serve only to tell the cases apart; they are not clicked. allowed starts as
    // true, so a handler that left it alone would be noticed.
    for (TAdvGlowButton *b : {f->EditButton, f->AddButton}) {
        const int before = m_dialogs.calls().size();
        bool allowed = true;
        if (b == f->EditButton)
            f->BeforeEdit(f, allowed);
        else
            f->BeforeAdd(f, allowed);
        EXPECT_FALSE(allowed);
        // Exactly one message may be added per call. The check is fatal because last() below needs
        // a record to read.
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("TxpDocsJournalEditForm")));
    }
}

// Copies the list of 9701 into 9702 once and then again, and tries a copy from 9703, which has no
// list. The lines and the fields of the target are read straight from the database, not from the
// form.
TEST_F(DocsJournal, CopyingADisciplineListAppendsItsLinesAndFields)
{
    TxpDocsJournalLookForm *f = list();
    xp::MemTable *t = f->DataSource()->MemTable();
    // Makes the row with the given key current; the copy takes its source from there. If the key
    // is not listed, the current row stays as it was.
    const auto focus = [&](const QString &Key) {
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->text(r, t->indexOfField(u"djid")) == Key)
                f->DataGrid->setCurrentRecord(r);
    };
    focus(QStringLiteral("9701"));
    // Only the other documents with a discipline list.
    EXPECT_EQ(copy(f, QStringLiteral("9702")), (QStringList{"9702", "9705"}));
    // Of the five lines of 9701 two arrive: type 1 with discipline 5 and type 22 with discipline
    // 7. Types 3 and 2 are left behind, and so is the type 1 line whose discipline is 0.
    EXPECT_EQ(lines(9702), QStringLiteral("1:5:Общая тактика,22:7:Войсковая стажировка"));
    // concat_ws skips nulls, so a field that was not copied would shorten the text. The zero
    // months appear as "0" and show that a zero is copied as a value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', educationlevel, \"trainingDirect\", \"trainingQualif\", p_mastering_y, "
                                    "p_mastering_m, p_mastering_w, \"bossFIO\") FROM docs_journal WHERE djid = 9702")),
              QStringLiteral("Бакалавриат|Тактика|бакалавр|4|0|2|Соколов И.П."));
    // Twice: appended twice.
    copy(f, QStringLiteral("9702"));
    EXPECT_EQ(lines(9702), QStringLiteral("1:5:Общая тактика,22:7:Войсковая стажировка,1:5:Общая тактика,22:7:Войсковая стажировка"));
    // From a document without a list: the picker shows, nothing changes.
    focus(QStringLiteral("9703"));
    copy(f, QStringLiteral("9705"));
    EXPECT_EQ(lines(9705), QString());
}

// The register on the run command's demo institution.
class DocsJournalDemo : public xp::testing::DemoModuleTest
{
protected:
    // As in the other fixture, the service gets the address of a member and TearDown has to
    // withdraw it.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed before its access service and the demo base are taken away; with
        // no form open this does nothing.
        delete m_list.data();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpDocsJournalLookForm> m_list;
};

// Opens the register on the demo data and compares the holders' names. The rows there have no keys
// fixed by this test, so columns and kinds are looked up by their text.
TEST_F(DocsJournalDemo, TheGraduatesDocumentsAreListed)
{
    m_list = CreateDocsJournalLookForm(QStringLiteral("docs_journal"), QStringLiteral("djid"), nullptr);
    m_list->show();
    QApplication::processEvents();
    // A date far ahead keeps the upper bound from cutting off demo documents, whatever their dates
    // are.
    m_list->edtDateTo->setDate(QDate(2100, 1, 1));
    m_list->Refresh();
    xp::MemTable *t = m_list->DataSource()->MemTable();
    // The column is found by its caption. It stays at -1 when there is none, and the fatal check
    // below stops the test before -1 is used as a column number.
    int fio = -1;
    for (int i = 0; i < t->fieldCount(); ++i)
        if (t->column(i).Caption() == QStringLiteral("ФИО"))
            fio = i;
    ASSERT_GE(fio, 0);
    QStringList names;
    for (int r = 0; r < t->recordCount(); ++r)
        names << t->text(r, fio);
    // Sorted so that the comparison is about who is listed and not about the order of the rows.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Кравцов Денис Олегович", "Лебедева Анна Викторовна", "Макаров Глеб Ильич",
                                  "Тарасов Георгий Николаевич"}));
    // The diploma kind of the demo begins with a capital and still prints as one.
    SelectComboByKey(m_list->cbxDocKind,
                     scalar(QStringLiteral("SELECT did FROM docs_kinds WHERE docname = 'Диплом специалиста'")).toInt());
    EXPECT_TRUE(m_list->PrintButton->isEnabled());
}

// Builds the six grade tables of one document directly, without printing, and compares their
// contents. The lines cover disciplines, a course work, an educational practice and an internship,
// with zero and -1 among the values.
TEST_F(DocsJournal, TheDiplomaGradeTablesOfADocument)
{
    // The values are chosen for their edge cases: "0" hours with 3 credits, "-1" for a grade or an
    // amount that is not given, semester 0, and a type 22 line with discipline 0. Each of them
    // takes a different path below.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_name, discipline_grade_name, "
                  "discipline_quantity, discipline_credits, discipline_course, discipline_semestr, means_education, "
                  "place_training) VALUES "
                  "(9705, 1, 11, 'Тактика', '5', '144', '4', 2, 3, NULL, NULL), "
                  "(9705, 1, 12, 'Огневая подготовка', 'зач', '0', '3', 1, 0, NULL, NULL), "
                  "(9705, 3, 13, 'Курсовая работа по тактике', '4', '-1', '-1', 3, 5, NULL, NULL), "
                  "(9705, 21, 14, 'Учебная практика', '-1', '-1', '-1', 0, 0, 'полигон', 'в/ч 11111'), "
                  "(9705, 22, 15, 'Войсковая стажировка', '5', '72', '2', 4, 8, 'стажировка', 'в/ч 22222'), "
                  "(9705, 22, 0, 'Итоговая аттестация', '5', '-1', '-1', 0, 0, NULL, NULL)")),
              QString());
    TxpDocsJournalLookForm *f = list();
    auto rows = [](const QString &Sql) { return xp::sqlText(Sql); };

    // The second argument tells vocational education from the rest. With false, a line with hours
    // is counted in hours and a line with 0 hours in credits: 144 gives "144 час.", while 0 hours
    // and 3 credits give "3 з.е.".
    f->BuildDiplomaGradeTables(9705, false);
    // Grades are turned into words, "5" into "отлично" and "зач" into "зачтено", and -1 becomes
    // null, shown here as "-". The course work of type 3 is not in this table; it has one of its
    // own.
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(concat_ws('|', mid, cid, course, coalesce(grade, '-'), coalesce(hours, '-'), "
                                  "coalesce(intens, '-')), ';') FROM reporttablediplom")),
              QStringLiteral("9804|0|Тактика|отлично|144|144 час.;9804|0|Огневая подготовка|зачтено|0|3 з.е.;"
                             "9804|0|Учебная практика|-|-|-;9804|0|Войсковая стажировка|отлично|72|72 час.;"
                             "9804|0|Итоговая аттестация|отлично|-|-"));
    // Disciplines are ordered by course, so the first-year "Огневая подготовка" comes before
    // "Тактика", although it was inserted second. Semester 0 leaves CourseName null but still
    // appears in the joined heading. The practice has neither year nor semester and goes under
    // "Практики".
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(concat_ws('|', course, coalesce(\"yearName\", '-'), coalesce(\"CourseName\", '-'), "
                                  "\"CourseYearName\"), ';') FROM reporttablereference")),
              QStringLiteral("Огневая подготовка|1-й курс|-|1-й курс 0-й семестр;Тактика|2-й курс|3-й семестр|2-й курс "
                             "3-й семестр;Учебная практика|-|-|Практики"));
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(concat_ws('|', course, grade), ';') FROM reporttablecourseworks")),
              QStringLiteral("Курсовая работа по тактике|хорошо"));
    // Both lines of type 22 are here, while the internship table checked further down has only the
    // one with a discipline, 15, and not the one with discipline 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(course, ';') FROM reporttableitog")),
              QStringLiteral("Войсковая стажировка;Итоговая аттестация"));
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(concat_ws('|', mid, discipline_name, means_education, place_training), ';') "
                                  "FROM reporttableeducationalpractice")),
              QStringLiteral("9804|Учебная практика|полигон|в/ч 11111"));
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(discipline_name, ';') FROM reporttableinternship")),
              QStringLiteral("Войсковая стажировка"));

    // Vocational education counts every line in hours.
    f->BuildDiplomaGradeTables(9705, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT string_agg(coalesce(intens, '-'), ';') FROM reporttablediplom")),
              QStringLiteral("144 час.;0 час.;-;72 час.;-"));
}

TEST_F(DocsJournal, TheDiplomaHolderRow)
{
    // A document of its own with the speciality's standard and direction;
    // removed whatever the checks find.
    struct Cleanup
    {
        // Runs on any way out of the test, including the return that a failed ASSERT makes, and
        // before the fixture's own TearDown. A local struct has no access to the fixture object,
        // so the static db() is called through its class.
        ~Cleanup()
        {
            xp::testing::ModuleTest::db().errorOf(QStringLiteral(
                "DELETE FROM docs_journal WHERE djid IN (9708, 9709); DELETE FROM militaryprofession WHERE mpid = 9721; "
                "DELETE FROM edu_direction WHERE edu_direct_id = 9722; DELETE FROM training_directions WHERE "
                "training_direct_id = 9723; DELETE FROM pek_okso WHERE code = '9724'; DELETE FROM xp_personal_file WHERE "
                "mid IN (9801, 9803); DELETE FROM groupuser WHERE mid = 9801; DELETE FROM groupname WHERE gid = 9743; "
                "UPDATE groupname SET ideducationlevel = NULL WHERE gid = 9742; "
                "DELETE FROM l_doc_hs_train_dir WHERE f_doc_hs IN (9725, 9726, 9727); DELETE FROM f_doc_hs WHERE f_doc_hs IN "
                "(9725, 9726, 9727)"));
        }
    } cleanup;
    // The speciality of 9708 is reached in steps: document to profession 9721, on to education
    // direction 9722, and from there to training direction 9723 and to classifier entry 9724. The
    // classifier's own name, "Тактика", differs from "Тыловое обеспечение" on purpose of the
    // comparison, so a name taken from the wrong table would show.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO pek_okso (code, number, name, classificationname) VALUES ('9724', '56.05.01', 'Тактика', "
                  "'Специалист'); "
                  "INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (9723, "
                  "'56.05.01', 'Тыловое обеспечение'); "
                  "INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_level, code, \"EduForm\") VALUES "
                  "(9722, 9723, 19, '9724', 'очная'); "
                  "INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9721, 'Тыловое обеспечение', 9722); "
                  // Wolkov's newest membership is a subgroup of higher education; the
                  // group he graduated from, vocational, is what he held.
                  "INSERT INTO groupname (gid, name, owner_gid, ideducationlevel) VALUES (9743, 'Т-51/1', 9741, 1); "
                  "INSERT INTO groupuser (mid, gid) VALUES (9801, 9743); UPDATE groupname SET ideducationlevel = 1 WHERE "
                  "gid = 9742; "
                  // The birth date where the learner file keeps it, the person's own left empty.
                  "INSERT INTO xp_personal_file (mid, birthday, \"GraduationDate\", \"EducationLevel\") VALUES (9801, "
                  "'2004-03-05', '2021-06-25', 'Среднее (полное) общее образование'), (9803, '2004-03-05', '2020-06-20', "
                  "'Незаконченное'); "
                  "INSERT INTO docs_journal (djid, owner, doc_kind, registr_nr, series, nr, date_issued, \"date_GAK\", "
                  "num_protocol, chief_gak, is_perfect, p_mastering_y, p_mastering_m, p_mastering_w, mpid, "
                  "\"trainingQualif\", need_diplom_grades, \"additionalInf\") VALUES "
                  "(9708, 9801, 9761, '31', '107724', '0000031', '2027-07-02', '2027-06-21', '12', 'Орлов В.В.', 1, 5, 1, 0, "
                  "9721, 'специалист', 1, 'Программа освоена'), "
                  "(9709, 9803, 9762, '32', '', '000146', '2023-03-03', NULL, NULL, NULL, 0, 0, 6, 3, NULL, NULL, 0, NULL)")),
              QString());
    TxpDocsJournalLookForm *f = list();
    // The order of the columns here is the order of the parts in the expected texts below; the two
    // have to be changed together. The query serves both documents.
    const QString columns = QStringLiteral(
        "SELECT concat_ws('|', mid, owner, familia, imya, otchestvo, birthday, training_direct_id, spec_code, spec_name, "
        "\"trainingQualif\", spec_rank, spec_type, spec_perfect, obuch_let, ochnost, date_gak_day, date_gak_month, date_gak_year, "
        "date_exit, num_reg, num_protocol, chief_gak, attestat_year, attestat_name, spo_do, need_diplom_grades, input_year, qr, "
        "\"additionalInf\") FROM reporttable");

    // Builds the holder row from the document's key. The count after it makes sure that one
    // document gives a single row, whatever its joins find.
    f->BuildDiplomaReportTable(9708);
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT count(*) FROM reporttable")), QStringLiteral("1"));
    // The institution's documents of his training direction only, the
    // licences (type 1) first.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date) VALUES (9725, 'Свидетельство об аккредитации', 2, "
                  "'301', '2022-05-04'), (9726, 'Лицензия', 1, '2417', '2016-11-01'), (9727, 'Лицензия другого направления', 1, "
                  "'9', '2019-01-01'); "
                  "INSERT INTO l_doc_hs_train_dir (f_doc_hs, f_training_directions) VALUES (9725, 9723), (9726, 9723), "
                  "(9727, 9799)")),
              QString());
    // Takes no argument, so it has to follow the building of the holder row; the owner in its
    // result is the 9801 of that row. 9727 belongs to direction 9799 and is left out. The licence
    // 9726 comes before the accreditation 9725 because of its type, not its key or date.
    f->BuildGouDocsTable();
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat_ws('|', name, doc_date, num, owner), ';') FROM reporttablegoudocs")),
              QStringLiteral("Лицензия|1 ноября 2016|2417|9801;Свидетельство об аккредитации|4 мая 2022|301|9801"));
    // The main group he graduated from (not level 1) makes it vocational.
    EXPECT_EQ(xp::sqlText(columns),
              QStringLiteral("9801|9801|Волков|Андрей|Петрович|5 марта 2004 года|9723|56.05.01|Тыловое обеспечение|специалист|"
                             "Специалист|специалиста|с отличием|5 лет 1 месяц|очная|21|июня|2027|2 июля 2027 года|31|12|"
                             "Орлов В.В.|2021|Аттестат о среднем (полном) общем образовании|СПО|1|2022|"
                             "Волков Андрей Петрович | 107724 0000031 | 02.07.2027|Программа освоена"));

    // No speciality, no defence date, an unknown school certificate, not a
    // diploma (no " года"); the group he was in on the document's date
    // (level 1), not the one he moved to later, makes it higher education.
    // Empty values drop out of the joined text.
    f->BuildDiplomaReportTable(9709);
    // In the joined text nulls vanish, but empty strings keep their place, which explains the two
    // bars side by side. Zero years are dropped from the duration, giving "6 месяцев 3 недели".
    // The comparison is made on std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(xp::sqlText(columns).toStdString(),
              QStringLiteral("9803|9803|Гусев|Олег|Иванович|5 марта 2004 года|н/д||6 месяцев 3 недели|н/д|3 марта 2023|32|2020|н/д|"
                             "ВО|0|2022|"
                             "Гусев Олег Иванович | 000146 | 03.03.2023")
                  .toStdString());
}

// The diploma: its check-box dialog decides the pages; a vocational holder
// (group level other than 1) gets the vocational reports counted in hours.
TEST_F(DocsJournal, TheDiplomaPrintsTheTickedPages)
{
    // The report requests in the order in which they came, each with its parameters as text.
    // Declared before the shell, whose callback writes to it by reference.
    QList<QPair<QString, QHash<QString, QString>>> runs;
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry, [&](const xp::TReportRequest &r) {
        QHash<QString, QString> params;
        if (r.Params)
            for (int i = 0; i < r.Params->Count(); ++i)
                params.insert(r.Params->Name(i), r.Params->Value(i).toString());
        runs << qMakePair(r.Name, params);
    });
    TxpDocsJournalLookForm *f = list();
    xp::MemTable *t = f->DataSource()->MemTable();
    // The print button works on the current row, so the row of 9701 is looked up by key; its
    // position in the list is not relied on.
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->text(r, t->indexOfField(u"djid")) == QLatin1String("9701"))
            f->DataGrid->setCurrentRecord(r);

    // The first two flags are the boxes to tick and confirm chooses between "Печать" and
    // "Отменить". Part 1 is the diploma itself and part 2 its supplement, so ticking the
    // supplement alone gives part 2 alone, and cancelling gives nothing even with both ticked.
    const struct
    {
        bool diplom, supplement, confirm;
        QStringList reports;
    } cases[] = {
        {true, true, true, {"Диплом СПО. Часть 1.", "Диплом СПО. Часть 2."}},
        {true, false, true, {"Диплом СПО. Часть 1."}},
        {false, true, true, {"Диплом СПО. Часть 2."}},
        {true, true, false, {}},
    };
    for (const auto &c : cases) {
        runs.clear();
        QString caption;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Both boxes are set in every case, to true or to false, so the result does not depend on
        // how the dialog presents them at first. They are found by their label.
        driver.then([&](QWidget *w) {
            caption = w->windowTitle();
            for (QCheckBox *box : w->findChildren<QCheckBox *>()) {
                if (box->text() == QStringLiteral("Диплом"))
                    box->setChecked(c.diplom);
                if (box->text() == QStringLiteral("Приложение"))
                    box->setChecked(c.supplement);
            }
            xp::testing::clickButton(w, c.confirm ? QStringLiteral("Печать") : QStringLiteral("Отменить"));
        });
        f->PrintDocButton->click();
        // caption is filled by the handler alone, so this check also fails when the dialog did not
        // appear.
        EXPECT_EQ(caption, QStringLiteral("Настройка печати"));
        QStringList names;
        for (const auto &r : runs)
            names << r.first;
        EXPECT_EQ(names.join(u'|').toStdString(), c.reports.join(u'|').toStdString()) << c.diplom << c.supplement << c.confirm;
        // Checks the parameters of each report that was requested; for the cancelled case there is
        // nothing to go through. The director's name comes from the bossFIO of document 9701.
        for (const auto &r : runs) {
            EXPECT_EQ(r.second.value(QStringLiteral("Document_unit")), QStringLiteral(" час."));
            EXPECT_EQ(r.second.value(QStringLiteral("IsDuplicate")), QStringLiteral("0"));
            EXPECT_EQ(r.second.value(QStringLiteral("Director_FamIO")), QStringLiteral("Соколов И.П."));
            EXPECT_FALSE(r.second.contains(QStringLiteral("Document_magistracy")));
        }
    }
    // The holder row and, with a discipline list, its grade tables are there.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT concat(familia, '|', spo_do) FROM reporttable")), QStringLiteral("Волков|СПО"));
    // Document 9701 has one line of type 3, and it is the one expected among the course works.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(course, ';') FROM reporttablecourseworks")),
              QStringLiteral("Курсовая работа"));

    // A diploma without a discipline list prints after it: its supplement
    // reads no line of the one before.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE docs_journal SET need_diplom_grades = 0 WHERE djid = 9702")), QString());
    // Puts the flag of 9702 back however the test ends, also when an assertion returns early. The
    // guard needs a name: it acts when it is destroyed, at the end of the test.
    const auto restore = qScopeGuard(
        [] { xp::testing::ModuleTest::db().errorOf(QStringLiteral("UPDATE docs_journal SET need_diplom_grades = 1 WHERE djid = 9702")); });
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->text(r, t->indexOfField(u"djid")) == QLatin1String("9702"))
            f->DataGrid->setCurrentRecord(r);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // The boxes are left as the dialog offers them; only the print button is pressed.
    driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Печать")); });
    f->PrintDocButton->click();
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT concat(familia, '|', need_diplom_grades) FROM reporttable")), QStringLiteral("Белов|0"));
    // The tables still held the lines of 9701 from the prints before. They must now exist and be
    // empty: a table that had simply been dropped would not answer with "0".
    for (const char *table : {"reporttablediplom", "reporttablereference", "reporttablecourseworks", "reporttableitog",
                              "reporttableeducationalpractice", "reporttableinternship"})
        EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))), QStringLiteral("0")) << table;
}


// A diploma without a discipline list of its own: the server lists the
// disciplines of its curriculum with the holder's grades of the sheets that
// go into the diploma, a retake over its main sheet.
TEST_F(DocsJournal, ADiplomaWithoutItsOwnListTakesTheHoldersSheets)
{
    // Sheet 9641 holds a 3, and its retake 9642 a 5 that must win, though the retake itself is not
    // flagged for the diploma. Sheet 9644 has no flag and no flagged root, so its 4 must not
    // appear. The 2 of holder 9801 on the retake would show if grades of other people were mixed
    // in. Group 9741 is set to level 1 to make this higher education.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO edu_direction (edu_direct_id, name, \"Gen_GOS\", program_level) VALUES (9631, 'ФГОС 3++', '3++', 2); "
                  "INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9632, 'Связь', 9631); "
                  "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9633, 9632, 'КТ связи'); "
                  "INSERT INTO courses (cid, title, course_index) VALUES (9634, 'Радиосвязь', 'Б1.О.01'), (9635, 'Тактика', "
                  "'Б1.О.02'), (9636, 'Электротехника', 'Б1.О.03'); "
                  "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (9633, 9634, 144, 4), "
                  "(9633, 9635, 0, 3), (9633, 9636, 72, 2); "
                  "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, lazarus_version) VALUES (9637, 'УП связи', 9633, 2); "
                  "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9638, 9637, 9634), (9639, 9637, 9635), "
                  "(9640, 9637, 9636); "
                  "INSERT INTO journalcertification (jcid, cid, to_diplom, certdate, root_jcid, retake) VALUES "
                  "(9641, 9634, 1, '2027-01-15', NULL, NULL), (9642, 9634, 0, '2027-02-01', 9641, 0), "
                  "(9643, 9635, 1, '2027-01-20', NULL, NULL), (9644, 9636, 0, '2027-01-25', NULL, NULL); "
                  "INSERT INTO term_grades (jcid, mid, cid, grade) VALUES (9641, 9802, 9634, '3'), (9642, 9802, 9634, '5'), "
                  "(9643, 9802, 9635, 'зач'), (9644, 9802, 9636, '4'), (9642, 9801, 9634, '2'); "
                  "UPDATE groupname SET ideducationlevel = 1 WHERE gid = 9741; "
                  "UPDATE docs_journal SET idcurriculum = 9637, need_diplom_grades = 0 WHERE djid = 9702")),
              QString());
    QStringList reports;
    xp::TModuleRegistry registry;
    // Here only the names of the reports are kept; their parameters play no part in this test.
    xp::testing::TestModuleShell shell(&registry, [&reports](const xp::TReportRequest &r) { reports << r.Name; });
    TxpDocsJournalLookForm *f = list();
    xp::MemTable *t = f->DataSource()->MemTable();
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->text(r, t->indexOfField(u"djid")) == QLatin1String("9702"))
            f->DataGrid->setCurrentRecord(r);
    // Prints the current document with the boxes as offered. It is called again later, after the
    // data has changed, and makes a new driver each time, since a driver's prepared answers belong
    // to one print.
    const auto print = [f] {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Печать")); });
        f->PrintDocButton->click();
    };
    print();
    // Level 1 gives the reports of higher education, without "СПО" in their names.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Диплом. Часть 1"), QStringLiteral("Диплом. Часть 2")}));
    // In this test the name stands for a query and hides the fixture's method lines().
    const QString lines = QStringLiteral(
        "SELECT string_agg(concat_ws('|', mid, cid, course, coalesce(grade, '-'), hours, intens), ';') FROM reporttablediplom");
    // The retake's 5 gives "отлично". "Электротехника" is listed with its hours but without a
    // grade, since its sheet does not go into the diploma. "Тактика" has 0 hours and is therefore
    // counted by its 3 credits.
    EXPECT_EQ(xp::sqlText(lines), QStringLiteral("9802|9634|Радиосвязь|отлично|144|144 час.;9802|9635|Тактика|зачтено|0|3 з.е.;"
                                                 "9802|9636|Электротехника|-|72|72 час."));
    for (const char *table : {"reporttablereference", "reporttablecourseworks", "reporttableitog",
                              "reporttableeducationalpractice", "reporttableinternship"})
        EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))), QStringLiteral("0")) << table;
    // Vocational education counts every discipline in hours.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE reporttable SET spo_do = 'СПО'; SELECT xp_fill_report_diplom(9802)"));
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(intens, ';') FROM reporttablediplom")),
              QStringLiteral("144 час.;0 час.;72 час."));
    // A document with its own list prints that list instead.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE docs_journal SET need_diplom_grades = 1 WHERE djid = 9702; INSERT INTO "
                                          "docs_journal_disciplines (djid, type, discipline_id, discipline_name, "
                                          "discipline_grade_name) VALUES (9702, 1, 9635, 'Тактика (спецкурс)', '4')")),
              QString());
    // The same row is printed again after its flag and its own line were written. The curriculum's
    // three disciplines must give way to that single line.
    print();
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat_ws('|', course, grade), ';') FROM reporttablediplom")),
              QStringLiteral("Тактика (спецкурс)|хорошо"));
}

// The runs of the report centre with their named values.
struct ReportRuns
{
    // One entry per requested report: its name and its parameters as text.
    QList<QPair<QString, QHash<QString, QString>>> runs;
    // The returned function holds a pointer to this object. The object therefore has to outlive
    // the shell it is given to and must not be moved; the tests declare it before the shell for
    // that reason.
    std::function<void(const xp::TReportRequest &)> recorder()
    {
        return [this](const xp::TReportRequest &r) {
            QHash<QString, QString> params;
            // Reports without parameters are recorded too, with an empty map.
            if (r.Params)
                for (int i = 0; i < r.Params->Count(); ++i)
                    params.insert(r.Params->Name(i), r.Params->Value(i).toString());
            runs << qMakePair(r.Name, params);
        };
    }
    // The report names in the order of the requests, so that a comparison also shows a report
    // printed twice or in the wrong order.
    QStringList names() const
    {
        QStringList out;
        for (const auto &r : runs)
            out << r.first;
        return out;
    }
};

// Looks the document up by key in the open list and makes its row current. A key that is not
// listed changes nothing, and the print that follows would then concern the row that was current
// before.
void makeCurrent(TxpDocsJournalLookForm *f, const QString &Key)
{
    xp::MemTable *t = f->DataSource()->MemTable();
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->text(r, t->indexOfField(u"djid")) == Key)
            f->DataGrid->setCurrentRecord(r);
}

// A retraining speciality (level 3) learnt by group 9743 with its
// qualification demand of three disciplines, the group's sheets (one with
// two retakes, one not for the diploma) and two diplomas of its graduate;
// removed whatever the checks find.
class DocsRetraining : public DocsJournal
{
protected:
    // Adds its rows on top of those of the base fixture, whose groups and kinds they refer to. The
    // move of 9805 to group 9743 has the higher key but is dated a day before the enrolment in
    // 9741, so taking the newest date would give the wrong group. Two courses share the index
    // Б1.О.2 to make the order by name visible.
    void SetUp() override
    {
        DocsJournal::SetUp();
        ASSERT_EQ(db().errorOf(QStringLiteral(
                      "INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (9731, 3, 'Профессиональная "
                      "переподготовка'); "
                      "INSERT INTO edu_direction (edu_direct_id, program_level, program_type, program_name, hours_total) VALUES (9732, 9731, "
                      "2, 'Управление подразделениями связи', 520), (9735, 9731, 1, 'Эксплуатация узлов связи', 260); "
                      "INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9733, 'Связь', 9732), (9736, 'Узлы "
                      "связи', 9735); "
                      "INSERT INTO groupname (gid, name, ideducationlevel, f_militaryprofession, dpo_begin, dpo_end) VALUES "
                      "(9743, 'ПП-1', 9781, 9733, '2026-09-05', '2027-03-20'), (9744, 'ПП-2', 9781, 9736, NULL, NULL); "
                      "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9805, 'Зайцев', 'Максим', 'Олегович'), "
                      "(9806, 'Котов', 'Илья', 'Денисович'); "
                      "INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to) VALUES "
                      "(97901, 9805, -1, 7, '2026-09-05', 0, 9741), (97902, 9805, -1, 2, '2026-09-04', 9741, 9743), "
                      "(97903, 9806, -1, 7, '2026-09-05', 0, 9744); "
                      "INSERT INTO discipline_blocks (id, index, name) VALUES (9737, 'Б1', 'Дисциплины'); "
                      "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, block) VALUES (9738, 'Б1.О', 9737); "
                      "INSERT INTO discipline_groups (dis_group_id, discipline_index, dis_cycle_id) VALUES (9739, 'Б1.О', 9738); "
                      "INSERT INTO meta_course (id, name) VALUES (9757, 'Общая тактика'); "
                      "INSERT INTO courses (cid, title, course_index, meta_course) VALUES (9751, 'Связь', 'Б1.О.10', NULL), "
                      "(9752, 'Тактика', 'Б1.О.2', 9757), (9753, 'Физподготовка', 'Б1.О.2', NULL); "
                      "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9734, 9733, 'Требования'); "
                      "INSERT INTO q_demand_disciplines (q_discipline_id, q_demand_id, cid, hours, dis_group_id) VALUES "
                      "(9761, 9734, 9751, 120, 9739), (9762, 9734, 9752, 80, 9739), (9763, 9734, 9753, 40, 9739); "
                      "INSERT INTO schedule_grades_values (valid, value, text) VALUES (9781, '5', 'отлично'), (9782, '4', "
                      "'хорошо'); "
                      "INSERT INTO journalcertification (jcid, gid, cid, to_diplom, root_jcid, certdate) VALUES "
                      "(9771, 9743, 9751, 1, NULL, '2027-01-10'), (9772, 9743, 9751, 0, 9771, '2027-01-25'), "
                      "(9773, 9743, 9751, 0, 9771, '2027-02-01'), (9774, 9743, 9752, 1, 0, '2027-01-12'), "
                      "(9775, 9743, 9753, 0, NULL, '2027-01-14'); "
                      "INSERT INTO term_grades (jcid, mid, grade) VALUES (9771, 9805, '2'), (9772, 9805, '5'), (9773, 9806, '3'), "
                      "(9774, 9805, '4'), (9775, 9805, '5'); "
                      "INSERT INTO docs_journal (djid, owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, mpid, "
                      "is_duplicate, \"graduationCertificate\", chief_gak, \"bossFIO\", secretary) VALUES "
                      "(9710, 9805, 9771, 9761, '41', '7727', '0000041', '2027-03-25', 9733, 1, 'Диплом № 123, 2019 год', "
                      "'Орлов В.В.', 'Соколов И.П.', 'Лисина А.А.'), "
                      "(9711, 9806, 9771, 9761, '42', '7727', '0000042', '2027-03-25', 9736, 0, NULL, NULL, NULL, NULL)")),
                  QString());
    }
    // Runs after a failed test as well. The rows are deleted from the dependent ones to those they
    // refer to: documents, grades and sheets first, the preparation structure last. The base
    // TearDown comes at the end and closes the form.
    void TearDown() override
    {
        db().errorOf(QStringLiteral(
            "DELETE FROM docs_journal WHERE djid IN (9710, 9711); DELETE FROM term_grades WHERE jcid BETWEEN 9771 AND 9775; "
            "DELETE FROM journalcertification WHERE jcid BETWEEN 9771 AND 9775; DELETE FROM schedule_grades_values WHERE valid "
            "IN (9781, 9782); DELETE FROM q_demand_disciplines WHERE q_demand_id = 9734; DELETE FROM qualif_demands WHERE "
            "q_demand_id = 9734; DELETE FROM courses WHERE cid BETWEEN 9751 AND 9753; DELETE FROM meta_course WHERE id = 9757; "
            "DELETE FROM discipline_groups WHERE dis_group_id = 9739; DELETE FROM discipline_cycles WHERE dis_cycle_id = 9738; "
            "DELETE FROM discipline_blocks WHERE id = 9737; DELETE FROM groupuser_transfer WHERE xp_key BETWEEN 97901 AND "
            "97903; DELETE FROM people WHERE mid IN (9805, 9806); DELETE FROM groupname WHERE gid IN (9743, 9744); DELETE FROM "
            "militaryprofession WHERE mpid IN (9733, 9736); DELETE FROM edu_direction WHERE edu_direct_id IN (9732, 9735); "
            "DELETE FROM preparation_structure WHERE ps_id = 9731"));
        DocsJournal::TearDown();
    }
};

// Builds the holder table and the grade table of a retraining diploma from its key, then does the
// same for a document that has no such programme.
TEST_F(DocsRetraining, TheRetrainingTablesOfTheHoldersLatestGroup)
{
    TxpDocsJournalLookForm *f = list();
    // The group is 9743, where 9805 was moved, and its profession leads to programme 9732 with 520
    // hours. The group's dates appear twice in the result, in words and as plain dates, and the
    // duplicate flag becomes the word "Дубликат".
    f->BuildRetrainingTables(9710);
    EXPECT_EQ(xp::sqlText(QStringLiteral(
                  "SELECT string_agg(concat_ws('|', mid, gid, lastname, firstame_patronymic, \"graduationCertificate\", "
                  "begin_str, end_str, dpo_begin, dpo_end, program_name, hours_total, registr_nr, is_duplicate, date_issued, "
                  "chief_gak, \"bossFIO\", secretary), ';') FROM tmp_diplom")),
              QStringLiteral("9805|9743|Зайцев|Максим Олегович|Диплом № 123, 2019 год|5 сентября 2026|20 марта 2027|"
                             "2026-09-05|2027-03-20|Управление подразделениями связи|520|41|Дубликат|2027-03-25|Орлов В.В.|"
                             "Соколов И.П.|Лисина А.А."));
    // The institution's names are compared with the stored options themselves, so the test does
    // not depend on what they are set to.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT count(*) FROM tmp_diplom WHERE gou_name = options_get_string_value('GOU_Name') "
                                         "AND gou_name5 = options_get_string_value('GOU_Name5') AND residing_town = "
                                         "options_get_string_value('ResidingTown')")),
              QStringLiteral("1"));
    // By the normalised indexes (…2 before …10), then the name; the latest
    // retake he sat decides; a sheet not for the diploma gives no grade.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat_ws('|', rn, cid, course_name, hours, coalesce(grade, '-')), ';' "
                                         "ORDER BY rn) FROM tmp_diplom_grades")),
              QStringLiteral("1|9752|Общая тактика|80|хорошо;2|9753|Физподготовка|40|-;3|9751|Связь|120|отлично"));

    // A holder whose latest group learns no retraining programme: both empty.
    f->BuildRetrainingTables(9701);
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT (SELECT count(*) FROM tmp_diplom) + (SELECT count(*) FROM tmp_diplom_grades)")),
              QStringLiteral("0"));
}

// Prints two retraining diplomas that differ in programme type. Type 1 goes straight to the
// report; type 2 first asks which pages to print.
TEST_F(DocsRetraining, TheRetrainingDiplomaAsksForPagesUnlessAQualificationProgramme)
{
    ReportRuns runs;
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry, runs.recorder());
    TxpDocsJournalLookForm *f = list();

    // Programme type 1: the qualification page at once, no question.
    makeCurrent(f, QStringLiteral("9711"));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // No handler is prepared for a question, and none of the windows met may have anything to
        // say. 9711 reaches programme 9735 of type 1 through group 9744.
        f->PrintDocButton->click();
        EXPECT_TRUE(texts(driver).isEmpty());
    }
    ASSERT_EQ(runs.names(), QStringList{"Диплом о профессиональной переподготовке"});
    const QHash<QString, QString> once = runs.runs.first().second;
    // The kind of page is passed as the texts "TRUE" and "FALSE". The qualification page excludes
    // the three pages that the dialog would offer.
    EXPECT_EQ(once.value(QStringLiteral("Qualification")), QStringLiteral("TRUE"));
    for (const char *page : {"Diplom", "AddFace", "AddBack"})
        EXPECT_EQ(once.value(QString::fromLatin1(page)), QStringLiteral("FALSE")) << page;
    // Group 9744 has no training dates, so the beginning in words stays null and is shown as "-".
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat(lastname, '|', program_name, '|', coalesce(begin_str, '-')), "
                                         "';') FROM tmp_diplom")),
              QStringLiteral("Котов|Эксплуатация узлов связи|-"));

    // Programme type 2: the pages ticked; none ticked is refused and the
    // dialog stays; cancelling prints nothing. The dialog's refusals go to
    // the controls' message service.
    struct TScope
    {
        // Remembers the message service in force when the scope is made, so it has to be created
        // before the replacement below. The destructor puts it back even when an assertion ends
        // the test; otherwise the controls would keep a pointer to the fixture's dialogs after the
        // fixture is gone.
        TUserDialogs *before = xp::controlDialogs();
        ~TScope() { xp::setControlDialogs(before); }
    } scope;
    xp::setControlDialogs(&m_dialogs);
    makeCurrent(f, QStringLiteral("9710"));
    // The ticked labels and the page parameters expected from them. For the cancelled case the
    // three texts stay empty and are not compared.
    const struct
    {
        QStringList ticked;
        bool confirm;
        const char *diplom, *face, *back;
    } cases[] = {
        {{"Диплом", "Приложение, оборот"}, true, "TRUE", "FALSE", "TRUE"},
        {{"Приложение, лицо"}, true, "FALSE", "TRUE", "FALSE"},
        {{"Диплом"}, false, "", "", ""},
    };
    for (const auto &c : cases) {
        runs.runs.clear();
        QString caption;
        QStringList boxes;
        QStringList refusals;
        bool stayed = false;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // One visit to the dialog does two things: it presses print with nothing ticked, to see
        // the refusal, and then ticks the pages of the case and confirms or cancels. A "+" is
        // added to the label of a box that was ticked from the start; the expected labels have
        // none.
        driver.then([&](QWidget *w) {
            caption = w->windowTitle();
            for (QCheckBox *box : w->findChildren<QCheckBox *>())
                boxes << box->text() + (box->isChecked() ? QStringLiteral("+") : QString());
            // Only messages that come after this point belong to the refused press, since the
            // service's record goes on growing over the cases.
            const int before = m_dialogs.calls().size();
            xp::testing::clickButton(w, QStringLiteral("Печать"));
            for (int i = before; i < m_dialogs.calls().size(); ++i)
                refusals << m_dialogs.calls().at(i).texts.value(0);
            // Read right after the refused press: the dialog must still be open, as the boxes are
            // ticked and the button pressed once more in it.
            stayed = w->isVisible();
            for (QCheckBox *box : w->findChildren<QCheckBox *>())
                box->setChecked(c.ticked.contains(box->text()));
            xp::testing::clickButton(w, c.confirm ? QStringLiteral("Печать") : QStringLiteral("Отменить"));
        });
        f->PrintDocButton->click();
        EXPECT_EQ(caption, QStringLiteral("Выберите страницы для печати"));
        EXPECT_EQ(boxes, (QStringList{"Диплом", "Приложение, лицо", "Приложение, оборот"}));
        EXPECT_EQ(refusals, QStringList{"Выберите страницу для печати"});
        EXPECT_TRUE(stayed);
        // A cancelled dialog must leave no report behind, so there are no parameters to look at
        // and the loop goes on.
        if (!c.confirm) {
            EXPECT_TRUE(runs.runs.isEmpty());
            continue;
        }
        ASSERT_EQ(runs.names(), QStringList{"Диплом о профессиональной переподготовке"});
        // These parameters come from document 9710: it is a duplicate, so IsDuplicate is 1, and
        // the names are its bossFIO and secretary. Document_unit, which the ordinary diploma
        // passes, does not belong to this report.
        const QHash<QString, QString> p = runs.runs.first().second;
        EXPECT_EQ(p.value(QStringLiteral("Diplom")), QString::fromLatin1(c.diplom));
        EXPECT_EQ(p.value(QStringLiteral("AddFace")), QString::fromLatin1(c.face));
        EXPECT_EQ(p.value(QStringLiteral("AddBack")), QString::fromLatin1(c.back));
        EXPECT_EQ(p.value(QStringLiteral("Qualification")), QStringLiteral("FALSE"));
        EXPECT_EQ(p.value(QStringLiteral("IsDuplicate")), QStringLiteral("1"));
        EXPECT_EQ(p.value(QStringLiteral("Director_FamIO")), QStringLiteral("Соколов И.П."));
        EXPECT_EQ(p.value(QStringLiteral("Secretary")), QStringLiteral("Лисина А.А."));
        EXPECT_FALSE(p.contains(QStringLiteral("Document_unit")));
    }
}

// The academic certificate keeps the diploma's holder row and the hours of
// its graded lines; the certificate a shorter row and no hours.
TEST_F(DocsJournal, TheCertificatesPrintTheirGradedLines)
{
    // The lines of 9703 are chosen to be kept or dropped: the grades "-1" and "" count as no
    // grade, and the course work of type 3 does not belong in the list, while the practice of type
    // 21 does. 9707 gets a single graded line for the other certificate.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_name, discipline_grade_name, "
                  "discipline_quantity, discipline_credits, discipline_course, discipline_semestr) VALUES "
                  "(9703, 1, 21, 'Философия', '4', '72', '2', 2, 3), (9703, 1, 22, 'История', 'зач', '36', '1', 1, 1), "
                  "(9703, 3, 23, 'Курсовая работа', '5', '-1', '-1', 1, 2), (9703, 1, 24, 'Без оценки', '-1', '10', '1', 1, 1), "
                  "(9703, 21, 25, 'Учебная практика', '5', '108', '3', 1, 2), (9703, 1, 26, 'Пустая', '', '10', '1', 1, 1), "
                  "(9707, 1, 27, 'Правоведение', '5', '48', '1', 1, 1)")),
              QString());
    ReportRuns runs;
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry, runs.recorder());
    TxpDocsJournalLookForm *f = list();
    // Asks the catalogue for the columns of reporttable in their order, leaving out system and
    // dropped ones. The name is resolved when the query runs, so the same text describes whichever
    // form of the table was built last.
    const QString columns = QStringLiteral("SELECT string_agg(a.attname, ',' ORDER BY a.attnum) FROM pg_attribute a WHERE a.attrelid = "
                                           "'reporttable'::regclass AND a.attnum > 0 AND NOT a.attisdropped");

    makeCurrent(f, QStringLiteral("9703"));
    // No driver is prepared for this click, because the certificate prints without asking
    // anything.
    f->PrintDocButton->click();
    EXPECT_EQ(runs.names(), QStringList{"Академ. справка"});
    // value(0) gives an empty entry when nothing was recorded, so the checks fail in the normal
    // way and do not read past the end of the list.
    EXPECT_TRUE(runs.runs.value(0).second.contains(QStringLiteral("GOU_Name")));
    EXPECT_TRUE(runs.runs.value(0).second.contains(QStringLiteral("ResidingTown")));
    EXPECT_TRUE(xp::sqlText(columns).contains(QStringLiteral(",spec_rank,spec_type,spec_perfect,obuch_let,")));
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT concat(familia, '|', date_exit) FROM reporttable")),
              QStringLiteral("Гусев|10 декабря 2026"));
    // Three of the six lines remain. "История" of the first year comes before "Философия" of the
    // second, and the practice comes last although it too is of the first year. The last part
    // holds the credits as a bare number, without the unit that the diploma adds.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat_ws('|', mid, course, grade, hours, intens), ';') FROM "
                                         "reporttablediplom")),
              QStringLiteral("9803|История|зачтено|36|1;9803|Философия|хорошо|72|2;9803|Учебная практика|отлично|108|3"));

    // The first certificate's request is dropped, so the names compared below are those of the
    // second print alone.
    runs.runs.clear();
    makeCurrent(f, QStringLiteral("9707"));
    f->PrintDocButton->click();
    EXPECT_EQ(runs.names(), QStringList{"Свидетельство"});
    // The whole list of columns is compared here, not a part of it: the table is made anew in a
    // shorter form, and columns left from the academic certificate would show.
    EXPECT_EQ(xp::sqlText(columns), QStringLiteral("mid,owner,familia,imya,otchestvo,birthday,spec_code,spec_name,date_exit,"
                                                   "num_reg,trainingQualif,additionalInf"));
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT concat(familia, '|', date_exit, '|', num_reg) FROM reporttable")),
              QStringLiteral("Гусев|11 ноября 2026|23"));
    // The grade table changes its shape as well. The hours and credits of the print before are
    // gone as columns, not just emptied.
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(a.attname, ',' ORDER BY a.attnum) FROM pg_attribute a WHERE "
                                         "a.attrelid = 'reporttablediplom'::regclass AND a.attnum > 0 AND NOT a.attisdropped")),
              QStringLiteral("mid,course,grade"));
    EXPECT_EQ(xp::sqlText(QStringLiteral("SELECT string_agg(concat_ws('|', course, grade), ';') FROM reporttablediplom")),
              QStringLiteral("Правоведение|отлично"));
}

} // namespace

