// The learner writer of the person import: the refusals before anything is
// written, new learners with their enrolment, group inclusion, applicant
// record and grades, the update of a learner found, and the orders taken
// from the file.

#include "PersonImportTestSupport.h"
#include "QStringPrintTo.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QMap>
#include <QTemporaryDir>

namespace learner_import_test {

using Row = QMap<QString, QVariant>;

// School year 9401 with its groups (9302 is a graduated one), a category,
// a country, two enrolment orders; learner 9011 already enrolled, with grades.
const char *const LearnerFixture =
    "insert into faculty (idfaculty, faculty) values (9741, 'Инженерный факультет');"
    "insert into groupname (gid, name, cid, owner_gid, yeargraduation, syid, idfaculty) values"
    " (9301, '101', -1, 0, 0, 9202, 9741), (9302, '102', -1, 0, 2020, 9202, 9741);"
    "insert into group_history (gid, school_year, name) values (9301, 9401, ' 101 '), (9301, 9402, '201'),"
    " (9302, 9401, '102');"
    "insert into prep_struc_category (cid, name) values (9801, 'Адъюнкт-стажёр');"
    "insert into xp_countries (idcountry, name) values (9811, 'Монако (княжество)');"
    "insert into orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type) select 9901, 'O', '12-к',"
    " '2026-08-01', 3, order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме';"
    "insert into orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type) select 9902, 'O', '15-к',"
    " '2026-08-20', 3, order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме';"
    "insert into people (mid, lastname, firstname, patronymic) values (9011, 'Кузнецов', 'Илья', 'Андреевич');"
    "insert into xp_personal_file (xp_pf_id, mid, birthday, sex, category) values (9011, 9011, '2005-07-01', 'мужской', 5);"
    "insert into students (mid) values (9011);"
    "insert into groupuser_transfer (mid, group_from, group_to, xp_status, cid) values (9011, 0, 0, 11, -1);"
    "insert into xp_personal_files_ege_grades (xp_pf_id, mark_math, mark_russ) values (9011, 50, 60);";

// These titles are also the keys of a Row, so a key that a test puts in must match one of them
// letter for letter, such as "Категория (курсант/слушатель)".
const QStringList Header{QStringLiteral("Фамилия"),
                         QStringLiteral("Имя"),
                         QStringLiteral("Отчество"),
                         QStringLiteral("Пол"),
                         QStringLiteral("Дата рождения"),
                         QStringLiteral("Категория (курсант/слушатель)"),
                         QStringLiteral("Группа"),
                         QStringLiteral("Страна"),
                         QStringLiteral("Адрес фактического проживания"),
                         QStringLiteral("Номер приказа"),
                         QStringLiteral("Дата приказа"),
                         QStringLiteral("Математика"),
                         QStringLiteral("Русский язык"),
                         QStringLiteral("Личный номер")};

// Gives the least a row needs to name a person. The patronymic is fixed to "Олегович", so a row
// meant to match a stored person with another patronymic has to overwrite it. Sex, group, order
// and grades stay absent until a test inserts them.
Row learner(const char *last, const char *first, const QDate &birth)
{
    // The birth date goes in as a QDate inside the QVariant, not as text. An invalid QDate still
    // leaves the key in the map, so a row truly without the date has to drop the key.
    return {{QStringLiteral("Фамилия"), QString::fromUtf8(last)},
            {QStringLiteral("Имя"), QString::fromUtf8(first)},
            {QStringLiteral("Отчество"), QStringLiteral("Олегович")},
            {QStringLiteral("Дата рождения"), birth}};
}

// Holds the steps the tests share: the form opened on the fixture data, a workbook read into its
// grid, and the database state of one learner folded into a single string for comparison.
class LearnerImport : public person_import_test::WriterTest
{
protected:
    // Each test starts from the rows of LearnerFixture and from school year 9401, the year that
    // the expected transfer records carry as their last part.
    void SetUp() override
    {
        ModuleTest::SetUp();
        open(LearnerFixture, 1, QStringLiteral("0=Все\n9401=2026/2027\n9402=2027/2028"), 9401);
    }
    void read(const QList<Row> &rows) { readNamed("learners.xlsx", Header, rows); }
    // The enrolment order chosen on the form.
    void enrolBy(int id, const QString &number, const QDate &date)
    {
        // Key, text and date are set separately, and each ends up in its own column of the
        // transfer record. With 9901, "12-к от 01.08.26" and 2026-08-01, the record has order_id
        // 9901, that text in prikaz and that day in xp_date.
        form->edtOrder->setKeyValue(id);
        form->edtOrder->setText(number);
        form->edtOrderDate->setDate(date);
    }
    // Nodes are counted from 0 in the order of the rows given to read(), which is how the tests
    // tell which learner they look at.
    TcxTreeListNode *row(int i) const { return form->Students->Root()->getItem(i); }
    // Gives the value as text, which suits keys and the "да" mark. The tick column is read through
    // toBool() on the node instead.
    QString cell(int i, TcxTreeListColumn *c) const { return row(i)->getValue(c->ItemIndex()).toString(); }
    // The learner of that last name: file, enrolment and group records, applicant and grades.
    QString stored(const char *last)
    {
        // concat_ws leaves out nulls, which would shift the later parts, so values that may be
        // missing are turned into '∅'. Transfers are sorted by falling status, which puts
        // enrolment (11) before group inclusion (7). For grades, a lone '∅' means there is no
        // record, while '∅:∅' means a record with both marks empty. The last name is the sole key,
        // so it has to be unique among the people with a personal file.
        return scalar(
            QStringLiteral(
                "select concat_ws('|', coalesce(p.login like 'u%', false), f.sex, coalesce(f.category::text, '∅'), "
                "coalesce(f.residingcountry::text, '∅'), coalesce(f.residingaddress, '∅'), f.whocreate_mid is not null, "
                "coalesce(f.\"number\", '∅'), (select string_agg(concat_ws(':', t.xp_status, t.group_to, "
                "coalesce(t.group_to_text, '∅'), coalesce(t.xp_date::text, '∅'), coalesce(t.prikaz, '∅'), t.order_id, "
                "t.cid, t.transfer_year), ',' order by t.xp_status desc) from groupuser_transfer t "
                "where t.mid = p.mid), "
                "coalesce((select concat_ws(':', a.faculty, a.studyyear, a.idcountry, a.country, a.child_lastname) "
                "from xp_applicant a where a.xp_key = f.applicantid), '∅'), "
                "(select count(*) from students s where s.mid = p.mid), "
                "coalesce((select concat_ws(':', coalesce(g.mark_math::text, '∅'), coalesce(g.mark_russ::text, '∅')) "
                "from xp_personal_files_ege_grades g where g.xp_pf_id = f.xp_pf_id), '∅')) "
                "from people p join xp_personal_file f on f.mid = p.mid where p.lastname = %1")
                .arg(SqlStringLiteral(QString::fromUtf8(last))));
    }

};

// Each refusal shows its text, moves the focus and writes nothing.
TEST_F(LearnerImport, TheOrdersAndTheYearAreCheckedBeforeAnythingIsWritten)
{
    // One complete row is loaded so that the import gets past the empty-grid message and reaches
    // the checks of year and orders.
    read({learner("Соколов", "Артём", QDate(2007, 3, 2))});
    const QString people = scalar(QStringLiteral("select count(*) from people"));
    const struct
    {
        // Labels the failure messages, as all cases run through the same assertions.
        const char *name;
        // Changes the form after the loop has put it back to a common start, so a case states just
        // what sets it apart.
        std::function<void(TxpTeachersImportForm &)> setup;
        const char *text;
        // Object name of the widget that must receive the focus; null skips the focus check for
        // that case.
        const char *focus;
    } cases[] = {
        {"no year", [](TxpTeachersImportForm &f) { f.cbSchoolYear->setCurrentIndex(-1); }, "Задайте учебный год",
         "cbSchoolYear"},
        {"no order", [](TxpTeachersImportForm &) {}, "Задайте приказ о зачислении", "edtOrder"},
        {"old date",
         [](TxpTeachersImportForm &f) {
             // The order key is filled in so that the missing-order refusal does not come first
             // and the date is what gets refused.
             f.edtOrder->setKeyValue(9901);
             f.edtOrderDate->setDate(QDate(1979, 12, 31));
         },
         "Задайте дату зачисления", "edtOrderDate"},
        {"no group order",
         [](TxpTeachersImportForm &f) {
             // The enrolment part is valid here. With SameOrder off the group inclusion needs an
             // order of its own, and edtOrder1 still has the key 0 from the reset.
             f.edtOrder->setKeyValue(9901);
             f.edtOrderDate->setDate(QDate(2026, 8, 1));
             f.SameOrder->setChecked(false);
         },
         "Задайте приказ о включении в группу.", "edtOrder1"},
        {"old group date",
         [](TxpTeachersImportForm &f) {
             f.edtOrder->setKeyValue(9901);
             f.edtOrderDate->setDate(QDate(2026, 8, 1));
             f.SameOrder->setChecked(false);
             f.edtOrder1->setKeyValue(9902);
             f.edtOrderDate1->setDate(QDate(1979, 1, 1));
         },
         "Задайте дату включения  в группу", "edtOrderDate1"},
        {"group before enrolment",
         [](TxpTeachersImportForm &f) {
             // Both orders and both dates are valid taken alone. The refusal comes from comparing
             // them: inclusion on 1 August lies before enrolment on 20 August.
             f.edtOrder->setKeyValue(9902);
             f.edtOrderDate->setDate(QDate(2026, 8, 20));
             f.SameOrder->setChecked(false);
             f.edtOrder1->setKeyValue(9901);
             f.edtOrderDate1->setDate(QDate(2026, 8, 1));
         },
         "Дата включения в группу не может быть ранее даты зачисления.", nullptr},
        {"file without order",
         [](TxpTeachersImportForm &f) {
             // The loaded row has neither an order number nor an order date, so taking the orders
             // from the file leaves nothing to enrol by.
             f.OrderFromFile->setChecked(true);
         },
         "Отмеченные личные дела не имеют номер приказа и/или дату приказа о зачислении.", nullptr},
    };
    // The same form serves all cases, so what one case changed has to be undone before the next.
    // The two order dates are not put back, so a case that depends on a date sets it itself.
    for (const auto &c : cases) {
        form->cbSchoolYear->setCurrentIndex(0);
        form->OrderFromFile->setChecked(false);
        form->SameOrder->setChecked(true);
        form->edtOrder->setKeyValue(0);
        form->edtOrder1->setKeyValue(0);
        c.setup(*form);
        // Focus is parked on the button first; otherwise a field still focused from the case
        // before could pass for one the refusal has just focused.
        form->ImportButton->setFocus();
        // The answer to the message is arranged before the click that brings the message up,
        // because the click handler does not return until the box is closed.
        boxes->closeWindow();
        form->ImportButtonClick();
        EXPECT_EQ(texts().last(), QString::fromUtf8(c.text)) << c.name;
        if (c.focus) {
            QWidget *target = form->findChild<QWidget *>(QString::fromLatin1(c.focus));
            // The edits may be compound widgets whose inner child holds the keyboard focus, so a
            // focused descendant of the target counts as well.
            QWidget *now = form->focusWidget();
            ASSERT_NE(target, nullptr) << c.name;
            EXPECT_TRUE(now && (now == target || target->isAncestorOf(now))) << c.name;
        }
    }
    // The count was taken before the first case, so one comparison at the end covers all seven
    // refusals.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people")), people);

    // An empty grid says so first.
    form->Students->Clear();
    // The form is still as the last case left it, with OrderFromFile ticked. Getting the
    // empty-grid text here shows that this check comes ahead of those for orders.
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Отсутствуют данные для импорта"));
}

// New learners: file, learner record, enrolment; a group of the year adds
// the inclusion and the applicant record; the update adds only what is
// missing and replaces the grades.
TEST_F(LearnerImport, NewLearnersAreEnrolledAndFoundOnesCompleted)
{
    // The four rows take different paths: everything known, a group not of this year, a graduated
    // group, and a person already stored.
    Row inGroup = learner("Соколов", "Артём", QDate(2007, 3, 2));
    // Category and country differ from the fixture in letter case and still resolve to 9801 and
    // 9811. The group " 101" matches the history name ' 101 ' although the spaces differ.
    inGroup.insert({{QStringLiteral("Пол"), QStringLiteral("Мужской")},
                    {QStringLiteral("Категория (курсант/слушатель)"), QStringLiteral("адъюнкт-СТАЖЁР")},
                    {QStringLiteral("Группа"), QStringLiteral(" 101")},
                    {QStringLiteral("Страна"), QStringLiteral("монако (КНЯЖЕСТВО)")},
                    {QStringLiteral("Адрес фактического проживания"), QStringLiteral("Тверь, ул. Мира, 3")},
                    {QStringLiteral("Математика"), 81},
                    {QStringLiteral("Личный номер"), QStringLiteral("Ж-123")}});
    // Group 201 exists just for year 9402, so it is unknown in 9401. The unmatched category and
    // country are stored as 0, and the sex "Male" is stored as "женский", whereas "Мужской" and
    // "м" give "мужской".
    Row unknownGroup = learner("Титов", "Борис", QDate(2007, 6, 9));
    unknownGroup.insert({{QStringLiteral("Пол"), QStringLiteral("Male")},
                         {QStringLiteral("Категория (курсант/слушатель)"), QStringLiteral("студент")},
                         {QStringLiteral("Группа"), QStringLiteral("201")},
                         {QStringLiteral("Страна"), QStringLiteral("Атлантида")}});
    // Group 102 does have a history row for 9401, but its yeargraduation is 2020, which keeps it
    // from being used.
    Row graduated = learner("Уткин", "Глеб", QDate(2007, 1, 1));
    graduated.insert({{QStringLiteral("Группа"), QStringLiteral("102")}, {QStringLiteral("Пол"), QStringLiteral("м")}});
    // Name, patronymic and birth date repeat those of learner 9011. The helper's default
    // patronymic has to be replaced for this.
    Row found = learner("Кузнецов", "Илья", QDate(2005, 7, 1));
    found[QStringLiteral("Отчество")] = QStringLiteral("Андреевич");
    found.insert({{QStringLiteral("Группа"), QStringLiteral("101")},
                  {QStringLiteral("Категория (курсант/слушатель)"), QStringLiteral("нет такой")},
                  {QStringLiteral("Русский язык"), 70}});
    read({inGroup, unknownGroup, graduated, found});
    // The match is made while the file is read: the person's key is in the grid before the import
    // starts.
    ASSERT_EQ(cell(3, form->stMIDColumn), QStringLiteral("9011"));
    // The row of the learner found is ticked by the test so that the import takes it along with
    // the new ones.
    row(3)->setValue(form->LoadStudentCol->ItemIndex(), true);
    enrolBy(9901, QStringLiteral("12-к от 01.08.26"), QDate(2026, 8, 1));

    // Answers are lined up in the order the windows appear: first the choice to update the learner
    // found, then the closing message.
    boxes->press(QStringLiteral("Обновить существующее"));
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Выполнено."));
    // The enrolment shared by the three new learners: status 11, group 0, no group text, then
    // date, order text, order key, cid -1 and the school year.
    const QString enrolled = QStringLiteral("11:0:∅:2026-08-01:12-к от 01.08.26:9901:-1:9401");
    // The inclusion keeps the group text as the file spells it, with its leading space, and the
    // applicant likewise keeps the file's spelling of the country. Faculty 9741 and study year
    // 9202 are those of group 9301. Only mathematics was given, hence "81:∅".
    EXPECT_EQ(stored("Соколов"),
              QStringLiteral("t|мужской|9801|9811|Тверь, ул. Мира, 3|t|Ж-123|") + enrolled
                  + QStringLiteral(",7:9301: 101:2026-08-01:12-к от 01.08.26:9901:-1:9401|9741:9202:9811:монако (КНЯЖЕСТВО):Соколов|1|81:∅"));
    EXPECT_EQ(stored("Титов"), QStringLiteral("t|женский|0|0||t|∅|") + enrolled + QStringLiteral("|∅|1|∅:∅"))
        << "an unknown group: no inclusion, no applicant";
    EXPECT_EQ(stored("Уткин"), QStringLiteral("t|мужской|0|0||t|∅|") + enrolled + QStringLiteral("|∅|1|∅:∅"))
        << "a graduated group is no group of the year";
    // The update: category 0, the inclusion added, no second enrolment,
    // the grades replaced with an empty one cleared.
    EXPECT_EQ(stored("Кузнецов"),
              QStringLiteral("f|мужской|0|∅|∅|f|∅|11:0:∅:∅:∅:0:-1:0,"
                             "7:9301:101:2026-08-01:12-к от 01.08.26:9901:-1:9401|∅|1|∅:70"));
    // Rows 0 to 2 are the new learners. After the import they count as found and lose their tick.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cell(i, form->stFoundColumn), QStringLiteral("да")) << i;
        EXPECT_FALSE(row(i)->getValue(form->LoadStudentCol->ItemIndex()).toBool()) << i;
    }
    // The grid also receives the key of the person just created, so the row now points at the
    // stored learner.
    EXPECT_EQ(cell(0, form->stMIDColumn),
              scalar(QStringLiteral("select mid from people where lastname = 'Соколов'")));
}

// Orders from the file: one order for the rows that name the same number
// and date, made even for a ticked row then skipped; the group inclusion
// uses it too.
TEST_F(LearnerImport, OrdersFromTheFileAreMadeOncePerNumberAndDate)
{
    // Takes the row by value and returns the changed copy, so calls can be nested around
    // learner().
    const auto withOrder = [](Row r, const char *number, const QDate &date) {
        r.insert({{QStringLiteral("Номер приказа"), QString::fromUtf8(number)}, {QStringLiteral("Дата приказа"), date}});
        return r;
    };
    // This row and Уткин's share the pair "77-к" and 2026-09-01, which must give one order between
    // them. Only this one names a group, so only this learner gets an inclusion.
    Row first = withOrder(learner("Соколов", "Артём", QDate(2007, 3, 2)), "77-к", QDate(2026, 9, 1));
    first.insert(QStringLiteral("Группа"), QStringLiteral("101"));
    Row noBirth = withOrder(learner("Титов", "Борис", QDate()), "88-к", QDate(2026, 9, 2));
    // The helper has stored an invalid date under this key; removing it leaves the cell out of the
    // row altogether.
    noBirth.remove(QStringLiteral("Дата рождения"));
    read({first, withOrder(learner("Уткин", "Глеб", QDate(2007, 1, 1)), "77-к", QDate(2026, 9, 1)), noBirth});
    // Ticked by the test so that the row takes part in the import and its order is made before the
    // row is skipped.
    row(2)->setValue(form->LoadStudentCol->ItemIndex(), true);
    form->OrderFromFile->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called directly to lock the order
    // fields of the form.
    form->OrderFromFileClick();
    EXPECT_FALSE(form->edtOrder->isEnabled());
    EXPECT_FALSE(form->SameOrder->isEnabled());

    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Выполнено."));
    // Lists the orders by number with no grouping, so an order made twice for "77-к" would appear
    // twice in the result.
    const QString made = QStringLiteral(
        "select string_agg(concat_ws(':', o.ordernum, o.orderdate, o.order_state, o.doc_type, s.name), ',' order by "
        "o.ordernum) from orders o join order_sub_type s on s.order_sub_type = o.order_sub_type where o.ordernum in "
        "('77-к', '88-к')");
    // One row per sub-type named so (the seed has one).
    const QString subTypes =
        scalar(QStringLiteral("select count(*) from order_sub_type where name = 'о приеме'"));
    // Were the name to occur more than once, the expected list below would no longer hold, so the
    // test stops here instead of failing in a confusing way.
    ASSERT_EQ(subTypes, QStringLiteral("1"));
    EXPECT_EQ(scalar(made), QStringLiteral("77-к:2026-09-01:t:O:о приеме,88-к:2026-09-02:t:O:о приеме"));
    // The key is assigned during the import, so it is read back and put into each %1 of the
    // expected text.
    const QString order = scalar(QStringLiteral("select idorder from orders where ordernum = '77-к'"));
    // Титов is part of the filter but absent from the expected text, which proves that the skipped
    // row got no transfer record. Statuses rise here, so 7 precedes 11, unlike in stored(). The
    // order text is the bare number from the file, without the "от" and date that the form's text
    // has.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', p.lastname, t.xp_status, t.prikaz, t.order_id, "
                                    "t.xp_date), ',' order by p.lastname, t.xp_status) from groupuser_transfer t join "
                                    "people p on p.mid = t.mid where p.lastname in ('Соколов', 'Уткин', 'Титов')")),
              QStringLiteral("Соколов:7:77-к:%1:2026-09-01,Соколов:11:77-к:%1:2026-09-01,Уткин:11:77-к:%1:2026-09-01")
                  .arg(order));
    EXPECT_FALSE(row(2)->getValue(form->LoadStudentCol->ItemIndex()).toBool()) << "the row without birth date is unticked";
}

// The order pickers: the chosen order's text, key and date; the same-order
// tick empties and locks the group order.
TEST_F(LearnerImport, ThePickersFillTheOrderAndTheSameOrderTickLocksTheGroupOrder)
{
    // The newest order comes first and is the current row.
    boxes->passBusyWindows();
    // The answer is set up before the picker opens; it accepts the current row without choosing
    // another.
    boxes->press(QStringLiteral("Выбрать"));
    form->edtOrderButtonClick();
    // Stops the test if no window came up, since last() on an empty list is not allowed.
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().title, QStringLiteral("Выбор приказа о приеме"));
    // Remembered so that the next click can be shown to open no further window.
    const qsizetype met = boxes->seen().size();
    // Order 9902 is dated 20 August and 9901 is dated 1 August, so 9902 is the one taken. The text
    // joins number and date: "15-к" and 2026-08-20 give "15-к от 20.08.26".
    EXPECT_EQ(form->edtOrder->KeyValue(), 9902);
    EXPECT_EQ(form->edtOrder->Text(), QStringLiteral("15-к от 20.08.26"));
    EXPECT_EQ(form->edtOrderDate->date(), QDate(2026, 8, 20));

    form->edtOrder1ButtonClick();
    EXPECT_EQ(boxes->seen().size(), met) << "no picker while the same order is ticked";
    form->SameOrder->setChecked(false);
    EXPECT_TRUE(form->edtOrder1->isEnabled());
    EXPECT_TRUE(form->edtOrderDate1->isEnabled());
    // Key and text are filled first so that the tick has something to empty; on blank fields the
    // checks below would prove nothing.
    form->edtOrder1->setKeyValue(9901);
    form->edtOrder1->setText(QStringLiteral("x"));
    form->SameOrder->setChecked(true);
    EXPECT_FALSE(form->edtOrder1->isEnabled());
    EXPECT_EQ(form->edtOrder1->KeyValue(), 0);
    EXPECT_TRUE(form->edtOrder1->Text().isEmpty());
}

} // namespace learner_import_test
