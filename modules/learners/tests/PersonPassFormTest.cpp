// The quick entry of a learner against the real data service: the new
// entry, the validation in order, the save with its rows, a second save,
// the order pickers, the photo and the print.
#include "ColourChoice.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "TypeText.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpPersonPass.h"

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>

// Drives the quick entry form of a learner through its life against a live database: a new entry,
// validation, saves that pass or fail, the order pickers, the photo and the print. The fixture
// pins the clock, inserts its rows and registers the module before a form is made, because a new
// entry takes its date, its groups and its pass number from them. The tests then fill the form
// through its tables and editors, call its handlers or click its buttons, and compare the widgets
// and the stored rows read back by SQL. Message boxes are answered by a driver that is queued
// before the call that opens them, since that call blocks until the box closes.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

QDateTime passTestClock()
{
    return QDateTime(QDate(2025, 10, 15), QTime(10, 0));
}

// 8851 holds the clock's day; 8852 is the year before. Groups: 8861 "321"
// and 8862 "311" active with a history row in 8851 (listed by the history
// name), 8863 inactive, 8864 only in 8852. Admission orders 8871 (actual
// 01.09.2025) and 8872 (20.09.2025); 8873 of another sub-type. The pass
// 1200 is taken by 8881.
const char *const PassFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values (8851, '2025/2026', '2025-09-01', '2026-06-30'),"
    " (8852, '2024/2025', '2024-09-01', '2025-06-30');"
    "insert into groupname (gid, cid, name, year, owner_gid, active) values (8861, -1, '321', 3, 0, true),"
    " (8862, -1, '311', 3, 0, true), (8863, -1, '331', 3, 0, false), (8864, -1, '211', 2, 0, true);"
    "insert into group_history (gid, school_year, name, year) values (8861, 8851, 'Б-321', 3), (8862, 8851, 'А-311', 3),"
    " (8863, 8851, 'В-331', 3), (8864, 8852, 'А-211', 2);"
    "insert into options (name, value) values ('GOU_Short', 'ВУНЦ');"
    "insert into orders (idorder, ordernum, orderdate, actual_date, doc_type, order_type_id, order_sub_type) values"
    " (8871, '101-к', '2025-08-25', '2025-09-01', 'O', 3,"
    "  (select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме')),"
    " (8872, '115-к', '2025-09-20', null, 'O', 3,"
    "  (select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме')),"
    " (8873, '120-к', '2025-09-25', null, 'O', 3,"
    "  (select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о выпуске'));"
    "insert into people (mid, lastname, firstname, patronymic) values (8881, 'Орлов', 'Ян', 'Ильич');"
    "insert into xp_personal_file (mid, certificatenumber) values (8881, '1200');";

// Shared ground of the tests: it seeds the rows, makes the form through the module registry and
// takes it down again. The keys 88xx of the seed rows are repeated as literals in the tests, so a
// change to a row has to be carried into the expectations.
class PersonPassForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&passTestClock);
        const QString error = db().errorOf(QString::fromUtf8(PassFixture));
        // A fatal failure in SetUp keeps the test body from running, so a broken seed row is
        // reported here with the database's message and not as a string of odd mismatches later.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerLearnersModule(m_modules);
    }
    // Undoes SetUp in reverse: the form goes first, while the clock and the database are still
    // there, and the base class is closed last.
    void TearDown() override
    {
        // The photo test installs a runner that holds its local variables by reference. They are
        // gone once the test body ends, so the runner must not outlive it.
        xp::setFileDialogRunner(nullptr);
        if (m_form) {
            // Set before the form is hidden and deleted: several tests end with an edited, unsaved
            // entry, and no driver is waiting here to answer a question about it.
            m_form->CloseWithoutQuestion = true;
            m_form->hide();
            delete m_form.data();
        }
        // Objects given to deleteLater wait for an event loop that does not run here. They are
        // deleted now, before the clock is reset and the base class closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // As the main window makes it, with a new entry.
    TxpPersonPass *open()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpPersonPass");
        m_form = qobject_cast<TxpPersonPass *>(m_modules.CreateForm(r));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->NewData();
        return m_form;
    }
    // Puts an order into its editor without the picker. Key, text and date are three separate
    // values here, so the caller must pass a matching set; for 8871 the date is the actual one,
    // 01.09.2025, not the 25.08.25 of the text.
    static void setOrder(TqdmButtonEdit *Edit, TcxRxDateEdit *Date, int Key, const QString &Text, const QDate &Day)
    {
        Edit->setKeyValue(Key);
        Edit->setText(Text);
        Date->setDate(Day);
    }
    // Everything the validation asks for, for Кузнецов Иван Петрович.
    static void fill(TxpPersonPass *F, const QString &Last = QStringLiteral("Кузнецов"))
    {
        F->tblPeople->FieldByName(QStringLiteral("LastName"))->SetAsString(Last);
        F->tblPeople->FieldByName(QStringLiteral("FirstName"))->SetAsString(QStringLiteral("Иван"));
        F->tblPeople->FieldByName(QStringLiteral("Patronymic"))->SetAsString(QStringLiteral("Петрович"));
        // With a valid date and a null time Qt takes midnight, so the value stays a valid date and
        // time.
        F->Table->FieldByName(QStringLiteral("birthday"))->SetAsDateTime(QDateTime(QDate(2004, 5, 6), QTime()));
        // The group is found by its key, as its place in the list depends on the sort order. A key
        // not in the list would give -1, which means no group chosen.
        F->cbGroup->setCurrentIndex(F->cbGroup->findData(8861));
        setOrder(F->edtOrder, F->dtOrderDate, 8871, QStringLiteral("101-к от 25.08.25"), QDate(2025, 9, 1));
    }
    // All movements of one person as a single string: the fields joined by "/", the rows by a
    // space, in the order of their keys. concat_ws skips nulls, which would shift the fields, so a
    // missing group text is written as "-". A person without movements gives an empty string, not
    // null.
    QString movements(int Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('/', xp_status, group_from, group_to, "
                                     "coalesce(group_to_text, '-'), xp_date, prikaz, order_id, cid, who), ' ' order by xp_key), '') "
                                     "from groupuser_transfer where mid = %1")
                          .arg(Mid));
    }
    xp::TModuleRegistry m_modules;
    // A guarded pointer: it turns null if the form is deleted elsewhere, so TearDown does not
    // delete it a second time.
    QPointer<TxpPersonPass> m_form;
};

// Checks what NewData leaves behind before anything is typed: the defaults in both tables, the
// list of groups and the enabled state of the editors.
TEST_F(PersonPassForm, ANewEntryIsPreparedForOneLearner)
{
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Пропуск"));
    EXPECT_FALSE(f->btnPrint->isEnabled());
    EXPECT_EQ(f->PersonId, 0);
    EXPECT_EQ(f->ID.toInt(), 0);
    EXPECT_EQ(f->tblPeople->State(), dsInsert);
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("haspatronymic"))->AsInteger(), 1);
    EXPECT_TRUE(f->chkPatronymic->isChecked());
    EXPECT_EQ(f->edPhoneNumber->EditText(), QStringLiteral("+7 (   )    -  -  "));
    // The category is compared with a key looked up by name, so the test does not depend on the
    // number the database gave it.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("category"))->AsString(),
              scalar(QStringLiteral("select cid from prep_struc_category where name = 'Слушатель'")));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("WhoCreate_mid"))->AsInteger(), xpApp().GetUserInfo()->Mid);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("EducationalInstitutionName"))->AsString(), QStringLiteral("ВУНЦ"));
    // The fixture's one file holds pass 1200, so the entry is offered 1200 + 1 = 1201.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("CertificateNumber"))->AsString(), QStringLiteral("1201"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("CertificateNumberDate"))->AsDateTime().date(), QDate(2025, 10, 15));
    // active groups of the year holding the clock's day, by the history name
    QStringList groups;
    // Each item is written as key:text, so one comparison covers the keys, the texts and the
    // order.
    for (int i = 0; i < f->cbGroup->count(); ++i)
        groups << QStringLiteral("%1:%2").arg(f->cbGroup->itemData(i).toInt()).arg(f->cbGroup->itemText(i));
    // 8863 is inactive and 8864 has history in 8852 alone, so both are left out. The shown texts
    // are the groups' own names, but the order follows the history names: "А-311" comes before
    // "Б-321".
    EXPECT_EQ(groups, (QStringList{QStringLiteral("8862:311"), QStringLiteral("8861:321")}));
    EXPECT_EQ(f->cbGroup->currentIndex(), -1);
    // the start states
    EXPECT_TRUE(f->chkSameOrder->isChecked());
    // While the box for the same order is ticked, the group's order has no entry of its own, so
    // its two editors are locked.
    EXPECT_FALSE(f->edtOrderGroup->isEnabled());
    EXPECT_FALSE(f->dtOrderGroupDate->isEnabled());
    EXPECT_TRUE(f->dtBirthday->isEnabled());
    EXPECT_TRUE(f->dtPassDate->isEnabled());
}

// Takes a complete form and removes one entry at a time, so each validation has a single thing to
// complain about. Then come the checks that fall away with a box, and last the pass number that is
// already in use.
TEST_F(PersonPassForm, ValidationAsksForTheEntriesInOrder)
{
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f);
    // Unticked so that the group's own order and its date are asked for as well; two of the steps
    // below need this.
    f->chkSameOrder->setChecked(false);
    setOrder(f->edtOrderGroup, f->dtOrderGroupDate, 8872, QStringLiteral("115-к от 20.09.25"), QDate(2025, 9, 20));
    // Each case empties one entry of a filled form; the warning and the focus follow.
    struct Case
    {
        const char *message;
        std::function<void()> clear, restore;
        QWidget *focus;
    };
    auto field = [](TqdmTable *T, const char *Name) {
        return std::make_pair(T, QString::fromLatin1(Name));
    };
    // Makes a pair of actions for one field: clear it, and put back the value it had when the pair
    // was made. The value is read at once, so the form must be filled before the table of steps is
    // built. The lambdas copy the pair and the value, as they run after this call has returned.
    auto clearing = [](std::pair<TqdmTable *, QString> F) {
        const QVariant v = F.first->FieldByName(F.second)->AsVariant();
        return std::make_pair(std::function<void()>([F] { F.first->FieldByName(F.second)->Clear(); }),
                              std::function<void()>([F, v] { F.first->FieldByName(F.second)->SetAsVariant(v); }));
    };
    auto people = [&](const char *Name) { return clearing(field(f->tblPeople.get(), Name)); };
    auto file = [&](const char *Name) { return clearing(field(f->Table, Name)); };
    auto order = [](TqdmButtonEdit *E) {
        // The key alone is set to 0 and the text stays, so these steps show that the validation
        // goes by the key and not by what the editor displays.
        const int key = E->KeyValue();
        return std::make_pair(std::function<void()>([E] { E->setKeyValue(0); }),
                              std::function<void()>([E, key] { E->setKeyValue(key); }));
    };
    auto date = [](TcxRxDateEdit *D) {
        const QDate d = D->Date();
        // before 01.01.1980 counts as not given
        return std::make_pair(std::function<void()>([D] { D->setDate(QDate(1979, 12, 31)); }),
                              std::function<void()>([D, d] { D->setDate(d); }));
    };
    // The thirteen messages, each with its clear and restore actions. Since the other entries are
    // filled when a step runs, the steps do not depend on one another.
    const std::pair<const char *, std::pair<std::function<void()>, std::function<void()>>> steps[] = {
        {"Укажите учебное заведение", file("EducationalInstitutionName")},
        {"Укажите категорию обучающегося", file("category")},
        {"Укажите фамилию", people("LastName")},
        {"Укажите имя", people("FirstName")},
        {"Укажите отчество", people("Patronymic")},
        {"Укажите дату рождения", file("birthday")},
        {"Укажите группу",
         {[f] { f->cbGroup->setCurrentIndex(-1); }, [f] { f->cbGroup->setCurrentIndex(f->cbGroup->findData(8861)); }}},
        {"Укажите приказ о зачислении", order(f->edtOrder)},
        {"Укажите дату приказа о зачислении", date(f->dtOrderDate)},
        {"Укажите приказ о зачислении в группу", order(f->edtOrderGroup)},
        {"Укажите дату приказа о зачислении в группу", date(f->dtOrderGroupDate)},
        {"Укажите номер пропуска", file("CertificateNumber")},
        {"Укажите дату выдачи пропуска", file("CertificateNumberDate")},
    };
    for (const auto &[message, change] : steps) {
        change.first();
        // A fresh driver for each step, so that its list of seen boxes counts this validation
        // alone.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f->ValidateData()) << message;
        // Exactly one box: a missing entry ends the validation with its own message and no second
        // one follows. The assertion is fatal because the next line reads element 0.
        ASSERT_EQ(driver.seen().size(), 1) << message;
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(message));
        // Without the restore the entry would still be missing in the following steps, and two
        // entries at once would be empty.
        change.second();
    }
    // Dropped checks: no patronymic asked without the box, no group order with the same order.
    f->tblPeople->FieldByName(QStringLiteral("Patronymic"))->SetAsString(QStringLiteral("Петрович"));
    // A click on the ticked box unticks it. The form then locks the patronymic editor, empties the
    // field and sets haspatronymic to 0, and the validation below passes without a patronymic.
    f->chkPatronymic->click();
    EXPECT_FALSE(f->edPatronymic->isEnabled());
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("Patronymic"))->AsString(), QString());
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("haspatronymic"))->AsInteger(), 0);
    // Ticking the box again drops the group order typed above: key, text and date are all emptied,
    // so 8872 cannot linger behind the locked editors.
    f->chkSameOrder->setChecked(true);
    EXPECT_EQ(f->edtOrderGroup->KeyValue(), 0);
    EXPECT_EQ(f->edtOrderGroup->Text(), QString());
    EXPECT_FALSE(f->dtOrderGroupDate->Date().isValid());
    {
        xp::testing::ModalDriver driver;
        EXPECT_TRUE(f->ValidateData());
        EXPECT_TRUE(driver.seen().isEmpty());
    }
    // A pass number another file holds.
    f->Table->FieldByName(QStringLiteral("CertificateNumber"))->SetAsString(QStringLiteral("1200"));
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        // 1200 belongs to the file of 8881. The entry is otherwise complete, so the number is what
        // stops it.
        EXPECT_FALSE(f->ValidateData());
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Номер пропуска не является уникальным"));
    }
}

// The surname holds an apostrophe, which would end an SQL literal early if it were put into the
// search as it stands. The stored row is found only if the search quotes it properly.
TEST_F(PersonPassForm, ANamesakeIsAskedAboutQuotedAsALiteral)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into people (mid, lastname, firstname, patronymic) values"
                                            " (8882, 'Д''Артаньян', 'Иван', 'Петрович')"))
                    .isEmpty());
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f, QStringLiteral("Д'Артаньян"));
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        // The namesake is a question and not a ban: "Нет" makes the validation fail, "Да" below
        // lets the same data through. The question comes again on the second call, as a refusal is
        // not remembered.
        EXPECT_FALSE(f->ValidateData());
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text,
                  QStringLiteral("Обучающийся c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?"));
    }
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    EXPECT_TRUE(f->ValidateData());
    EXPECT_EQ(driver.seen().size(), 1);
}

// Follows one save into each table it touches, then saves again without a change and checks that
// the counts and the logins stay the same.
TEST_F(PersonPassForm, TheSaveWritesTheLearnerAndASecondSaveNothingMore)
{
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f);
    f->edPhoneNumber->SetText(QStringLiteral("+7 (912) 345-67-89"));
    f->SaveButtonClick();
    ASSERT_GT(f->PersonId, 0);
    const int mid = f->PersonId;
    EXPECT_TRUE(f->btnPrint->isEnabled());
    EXPECT_TRUE(f->SaveButton->isEnabled());
    EXPECT_FALSE(f->Modified);
    EXPECT_GT(f->ID.toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', lastname, firstname, patronymic, haspatronymic) from people where mid = %1")
                         .arg(mid)),
              QStringLiteral("Кузнецов/Иван/Петрович/1"));
    // Kept for the comparison after the second save, which must not make new logins. concat_ws
    // would hide a missing one, so the next two lines check each login by itself.
    const QString logins = scalar(QStringLiteral("select concat_ws('/', login, login_parent) from people where mid = %1").arg(mid));
    EXPECT_FALSE(scalar(QStringLiteral("select login from people where mid = %1").arg(mid)).isEmpty());
    EXPECT_FALSE(scalar(QStringLiteral("select login_parent from people where mid = %1").arg(mid)).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from students where mid = %1").arg(mid)), QStringLiteral("1"));
    // Mixed-case names and the one with a space need the double quotes, as PostgreSQL folds
    // unquoted names to lower case. The first column must equal the ID the form took over from the
    // save.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', xp_pf_id, certificatenumber, \"EducationalInstitutionName\", "
                                    "\"Phone cell\", whencreate, birthday) from xp_personal_file where mid = %1")
                         .arg(mid)),
              QStringLiteral("%1/1201/ВУНЦ/+7 (912) 345-67-89/2025-10-15 10:00:00/2004-05-06").arg(f->ID.toInt()));
    const QString who = QString::number(xpApp().GetUserInfo()->Mid);
    // Two movements in this order: status 11 with no groups, then status 7 from no group into
    // 8861. Both carry order 8871 and its actual date 01.09.2025, since the box for the same order
    // is still ticked. The arg call fills both places of %1 with the user's key.
    EXPECT_EQ(movements(mid), QStringLiteral("11/0/0/-/2025-09-01/101-к от 25.08.25/8871/-1/%1 "
                                             "7/0/8861/321/2025-09-01/101-к от 25.08.25/8871/-1/%1")
                                  .arg(who));
    // the membership trigger put him into the group
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser where mid = %1 and gid = 8861").arg(mid)), QStringLiteral("1"));
    // The form stays on the record; saving again adds nothing.
    f->SaveButtonClick();
    EXPECT_EQ(f->PersonId, mid);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer where mid = %1").arg(mid)), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from students where mid = %1").arg(mid)), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where mid = %1").arg(mid)), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', login, login_parent) from people where mid = %1").arg(mid)), logins);
}

// Two things in one run: a group order that differs from the admission order, and a save that
// breaks off halfway and must leave the database as it was and the form as typed.
TEST_F(PersonPassForm, TheGroupOrderOfItsOwnAndAFailedFilePostLeavesNothingTillTheNextSave)
{
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f);
    f->chkSameOrder->setChecked(false);
    EXPECT_TRUE(f->edtOrderGroup->isEnabled());
    setOrder(f->edtOrderGroup, f->dtOrderGroupDate, 8872, QStringLiteral("115-к от 20.09.25"), QDate(2025, 9, 20));
    // The file's post fails once, after the person and the logins: a
    // trigger refuses the first insert (a sequence, as the failed
    // statement's own changes are rolled back).
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "create sequence pp_fail_once;"
                                 "create function pp_fail_once() returns trigger language plpgsql as $$ begin"
                                 " if nextval('pp_fail_once') = 1 then raise exception 'refused once'; end if;"
                                 " return new; end $$;"
                                 "create trigger pp_fail_once before insert on xp_personal_file for each row execute function pp_fail_once();"))
                    .isEmpty());
    // Counted before the failing save, as the tables may hold other rows; afterwards the same
    // totals must come back.
    const QString people = scalar(QStringLiteral("select count(*) from people"));
    const QString learners = scalar(QStringLiteral("select count(*) from students"));
    {
        xp::testing::ModalDriver driver;
        f->SaveButton->click();
    }
    QStringList errors;
    // The error is looked for in the recorded dialog calls, all their texts joined, so the test
    // does not depend on which dialog or which line carries the database's message.
    for (const auto &c : m_dialogs.calls())
        errors << c.texts.join(u'|');
    EXPECT_TRUE(errors.join(u'\n').contains(QStringLiteral("refused once"))) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(f->SaveButton->isEnabled());
    // A failed save must still take back the wait cursor; the stack of override cursors is empty
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nothing half-stored: no person, no login, no learner row, no movement.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people")), people);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where lastname = 'Кузнецов'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from students")), learners);
    // The pattern fits the texts of both orders, "101-к ..." and "115-к ...", so neither of the
    // two movements may be left. It goes by text because there is no person key to search for.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer where prikaz like '1%-к%'")), QStringLiteral("0"));
    // The entry stays as typed, unsaved.
    EXPECT_EQ(f->PersonId, 0);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("LastName"))->AsString(), QStringLiteral("Кузнецов"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("birthday"))->AsDateTime().date(), QDate(2004, 5, 6));
    {
        xp::testing::ModalDriver driver;
        f->SaveButton->click();
    }
    const int mid = f->PersonId;
    ASSERT_GT(mid, 0);
    // One row and not two: the first attempt left no person behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where lastname = 'Кузнецов'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where mid = %1").arg(mid)), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from students where mid = %1").arg(mid)), QStringLiteral("1"));
    EXPECT_FALSE(scalar(QStringLiteral("select login from people where mid = %1").arg(mid)).isEmpty());
    const QString who = QString::number(xpApp().GetUserInfo()->Mid);
    // Each movement has its own order here: the admission keeps 8871 with 01.09.2025, the group
    // takes 8872 with 20.09.2025.
    EXPECT_EQ(movements(mid), QStringLiteral("11/0/0/-/2025-09-01/101-к от 25.08.25/8871/-1/%1 "
                                             "7/0/8861/321/2025-09-20/115-к от 20.09.25/8872/-1/%1")
                                  .arg(who));
}

// The counterpart for an entry already stored: here the failed save consists of updates, and the
// person's change must be undone in the database yet survive in the form, so that the next save
// sends it again.
TEST_F(PersonPassForm, AFailedSaveOfAStoredEntryKeepsThePersonsEditsForTheNextSave)
{
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f);
    f->SaveButton->click();
    const int mid = f->PersonId;
    ASSERT_GT(mid, 0);
    // Created after the first save and for updates alone, so that save is untouched. Unlike the
    // sequence above, this trigger refuses every update until it is dropped.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "create function pp_refuse_update() returns trigger language plpgsql as $$ begin"
                                 " raise exception 'refused update'; end $$;"
                                 "create trigger pp_refuse_update before update on xp_personal_file for each row"
                                 " execute function pp_refuse_update();"))
                    .isEmpty());
    // The new name typed into its box as the user does.
    f->edName->setFocus();
    // With the old name selected, the typed text replaces "Иван" instead of being added to it.
    f->edName->selectAll();
    xp::testing::typeText(f->edName, QStringLiteral("Игнат"));
    // The phone is a column of the personal file, so this change gives the file an update for the
    // trigger to refuse.
    f->edPhoneNumber->SetText(QStringLiteral("+7 (912) 000-00-01"));
    {
        xp::testing::ModalDriver driver;
        f->SaveButton->click();
    }
    // The person's edit went back with the file's: stored as before, typed still.
    EXPECT_EQ(scalar(QStringLiteral("select firstname from people where mid = %1").arg(mid)), QStringLiteral("Иван"));
    EXPECT_EQ(f->PersonId, mid);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("FirstName"))->AsString(), QStringLiteral("Игнат"));
    // Dropping the trigger is enough to let the file through; the function without it is never
    // called.
    ASSERT_TRUE(db().errorOf(QStringLiteral("drop trigger pp_refuse_update on xp_personal_file")).isEmpty());
    {
        xp::testing::ModalDriver driver;
        f->SaveButton->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("select firstname from people where mid = %1").arg(mid)), QStringLiteral("Игнат"));
    EXPECT_EQ(scalar(QStringLiteral("select \"Phone cell\" from xp_personal_file where mid = %1").arg(mid)),
              QStringLiteral("+7 (912) 000-00-01"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where lastname = 'Кузнецов'")), QStringLiteral("1"));
}

// Checks the SQL behind the pickers on its own first, then one picker on screen with a chosen
// order, and last the group picker that must stay shut.
TEST_F(PersonPassForm, TheOrderPickersOfferTheAdmissionOrders)
{
    // Runs a picker's SQL as a subquery and returns its keys as one list. row_number numbers the
    // rows as they arrive and string_agg sorts by that number, so the list shows the SQL's own
    // order. No rows give an empty string.
    auto keys = [this](const QString &Sql) {
        return scalar(QStringLiteral("select coalesce(string_agg(idorder::text, ',' order by n), '') from (select row_number() over () "
                                     "as n, idorder from (") +
                      Sql + QStringLiteral(") q) r"));
    };
    // 8873 has another sub-type and is left out; the later order comes first.
    EXPECT_EQ(keys(TxpPersonPass::AdmissionOrdersSQL()), QStringLiteral("8872,8871"));
    EXPECT_EQ(keys(TxpPersonPass::AdmissionOrdersSQL(QDate(2025, 9, 1))), QStringLiteral("8872,8871"));
    // The actual date counts, or the order's date where there is none, and the limit is inclusive.
    // 8871 with 01.09 passes a limit of 01.09 and falls out at 02.09; 8872 has no actual date, so
    // its 20.09 is compared.
    EXPECT_EQ(keys(TxpPersonPass::AdmissionOrdersSQL(QDate(2025, 9, 2))), QStringLiteral("8872"));

    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    QStringList offered;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Runs while the picker is open inside edtOrderButtonClick below, so it has to be queued
    // before that call. It reads the offered keys from the first column, moves to 8871 and
    // confirms the choice.
    driver.then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор приказа о приеме"));
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        picker->DataSource()->LocateID(8871);
        picker->SelectButton->click();
    });
    f->edtOrderButtonClick();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("8872"), QStringLiteral("8871")}));
    EXPECT_EQ(f->edtOrder->KeyValue(), 8871);
    EXPECT_EQ(f->edtOrder->Text(), QStringLiteral("101-к от 25.08.25"));
    // The picker hands over the actual date, 01.09.2025, while the text keeps the order's own
    // date, 25.08.25.
    EXPECT_EQ(f->dtOrderDate->Date(), QDate(2025, 9, 1));
    // the group picker only with its own order
    const qsizetype seen = driver.seen().size();
    // The box for the same order is ticked in a new entry, so the click opens nothing and the
    // number of seen windows stays as it was.
    f->edtOrderGroupButtonClick();
    EXPECT_EQ(driver.seen().size(), seen);
}

// Goes from a photo and a colour through the save to the print, and on to the empty entry that
// follows when the user agrees to clear.
TEST_F(PersonPassForm, APhotoByTheRightButtonAndThePrintThenCleared)
{
    QList<xp::TReportRequest> printed;
    QStringList color;
    QString pass;
    // Stands in for the main window and receives the print request. The report's table is read
    // inside the callback, so its content is caught at the moment of printing, before the form is
    // cleared. The locals it writes to are declared first and so outlive the shell.
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) {
        printed << r;
        color << r.Params->GetParam(QStringLiteral("Color")).toString();
        pass = xp::sqlText(QStringLiteral("select concat_ws('/', lastname, \"FirstName\", name, \"CertificateNumber\", "
                                          "length(\"Photo\") > 0) from tmp_pass_rpt"));
    });
    TxpPersonPass *f = open();
    ASSERT_TRUE(f);
    fill(f);
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("face.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(photo));
    QStringList filters;
    // Answers in place of the file dialog with the path of the image made above, and notes the
    // filters. An empty list therefore means that no dialog was asked for, which is how the left
    // button is checked.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        return photo;
    });
    f->PhotoEditMouseDown(Qt::LeftButton);
    EXPECT_TRUE(filters.isEmpty());
    f->PhotoEditMouseDown(Qt::RightButton);
    EXPECT_EQ(filters, xp::filterToNameFilters(QStringLiteral("JPEG Image File (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png")));
    EXPECT_FALSE(f->Table->FieldByName(QStringLiteral("Photo"))->IsNull());
    {
        xp::testing::ModalDriver colours;
        xp::testing::answerColour(colours, QStringLiteral("#123456"));
        QTest::mouseClick(f->btnRptColor, Qt::LeftButton);
    }
    EXPECT_EQ(f->btnRptColor->styleSheet(), QStringLiteral("background-color: #123456"));
    // The record must be stored before the print; the print button is locked until then.
    f->SaveButtonClick();
    ASSERT_GT(f->PersonId, 0);
    xp::testing::ModalDriver driver;
    // The answer to the question that comes after the print; queued now because btnPrintClick
    // waits for it.
    driver.press(QStringLiteral("Да"));
    f->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Пропуск"));
    // The colour travels as a decimal number with red in the high byte: #123456 becomes 0x123456,
    // which is 1193046.
    EXPECT_EQ(color, QStringList{QString::number(0x123456)});
    // The pass shows the group by its history name of the year, "Б-321", where the list and the
    // movements have "321". The last field, "t", says that the photo is not empty.
    EXPECT_EQ(pass, QStringLiteral("Кузнецов/Иван/Б-321/1201/t"));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Очистить введенные данные?"));
    // cleared: a new entry with the next number
    EXPECT_EQ(f->PersonId, 0);
    EXPECT_FALSE(f->btnPrint->isEnabled());
    EXPECT_EQ(f->tblPeople->FieldByName(QStringLiteral("LastName"))->AsString(), QString());
    // 1201 is now stored, so the next free number is 1202.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("CertificateNumber"))->AsString(), QStringLiteral("1202"));
}

} // namespace
