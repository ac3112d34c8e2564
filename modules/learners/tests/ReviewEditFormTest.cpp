// The review from the troops and the troop formations against the real data
// service: the registry, the new row, the formation picker, the checks, the
// clearing and the two blanks with what they print.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "reports/ReportBridge.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpReviewEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpTroopFormationEditFormUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 9501 graduated on 30.06.2025 and has review 9901; 9502 was only enrolled;
// 9503 has no movements, two memberships and review 9903.
const char *const ReviewFixture =
    "insert into people (mid, lastname, firstname, patronymic, login) values"
    " (9501, 'Громов', 'Илья', 'Андреевич', 'gromov'), (9502, 'Лебедев', 'Максим', 'Игоревич', 'lebedev2'),"
    " (9503, 'Никитин', 'Артём', 'Сергеевич', 'nikitin2');"
    "insert into military_rank (id_mil_rank, title) values (9851, 'лейтенант');"
    "insert into cmilitarybranches (cmilitarybranches, name) values (9861, 'Сухопутные войска');"
    "insert into cmilitaryregion (cmilitaryregion, name) values (9871, 'Западный военный округ');"
    "insert into militaryprofession (mpid, code, shortname, name) values (9881, '09.05.01', 'АСУ', 'Применение АСУ');"
    "insert into groupname (gid, cid, name, year, owner_gid, f_militaryprofession) values"
    " (9701, -1, '501', 5, 0, 9881), (9711, 8, '501/1', 5, 9701, null);"
    "insert into xp_personal_file (mid, \"MilitaryRank\", \"Assignment\", familystatus, dist_militarybranch,"
    " dist_militaryregion) values (9501, 9851, 'Командир взвода', 'холост', 9861, 9871),"
    " (9503, null, 'Инженер', 'женат', null, null);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9501, -1, 7, '2020-09-01', 0, 9701), (9501, -1, 4, '2025-06-30', 9701, 0), (9502, -1, 7, '2024-09-01', 0, 9701);"
    "insert into groupuser (mid, gid, cid) values (9503, 9701, -1), (9503, 9711, 8);"
    "insert into xp_troop_formation (id, name) values (9891, '1-я гвардейская танковая армия'), (9892, '20-я армия');"
    "insert into options (name, value) values ('address', convert_to('г. Москва, ул. Академическая, д. 1', 'UTF8')),"
    " ('GOU_Name1', convert_to('Военной академии связи', 'UTF8'));";

// Builds one insert for qdm_review. The two reviews of the fixture differ in key and learner
// alone, so the expected print values hold for either.
QString reviewRow(int Id, int Mid)
{
    QStringList columns{QStringLiteral("id"), QStringLiteral("mid"), QStringLiteral("militaryunit"), QStringLiteral("reviewdate"),
                        QStringLiteral("troop_formation_id"), QStringLiteral("penalty"), QStringLiteral("resume"),
                        QStringLiteral("comment")};
    QStringList values{QString::number(Id), QString::number(Mid), QStringLiteral("'в/ч 12345'"), QStringLiteral("'2025-10-01'"),
                       QStringLiteral("9891"), QStringLiteral("'3'"), QStringLiteral("'Достоин выдвижения'"),
                       QStringLiteral("'Больше практики'")};
    // Each chN holds its own number as text, ch7 holding 'v7', so a printed value tells which
    // column it came from.
    for (int i = 1; i <= 35; ++i) {
        columns << QStringLiteral("ch%1").arg(i);
        values << QStringLiteral("'v%1'").arg(i);
    }
    return QStringLiteral("insert into qdm_review (%1) values (%2);").arg(columns.join(u','), values.join(u','));
}

// Returned by reference from a function static, because the clock is installed as a plain function
// and cannot carry state of its own.
QDate &reviewClockDate()
{
    static QDate d(2025, 11, 10);
    return d;
}
// Fixes "now" at 10.11.2025 09:00, so the date given to a new review can be compared with a
// constant.
QDateTime reviewClock()
{
    return QDateTime(reviewClockDate(), QTime(9, 0));
}

// Runs the review form on the test database with replaced access rights, report output and clock.
// Those three are installed as global pointers into this object or to reviewClock, so TearDown has
// to take them out again before the object goes. Tests get their form from open(), which also
// gives them a new boxes driver.
class Review : public xp::testing::ModuleTest
{
protected:
    // The base comes first because db() is used right after it. The form registry is emptied
    // before the module registers, so forms left by another test cannot be found in place of
    // these.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error =
            db().errorOf(QString::fromUtf8(ReviewFixture) + reviewRow(9901, 9501) + reviewRow(9903, 9503));
        // A failed fixture leaves SetUp here, with nothing installed yet. TearDown still runs
        // then, and its resets also work on that state.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        xp::setClock(&reviewClock);
    }
    // The order matters: forms are closed and released while the access service, report shower and
    // clock are still in place, and the database goes last.
    void TearDown() override
    {
        boxes.reset();
        // The pointers are guarded ones: a form already deleted reads as null and is skipped. The
        // flag keeps an edited form from asking whether to save, which nobody would answer here.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        xp::setClock(nullptr);
        setReportShower(nullptr);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects given to deleteLater are destroyed here, while the database of the base class
        // still exists. Without this they would outlive it, as no event loop runs between tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // As the list of learners opens it: the key, the show, then the learner.
    TxpReviewEditForm *open(qint32 Id, qint32 Mid, const QString &Param = QString())
    {
        // The driver of the previous form goes first and a new one is made after the show. So
        // seen() starts empty for each opened form, and the loops over cases can expect exactly
        // one box.
        boxes.reset();
        // The form is found through the registry by table and key column, as the application does
        // it. Id 0 asks for a new row.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("qdm_review"), QStringLiteral("id"), nullptr, Param, Id);
        // ASSERT cannot be used in a function that returns a value, so a wrong form type is
        // reported with EXPECT and a null pointer, which the tests check.
        auto *f = qobject_cast<TxpReviewEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // m_open watches the form, m_refs keeps it alive. Moving the reference does not move the
        // form, so f stays valid for the caller.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        f->GraduationYear = QStringLiteral("2025");
        // Mid 0 leaves the learner alone: a stored review already has its own, and a new one then
        // has none, which TheChecksInOrder uses.
        if (Mid) {
            // A table in browse state has to be put into edit before a field can be written; a row
            // being inserted already accepts values.
            if (f->Table->State() == dsBrowse)
                f->Table->Edit();
            f->Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(Mid);
        }
        boxes = std::make_unique<xp::testing::ModalDriver>();
        return f;
    }
    QString q(const QString &Sql) { return scalar(Sql); }
    // tmp_blank lives on the form's connection: read it through the data module.
    QString blank(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }

    // Null between a reset and the next open(); tests that need their own ModalDriver reset it
    // first so that two drivers do not compete for the same window.
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    xp::TModuleRegistry m_modules;
    // Grants the full level unless a test puts another one into Levels under the name of the
    // right.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    // Report requests of the forms go to ShowReportRequest; the tests read what came out of it
    // from m_reports.Calls.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(Review, TheRegistryFindsBothFormsAndANewReviewIsDatedToday)
{
    // Made without open(), because this is another form type. The local reference keeps it alive
    // to the end of the test body.
    TxpEditFormRef troops = CreateEditForm(QStringLiteral("xp_troop_formation"), QStringLiteral("id"), nullptr, QString(), 0);
    ASSERT_TRUE(troops);
    EXPECT_EQ(troops->ClassName(), QStringLiteral("TxpTroopFormationEditForm"));
    EXPECT_EQ(troops->windowTitle(), QStringLiteral("Войсковое соединение"));
    auto *t = qobject_cast<TxpTroopFormationEditForm *>(troops.get());
    ASSERT_TRUE(t->ShowIfUnlocked());
    t->NameEdit->setText(QStringLiteral("6-я общевойсковая армия"));
    // Calls the save handler directly; the row is then looked for in the database and not in the
    // form, to prove that it was stored.
    t->SaveButtonClick();
    EXPECT_TRUE(t->Accepted);
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_troop_formation where name = '6-я общевойсковая армия'")),
              QStringLiteral("1"));

    TxpReviewEditForm *f = open(0, 9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpReviewEditForm"));
    // The date comes from the installed clock, not from the real day.
    EXPECT_EQ(xp::fieldDate(*f->Table, "reviewdate"), QDate(2025, 11, 10));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral(" Качественные характеристики. Разделы I, II и III "));
    EXPECT_EQ(f->Lists.size(), 44u);
    // ch25 is hidden together with its label, so the visible numbering falls one behind the column
    // names from there on: ch26 is shown as question 25. The second blank skips ch25 in the same
    // way.
    EXPECT_TRUE(f->Lists.at(QStringLiteral("ch25"))->isHidden());
    EXPECT_TRUE(f->Labels.at(QStringLiteral("ch25"))->isHidden());
    EXPECT_EQ(f->Labels.at(QStringLiteral("ch26"))->text(), QStringLiteral("25. Знание физических процессов"));
    // The trailing space belongs to the item text and is part of the comparison.
    EXPECT_EQ(f->ClassEdit->Items().toStringList().last(), QStringLiteral("Данных нет "));
    EXPECT_EQ(f->Lists.at(QStringLiteral("taktika"))->Items().toStringList().join(u','), QStringLiteral("0,1,2,3,4,5"));
    EXPECT_EQ(f->Lists.at(QStringLiteral("ch34"))->Items().toStringList().first(), QStringLiteral("более года"));
    // A stored review shows its formation.
    TxpReviewEditForm *e = open(9901, 0);
    EXPECT_EQ(e->edtTroopFormation->Text(), QStringLiteral("1-я гвардейская танковая армия"));
    // The stored 'v7' does not appear as a choice: the list shows an empty text, although the
    // blanks still print the value from the database.
    EXPECT_EQ(e->Lists.at(QStringLiteral("ch7"))->currentText(), QString());
}

TEST_F(Review, TheFormationPickerWritesTheChoiceAndACancelClearsIt)
{
    TxpReviewEditForm *f = open(9901, 0);
    ASSERT_TRUE(f);
    // Both passes use one form. The first stores 9892, the second closes the picker without a
    // choice, so the 0 expected then shows that a cancel removes the formation just set and does
    // not keep it.
    for (qint32 choice : {9892, 0}) {
        SCOPED_TRACE(choice);
        // The driver of open() makes room for a local one, which has to act inside the picker and
        // not just press a button.
        boxes.reset();
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([choice](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // A failed ASSERT leaves this lambda alone and not the whole test; the checks after
            // the click still run.
            ASSERT_TRUE(picker);
            if (choice == 0) {
                picker->close();
                return;
            }
            // Selecting takes the row the data source stands on, so it is moved to the wanted key
            // first.
            picker->DataSource()->LocateID(choice);
            picker->SelectButtonClick();
        });
        f->edtTroopFormationButtonClick();
        // fieldInt gives 0 for the cleared field, which lets one comparison serve both passes.
        EXPECT_EQ(xp::fieldInt(*f->Table, "troop_formation_id"), choice);
        EXPECT_EQ(f->edtTroopFormation->Text(), choice ? QStringLiteral("20-я армия") : QString());
    }
}

TEST_F(Review, ThePenaltyTakesDigitsOnly)
{
    TxpReviewEditForm *f = open(9901, 0);
    ASSERT_TRUE(f);
    // Backspace has to pass along with the digits, or the user could not correct the input. A
    // minus is refused, so no negative number can be typed.
    const std::pair<QChar, bool> keys[] = {{u'7', true}, {u'0', true}, {u'\b', true}, {u'a', false}, {u'-', false}, {u'5', true}};
    for (const auto &[key, kept] : keys) {
        // The handler takes the key by reference and refuses it by setting it to the null
        // character, so it needs a copy it may change.
        QChar k = key;
        f->penaltyEditKeyPress(k);
        EXPECT_EQ(!k.isNull(), kept) << int(key.unicode());
    }
    EXPECT_EQ(f->penaltyEdit->maxLength(), 10);
}

// The learner is checked first, then that there is a date, then that it is not before the
// graduation. The second case lacks both learner and date and must give the learner's message,
// which fixes that order.
TEST_F(Review, TheChecksInOrder)
{
    // datePage tells whether the refusal must bring the user to the page with the date; a refusal
    // because of the learner leaves the page as it is.
    struct Case
    {
        qint32 id, mid;
        const char *date; // "-" none
        const char *message; // "" accepted
        bool datePage;
    };
    // 9501 graduated on 30.06.2025: 29.06 is refused, 30.06 itself is accepted. 9502 has an
    // enrolment but no graduation and is refused even with a good date.
    const Case cases[] = {
        {0, 9502, "2025-11-10", "Отзыв из войск возможен только для выпускников.", false},
        // Opened by another caller: no learner.
        {0, 0, "-", "Отзыв из войск возможен только для выпускников.", false},
        {0, 9501, "-", "Заполните обязательное поле «Дата отзыва».", true},
        {0, 9501, "2025-06-29", "Дата отзыва не может быть раньше даты выпуска (30.06.2025).", true},
        {0, 9501, "2025-06-30", "", false},
        {9901, 0, "2025-10-01", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TxpReviewEditForm *f = open(c.id, c.mid);
        ASSERT_TRUE(f);
        // Starts away from the main page; otherwise a jump to tsMain could not be told from
        // staying there.
        f->PageControl->setCurrentWidget(f->tsQualities2);
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *date = f->Table->FieldByName(QStringLiteral("reviewdate"));
        if (QByteArray(c.date) == "-")
            date->Clear();
        else
            date->SetAsDateTime(QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate).startOfDay());
        const bool refused = *c.message != 0;
        // The answer is queued before ValidateData, because the box is modal and the call does not
        // return until it is closed.
        if (refused)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(f->ValidateData(), !refused);
        if (refused) {
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(boxes->seen().isEmpty());
        }
        // Compares both ways: the page must change for a date error and must not change in the
        // other cases.
        EXPECT_EQ(f->PageControl->currentWidget() == f->tsMain, c.datePage);
    }
}

// Runs the clearing with each answer, on an unsaved review and as a reader, and compares the row
// count, the form's visibility and its Modified flag.
TEST_F(Review, ClearingDeletesTheRowOnlyOnYesAndNeverForAReader)
{
    struct Case
    {
        qint32 id;
        const char *answer;
        const char *param;
        bool deleted, closed;
    };
    // The order of the first three cases matters: 9901 has to survive "Нет" and "Отмена" to be
    // there for "Да". The reader's case takes 9903, which no earlier case deletes.
    const Case cases[] = {
        {9901, "Нет", "", false, false},
        {9901, "Отмена", "", false, false},
        {9901, "Да", "", true, true},
        // Never saved: nothing to delete, the form closes all the same.
        {0, "Да", "", false, true},
        {9903, "", "readonly", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.id).arg(QString::fromUtf8(c.answer)).toStdString());
        // Counted anew in each pass, since the rows left depend on the passes before.
        const QString before = q(QStringLiteral("select count(*) from qdm_review"));
        TxpReviewEditForm *f = open(c.id, 0, QString::fromLatin1(c.param));
        ASSERT_TRUE(f);
        // A reader gets no answer queued, because no box may appear for him.
        if (*c.param) {
            EXPECT_TRUE(f->ReadOnly);
            EXPECT_FALSE(f->btnDeleteReview->isEnabled());
        } else {
            EXPECT_TRUE(f->btnDeleteReview->isEnabled());
            boxes->press(QString::fromUtf8(c.answer));
        }
        // Calls the handler and not the button's click, which a disabled button would swallow. So
        // the reader's case tests the refusal in the handler itself.
        f->btnDeleteReviewClick();
        if (!*c.param) {
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().title, QStringLiteral("Внимание"));
            EXPECT_EQ(boxes->seen().first().text, QStringLiteral("Данное действие приведёт к полной очистке данных по текущему "
                                                                 "отзыву. \r\n\r\nВы действительно хотите продолжить?"));
        } else {
            EXPECT_TRUE(boxes->seen().isEmpty());
        }
        EXPECT_EQ(q(QStringLiteral("select count(*) from qdm_review")).toInt(), before.toInt() - (c.deleted ? 1 : 0));
        if (c.deleted) {
            EXPECT_EQ(q(QStringLiteral("select count(*) from qdm_review where id = 9901")), QStringLiteral("0"));
        }
        EXPECT_EQ(!f->isVisible(), c.closed);
        // Holds for a closed and for an open form: neither the clearing nor a refused question
        // leaves the form marked as changed.
        EXPECT_FALSE(f->Modified);
    }
}

// Each print fills the temporary table tmp_blank and then shows a report, so the test checks the
// request first and the table's contents second.
TEST_F(Review, TheBlanksPrintTheStoredReviewWithTheirColumnMap)
{
    TxpReviewEditForm *f = open(9901, 0);
    ASSERT_TRUE(f);
    f->btnPrintReviewClick();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const TReportShowRecorder::Call &first = m_reports.Calls.first();
    EXPECT_EQ(first.Name, QStringLiteral("Бланк отзыва из войск"));
    // The parameters are joined into a list of name=value, so their order is checked too. The year
    // is the GraduationYear set in open(); the address and the name come from the options rows of
    // the fixture.
    QStringList params;
    for (const auto &p : first.Params)
        params << p.first + QLatin1Char('=') + p.second.toString();
    EXPECT_EQ(params, (QStringList{QStringLiteral("Year=2025"), QStringLiteral("Adress=г. Москва, ул. Академическая, д. 1"),
                                   QStringLiteral("GOU_Name_R=Военной академии связи")}));
    EXPECT_TRUE(first.TextParams.isEmpty());
    // concat_ws drops nulls, so MilProf is wrapped in coalesce. The empty place between the bars
    // therefore means an empty string and not a null: 9501 has no current group to take a
    // profession from.
    EXPECT_EQ(blank(QStringLiteral("select concat_ws('|', \"MilRank\", \"FIO\", \"Assignment\", \"MilRegion\", "
                                   "coalesce(\"MilProf\", '-'), familystatus, resume, comment) from tmp_blank")),
              QStringLiteral("лейтенант|Громов Илья Андреевич|Командир взвода|Сухопутные войска, Западный военный округ||холост|"
                             "Достоин выдвижения|Больше практики"));
    // The first blank renumbers the columns: p_7 is still ch7, but p_8 is ch9, p_9 is ch11 and
    // p_10 is ch16. p_21 is the penalty, 3, and p_22 is ch35.
    EXPECT_EQ(blank(QStringLiteral("select concat_ws(',', p_1, p_2, p_3, p_5, p_6, p_7, p_8, p_9, p_10, p_11, p_12, p_13, p_14, "
                                   "p_15, p_16, p_17, p_18, p_19, p_21, p_22) from tmp_blank")),
              QStringLiteral("v1,v2,v3,v5,v6,v7,v9,v11,v16,v17,v19,v21,v22,v23,v24,v31,v33,v34,3,v35"));
    // The two gaps in the numbering are checked in the catalogue, since naming a column that does
    // not exist would make the query fail.
    EXPECT_EQ(blank(QStringLiteral("select count(*) from information_schema.columns where table_name = 'tmp_blank' "
                                   "and column_name in ('p_4', 'p_20')")),
              QStringLiteral("0"));

    // Printing again from the same form must replace the tmp_blank of the first blank, as the
    // second one has other columns.
    f->btnPrintReview1Click();
    ASSERT_EQ(m_reports.Calls.size(), 2);
    EXPECT_EQ(m_reports.Calls.last().Name, QStringLiteral("Бланк отзыва из войск 2"));
    QStringList second;
    for (int i = 1; i <= 35; ++i)
        second << QStringLiteral("p_%1").arg(i);
    // Here p_1 to p_24 are ch1 to ch24, ch25 is left out, p_25 to p_34 are ch26 to ch35 and p_35
    // is the penalty. MilRegion holds the military unit of the review, not the region.
    EXPECT_EQ(blank(QStringLiteral("select concat_ws(',', \"MilRegion\", %1) from tmp_blank").arg(second.join(u','))),
              QStringLiteral("в/ч 12345,v1,v2,v3,v4,v5,v6,v7,v8,v9,v10,v11,v12,v13,v14,v15,v16,v17,v18,v19,v20,v21,v22,v23,v24,"
                             "v26,v27,v28,v29,v30,v31,v32,v33,v34,v35,3"));
    // One row per membership of the learner, with the group's profession.
    TxpReviewEditForm *g = open(9903, 0);
    g->btnPrintReview1Click();
    // Of the two groups of 9503, 9701 has profession 9881 and 9711 has none. The one without gives
    // an empty string, sorted first, hence the leading bar; a null would show as '-'.
    EXPECT_EQ(blank(QStringLiteral("select string_agg(coalesce(\"MilProf\", '-'), '|' order by \"MilProf\") from tmp_blank")),
              QStringLiteral("|09.05.01 АСУ Применение АСУ"));
    EXPECT_EQ(blank(QStringLiteral("select count(*) from tmp_blank")), QStringLiteral("2"));
}

TEST_F(Review, WithoutTheReportRightNothingIsPrinted)
{
    // One right governs both blanks, although the second report has a name of its own.
    m_access.Levels.insert(QStringLiteral("Бланк отзыва из войск"), QStringLiteral("Нет"));
    TxpReviewEditForm *f = open(9901, 0);
    ASSERT_TRUE(f);
    for (auto press : {&TxpReviewEditForm::btnPrintReviewClick, &TxpReviewEditForm::btnPrintReview1Click}) {
        boxes->press(QStringLiteral("Ок"));
        (f->*press)();
    }
    // The form is opened once, so seen() holds the boxes of both presses.
    EXPECT_EQ(boxes->seen().size(), 2);
    for (const auto &b : boxes->seen())
        EXPECT_EQ(b.text, QStringLiteral("Вы не имеете права составлять данный отчёт."));
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Отчётность/Бланк отзыва из войск")));
    // to_regclass gives null for a table that does not exist. The empty answer shows that the
    // refusal comes before any data is gathered.
    EXPECT_EQ(blank(QStringLiteral("select coalesce(to_regclass('pg_temp.tmp_blank')::text, '')")), QString());
}

} // namespace
