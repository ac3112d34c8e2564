// The register's prints through the real report bridge and the stored
// templates on the demo database: each document and the register book open
// a preview with the holder's data and the lines of its tables, and the
// retraining diploma shows only the pages chosen.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestModuleShell.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "DMReportUnit.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportBridge.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDocsJournalLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <functional>

namespace {

// A retraining group of its own beside the demo: a programme of type 2 with
// two disciplines and a graded sheet, one of type 1; a diploma for each of
// its two listeners, and a certificate of a demo graduate.
const char *const kRetrainingRows = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (9731, 3, 'Профессиональная переподготовка');
INSERT INTO edu_direction (edu_direct_id, program_level, program_type, program_name, hours_total) VALUES
  (9732, 9731, 2, 'Управление подразделениями связи', 520), (9735, 9731, 1, 'Эксплуатация узлов связи', 72);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (9733, 'Связь', 9732), (9736, 'Узлы связи', 9735);
INSERT INTO groupname (gid, name, ideducationlevel, f_militaryprofession, dpo_begin, dpo_end) VALUES
  (9743, 'ПП-1', (SELECT min(ideducationlevel) FROM education_levels), 9733, '2024-09-05', '2025-03-20'),
  (9744, 'ПК-1', (SELECT min(ideducationlevel) FROM education_levels), 9736, '2025-02-03', '2025-02-14');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9805, 'Зайцев', 'Максим', 'Олегович'),
  (9806, 'Котов', 'Илья', 'Денисович');
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES
  (9805, -1, 7, '2024-09-05', 0, 9743), (9806, -1, 7, '2025-02-03', 0, 9744);
INSERT INTO courses (cid, title, course_index) VALUES (9751, 'Радиосвязь в тактическом звене', 'Б1.2'),
  (9752, 'Основы управления', 'Б1.1');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9734, 9733, 'Требования программы');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours) VALUES (9734, 9751, 120), (9734, 9752, 80);
INSERT INTO journalcertification (jcid, gid, cid, to_diplom, certdate) VALUES (9771, 9743, 9751, 1, '2025-03-10');
INSERT INTO term_grades (jcid, mid, grade) VALUES (9771, 9805, 'отлично');
INSERT INTO docs_kinds (did, docname) VALUES (9763, 'Свидетельство о повышении квалификации');
INSERT INTO docs_journal (djid, owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, mpid, chief_gak, "bossFIO",
                          secretary, "trainingQualif") VALUES
  (9710, 9805, 1, (SELECT did FROM docs_kinds WHERE docname = 'Диплом специалиста'), 'ПП-041', '7727', '0000041',
   '2025-03-25', 9733, 'Орлов В.В.', 'Соколов И.П.', 'Ершова Т.Н.', NULL),
  (9711, 9806, 1, (SELECT did FROM docs_kinds WHERE docname = 'Диплом специалиста'), 'ПК-042', '7727', '0000042',
   '2025-02-20', 9736, NULL, 'Соколов И.П.', 'Ершова Т.Н.', NULL),
  (9712, (SELECT mid FROM people WHERE login = 'tarasov'), 1, 9763, 'С-043', '', '000043', '2025-04-01', NULL, NULL, NULL,
   NULL, 'оператор связи');
INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_name, discipline_grade_name) VALUES
  (9712, 1, 9751, 'Радиосвязь в тактическом звене', '5');
UPDATE docs_journal SET depart_series = 'ВД', depart_number = '0017' WHERE djid = 9710;
INSERT INTO groupname (gid, name, ideducationlevel) VALUES (9745, 'С-31', 2);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9807, 'Лаптев', 'Семён', 'Андреевич');
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) VALUES
  (9807, -1, 7, '2022-09-01', 0, 9745);
INSERT INTO docs_journal (djid, owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, "trainingQualif",
                          need_diplom_grades, "bossFIO") VALUES
  (9713, 9807, 1, (SELECT did FROM docs_kinds WHERE docname = 'Диплом о среднем профессиональном образовании'), 'С-044',
   '117724', '0000044', '2025-06-30', 'техник', 1, 'Соколов И.П.');
INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_name, discipline_grade_name, discipline_quantity)
  VALUES (9713, 1, 9752, 'Основы управления', '4', '96');
)SQL";

// A test builds the register form, makes one document current, presses a print button and reads
// the text of the preview that opens. The form, the shell and the report data module meet through
// program-wide state: the access service, the report sleeper, the institution's name and the data
// module's Preview pointer. SetUp installs the first three and TearDown takes them back, so the
// order of calls in a test is list(), then makeCurrent() or a choice in the form, then printed().
class DocsPrints : public xp::testing::ModuleTest
{
protected:
    // Report requests made by the form go to ShowReportRequest, which is what makes these tests
    // run the real bridge. As a member it is in place before SetUp begins.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};

    // This hides the base class's static function of the same name, so the base one has to be
    // called by hand, and first, as the scripts below need its database.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QDir demo(QStringLiteral(QOVA_DEMO_SQL_DIR));
        // The scripts run in the order of their names, so a script may rely on rows of those
        // sorted before it. The first error stops the loading and names the script.
        for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(demo.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString error = db().errorOf(QString::fromUtf8(file.readAll()));
            ASSERT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        }
        // These rows come after the demo because they look up its rows by subquery: the holder
        // with the login 'tarasov', the diploma kinds and the lowest education level.
        const QString error = db().errorOf(QString::fromUtf8(kRetrainingRows));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        // Pauses asked for by the report code run the event loop once instead of waiting, so the
        // windows keep working and the tests lose no time.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        m_gou = xpApp().GOUName;
        // The diploma's face is expected to carry this name, so it is fixed here and the former
        // one is kept for TearDown.
        xpApp().GOUName = QStringLiteral("Военный институт связи");
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the sleeper are still installed.
        // Deleting null is harmless when a test never called list().
        delete m_list.data();
        // topLevelWidgets returns a list of its own, so closing windows does not disturb the loop.
        // One test may leave several previews open, as it prints several times.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // The data module outlives a single test, so its prepared pages are emptied here and do
        // not pass to the next one.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        xpApp().GOUName = m_gou;
        setReportSleeper(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    // Builds the form afresh and returns a pointer that the fixture still owns. A second call
    // deletes the earlier form, so a pointer from the first call must not be used after it.
    TxpDocsJournalLookForm *list()
    {
        delete m_list.data();
        m_list = CreateDocsJournalLookForm(QStringLiteral("docs_journal"), QStringLiteral("djid"), nullptr);
        m_list->AccessGroup = QStringLiteral("Режимы");
        m_list->AccessObject = QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании");
        m_list->DataSource()->ShowIndicator = false;
        m_list->show();
        QApplication::processEvents();
        // The upper date is moved far ahead so that the period leaves out no document of the data,
        // such as the one the book prints with 26.06.2026. The book's heading shows the same date
        // as "по 1.01.2100". Refresh then reads the list again for the new period.
        m_list->edtDateTo->setDate(QDate(2100, 1, 1));
        m_list->Refresh();
        return m_list.data();
    }
    // Takes a query that yields one key, or a plain "SELECT 9713" where the key is known. It needs
    // list() to have been called. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    void makeCurrent(const QString &Sql)
    {
        const QString key = scalar(Sql);
        ASSERT_FALSE(key.isEmpty()) << Sql.toStdString();
        m_list->DataSource()->LocateID(key.toInt());
        // The current row is read back, so a document the list does not show fails here and not
        // later as a print of some other document.
        ASSERT_EQ(m_list->DataSource()->CurrentID(), key.toInt()) << "not listed";
    }

    // Runs the command answering its dialog, then reads the preview it
    // opened: one text per page, blanks flattened.
    QStringList printed(const QString &Report, const std::function<void()> &Command,
                        const std::function<void(QWidget *)> &Answer = {})
    {
        // Without this reset the pointer from an earlier print in the same test would pass for a
        // new preview even if the command opened none.
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
        {
            // The answer has to be queued before the command runs, because a modal dialog holds
            // the command until it is closed. The block ends the driver before the preview is
            // read.
            xp::testing::ModalDriver boxes;
            if (Answer)
                boxes.then(Answer);
            Command();
            // An answer still pending means that the dialog it was meant for never came up. With
            // no Answer given nothing is queued and the count is zero.
            EXPECT_EQ(boxes.pending(), 0) << "the dialog was not shown";
        }
        // Asked for again, since the data module may have been created only by this first print.
        TDMReport *dm = DMReportIfExists();
        if (!dm || !dm->Preview) {
            // A function that returns a value cannot use ASSERT, so the failure is recorded and an
            // empty list goes back. Callers check the size before they take a page by index.
            ADD_FAILURE() << "no preview opened for " << Report.toStdString();
            return {};
        }
        EXPECT_TRUE(dm->Preview->windowTitle().contains(Report)) << dm->Preview->windowTitle().toStdString();
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QStringList pages;
        // Each object's text is followed by a space in the order the page holds them, so the cells
        // of a table row read as one line: "Основы управления", "96 час." and "хорошо" can be
        // sought as "Основы управления 96 час. хорошо". Line breaks inside a cell become single
        // spaces too.
        for (int i = 0; i < dm->Preview->pages().pageCount(); ++i) {
            QString text;
            for (const auto &o : dm->Preview->pages().page(i).objects)
                text += o.text + u' ';
            pages << text.replace(blanks, QStringLiteral(" "));
        }
        return pages;
    }
    // The diploma's or supplement's dialog with only that box ticked.
    static std::function<void(QWidget *)> tick(const QStringList &Boxes)
    {
        // The captions are captured by value because the answer runs later, inside the dialog,
        // when the list passed to tick() may be gone.
        return [Boxes](QWidget *w) {
            // Every box is set one way or the other, so neither the dialog's defaults nor an
            // earlier print's choice can add a page. The captions must match exactly.
            for (QCheckBox *box : w->findChildren<QCheckBox *>())
                box->setChecked(Boxes.contains(box->text()));
            xp::testing::clickButton(w, QStringLiteral("Печать"));
        };
    }
    // The pages are joined first, so a text may stand on any of them and the order of the texts is
    // not checked. To tie a text to a page, pass that page alone, as the retraining test does.
    static void expectTexts(const QStringList &Pages, const QStringList &Texts)
    {
        const QString all = Pages.join(u' ');
        for (const QString &t : Texts)
            EXPECT_TRUE(all.contains(t)) << "not printed: " << t.toStdString() << "\nin: " << all.toStdString();
    }

    // The access service is registered by address, so it has to live as long as the registration,
    // which TearDown ends.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // A QPointer turns null when the form is destroyed elsewhere, so the deletes in list() and
    // TearDown cannot hit it twice.
    QPointer<TxpDocsJournalLookForm> m_list;
    QString m_gou;
};

TEST_F(DocsPrints, TheDiplomaAndItsSupplement)
{
    TxpDocsJournalLookForm *f = list();
    makeCurrent(QStringLiteral("SELECT d.djid FROM docs_journal d JOIN people p ON p.mid = d.owner WHERE p.login = 'tarasov' "
                               "AND d.registr_nr = '0001'"));
    // The button prints whichever document is current at the moment of the click, so one lambda
    // serves all the rows this test selects.
    const auto print = [f] { f->PrintDocButton->click(); };
    // The demo graduates' group is of higher education.
    const QStringList face = printed(QStringLiteral("Диплом. Часть 1"), print, tick({QStringLiteral("Диплом")}));
    // This has to stop the test: first() on an empty list is not allowed.
    ASSERT_EQ(face.size(), 1);
    // Its speciality is the one of his last group.
    const QString speciality = scalar(QStringLiteral(
        "SELECT td.training_direct FROM docs_journal d JOIN militaryprofession mp ON mp.mpid = d.mpid JOIN edu_direction ed ON "
        "ed.edu_direct_id = mp.edu_direct_id JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
        "WHERE d.registr_nr = '0001'"));
    // An empty string is contained in any text, so without this check the speciality would count
    // as printed whatever the page held.
    ASSERT_FALSE(speciality.isEmpty());
    EXPECT_FALSE(face.first().contains(QStringLiteral("н/д")));
    expectTexts(face, {QStringLiteral("Военный институт связи"), QStringLiteral("ДИПЛОМ с отличием"), speciality,
                       QStringLiteral("Тарасов"), QStringLiteral("офицер с высшим образованием"), QStringLiteral("Морозов В.А."),
                       QStringLiteral("Соколов И.П."), QStringLiteral("Регистрационный номер 0001")});
    // The counterpart of the last check of this test: the mark must be absent from an original, or
    // finding it on the duplicate would prove nothing.
    EXPECT_FALSE(face.first().contains(QStringLiteral("ДУБЛИКАТ")));

    const QStringList supplement = printed(QStringLiteral("Диплом. Часть 2"), print, tick({QStringLiteral("Приложение")}));
    // The lines of the disciplines are sought whole, name, hours and grade together, so a grade
    // printed beside the wrong discipline would fail.
    expectTexts(supplement, {QStringLiteral("ПРИЛОЖЕНИЕ К ДИПЛОМУ"), QStringLiteral("Тарасов"), QStringLiteral("Объём, з.е."),
                             QStringLiteral("Общая тактика 288 час. отлично"), QStringLiteral("История России 108 час. хорошо"),
                             QStringLiteral("Курсовая работа по общей тактике отлично"),
                             QStringLiteral("Лицензия на осуществление образовательной деятельности № 2417 от 1 ноября 2016")});

    // The duplicate says so.
    makeCurrent(QStringLiteral("SELECT d.djid FROM docs_journal d WHERE d.registr_nr = '0002'"));
    expectTexts(printed(QStringLiteral("Диплом. Часть 1"), print, tick({QStringLiteral("Диплом")})), {QStringLiteral("ДУБЛИКАТ")});
}

// A holder of a vocational group: the vocational pages, counted in hours.
TEST_F(DocsPrints, TheVocationalDiplomaAndItsSupplement)
{
    TxpDocsJournalLookForm *f = list();
    const auto print = [f] { f->PrintDocButton->click(); };
    // The holder of 9713 is in a group of education level 2, unlike the demo graduates, and the
    // same button is expected to open another report for him.
    makeCurrent(QStringLiteral("SELECT 9713"));
    expectTexts(printed(QStringLiteral("Диплом СПО. Часть 1."), print, tick({QStringLiteral("Диплом")})),
                {QStringLiteral("ДИПЛОМ О СРЕДНЕМ ПРОФЕССИОНАЛЬНОМ ОБРАЗОВАНИИ"), QStringLiteral("Лаптев Семён Андреевич"),
                 QStringLiteral("техник"), QStringLiteral("Регистрационный номер С-044")});
    // The stored line has quantity '96' and grade '4'; the print adds the unit and puts the grade
    // in words, hence "96 час. хорошо".
    expectTexts(printed(QStringLiteral("Диплом СПО. Часть 2."), print, tick({QStringLiteral("Приложение")})),
                {QStringLiteral("ПРИЛОЖЕНИЕ К ДИПЛОМУ О СРЕДНЕМ ПРОФЕССИОНАЛЬНОМ ОБРАЗОВАНИИ"), QStringLiteral("Объём, час."),
                 QStringLiteral("Основы управления 96 час. хорошо")});
}

TEST_F(DocsPrints, TheAcademicCertificateAndTheCertificate)
{
    TxpDocsJournalLookForm *f = list();
    const auto print = [f] { f->PrintDocButton->click(); };
    makeCurrent(QStringLiteral("SELECT d.djid FROM docs_journal d WHERE d.registr_nr = '0003'"));
    // No answer is passed: this document and the next are printed without a choice of pages.
    expectTexts(printed(QStringLiteral("Академ. справка"), print),
                {QStringLiteral("СПРАВКА ОБ ОБУЧЕНИИ"), QStringLiteral("Кравцов"), QStringLiteral("Регистрационный номер 0003")});
    makeCurrent(QStringLiteral("SELECT 9712"));
    // The stored grade is '5' and the print says "отлично". The qualification comes from the
    // document's own "trainingQualif" field.
    expectTexts(printed(QStringLiteral("Свидетельство"), print),
                {QStringLiteral("СВИДЕТЕЛЬСТВО"), QStringLiteral("Тарасов"), QStringLiteral("оператор связи"),
                 QStringLiteral("Радиосвязь в тактическом звене отлично")});
}

TEST_F(DocsPrints, TheRetrainingDiplomaShowsTheChosenPages)
{
    TxpDocsJournalLookForm *f = list();
    const auto print = [f] { f->PrintDocButton->click(); };
    makeCurrent(QStringLiteral("SELECT 9710"));
    const QString report = QStringLiteral("Диплом о профессиональной переподготовке");
    // Two boxes ticked must give exactly two pages, the diploma first. The captions of the boxes
    // differ from those of the pages, so the pages are told apart by their headings below.
    const QStringList two = printed(report, print, tick({QStringLiteral("Диплом"), QStringLiteral("Приложение, оборот")}));
    ASSERT_EQ(two.size(), 2);
    // The period comes from the group's dates, 2024-09-05 and 2025-03-20, and the 520 hours from
    // programme 9732. On the second page the hours are those of the programme's demands, 80 and
    // 120. Only discipline 9751 has a graded sheet, so the line of the other ends with its hours.
    expectTexts({two[0]}, {QStringLiteral("ДИПЛОМ О ПРОФЕССИОНАЛЬНОЙ ПЕРЕПОДГОТОВКЕ"), QStringLiteral("Зайцев Максим Олегович"),
                           QStringLiteral("с 5 сентября 2024 г. по 20 марта 2025 г."),
                           QStringLiteral("«Управление подразделениями связи» в объёме 520 часов"), QStringLiteral("ПП-041")});
    // By index: Б1.1 before Б1.2.
    expectTexts({two[1]}, {QStringLiteral("1 Основы управления 80"), QStringLiteral("2 Радиосвязь в тактическом звене 120 отлично")});
    // Neither the supplement's face, which was not ticked, nor the page of a qualification
    // programme may slip in among the two.
    for (const QString &p : two)
        EXPECT_FALSE(p.contains(QStringLiteral("ПРИЛОЖЕНИЕ К ДИПЛОМУ")) || p.contains(QStringLiteral("УДОСТОВЕРЕНИЕ")));

    const QStringList face = printed(report, print, tick({QStringLiteral("Приложение, лицо")}));
    ASSERT_EQ(face.size(), 1);
    expectTexts(face, {QStringLiteral("ПРИЛОЖЕНИЕ К ДИПЛОМУ О ПРОФЕССИОНАЛЬНОЙ ПЕРЕПОДГОТОВКЕ"), QStringLiteral("Зайцев")});

    // A qualification programme: its page only, without a question.
    makeCurrent(QStringLiteral("SELECT 9711"));
    // Document 9711 leads through profession 9736 to programme 9735, which is of type 1 with 72
    // hours. The other diploma's programme is of type 2, and that difference decides both the page
    // and whether the dialog is asked.
    const QStringList qualification = printed(report, print);
    ASSERT_EQ(qualification.size(), 1);
    expectTexts(qualification, {QStringLiteral("УДОСТОВЕРЕНИЕ О ПОВЫШЕНИИ КВАЛИФИКАЦИИ"), QStringLiteral("Котов Илья Денисович"),
                                QStringLiteral("в объёме 72 часов")});
}

TEST_F(DocsPrints, TheRegisterBook)
{
    TxpDocsJournalLookForm *f = list();
    // The book is printed for a diploma kind.
    ASSERT_TRUE(SelectComboByKey(f->cbxDocKind, scalar(QStringLiteral("SELECT did FROM docs_kinds WHERE docname = 'Диплом специалиста'")).toInt()));
    // click() on a disabled button does nothing, so this check tells a button left disabled from a
    // print that failed.
    ASSERT_TRUE(f->PrintButton->isEnabled());
    // The dialog is accepted with its options as they stand, which gives the main register to
    // compare the next two prints with.
    const QStringList book = printed(QStringLiteral("Книга выдачи дипломов"), [f] { f->PrintButton->click(); },
                                     [](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Печать")); });
    ASSERT_GE(book.size(), 1);
    // The main register without duplicates: Тарасов's diploma, not Лебедева's duplicate.
    expectTexts(book, {QStringLiteral("КНИГА РЕГИСТРАЦИИ ВЫДАННЫХ ДОКУМЕНТОВ ОБ ОБРАЗОВАНИИ"), QStringLiteral("за период с 1.01.1900 по 1.01.2100"),
                       QStringLiteral("Тарасов"), QStringLiteral("107724 5123456")});
    // The two numbers differ only in the last digit, 5123456 against 5123457, so the whole number
    // is sought, and over all the pages.
    EXPECT_FALSE(book.join(u' ').contains(QStringLiteral("5123457")));
    EXPECT_FALSE(book.join(u' ').contains(QStringLiteral("Ведомственный диплом")));

    // With the departmental diplomas shown: their own column.
    const QStringList shown = printed(QStringLiteral("Книга выдачи дипломов"), [f] { f->PrintButton->click(); }, [](QWidget *w) {
        // The box is found by its object name and not by its caption. The name has to match the
        // dialog's, since findChild returns null otherwise.
        w->findChild<QCheckBox *>(QStringLiteral("cxBasicDepart"))->setChecked(true);
        xp::testing::clickButton(w, QStringLiteral("Печать"));
    });
    // The first row is document 9710 read across its cells: kind, series 7727, number 0000041, the
    // date 2025-03-25 as 25.03.2025, then the departmental series and number that the UPDATE in
    // the added rows gave it.
    expectTexts(shown, {QStringLiteral("Ведомственный диплом"), QStringLiteral("Зайцев Максим Олегович Диплом специалиста 7727 0000041 25.03.2025 ВД 0017"),
                        QStringLiteral("107724 5123456 26.06.2026 № 1 01.07.2026")});
    // The departmental register: only those, their series and number in the
    // document's column.
    const QStringList depart = printed(QStringLiteral("Книга выдачи дипломов"), [f] { f->PrintButton->click(); }, [](QWidget *w) {
        // Setting this radio button chooses the other register. The column checkbox is left alone,
        // as the departmental series and number move into the main column here.
        w->findChild<QRadioButton *>(QStringLiteral("cxDepartJournal"))->setChecked(true);
        xp::testing::clickButton(w, QStringLiteral("Печать"));
    });
    expectTexts(depart, {QStringLiteral("Журнал ведомственных дипломов за период"), QStringLiteral("Зайцев"), QStringLiteral("ВД 0017")});
    EXPECT_FALSE(depart.join(u' ').contains(QStringLiteral("Тарасов")));
    // The document's ordinary series and number must give way to "ВД 0017" and not stand beside
    // it. The separate departmental column is not expected either, as it would repeat the same
    // values.
    EXPECT_FALSE(depart.join(u' ').contains(QStringLiteral("7727 0000041")));
    EXPECT_FALSE(depart.join(u' ').contains(QStringLiteral("Ведомственный диплом")));
}

} // namespace
