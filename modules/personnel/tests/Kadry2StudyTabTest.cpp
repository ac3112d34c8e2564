// The staff file's learning history against the real data service: the
// histories and the current place of study, the buttons' rights, the
// movement forms reached by name, the delete rules and the grade book.
#include "Kadry2FormFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"

#include <QTabWidget>

#include <functional>

namespace {

// 9751 studies in ДПО-1 (9621) with its subgroups 9622 and 9623, entered
// on 2 September after his admission, with two moves in Тактика and a
// current grade in 9623 on 8 October; 9759 is the user.
const char *const StudyFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9751, 'Голубев', 'Артур', 'Ренатович', 'golubev', 1), (9759, 'Сидоров', 'Олег', 'Ильич', 'sidorov5', 1);"
    "insert into teachers (mid, cid) values (9751, -1), (9759, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat) values"
    " (9851, 9751, 'Работает', 'мужской', '1984-02-11', 'Иной персонал'),"
    " (9859, 9759, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав');"
    "insert into school_year (xp_key, name, begdate, enddate) values (9601, 'Год 9601', '2025-09-01', '2026-07-31');"
    "insert into faculty (idfaculty, faculty, \"ShortName\") values (9632, 'Факультет повышения квалификации', 'ФПК');"
    "insert into cathedras (idcathedra, cathedra, \"ShortName\", faculty) values (9631, 'Кафедра управления', 'КУ', 9632);"
    "insert into training_directions (training_direct_id, training_index, training_direct) values"
    " (9671, '56.04.01', 'Управление войсками');"
    "insert into preparation_structure (ps_id, name) values (9661, 'Дополнительное профессиональное образование');"
    "insert into edu_direction (edu_direct_id, program_level, training_direct_id) values (9651, 9661, 9671);"
    "insert into militaryprofession (mpid, code, name, edu_direct_id) values (9641, '1.2.3', 'Управление подразделениями', 9651);"
    "insert into groupname (gid, name, owner_gid, idcathedra, f_militaryprofession) values"
    " (9621, 'ДПО-1', 0, 9631, 9641), (9622, 'ДПО-1/1', 9621, null, null), (9623, 'ДПО-1/2', 9621, null, null);"
    "insert into courses (cid, title) values (9681, 'Тактика');"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, prikaz) values"
    " (9701, 9751, -1, 11, '2025-09-01', 0, 0, null, '№ 11'),"
    " (9702, 9751, -1, 3, '2025-09-02', 0, 9621, null, '№ 12'),"
    " (9703, 9751, 9681, 3, '2025-09-10', 0, 9622, null, null),"
    " (9704, 9751, 9681, 3, '2025-10-01', 9622, 9623, null, null);"
    "insert into qdm_weeks (week_id, wstart_date, day_start) values (9691, '2025-10-06', 1);"
    "insert into qdm_schedule (sheid, gid, cid, day_of_week) values (9692, 9623, 9681, 3);"
    "insert into qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade) values (9693, 9751, 9692, 9691, '5');";

// The tests share one person, 9751, whose movements fall into two lists: those with cid -1 are
// moves between groups, those with a course are moves between its subgroups. The helpers read
// either grid as text, focus a row by key and press the delete button with prepared answers. Tests
// that need other data change it with sql, mostly before the form is opened or before a button is
// pressed.
class Kadry2StudyTab : public Kadry2FormTest
{
protected:
    Kadry2StudyTab() : Kadry2FormTest(StudyFixture, 9759) {}

    // Returns null when the file does not open, so callers assert the result first. Selecting the
    // page is part of the helper because the tests check what entering it shows.
    TxpKadry2EditForm *openOnStudy(qint32 Id)
    {
        TxpKadry2EditForm *f = open(Id);
        if (f)
            f->PageControl->setCurrentWidget(f->cxEduSheet);
        return f;
    }
    // Gives one text per top-level row with the cells joined by "|", in the order asked for by
    // Columns and not in the grid's own. An empty value becomes an empty cell, which is why
    // expected rows contain "||".
    static QStringList rows(TcxTreeList *Grid, const QList<const char *> &Columns)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList cells;
            for (const char *c : Columns) {
                // Dates are formatted explicitly, since a plain toString of a QDate would give the
                // ISO form and not the day-first one the tests compare with.
                const QVariant v = n->getValue(Grid->ColumnByName(QString::fromLatin1(c))->ItemIndex());
                cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // The seven cells are key, date, school year, kind of movement, order number, group left and
    // group entered.
    static QStringList groups(TxpKadry2EditForm *f)
    {
        return rows(f->EduLerningGrid, {"EduLerningIDColumn", "EduYearColumn", "TransYearColumn", "EduResultColumn",
                                        "EduPrikazColumn", "EduGroupColumn", "EduGroupToColumn"});
    }
    // The cells are key, course, the subgroup left with its parent group, then the subgroup
    // entered with its parent group.
    static QStringList subgroups(TxpKadry2EditForm *f)
    {
        return rows(f->EduLerningGrid2, {"EduLerningIDColumn2", "EduCourseColumn2", "EduGroupColumn2", "EduClassColumn2",
                                         "EduGroupToColumn2", "EduClassToColumn2"});
    }
    // Column must be the key column of the same grid, as the two grids name theirs differently. If
    // no row has the key the focus stays where it was, so a following action would work on the
    // earlier row.
    static void focus(TcxTreeList *Grid, qint32 Key, const char *Column)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(Grid->ColumnByName(QString::fromLatin1(Column))->ItemIndex()).toInt() == Key)
                n->SetFocused();
    }
    // Presses "Удалить" on the page with the focused row, answering Yes;
    // the warning shown, empty when none.
    QString remove(TxpKadry2EditForm *f, bool Warned)
    {
        boxes.reset();
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        // The second answer is queued just for cases that expect a warning after the confirmation.
        // Warned must therefore agree with the text the caller compares with.
        if (Warned)
            d.press(QStringLiteral("Ок"));
        f->EduLerningDeleteButtonClick();
        // The first window seen is the question, the second the warning. With just the question
        // seen the deletion met no objection and the result is an empty string.
        return d.seen().size() > 1 ? d.seen().at(1).text : QString();
    }
    // A failed statement marks the test as failed, but the ASSERT returns from this helper alone
    // and the calling test goes on.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(Kadry2StudyTab, EnteringTheTabShowsBothHistoriesNewestFirstAndThePlaceOfStudy)
{
    // Gives 9702 its own text for the target group. The list must show that text, while the
    // current group checked further down still carries the name of group 9621.
    sql(QStringLiteral("update groupuser_transfer set group_to_text = 'ДПО-1 (вечерняя)' where xp_key = 9702"));
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    // The admission 9701 has 0 for both groups, so its group cells are empty, and its school year
    // is expected empty too.
    EXPECT_EQ(groups(f), (QStringList{QStringLiteral("9702|02.09.2025|Год 9601|Зачислен в группу|№ 12||ДПО-1 (вечерняя)"),
                                      QStringLiteral("9701|01.09.2025||Зачислен в учебное заведение|№ 11||")}));
    // 9704 leads from 9622 to 9623, and both have owner 9621, so "ДПО-1" stands beside each
    // subgroup. 9703 has 0 as its origin, which leaves both origin cells blank.
    EXPECT_EQ(subgroups(f), (QStringList{QStringLiteral("9704|Тактика|ДПО-1/1|ДПО-1|ДПО-1/2|ДПО-1"),
                                         QStringLiteral("9703|Тактика|||ДПО-1/1|ДПО-1")}));
    // All six values start from group 9621. One path goes to department 9631 and on to faculty
    // 9632, shown by their short names; the other goes to profession 9641 and through
    // edu_direction 9651 to programme 9661 and direction 9671. Code and name are joined with a
    // space.
    EXPECT_EQ(QStringList({f->edtCurGroup->text(), f->edtCurCathedra->text(), f->edtCurFaculty->text(),
                           f->edtCurMilitaryProf->text(), f->edtCurEduProgram->text(), f->edtCurTraining->text()}),
              (QStringList{QStringLiteral("ДПО-1"), QStringLiteral("КУ"), QStringLiteral("ФПК"),
                           QStringLiteral("1.2.3 Управление подразделениями"),
                           QStringLiteral("Дополнительное профессиональное образование"),
                           QStringLiteral("56.04.01 Управление войсками")}));
    EXPECT_EQ(f->EduJournalButton->text(), QStringLiteral("Зачетная книжка"));
}

TEST_F(Kadry2StudyTab, TheButtonsFollowTheRightOfTheShownPage)
{
    // The two rights levels, followed by whether the buttons should be enabled on the group page
    // and on the subgroup page.
    struct Case
    {
        const char *Groups;
        const char *Subgroups;
        bool OnGroups;
        bool OnSubgroups;
    };
    // The mixed cases prove that each page obeys its own right: full on groups with read on
    // subgroups must enable the buttons on the first page alone, and the last case is the reverse.
    for (const Case &c : {Case{"Полный", "Полный", true, true}, Case{"Полный", "Чтение", true, false},
                          Case{"Нет", "Полный", false, true}}) {
        m_access.Levels = {{QStringLiteral("Распределение по группам"), QString::fromUtf8(c.Groups)},
                           {QStringLiteral("Распределение по подгруппам"), QString::fromUtf8(c.Subgroups)}};
        // A new form is opened for each case, after the levels have been set.
        TxpKadry2EditForm *f = openOnStudy(9851);
        ASSERT_TRUE(f);
        f->EduLerningPageControl->setCurrentWidget(f->EduClassPage);
        for (QWidget *b : {static_cast<QWidget *>(f->EduLerningAddButton), static_cast<QWidget *>(f->EduLerningEditButton),
                           static_cast<QWidget *>(f->EduLerningDeleteButton)})
            EXPECT_EQ(b->isEnabled(), c.OnGroups) << c.Groups << ' ' << b->objectName().toStdString();
        // The same three buttons serve both pages, so changing the page must set their state
        // again. Without that the second case would leave them enabled here.
        f->EduLerningPageControl->setCurrentWidget(f->EduSubGroupPage);
        for (QWidget *b : {static_cast<QWidget *>(f->EduLerningAddButton), static_cast<QWidget *>(f->EduLerningEditButton),
                           static_cast<QWidget *>(f->EduLerningDeleteButton)})
            EXPECT_EQ(b->isEnabled(), c.OnSubgroups) << c.Subgroups << ' ' << b->objectName().toStdString();
    }
    // The tab only to read: none either.
    m_access.Levels = {{QStringLiteral("Постоянный состав. Обучение"), QStringLiteral("Чтение")}};
    // This assignment replaces the whole set of levels, so the "Нет" that the last case put on
    // groups is no longer there to explain the disabled button.
    TxpKadry2EditForm *r = openOnStudy(9851);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->EduLerningAddButton->isEnabled());
    r->EduLerningPageControl->setCurrentWidget(r->EduSubGroupPage);
    EXPECT_FALSE(r->EduLerningDeleteButton->isEnabled());
    // A read-only file: none, whatever the rights.
    m_access.Levels = {{QStringLiteral("Постоянный состав"), QStringLiteral("Чтение")},
                       {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")}};
    // The file itself is read-only here, through the section's right, and the tab's own level is
    // not listed.
    TxpKadry2EditForm *g = openOnStudy(9851);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->EduLerningAddButton->isEnabled());
}

TEST_F(Kadry2StudyTab, AGraduateGetsNoNewMovementAndAMissingMovementFormIsWarnedAbout)
{
    // The shell works on m_modules, where this test registers no movement form, so the first press
    // has to end in the notice that the module is not available.
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    boxes.reset();
    f->EduLerningAddButtonClick();
    // Asserted because last() on an empty list is not allowed.
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().last().texts.contains(
        xp::moduleNotAvailableText(QStringLiteral("TxpGroupUserTransferEditForm"))));
    // Status 4 is the graduation. The row is written behind the open form's back, so the button
    // must ask the database and not rely on the two rows already in the grid.
    sql(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                       " (9751, -1, 4, '2026-06-30', 9621, 0)"));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->EduLerningAddButtonClick();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().at(0).text,
                  QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать."));
    }
    // The list was loaded again afterwards.
    EXPECT_EQ(groups(f).size(), 3);
}

// A movement form as the learners' module registers it: a record form of
// the movements that the driver fills and saves.
class TStandInMovementForm : public TxpEditForm
{
public:
    // Ties the form to the movements table and its key xp_key, so the inherited loading and saving
    // work on real rows and the test can check what the staff file reads back.
    explicit TStandInMovementForm(QObject *Owner) : TxpEditForm(Owner)
    {
        Table->SetTableName(QStringLiteral("groupuser_transfer"));
        Table->KeyField = QStringLiteral("xp_key");
        TableName = QStringLiteral("groupuser_transfer");
    }
    // Accepted is raised before the inherited save is called, so that code already finds it true
    // on entry.
    void SaveData() override
    {
        Accepted = true;
        TxpEditForm::SaveData();
    }
};

TEST_F(Kadry2StudyTab, AMovementIsReadBackIntoTheFocusedRowOrAppendedAndFocused)
{
    // The factory below writes to this list by reference, so it is declared first and lives as
    // long as the test uses the registered form.
    QList<xp::TFormRequest> made;
    xp::TFormEntry entry;
    entry.Create = [&made](const xp::TFormRequest &r) -> QWidget * {
        made << r;
        return new TStandInMovementForm(r.Owner);
    };
    // Registered under the name the staff file asks for; the name is all that links the two.
    m_modules.RegisterForm(QStringLiteral("TxpGroupUserTransferEditForm"), entry);
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    boxes.reset();
    QVariant earliest, enrolment;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *m = dynamic_cast<TStandInMovementForm *>(w);
            // dynamic_cast is used because the class has no Q_OBJECT, which qobject_cast requires.
            ASSERT_TRUE(m);
            // Both properties are read here, while the form is alive, and compared after it has
            // closed.
            earliest = m->property("EarliestDate");
            enrolment = m->property("EnrolmentFirst");
            // A complete move is filled in: status 2 is shown in the list as "Перевод в другую
            // группу", and 9621 to 9622 as "ДПО-1" to "ДПО-1/1".
            for (const auto &[field, value] : std::vector<std::pair<const char16_t *, QVariant>>{
                     {u"mid", 9751}, {u"cid", -1}, {u"xp_status", 2}, {u"group_from", 9621}, {u"group_to", 9622}})
                m->Table->FieldByName(field)->SetAsInteger(value.toInt());
            m->Table->FieldByName(u"xp_date")->SetAsDateTime(QDateTime(QDate(2025, 11, 3), QTime()));
            m->Table->FieldByName(u"prikaz")->SetAsString(QStringLiteral("№ 31"));
            m->SaveButtonClick();
        });
        // Key 0 asks for a new movement; further down the same method gets 9702 to edit an
        // existing one.
        f->EditGroupTransfer(0);
    }
    ASSERT_EQ(made.size(), 1);
    // The request carries the person, so the movement form can be created for the right one.
    EXPECT_EQ(made.at(0).PersonId, 9751);
    // The earliest date allowed is the person's birthday from the staff file, 11 February 1984.
    EXPECT_EQ(earliest.toDate(), QDate(1984, 2, 11));
    EXPECT_FALSE(enrolment.toBool());
    TcxTreeListNode *focused = f->EduLerningGrid->GetFocusedNode();
    ASSERT_TRUE(focused);
    // The key is left out of the comparison because it is generated on insert and not known
    // beforehand.
    EXPECT_EQ(rows(f->EduLerningGrid, {"EduYearColumn", "EduResultColumn", "EduPrikazColumn", "EduGroupColumn",
                                       "EduGroupToColumn"})
                  .last(),
              QStringLiteral("03.11.2025|Перевод в другую группу|№ 31|ДПО-1|ДПО-1/1"));
    // The new row stands third, after the two loaded ones, although 3 November is the latest date:
    // it is appended and focused without sorting the list again.
    EXPECT_EQ(focused, f->EduLerningGrid->GetFirstNode()->GetNextSibling()->GetNextSibling());

    // An existing movement: the focused row takes the stored values.
    focus(f->EduLerningGrid, 9702, "EduLerningIDColumn");
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *m = dynamic_cast<TStandInMovementForm *>(w);
            ASSERT_TRUE(m);
            // Checks that the form was opened on the requested record before its order number is
            // changed.
            ASSERT_EQ(m->ID.toInt(), 9702);
            m->Table->FieldByName(u"prikaz")->SetAsString(QStringLiteral("№ 12-д"));
            m->SaveButtonClick();
        });
        f->EditGroupTransfer(9702);
    }
    // 9702 is still the first row and has the new order number, so it was updated in place.
    EXPECT_EQ(rows(f->EduLerningGrid, {"EduLerningIDColumn", "EduPrikazColumn"}).first(), QStringLiteral("9702|№ 12-д"));
}

TEST_F(Kadry2StudyTab, AGroupMovementIsDeletedOnlyWhenNothingLaterLeansOnIt)
{
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    f->EduLerningPageControl->setCurrentWidget(f->EduClassPage);
    // Clear and Add are SQL run before the button is pressed, in that order. An empty Warning
    // means the deletion must go through.
    struct Case
    {
        qint32 Key;
        const char *Clear;
        const char *Add;
        QString Warning;
    };
    // The cases build on each other and cannot be reordered: each Clear removes what blocked the
    // case before, and each Add puts in the next obstacle. Term 9694, for example, is added for
    // the term grades and used again for the individual ones. They also fix which check speaks
    // first: grade 9693 already exists in the second case, yet the subgroup warning is the one
    // shown.
    const QList<Case> cases{
        {9701, "", "", QStringLiteral("Существуют записи с более поздней датой. Удалить можно только запись с последней датой.")},
        {9702, "", "", QStringLiteral("Существуют записи по подгруппам по этой группе. Удалите сначала их.")},
        {9702, "delete from groupuser_transfer where cid <> -1 and mid = 9751", "",
         QStringLiteral("Удаление запрещено! Существуют текущие оценки по этой группе (Тактика).")},
        {9702, "delete from qdm_sh_grades where id_sh_grade = 9693",
         "insert into terms (trmid, title, term_begin, term_end) values (9694, 'Осень', '01.09.2025', '31.01.2026');"
         "insert into term_grades (mid, cid, trmid, grade) values (9751, 9681, 9694, '5')",
         QStringLiteral("Удаление запрещено! Существуют итоговые оценки по этой группе (Тактика).")},
        {9702, "delete from term_grades where mid = 9751",
         "insert into qdm_schedule_students (sheid, cid, student_mid, day_of_week) values (9695, 9681, 9751, 2);"
         "insert into qdm_ind_sh_grades (sheid, student_mid, week_id, grade) values (9695, 9751, 9691, '4')",
         QStringLiteral("Удаление запрещено! Существуют оценки по инд. расписанию по этой группе (Тактика).")},
        {9702, "delete from qdm_ind_sh_grades where student_mid = 9751",
         "insert into qdm_ind_term_grades (mid, cid, trmid, grade) values (9751, 9681, 9694, '4')",
         QStringLiteral("Удаление запрещено! Существуют итоговые оценки по инд. расписанию по этой группе (Тактика).")},
        {9702, "delete from qdm_ind_term_grades where mid = 9751",
         "insert into xp_group_transfer (mid, xp_group, xp_date) values (9751, 9621, '2025-09-02')",
         QStringLiteral("Удаление запрещено! Существуют зачисления в группах по Доп. образованию")},
        {9702, "delete from xp_group_transfer where mid = 9751", "", QString()},
    };
    for (const Case &c : cases) {
        // An empty literal begins with the terminating zero, so cases without SQL skip the call.
        if (*c.Clear)
            sql(QString::fromUtf8(c.Clear));
        if (*c.Add)
            sql(QString::fromUtf8(c.Add));
        // The key differs between cases: 9701 is refused because 9702 is dated a day later, and
        // the rest work on 9702.
        focus(f->EduLerningGrid, c.Key, "EduLerningIDColumn");
        EXPECT_EQ(remove(f, !c.Warning.isEmpty()), c.Warning) << c.Key;
    }
    // 9703 and 9704 were removed by the third case's SQL and 9702 by the button in the last case,
    // which leaves the admission.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(xp_key::text, ',') from groupuser_transfer where mid = 9751")),
              QStringLiteral("9701"));
    EXPECT_EQ(groups(f).size(), 1);
    // The admission names no group, so the current group must become empty once the enrolment is
    // deleted.
    EXPECT_EQ(f->edtCurGroup->text(), QString());
}

TEST_F(Kadry2StudyTab, ASubgroupMovementNeedsNoLaterMoveNorLaterGrade)
{
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    f->EduLerningPageControl->setCurrentWidget(f->EduSubGroupPage);
    // 9703 is dated 10 September and 9704, in the same course, 1 October, so the earlier one
    // cannot go first.
    focus(f->EduLerningGrid2, 9703, "EduLerningIDColumn2");
    EXPECT_EQ(remove(f, true), QStringLiteral("Существуют записи с более поздней датой по этому предмету. Удалить можно "
                                              "только запись с последней датой."));
    // 9704 is the last move but still blocked: the grade belongs to day 3 of the week starting 6
    // October, which is 8 October and later than the move of 1 October.
    focus(f->EduLerningGrid2, 9704, "EduLerningIDColumn2");
    EXPECT_EQ(remove(f, true), QStringLiteral("Удаление запрещено! Существуют текущие оценки с более поздней датой (Тактика)."));
    // "Нет" deletes nothing.
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->EduLerningDeleteButtonClick();
    }
    // With the grade gone nothing later is left. The focus is not set again, so the next call
    // relies on 9704 still being the focused row after the refusals.
    sql(QStringLiteral("delete from qdm_sh_grades where id_sh_grade = 9693"));
    EXPECT_EQ(remove(f, false), QString());
    // The filter on the course leaves out the group movements, so 9703 alone must remain.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(xp_key::text, ',') from groupuser_transfer where cid = 9681")),
              QStringLiteral("9703"));
    EXPECT_EQ(subgroups(f).size(), 1);
}

TEST_F(Kadry2StudyTab, TheGradeBookOpensForThePersonAndTheCategoryClears)
{
    xp::testing::TestModuleShell shell(&m_modules);
    // The category is stored before the file is opened, so the form loads it with the record.
    sql(QStringLiteral("insert into prep_struc_category (cid, name) values (9696, 'Офицеры запаса');"
                       "update xp_personal_file set category = 9696 where mid = 9751"));
    TxpKadry2EditForm *f = openOnStudy(9851);
    ASSERT_TRUE(f);
    boxes.reset();
    f->EduJournalButton->click();
    // The shell records what it is asked to open. The count is asserted first because at(0) needs
    // an entry, and it also shows that one click opens one window.
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_EQ(shell.Opened.at(0).Name, QStringLiteral("TxpqdmJournalStudentForm"));
    // The grade book is asked for by person, 9751, and not by the file's own key 9851.
    EXPECT_EQ(shell.Opened.at(0).PersonId, 9751);
    // Shows that the value was there beforehand, so the null below is the work of the clear
    // button.
    EXPECT_EQ(f->Table->FieldByName(u"category")->AsInteger(), 9696);
    f->ClearTrainCategory->click();
    // The check is made on the form's own record; nothing has been saved at this point. The field
    // must be null and not 0.
    EXPECT_TRUE(f->Table->FieldByName(u"category")->IsNull());
}

} // namespace
