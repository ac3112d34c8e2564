// The four requirement-row forms over the working copies, against the real
// data service.
#include "QStringPrintTo.h"
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "Field.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDirectDemand2EditFormUnit.h"
#include "xpDirectDemand3EditFormUnit.h"
#include "xpDirectDemand3aEditFormUnit.h"
#include "xpDirectDemand3bEditFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>

#include <ostream>

// Drives four requirement-row edit forms through their widgets and checks what lands in temporary
// tables that stand in for the rows of an education standard. The fixture seeds the reference data
// once, rebuilds the empty tmp_dd2, tmp_dd3, tmp_dd3a and tmp_dd3b tables before each test, and
// opens forms through the form registry, which the function declared here fills. A typical test
// opens a form, sets its editors, clicks Save while the expected message boxes are confirmed, then
// reads the table back with SQL. Forms and tables share the data module's connection, and the
// fixture must free the forms before it withdraws the access service and the registry.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// The rows are built to tell near misses apart. Group 14523 is hidden, 14525 has a null part, and
// 14524 belongs to block 14502 through its cycle. Code 14544 is tied to course 14531 but linked to
// standard 14551, so a row of standard 14550 with that course must get 14541 alone. Code 14543 has
// codetype 0 and no linked standard. Changing a row here shifts the expected strings of several
// tests.
const char *const kRowsSql = R"SQL(
INSERT INTO discipline_blocks (id, index, name, sorting) VALUES
  (14501, 'Б1', 'Дисциплины (модули)', 1), (14502, 'Б2', 'Практика', 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (14511, 'Б1.О', 'Обязательная часть', 1, 14501), (14512, 'Б2.О', 'Практики', 2, 14502);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, part, hide, sorting) VALUES
  (14521, 'Б1.О.Г', 'Гуманитарные дисциплины', 14511, 0, false, 1),
  (14522, 'Б1.В.С', 'Специальные дисциплины', 14511, 1, false, 2),
  (14523, 'Б1.О.У', 'Упразднённая группа', 14511, 0, true, 3),
  (14524, 'Б2.О.П', 'Учебная практика', 14512, 0, false, 4),
  (14525, 'Б1.О.Е', 'Естественнонаучные дисциплины', 14511, NULL, false, 5);
INSERT INTO courses (cid, title, course_index, dis_group_ids) VALUES
  (14531, 'Радиолокационные системы', 'Б1.О.10', '{14521}'), (14532, 'История России', 'Б1.О.01', '{14521}'),
  (14533, 'Тактика', '', '{14522}');
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, link_fgos) VALUES
  (14541, 'ОПК-1', 1, 'Способен применять знания', '{14550}'),
  (14542, 'УК-1', 1, 'Способен к анализу', '{14550}'),
  (14543, 'ПК-9', 0, 'Типовая компетенция', NULL),
  (14544, 'ОПК-2', 1, 'Чужой стандарт', '{14551}');
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (14541, 14531), (14542, 14532), (14544, 14531);
INSERT INTO competence_codes_direct_demand_3b (dd3_id, cc_id) VALUES (14561, 14541);
)SQL";

class DemandRows : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because db() is used right after it. The SQL text is decoded as
    // UTF-8 since it holds Cyrillic literals, and a failed insert is reported with the database's
    // own error text.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRowsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Registration and the access service must be in place before a form is created. "where false"
    // copies column names and types but no rows, and a table made this way takes over no key,
    // default or constraint from its source, so key values come from the forms or from a test's
    // own inserts. The casts on '' and '{}' give the added columns a definite type.
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        // The service is handed over as a pointer to a fixture member, so TearDown has to withdraw
        // it before the fixture is destroyed.
        SetAccessService(&m_access);
        // The copies as the standard form makes them, empty.
        dm().ExecuteSQL(QStringLiteral(
            "drop table if exists tmp_dd2; create temporary table tmp_dd2 as \r\n"
            "  select direct_demand2_id, cid, hours_total from direct_demand_2 where false; \r\n"
            "drop table if exists tmp_dd3; create temporary table tmp_dd3 as \r\n"
            "  select direct_demand3_id, cid, ''::text as competence, labour_intensity from direct_demand_3 where false; \r\n"
            "drop table if exists tmp_dd3a; create temporary table tmp_dd3a as \r\n"
            "  select direct_demand3a_id, discipline_group, labour_intensity1, labour_intensity2, range, \r\n"
            "    '{}'::integer[] as competenses from direct_demand_3a where false; \r\n"
            "drop table if exists tmp_dd3b; create temporary table tmp_dd3b as \r\n"
            "  select direct_demand3b_id, discipline_block, labour_intensity1, labour_intensity2, range, \r\n"
            "    base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to, \r\n"
            "    '{}'::integer[] as competenses from direct_demand_3b where false;"));
    }
    // The order matters: close the forms, drop the handles, run the pending deletions, and only
    // then take away the access service and the registry, which a form may still need while it is
    // going away.
    void TearDown() override
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                // Set before close() so that a form left with changed editors does not stop the
                // run with a question.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Objects released with deleteLater() go only when their DeferredDelete event is
        // delivered. No event loop runs between tests, so the events are sent by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The row form of the copy, shown, with the opener's parameters.
    template <class T>
    T *open(const char *Table, const char *Key, qint32 Id, qint32 MaxIntensity = 0, QObject *Owner = nullptr,
            const QString &Param = QString())
    {
        // The forms of the class opened before are freed, as every opener
        // does, so that none is handed out again with its old owner.
        std::erase_if(m_refs, [](const TxpEditFormRef &R) { return qobject_cast<T *>(R.get()) != nullptr; });
        // The handle owns the form until it is moved into m_refs below. On the early return for a
        // wrong class it goes out of scope here, and the caller's ASSERT_TRUE on the null pointer
        // ends the test.
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), Owner, Param, Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        // Both parameters are set before the form is shown. 14550 is the standard that the seeded
        // codes 14541 and 14542 are linked to; a maximum of 0 means no limit, as the saves with 0
        // in the range tests show.
        f->setParam(QStringLiteral("edu_direct_id"), 14550);
        f->setParam(QStringLiteral("max_intensity"), MaxIntensity);
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // A form that fails to show is recorded as a failure but still returned, so the test goes
        // on and may report more.
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // The message boxes shown while Action ran, "caption: text", each of the
    // Count confirmed.
    static QStringList boxes(const std::function<void()> &Action, qsizetype Count)
    {
        // Tests pass 0 with an empty expected list to state that an action raises no box, and
        // compare the returned texts otherwise, so both the number and the wording are checked.
        return xp::testing::answerEach(Action, Count, QStringLiteral("Ок"), xp::testing::BoxTitle);
    }
    // A value of the copies, read on the connection that holds them.
    QString copy(const QString &Sql)
    {
        // A PostgreSQL temporary table is visible only to the session that created it, so the read
        // goes through dm(), as the creation in SetUp did. Most callers fold a row into one string
        // with concat to compare it in a single step.
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }
    static void type(TcxDBTextEdit *Edit, const QString &Text)
    {
        // Setting text from code does not end an edit, so a validation tied to the end of editing
        // has to be triggered separately. Tests that want only the checks made by Save call
        // setText directly instead.
        Edit->setText(Text);
        // As the end of editing would. An editor holding the focus ends it by
        // losing the focus, now, and not later to the warning it raises.
        if (Edit->hasFocus())
            Edit->clearFocus();
        else
            Q_EMIT Edit->editingFinished();
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owning handles: erasing one releases its form. open() erases those of the class it is about
    // to open, so a pointer from an earlier open() of the same class must not be used afterwards,
    // while forms of different classes can stay open together.
    std::vector<TxpEditFormRef> m_refs;
    // Guarded pointers that turn null when a form is destroyed, so TearDown can walk the whole
    // list although open() has already released some of the forms.
    QList<QPointer<TxpEditForm>> m_open;
};

// The table name picks the form class. The last two cases share tmp_dd3b and differ only in the
// "fgt" parameter, which must not lead to another class.
TEST_F(DemandRows, EachCopyOpensItsFormAndTheFgtTextOpensTheBlockForm)
{
    struct TCase
    {
        const char *Table, *Param, *Class;
    };
    for (const TCase &c : {TCase{"tmp_dd2", "", "TxpDirectDemand2EditForm"}, TCase{"tmp_dd3", "", "TxpDirectDemand3EditForm"},
                           TCase{"tmp_dd3a", "", "TxpDirectDemand3aEditForm"}, TCase{"tmp_dd3b", "", "TxpDirectDemand3bEditForm"},
                           TCase{"tmp_dd3b", "fgt", "TxpDirectDemand3bEditForm"}}) {
        // "id" is not a column of these tables. That does not matter here, because the form is
        // only created and asked for its class name, never shown.
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(c.Table), QStringLiteral("id"), nullptr,
                                            QString::fromLatin1(c.Param), 0);
        ASSERT_TRUE(ref) << c.Table << ' ' << c.Param;
        EXPECT_EQ(ref->ClassName(), QString::fromLatin1(c.Class)) << c.Table << ' ' << c.Param;
    }
}

// On an empty table the two saves get -1 and then -2. In the second part the keys are -1, -5 and
// 7, so the next one is -6: the gap between -1 and -5 is not filled and the positive key plays no
// part.
TEST_F(DemandRows, NewRowsTakeTheKeyBelowTheSmallestNegativeOne)
{
    for (qint32 cid : {14531, 14532}) {
        auto *f = open<TxpDirectDemand2EditForm>("tmp_dd2", "direct_demand2_id", 0);
        ASSERT_TRUE(f);
        f->qdmBtDiscipline->ShowValueOf(cid);
        f->cxDBEdtHoursTotal->setText(QStringLiteral("72"));
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
        EXPECT_TRUE(f->Accepted);
    }
    EXPECT_EQ(copy(QStringLiteral("select string_agg(concat(direct_demand2_id, ':', cid, ':', hours_total), ',' order by cid) from tmp_dd2")),
              QStringLiteral("-1:14531:72,-2:14532:72"));
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3 (direct_demand3_id, cid, labour_intensity) values (-1, 14531, 3), (-5, 14532, 4), (7, 14533, 2)"));
    auto *f = open<TxpDirectDemand3EditForm>("tmp_dd3", "direct_demand3_id", 0);
    ASSERT_TRUE(f);
    // Row 7 holds course 14533, which the new row is about to take. Removing it keeps the course
    // free and lets the query below find a single row.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_dd3 where direct_demand3_id = 7"));
    f->qdmBtDiscipline->ShowValueOf(14533);
    f->cxDBTxtEdtLbIntens->setText(QStringLiteral("2"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(copy(QStringLiteral("select direct_demand3_id from tmp_dd3 where cid = 14533")), QStringLiteral("-6"));
    // After the save the form itself carries the new key, so an opener can find the row through
    // ID.
    EXPECT_EQ(xp::varToInt64(f->ID), -6);
}

// Row -2 first tries group 14521, which row -1 holds, and is refused. It then goes back to its own
// group 14522 with a new intensity and is accepted, so the search for duplicates has to leave out
// the row being edited.
TEST_F(DemandRows, ATargetUsedByAnotherRowIsRefusedAndTheOwnRowIsNot)
{
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3a (direct_demand3a_id, discipline_group, labour_intensity1, range) values (-1, 14521, 5, false), (-2, 14522, 6, false)"));
    auto *other = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", -2);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->btDiscipline->Text(), QStringLiteral("Специальные дисциплины"));
    other->ShowGroup(14521);
    EXPECT_EQ(boxes([other] { QTest::mouseClick(other->SaveButton, Qt::LeftButton); }, 1),
              QStringList{QStringLiteral("Информация: Дисциплина уже присутствует для данного направления.")});
    EXPECT_FALSE(other->Accepted);
    // The refusal leaves the form open and usable, so the same form can be corrected and saved.
    other->ShowGroup(14522);
    other->FromEdit->setText(QStringLiteral("7"));
    EXPECT_EQ(boxes([other] { QTest::mouseClick(other->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    EXPECT_TRUE(other->Accepted);
    EXPECT_EQ(copy(QStringLiteral("select string_agg(concat(direct_demand3a_id, ':', discipline_group, ':', labour_intensity1), ',' order by 1 desc) from tmp_dd3a")),
              QStringLiteral("-1:14521:5,-2:14522:7"));
}

// The texts are set without ending the edit, so these messages come from Save itself. A missing
// course is reported first; an empty text and the fraction 12.5 both count as incorrect hours.
TEST_F(DemandRows, TheHoursFormChecksItsTextInOrder)
{
    struct TCase
    {
        qint32 Cid;
        const char *Hours;
        const char *Message;
    };
    for (const TCase &c : {TCase{0, "10", "Информация: Укажите дисциплину."}, TCase{14531, "", "Информация: Некорректно указаны часы."},
                           TCase{14531, "12.5", "Информация: Некорректно указаны часы."}}) {
        auto *f = open<TxpDirectDemand2EditForm>("tmp_dd2", "direct_demand2_id", 0);
        ASSERT_TRUE(f);
        // Case 0 leaves the course unpicked, which is how a missing choice is produced.
        if (c.Cid)
            f->qdmBtDiscipline->ShowValueOf(c.Cid);
        f->cxDBEdtHoursTotal->setText(QString::fromUtf8(c.Hours));
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1), QStringList{QString::fromUtf8(c.Message)}) << c.Hours;
        EXPECT_FALSE(f->Accepted);
    }
    // Counting once after the loop is enough: if a refused save had written a row, it would still
    // be there.
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd2")), QStringLiteral("0"));
}

// The hooks are called directly with the text, an error string and a flag, and must set the form's
// own validity field to match. An empty hours text passes the hook although Save refuses it, so
// the hook alone does not make a value complete.
TEST_F(DemandRows, TheEditorHooksFlagABadTextAndTheSaveStopsWithoutAMessage)
{
    auto *hoursForm = open<TxpDirectDemand2EditForm>("tmp_dd2", "direct_demand2_id", 0);
    // The maximum of 30 is inclusive: the cases below reject 31 and accept 30.
    auto *intensForm = open<TxpDirectDemand3EditForm>("tmp_dd3", "direct_demand3_id", 0, 30);
    ASSERT_TRUE(hoursForm && intensForm);
    struct TCase
    {
        bool Hours;
        const char *Text, *Error;
    };
    for (const TCase &c : {TCase{true, "abc", "Некорректно указаны часы."}, TCase{true, "0", "Часы должны быть больше нуля."},
                           TCase{true, "", ""}, TCase{true, "36", ""}, TCase{false, "x", "Некорректно указана трудоёмкость."},
                           TCase{false, "-1", "Трудоёмкость должна быть больше нуля."},
                           TCase{false, "31", "Трудоёмкость превосходит общее ограничение (30)."}, TCase{false, "30", ""}}) {
        QVariant value = QString::fromUtf8(c.Text);
        QString error;
        bool failed = false;
        if (c.Hours)
            hoursForm->cxDBEdtHoursTotalcxEditPropertiesValidate(value, error, failed);
        else
            intensForm->cxDBTxtEdtLbIntenscxEditPropertiesValidate(value, error, failed);
        EXPECT_EQ(error, QString::fromUtf8(c.Error)) << c.Text;
        EXPECT_EQ(failed, !error.isEmpty()) << c.Text;
        // The same two forms serve all the cases, so a good text after a bad one must set the
        // field back to true. "36" after "0" and "30" after "31" rely on that.
        EXPECT_EQ(c.Hours ? hoursForm->HoursValid : intensForm->IntensityValid, error.isEmpty()) << c.Text;
    }
    // The end of editing runs the hook; its verdict stops the save silently.
    intensForm->qdmBtDiscipline->ShowValueOf(14531);
    // 45 is above the limit of 30, so ending the edit raises exactly one warning.
    EXPECT_EQ(boxes([intensForm] { type(intensForm->cxDBTxtEdtLbIntens, QStringLiteral("45")); }, 1),
              QStringList{QStringLiteral("Внимание: Трудоёмкость превосходит общее ограничение (30).")});
    EXPECT_FALSE(intensForm->IntensityValid);
    // The user has already seen the warning, so Save must neither repeat it nor write the row.
    EXPECT_EQ(boxes([intensForm] { QTest::mouseClick(intensForm->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    EXPECT_FALSE(intensForm->Accepted);
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3")), QStringLiteral("0"));
}

// An empty text is stored as 0, 2.46 as 2.5, and "3,04" is read with a decimal comma and stored as
// 3. The codes follow the course and the standard: 14531 gives only ОПК-1 because ОПК-2 is linked
// to 14551, and 14533 has no codes at all.
TEST_F(DemandRows, TheDisciplineRowRoundsItsIntensityAndTakesTheCodesOfItsCourse)
{
    struct TCase
    {
        qint32 Cid;
        const char *Text, *Stored, *Codes;
    };
    for (const TCase &c : {TCase{14531, "", "0", "ОПК-1"}, TCase{14532, "2.46", "2.5", "УК-1"}, TCase{14533, "3,04", "3", ""}}) {
        auto *f = open<TxpDirectDemand3EditForm>("tmp_dd3", "direct_demand3_id", 0);
        ASSERT_TRUE(f);
        f->qdmBtDiscipline->ShowValueOf(c.Cid);
        f->cxDBTxtEdtLbIntens->setText(QString::fromUtf8(c.Text));
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{}) << c.Text;
        // The cast to float8 drops trailing zeros, so the comparison does not depend on the number
        // of decimals the column keeps.
        EXPECT_EQ(copy(QStringLiteral("select concat(labour_intensity::float8, '|', competence) from tmp_dd3 where cid = %1").arg(c.Cid)),
                  QString::fromUtf8(c.Stored) + u'|' + QString::fromUtf8(c.Codes));
    }
    // An edited row shows its course; the owner standard gives the key.
    TxpFGOS_WPOEditForm standard;
    standard.ID = QVariant(qint32(14550));
    m_refs.clear();
    // The three saves above took the keys -1, -2 and -3 in order, so -2 is the row of course
    // 14532.
    auto *f = open<TxpDirectDemand3EditForm>("tmp_dd3", "direct_demand3_id", -2, 0, &standard);
    ASSERT_TRUE(f);
    // open() has just set this parameter to 14550. Setting it to 0 makes StandardKey() fall back
    // on the ID of the owner form.
    f->setParam(QStringLiteral("edu_direct_id"), 0);
    EXPECT_EQ(f->StandardKey(), 14550);
    EXPECT_EQ(f->qdmBtDiscipline->Text(), QStringLiteral("Б1.О.01 История России"));
    // Row -1 still holds course 14531, and a course used by another row is refused, so the other
    // rows go before the change.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_dd3 where direct_demand3_id <> -2"));
    f->qdmBtDiscipline->ShowValueOf(14531);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    // The list of codes was worked out again for the new course. That it holds ОПК-1 also shows
    // that the key taken from the owner reached the query.
    EXPECT_EQ(copy(QStringLiteral("select concat(cid, '|', competence) from tmp_dd3 where direct_demand3_id = -2")),
              QStringLiteral("14531|ОПК-1"));
}

// With a limit of 30, the range 20 to 35 fails on its upper end, and a single 31 fails on its only
// value. With no limit, 20 to 10 is a reversed range. A lower value of 0 or an empty one is
// refused as not above zero, unlike in the discipline form, where empty is stored as 0.
TEST_F(DemandRows, TheGroupRowChecksItsRangeAgainstTheLimit)
{
    struct TCase
    {
        qint32 Limit;
        const char *From, *Till;
        bool Range;
        const char *Message;
    };
    for (const TCase &c : {TCase{30, "20", "35", true, "Внимание: Трудоёмкость превосходит общее ограничение (30)."},
                           TCase{30, "31", "", false, "Внимание: Трудоёмкость превосходит общее ограничение (30)."},
                           TCase{0, "20", "10", true, "Внимание: Неправильное указание диапазона."},
                           TCase{0, "0", "10", true, "Внимание: Трудоёмкость должна быть больше нуля."},
                           TCase{0, "", "", false, "Внимание: Трудоёмкость должна быть больше нуля."}}) {
        auto *f = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", 0, c.Limit);
        ASSERT_TRUE(f);
        f->ShowGroup(14521);
        f->Range->setChecked(c.Range);
        f->FromEdit->setText(QString::fromUtf8(c.From));
        f->TillEdit->setText(QString::fromUtf8(c.Till));
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1), QStringList{QString::fromUtf8(c.Message)}) << c.From << ' ' << c.Till;
        EXPECT_FALSE(f->Accepted);
    }
    EXPECT_EQ(copy(QStringLiteral("select count(*) from tmp_dd3a")), QStringLiteral("0"));
}

// First saves a new row as a range, then reopens it by its key -1 and switches the range off, to
// see that the stored upper value is cleared and not just hidden.
TEST_F(DemandRows, ANewGroupRowStartsAsARangeAndStoresWhatTheRangeSays)
{
    auto *f = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", 0, 0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Range->isChecked());
    // isHidden() reports the widget's own state, whereas isVisible() would also depend on its
    // parents being shown.
    EXPECT_FALSE(f->TillEdit->isHidden());
    EXPECT_FALSE(f->lb2->isHidden());
    EXPECT_EQ(f->lb2->text(), QStringLiteral("c"));
    f->ShowGroup(14521);
    f->FromEdit->setText(QStringLiteral("4.04"));
    f->TillEdit->setText(QStringLiteral("6.26"));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    // 4.04 is rounded to 4 and 6.26 to 6.3. The codes are gathered from the courses of the group:
    // 14531 brings 14541 and 14532 brings 14542, while 14544 stays out as it belongs to another
    // standard. Sorting the array in the query makes the order of storage irrelevant.
    EXPECT_EQ(copy(QStringLiteral("select concat(labour_intensity1::float8, '|', labour_intensity2::float8, '|', range::text, '|', \r\n"
                                  "  array_to_string(array(select unnest(competenses) order by 1), ',')) from tmp_dd3a where direct_demand3a_id = -1")),
              QStringLiteral("4|6.3|true|14541,14542"));
    // Edited without the range: the till value goes, the till editor hides.
    auto *g = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", -1, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->btDiscipline->Text(), QStringLiteral("Гуманитарные дисциплины"));
    g->Range->setChecked(false);
    EXPECT_TRUE(g->TillEdit->isHidden());
    QTest::mouseClick(g->SaveButton, Qt::LeftButton);
    // concat skips nulls, so coalesce puts '~' in place of a null upper value to make it visible
    // in the result.
    EXPECT_EQ(copy(QStringLiteral("select concat(labour_intensity1::float8, '|', coalesce(labour_intensity2::text, '~'), '|', range::text) from tmp_dd3a")),
              QStringLiteral("4|~|false"));
}

// Tag packs two filters: the low bits hold a block id and the bits from 28 up a part selector,
// with 0 meaning no filter. Selector 1 keeps group 14521 of part 0 and also 14525, whose part is
// null; selector 2 leaves out both. Group 14522 is missing throughout because row -1 uses it, and
// 14523 because it is hidden.
TEST_F(DemandRows, TheGroupPickerOffersVisibleFreeGroupsOfTheTagsBlockAndPart)
{
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3a (direct_demand3a_id, discipline_group, labour_intensity1, range) values (-1, 14522, 5, false)"));
    auto *f = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", 0);
    ASSERT_TRUE(f);
    struct TCase
    {
        qint32 Tag;
        const char *Groups;
    };
    // The form's SQL is wrapped as a subquery and limited to the seeded id range, so other groups
    // in the database cannot change the result. Over no rows string_agg gives null, which the
    // empty expected string stands for.
    const auto offered = [this, f] {
        return copy(QStringLiteral("select string_agg(dis_group_id::text, ',' order by dis_group_id) from (") + f->GroupPickerSQL()
                    + QStringLiteral(") p where dis_group_id between 14500 and 14599"));
    };
    for (const TCase &c : {TCase{0, "14521,14524,14525"}, TCase{14501, "14521,14525"}, TCase{14502, "14524"},
                           TCase{14501 | (2 << 28), ""}, TCase{14501 | (1 << 28), "14521,14525"}}) {
        f->Tag = c.Tag;
        EXPECT_EQ(offered(), QString::fromUtf8(c.Groups)) << c.Tag;
    }
    // A choice in the picker becomes the row's group.
    f->Tag = 14502;
    QString caption;
    {
        // The reactions have to be queued before the click, because the button handler does not
        // return until the modal windows are closed.
        xp::testing::ModalDriver driver;
        // The picker's progress window, then the picker.
        auto act = [&caption](QWidget *w) {
            // The same reaction is queued twice. For the progress window the cast gives null and
            // nothing is done; for the picker it selects the group.
            if (auto *picker = qobject_cast<TxpLookupForm *>(w)) {
                caption = picker->windowTitle();
                picker->DataSource()->LocateID(14524);
                picker->SelectButtonClick();
            }
        };
        driver.then(act);
        driver.then(act);
        f->btDisciplineButtonClick();
    }
    // An empty caption would mean that the picker was never reached, so this guards the two checks
    // after it.
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(f->btDiscipline->KeyValue(), 14524);
    EXPECT_EQ(f->btDiscipline->Text(), QStringLiteral("Учебная практика"));
    // The row's own group stays on offer when it is edited.
    auto *own = open<TxpDirectDemand3aEditForm>("tmp_dd3a", "direct_demand3a_id", -1);
    // Row -1 is now the one being edited, so its own group 14522 must not count as taken, although
    // the form for a new row left it out.
    ASSERT_TRUE(own);
    EXPECT_NE(copy(QStringLiteral("select count(*) from (") + own->GroupPickerSQL() + QStringLiteral(") p where dis_group_id = 14522")),
              QStringLiteral("0"));
}

// Empty values are allowed here, and six of them save without a message, but an entered 0 is
// refused. The limit and the order of the ends apply to the base and variable pairs too: base 5 to
// 4 is reversed, and a variable upper value of 31 breaks the limit of 30. With the limit at 0, a
// total of 100 to 120 passes and the variable 0 is what gets reported.
TEST_F(DemandRows, TheBlockRowChecksItsValuesInOrder)
{
    struct TCase
    {
        qint32 Limit;
        bool Range;
        const char *Values; // total from, till; base from, till; variable from, till
        const char *Message;
    };
    for (const TCase &c : {TCase{30, true, ",,,,,", ""}, TCase{30, true, "0,10,,,,", "Внимание: Трудоёмкость должна быть больше нуля."},
                           TCase{30, false, "35,,,,,", "Внимание: Превышение ограничения по трудоемкости (35,00>30)."},
                           TCase{30, true, "10,20,5,4,,", "Внимание: Неправильное указание диапазона."},
                           TCase{30, true, "10,20,5,6,2,31", "Внимание: Превышение ограничения по трудоемкости (31,00>30)."},
                           TCase{0, true, "100,120,,,0,5", "Внимание: Трудоёмкость должна быть больше нуля."}}) {
        // The first case does store a row, so the table is emptied to give each case the same
        // start.
        dm().ExecuteSQL(QStringLiteral("delete from tmp_dd3b"));
        auto *f = open<TxpDirectDemand3bEditForm>("tmp_dd3b", "direct_demand3b_id", 0, c.Limit);
        ASSERT_TRUE(f);
        f->qdmBtBlock->ShowValueOf(14501);
        f->Range->setChecked(c.Range);
        // split() keeps empty parts, so five commas give six entries and v.at(i) stays in range.
        // The editors in the array below must follow the same order as the values.
        const QStringList v = QString::fromUtf8(c.Values).split(u',');
        TcxDBTextEdit *edits[] = {f->edtTotalFrom, f->edtTotalTo, f->edtBaseFrom, f->edtBaseTo, f->edtVarFrom, f->edtVarTo};
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(v.at(i));
        // An empty message stands for a save that succeeds: no boxes are expected, and Accepted
        // must then be true.
        const QStringList expected = *c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList{};
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, expected.size()), expected) << c.Values;
        EXPECT_EQ(f->Accepted, expected.isEmpty()) << c.Values;
    }
}

// Switching the range off clears only the upper total. The upper base and variable values, 110 and
// 60, stay in the row although their editors are no longer used.
TEST_F(DemandRows, TheBlockRowKeepsItsTillValuesOffRangeAndStoresItsCodeList)
{
    dm().ExecuteSQL(QStringLiteral(
        "insert into tmp_dd3b (direct_demand3b_id, discipline_block, labour_intensity1, labour_intensity2, range, \r\n"
        "  base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to, competenses) \r\n"
        "values (14561, 14501, 150, 160, true, 100, 110, 50, 60, '{14542,14541}')"));
    auto *f = open<TxpDirectDemand3bEditForm>("tmp_dd3b", "direct_demand3b_id", 14561, 240, nullptr, QStringLiteral("fgt"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->qdmBtBlock->Text(), QStringLiteral("Б1 Дисциплины (модули)"));
    EXPECT_TRUE(f->cbFGOSStandard->isChecked());
    QStringList codes;
    for (int i = 0; i < f->CompetenceCodes->count(); ++i)
        codes << f->CompetenceCodes->item(i)->text();
    // The row stores the codes as 14542, 14541 but the list shows ОПК-1 first, so positions in the
    // list do not follow the stored array.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("ОПК-1"), QStringLiteral("УК-1")}));
    EXPECT_EQ(f->lblFromBase->text(), QStringLiteral("с"));
    f->Range->setChecked(false);
    EXPECT_EQ(f->lblFromBase->text(), QStringLiteral("не менее"));
    EXPECT_TRUE(f->edtBaseTo->isHidden());
    // The label changes from "с" to the longer "не менее", so the editor has to move: it starts 8
    // pixels after the width of the new text. The base editor lines up with it although its label
    // is a different one.
    EXPECT_EQ(f->edtTotalFrom->x(), f->lblFromTotal->x() + f->lblFromTotal->fontMetrics().horizontalAdvance(QStringLiteral("не менее")) + 8);
    EXPECT_EQ(f->edtBaseFrom->x(), f->edtTotalFrom->x());
    // A lone minus is emptied at the end of editing.
    type(f->edtVarFrom, QStringLiteral("-"));
    EXPECT_EQ(f->edtVarFrom->text(), QString());
    f->edtVarFrom->setText(QStringLiteral("55"));
    f->edtTotalFrom->setText(QStringLiteral("152.34"));
    // RemoveCodeClick() works on the current row, so the row is chosen first. Row 1 is УК-1, which
    // leaves 14541 to be stored.
    f->CompetenceCodes->setCurrentRow(1);
    f->RemoveCodeClick();
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    // concat_ws also skips nulls, which would shift the later fields, so the upper total is shown
    // as '~'. 152.34 is stored as 152.3, and the variable lower value is the 55 typed after the
    // lone minus was cleared.
    EXPECT_EQ(copy(QStringLiteral("select concat_ws('|', labour_intensity1::float8, coalesce(labour_intensity2::text, '~'), range::text, \r\n"
                                  "  base_intensity_from::float8, base_intensity_to::float8, var_intensity_from::float8, var_intensity_to::float8, \r\n"
                                  "  array_to_string(competenses, ',')) from tmp_dd3b")),
              QStringLiteral("152.3|~|false|100|110|55|60|14541"));
    // With every code removed the list is null.
    auto *g = open<TxpDirectDemand3bEditForm>("tmp_dd3b", "direct_demand3b_id", 14561, 240);
    ASSERT_TRUE(g);
    g->CompetenceCodes->setCurrentRow(0);
    g->RemoveCodeClick();
    QTest::mouseClick(g->SaveButton, Qt::LeftButton);
    // An empty array would print as '{}', so '~' proves that the column is really null.
    EXPECT_EQ(copy(QStringLiteral("select coalesce(competenses::text, '~') from tmp_dd3b")), QStringLiteral("~"));
}

// A new row has the standard-codes box off, so the picker must offer 14543, whose codetype is 0,
// and not 14541, whose codetype is 1.
TEST_F(DemandRows, ANewBlockRowStartsAsARangeAndAddsPickedCodesOfTheChosenType)
{
    auto *f = open<TxpDirectDemand3bEditForm>("tmp_dd3b", "direct_demand3b_id", 0, 0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Range->isChecked());
    EXPECT_FALSE(f->edtTotalTo->isHidden());
    EXPECT_FALSE(f->cbFGOSStandard->isChecked());
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        auto act = [&offered](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            if (!picker)
                return;
            // What the picker offers: the key it lands on for each code.
            for (qint32 id : {14541, 14543}) {
                // LocateID moves the picker's cursor only if the key is among its rows, so
                // comparing CurrentID afterwards tells whether the code is on offer.
                picker->DataSource()->LocateID(id);
                if (picker->DataSource()->CurrentID() == id)
                    offered << QString::number(id);
            }
            // The probing above moves the cursor, so the wanted code is located again before it is
            // selected.
            picker->DataSource()->LocateID(14543);
            picker->SelectButtonClick();
        };
        driver.then(act);
        driver.then(act);
        f->AddCodeClick();
    }
    // Typical codes only while "Коды стандарта ФГОС" is off.
    EXPECT_EQ(offered, QStringList{QStringLiteral("14543")});
    // This has to stop the test on failure, because item(0) on an empty list returns null and is
    // used on the next line.
    ASSERT_EQ(f->CompetenceCodes->count(), 1);
    EXPECT_EQ(f->CompetenceCodes->item(0)->text(), QStringLiteral("ПК-9"));
    f->qdmBtBlock->ShowValueOf(14502);
    f->edtTotalFrom->setText(QStringLiteral("9"));
    f->edtTotalTo->setText(QStringLiteral("12"));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    // The first row in an empty table gets key -1, and the picked code is stored by its id, not by
    // the text shown in the list.
    EXPECT_EQ(copy(QStringLiteral("select concat_ws('|', direct_demand3b_id, discipline_block, labour_intensity1::float8, \r\n"
                                  "  labour_intensity2::float8, range::text, array_to_string(competenses, ',')) from tmp_dd3b")),
              QStringLiteral("-1|14502|9|12|true|14543"));
}

// The course and the intensity are changed only in the editors, so after Cancel the row must still
// read -1, 14531 and 3.
TEST_F(DemandRows, CancelLeavesTheCopyAsItWas)
{
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3 (direct_demand3_id, cid, labour_intensity) values (-1, 14531, 3)"));
    auto *f = open<TxpDirectDemand3EditForm>("tmp_dd3", "direct_demand3_id", -1);
    ASSERT_TRUE(f);
    f->qdmBtDiscipline->ShowValueOf(14532);
    f->cxDBTxtEdtLbIntens->setText(QStringLiteral("9"));
    // The form has unsaved changes, and this keeps Cancel from asking about them, since no box is
    // being answered here.
    f->CloseWithoutQuestion = true;
    f->CancelButtonClick();
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(copy(QStringLiteral("select concat(direct_demand3_id, ':', cid, ':', labour_intensity::float8) from tmp_dd3")),
              QStringLiteral("-1:14531:3"));
}

} // namespace
