// The dissertations list and record against the real data service and
// PostgreSQL: the list of a school year refreshed by its button, the record
// opened by the list, the checks in their order, the supervisor stored as a
// person or as text (in either spelling of its column), the hours and the
// specialties of a branch.
#include "ScienceFormFixture.h"

#include "LayoutCheck.h"
#include "PickerChoice.h"
#include "TypeText.h"
#include "QStringPrintTo.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpDissertaionsFormUnit.h"
#include "xpDissertationEditFormUnit.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace {

// Old rows are deleted first, so the script can run again over its own leftovers; the test on
// dis_id also catches records the tests saved themselves, as the sequence is moved to 24000. Year
// 23952 holds an outside author (mid 0 with a text) and a staff member (mid 23951, no text), year
// 23951 a single staff row. Only person 23951 has a degree.
const char *const kDissertationsSql = R"SQL(
DELETE FROM dissertations WHERE dis_id >= 23950 OR syid IN (23951, 23952);
DELETE FROM school_year WHERE xp_key IN (23951, 23952);
DELETE FROM people WHERE mid BETWEEN 23951 AND 23959;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23951 AND 23959;
DELETE FROM teachers WHERE mid BETWEEN 23951 AND 23959;
DELETE FROM science_specialization WHERE sid BETWEEN 23951 AND 23959;
DELETE FROM AcademicDegree WHERE agid = 23951;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (23951, '2025/2026', '2025-09-01', '2026-08-31'), (23952, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO AcademicDegree (agid, name, shortname) VALUES (23951, 'кандидат технических наук', 'к.т.н.');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (23951, 'Ростов', 'Пётр', 'Ильич', 'rostov'), (23952, 'Донская', 'Анна', 'Олеговна', 'donskaya');
INSERT INTO xp_personal_file (mid, workstatus, "AcademicDegree") VALUES (23951, 'Работает', 23951), (23952, 'Работает', NULL);
INSERT INTO teachers (mid) VALUES (23951), (23952);
INSERT INTO science_specialization (sid, code, name, branch) VALUES
  (23951, '9.1.1', 'Связь', ARRAY['технические науки']), (23952, '9.2.2', 'Педагогика', ARRAY['педагогические науки']);
INSERT INTO dissertations (dis_id, syid, mid, author, topic, type, begdate) VALUES
  (23961, 23952, 0, 'Внешний Автор', 'Тема внешнего автора', 'кандидатская', '2026-09-10'),
  (23962, 23952, 23951, NULL, 'Тема сотрудника', 'докторская', '2026-10-01'),
  (23963, 23951, 23952, NULL, 'Прошлогодняя тема', 'кандидатская', NULL);
SELECT setval(pg_get_serial_sequence('dissertations', 'dis_id'), 24000);
)SQL";

} // namespace

class Dissertations : public ScienceFormTest
{
protected:
    // Runs before each test, so the tests do not see one another's saved records.
    void SetUp() override { SetUpRows(kDissertationsSql); }
    TxpDissertationEditForm *open(qint32 Id, QObject *Owner = nullptr)
    {
        // Id 0 opens a new record. An Owner is given when the record should take values from the
        // list that opens it.
        return openForm<TxpDissertationEditForm>("dissertations", "dis_id", QString(), Id, Owner);
    }
    static QStringList rows(TxpDissertaionsForm &List)
    {
        // Reads the list's data in memory, in the query's order, not the painted cells.
        QStringList out;
        const xp::MemTable *t = List.DataSource()->MemTable();
        // The query's second column, "ФИО".
        const int name = 1;
        for (int i = 0; i < t->recordCount(); ++i)
            out << t->text(i, name);
        return out;
    }
    QString stored(qint32 Id, const char *Columns)
    {
        // concat_ws leaves out NULL values together with their separator, so a column that may be
        // NULL needs a coalesce in Columns to be noticed.
        return scalar(QStringLiteral("select concat_ws('|', %1) from dissertations where dis_id = %2").arg(QString::fromUtf8(Columns)).arg(Id));
    }
};

namespace {

// A person's box typed over as the user types: its text selected and
// replaced key by key.
void typeOver(TqdmButtonEdit *Box, const QString &Text)
{
    // Real mouse and key events are sent so that the box reacts as it does to a user; after Ctrl+A
    // the first key replaces the whole old text. The closing check shows that no key was lost or
    // altered.
    QLineEdit *e = Box->InnerEdit();
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    xp::testing::typeText(e, Text);
    EXPECT_EQ(Box->Text(), Text);
}

} // namespace

TEST_F(Dissertations, TheListShowsItsYearAndRefreshesByItsButton)
{
    // Made as the main window's command makes it.
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("CreateDissertationsForm"));
    ASSERT_TRUE(entry);
    xp::TFormRequest r;
    r.Name = QStringLiteral("CreateDissertationsForm");
    r.TableName = QStringLiteral("dissertations");
    r.KeyField = QStringLiteral("dis_id");
    r.AccessGroup = QStringLiteral("Справочники");
    r.AccessSection = QStringLiteral("Диссертационные работы");
    std::unique_ptr<TxpDissertaionsForm> list(qobject_cast<TxpDissertaionsForm *>(entry->Create(r)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Диссертационные работы"));
    EXPECT_EQ(list->GetAccessSection(), QStringLiteral("Диссертационные работы"));
    // The year is chosen before the first refresh, so the list loads 23952 with its two rows.
    ASSERT_TRUE(SelectComboByKey(list->SchoolYear, 23952));
    list->show();
    entry->Refresh(list.get());
    QStringList names = rows(*list);
    // Sorted because the test makes no demand on the query's order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Внешний Автор"), QStringLiteral("Ростов Пётр Ильич")}));
    // Another year is listed only after "Обновить".
    SelectComboByKey(list->SchoolYear, 23951);
    // Still the two rows of 23952: choosing 23951 alone loads nothing.
    EXPECT_EQ(rows(*list).size(), 2);
    list->RefreshButton->click();
    EXPECT_EQ(rows(*list), QStringList{QStringLiteral("Донская Анна Олеговна")});
    // The list opens the record itself and lists the saved change.
    list->DataSource()->LocateID(23963);
    // Record 23963 is the only one of year 23951; it must be current, as the edit button opens the
    // current row.
    ASSERT_EQ(list->DataSource()->CurrentID(), 23963);
    {
        // The steps are queued before the click, since the click does not return until the modal
        // record closes; the queued step runs inside that loop.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *record = qobject_cast<TxpDissertationEditForm *>(w);
            ASSERT_TRUE(record);
            EXPECT_EQ(xp::varToInt64(record->ID), 23963);
            // Typed over: a free author.
            typeOver(record->PeopleEdit, QStringLiteral("Донская А. О. (соискатель)"));
            // Typing breaks the link to person 23952: the key falls to 0 and the text stands for
            // the author.
            EXPECT_EQ(record->PeopleEdit->KeyValue(), 0);
            QTest::mouseClick(record->SaveButton, Qt::LeftButton);
        });
        QTest::mouseClick(list->EditButton, Qt::LeftButton);
        // Nothing left in the queue proves that the record did open and the step ran.
        EXPECT_EQ(d.pending(), 0);
    }
    // The list was reloaded after the save without a press of its refresh button.
    EXPECT_EQ(rows(*list), QStringList{QStringLiteral("Донская А. О. (соискатель)")});
    // A new record from the list takes its year.
    TxpDissertationEditForm *f = open(0, list.get());
    // Owned by the list, the new record takes 23951, the year now chosen there; its kind of
    // dissertation starts with a default value.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("syid"))->AsInteger(), 23951);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("type"))->AsString(), QStringLiteral("кандидатская"));
}

TEST_F(Dissertations, TheChecksRunInTheirOrder)
{
    TxpDissertationEditForm *f = open(0);
    ASSERT_TRUE(f);
    auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };
    // A new record comes with a default kind, so it is cleared to leave both topic and kind empty.
    // The first save then names only the topic, which shows that it is checked first.
    setField(f, "type", QVariant());
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Тема\".")});
    setField(f, "topic", QStringLiteral("Новая тема"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните поле \"Вид диссертации\".")});
    setField(f, "type", QStringLiteral("докторская"));
    struct Case
    {
        QVariant Begin, End, Defence;
        const char *Message;
    };
    // Each case passes the checks before its own: no start with a defence date; an end of
    // 01.12.2026 before the start of 01.01.2027; then a valid period whose defence of 01.06.2026
    // comes before its start.
    const Case cases[] = {
        {QVariant(), QVariant(), QDate(2027, 6, 1), "Укажите начало периода."},
        {QDate(2027, 1, 1), QDate(2026, 12, 1), QVariant(), "Начальная дата не может быть больше конечной."},
        {QDate(2027, 1, 1), QDate(2027, 12, 1), QDate(2026, 6, 1), "Планируемая дата защиты не должна быть меньше даты начала."},
    };
    for (const Case &c : cases) {
        // All three dates are written each time, empty ones too, so nothing remains from the case
        // before.
        setField(f, "begdate", c.Begin);
        setField(f, "enddate", c.End);
        setField(f, "plandefensedate", c.Defence);
        EXPECT_EQ(save(f, ok), QStringList{QString::fromUtf8(c.Message)}) << c.Message;
    }
    // The end date is still 01.12.2027 from the last case, which is after this start, so the
    // period is valid.
    setField(f, "begdate", QDate(2026, 9, 1));
    setField(f, "plandefensedate", QVariant());
    typeOver(f->PeopleEdit, QStringLiteral("Приглашённый Автор"));
    // No answers are queued, and the empty list means that the save showed no message.
    EXPECT_EQ(save(f), QStringList());
    // Found by topic, since the new key is not known here; the typed author is stored with mid 0.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, author, type) from dissertations where topic = 'Новая тема'")),
              QStringLiteral("0|Приглашённый Автор|докторская"));
}

TEST_F(Dissertations, TheSupervisorIsAPersonOrATextInEitherSpellingOfItsColumn)
{
    // The two column names look alike, but the second begins with a Cyrillic letter. The second
    // pass starts from the row the first one left, chief 0 with a text, so there choosing a person
    // must also clear that text.
    for (bool cyrillic : {false, true}) {
        if (cyrillic)
            ASSERT_EQ(db().errorOf(QStringLiteral("ALTER TABLE dissertations RENAME COLUMN chief_text TO \"сhief_text\"")), QString());
        // Opened after the rename, so the form has to find the column under its present name.
        TxpDissertationEditForm *f = open(23962);
        ASSERT_TRUE(f);
        // The SQL here uses the quoted name, while ChiefTextColumn holds it without quotes.
        const QString column = cyrillic ? QStringLiteral("\"сhief_text\"") : QStringLiteral("chief_text");
        EXPECT_EQ(f->ChiefTextColumn, cyrillic ? QStringLiteral("сhief_text") : QStringLiteral("chief_text"));
        // Chosen from the staff: the id, no text.
        {
            xp::testing::ModalDriver d;
            d.passBusyWindows();
            d.then([](QWidget *w) {
                auto *picker = qobject_cast<TxpLookupForm *>(w);
                ASSERT_TRUE(picker);
                ASSERT_GE(keysOf(picker).indexOf(QStringLiteral("23952")), 0);
                xp::testing::chooseInPicker(picker, QStringLiteral("Донская Анна Олеговна"));
            });
            QTest::mouseClick(f->edtChief->Button(), Qt::LeftButton);
            EXPECT_EQ(d.pending(), 0);
        }
        EXPECT_EQ(f->edtChief->Text(), QStringLiteral("Донская Анна Олеговна"));
        EXPECT_EQ(save(f), QStringList());
        // The '~' stands for NULL; without it a NULL text would vanish from the result, and an
        // empty string would read differently again.
        EXPECT_EQ(stored(23962, ("chief, coalesce(" + column.toStdString() + ", '~')").c_str()), QStringLiteral("23952|~"));
        // Closed and opened again, so the next check reads the supervisor as loaded from the
        // table, not as left in the box.
        closeAll();
        // The chosen name edited by hand: chief 0 and the text.
        TxpDissertationEditForm *g = open(23962);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->edtChief->Text(), QStringLiteral("Донская Анна Олеговна"));
        typeOver(g->edtChief, QStringLiteral("проф. Донская А. О. (МГУ)"));
        EXPECT_EQ(save(g), QStringList());
        // A name typed by hand drops the person's id to 0, even though it began as a staff choice.
        EXPECT_EQ(stored(23962, ("chief, " + column.toStdString()).c_str()), QStringLiteral("0|проф. Донская А. О. (МГУ)"));
        closeAll();
        TxpDissertationEditForm *h = open(23962);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->edtChief->Text(), QStringLiteral("проф. Донская А. О. (МГУ)"));
        closeAll();
    }
    // Gives the column back the name that the first pass relies on.
    ASSERT_EQ(db().errorOf(QStringLiteral("ALTER TABLE dissertations RENAME COLUMN \"сhief_text\" TO chief_text")), QString());
}

TEST_F(Dissertations, TheDissertantHoursAndSpecialties)
{
    TxpDissertationEditForm *f = open(23962);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PeopleEdit->Text(), QStringLiteral("Ростов Пётр Ильич"));
    EXPECT_EQ(f->ScnDegreeEdit->text(), QStringLiteral("кандидат технических наук"));
    // Typed over and left: a free author, degree and title cleared.
    f->PeopleEdit->InnerEdit()->setFocus();
    // Moves to the end without selecting, so the "x" is added to the name; a single changed
    // character is enough to unlink the person.
    f->PeopleEdit->InnerEdit()->end(false);
    QTest::keyClicks(f->PeopleEdit->InnerEdit(), QStringLiteral("x"));
    EXPECT_EQ(f->PeopleEdit->KeyValue(), 0);
    // The exit handler is called directly, and it is this step that empties the degree.
    f->PeopleEditExit();
    EXPECT_TRUE(f->ScnDegreeEdit->text().isEmpty());
    // Hours: digits only, 30000 becomes 25000.
    f->edtLaborCosts->setFocus();
    f->edtLaborCosts->clear();
    // The letter is dropped, so the digits make 30000, which is cut to 25000 in both the box and
    // the field.
    QTest::keyClicks(f->edtLaborCosts, QStringLiteral("3a0000"));
    EXPECT_EQ(f->edtLaborCosts->text(), QStringLiteral("25000"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("labor_costs"))->AsInteger(), 25000);
    // The specialties of the chosen branch.
    auto specialties = [f] {
        QStringList names;
        // Walks the form's own query and skips specialties below 23951, which do not come from
        // this test's rows.
        TqdmQuery *q = f->SpecialtyQuery();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("sid"))->AsInteger() >= 23951)
                names << q->FieldByName(QStringLiteral("name"))->AsString().trimmed();
        return names;
    };
    // Record 23962 has no branch yet, so both specialties are offered; choosing a branch leaves
    // the one whose array holds it.
    EXPECT_EQ(specialties().size(), 2);
    f->ScienceBranchEdit->setCurrentText(QStringLiteral("педагогические науки"));
    EXPECT_EQ(specialties(), QStringList{QStringLiteral("9.2.2 Педагогика")});
    EXPECT_EQ(save(f), QStringList());
    // The author is the old name with the added "x", stored as text beside mid 0.
    EXPECT_EQ(stored(23962, "mid, author, labor_costs, sciencebranch"), QStringLiteral("0|Ростов Пётр Ильичx|25000|педагогические науки"));
}

TEST_F(Dissertations, TheRecordFitsTheScreenWithItsCaptionsWhole)
{
    TxpDissertationEditForm *f = open(23962);
    ASSERT_TRUE(f);
    // Pending layout and paint events are handled first, so that the sizes measured are the final
    // ones.
    QCoreApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}
