// The discipline record form: a new discipline with its groups and
// cathedras, the preparation days, groups no longer active, the checks
// before a save, the archive refusal and the cathedra links on save.
#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"

#include "Clock.h"
#include "Field.h"
#include "PgTestDatabase.h"
#include "qdm_data_components.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpCourseEditFormUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace qdtest {
namespace {

// Two active cathedras and a closed one, a second link of Тактика, a
// directory discipline taught by the second cathedra, and a group no longer
// active.
const char *const CourseFormSQL = R"SQL(
UPDATE cathedras SET state = 'Действующая' WHERE idcathedra = 14591;
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES (14592, 'Кафедра связи', 'КСв', 'Действующая'),
  (14593, 'Кафедра закрытая', 'КЗак', 'Закрыта');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (14581, 14592, 0), (14582, 14593, 0);
UPDATE meta_course SET shortname = 'Такт' WHERE id = 14575;
INSERT INTO l_mcourse_cathedra (meta_course, idcathedra) VALUES (14576, 14592);
UPDATE discipline_groups SET status = 0 WHERE dis_group_id IN (14563, 14565);
UPDATE courses SET alias = left(title, 4) WHERE alias IS NULL;
)SQL";

// Opens the form on a seeded database, drives it through its controls and table, and then checks
// both the form and the stored rows. Answers to message boxes and pickers have to be queued before
// the action that opens them, because the click that starts a save does not return until the save
// is over.
class CourseForm : public QualifDemandTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first, since CourseFormSQL updates and links rows that it does
        // not insert itself. errorOf gives an empty text on success, and a fatal failure here
        // keeps the test body from running.
        QualifDemandTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(CourseFormSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Opens the form for the given cid, with 0 for a new discipline. It uses EXPECT and not ASSERT
    // because a function that returns a value cannot use the fatal macros, so callers check the
    // pointer themselves.
    TxpCourseEditForm *course(qint32 Key)
    {
        m_boxes->leaveOpen(); // the registry's busy window
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("courses"), QStringLiteral("cid"), nullptr, QString(), Key);
        auto *f = qobject_cast<TxpCourseEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // m_forms keeps the form alive after this function returns. The raw pointer handed to the
        // test is good until m_forms is cleared.
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Handles the events queued by showing the form before the test reads its controls.
        QApplication::processEvents();
        return f;
    }
    // The outcome is read from LastSaveOK afterwards, since a refused save does not show up here.
    void save(TxpCourseEditForm *f)
    {
        f->ShownModal = false;
        f->SaveButton->click();
    }
    void set(TxpCourseEditForm *f, const char *Field, const QVariant &Value)
    {
        // A record that is only being browsed has to enter edit mode before a field can be set. A
        // new record is already being inserted and is left in that state.
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        f->Table->FieldByName(QString::fromLatin1(Field))->SetAsVariant(Value);
    }
    static PVirtualNode node(TxpCourseEditForm *f, qint32 Cathedra)
    {
        // Gives nullptr when the cathedra is not in the tree. The tests pass the result straight
        // on, so they ask only for cathedras they expect to be listed.
        for (PVirtualNode n = f->GridCathedras->GetFirst(); n; n = f->GridCathedras->GetNext(n))
            if (TVirtualStringTree::GetNodeData<TCourseCathedraNode>(n)->CathedraId == Cathedra)
                return n;
        return nullptr;
    }
    // The tree as "cathedra:type" in tree order.
    static QString tree(TxpCourseEditForm *f)
    {
        QStringList out;
        // An unlinked cathedra has no type, so it appears as "14592:" with nothing after the
        // colon.
        for (PVirtualNode n = f->GridCathedras->GetFirst(); n; n = f->GridCathedras->GetNext(n))
            out << QString::number(TVirtualStringTree::GetNodeData<TCourseCathedraNode>(n)->CathedraId) + u':'
                       + f->GridCathedras->Text(n, 1);
        return out.join(u',');
    }
    static void checkGroup(TxpCourseEditForm *f, qint64 Key, bool On)
    {
        for (int i = 0; i < f->cbDisGroup->Count(); ++i)
            if (f->cbDisGroup->GetItemKey(i) == Key)
                f->cbDisGroup->SetChecked(i, On);
        // Called explicitly so that edtBlock matches the new ticks before the test reads it. A key
        // that is not in the list changes no tick.
        f->UpdateBlockText();
    }
    QString links(int Cid)
    {
        // Gives pairs of cathedra and main flag, such as "14591:0,14592:1". Sorting by cathedra
        // makes the text independent of the order in which the rows were written.
        return sql(QStringLiteral("SELECT string_agg(cathedraid || ':' || is_main, ',' ORDER BY cathedraid) FROM course2cathedra "
                                  "WHERE cid = %1")
                       .arg(Cid));
    }
    // Answers the picker that opens next (past its busy windows) with Key.
    void pickIn(qint32 Key, QString *Title = nullptr)
    {
        // A window that is not a picker makes the function queue itself again, so it waits through
        // any number of them. Title is written when the picker opens, so the string it points to
        // must still exist then.
        m_boxes->then([this, Key, Title](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            if (!picker) {
                pickIn(Key, Title);
                return;
            }
            if (Title)
                *Title = picker->windowTitle();
            // Key 0 stands for closing the picker without a choice.
            if (Key == 0) {
                picker->close();
                return;
            }
            picker->DataSource()->LocateID(Key);
            picker->SelectButtonClick();
        });
    }
};

TEST_F(CourseForm, ANewDisciplineTakesItsGroupsCathedrasAndDefaults)
{
    ASSERT_TRUE(xpApp().GetUserInfo());
    // This number is expected back in createby when the stored row is checked.
    xpApp().GetUserInfo()->Mid = 14599;
    TxpCourseEditForm *f = course(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действует"));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsResources)));
    // Every active cathedra, none linked; the closed one is not offered.
    EXPECT_EQ(tree(f), QStringLiteral("14592:,14591:"));
    // The order of ticking matters: 14592 comes first and becomes the main cathedra, so 14591
    // becomes an additional one.
    f->GridCathedras->ToggleCheck(node(f, 14592));
    f->GridCathedras->ToggleCheck(node(f, 14591));
    EXPECT_EQ(tree(f), QStringLiteral("14592:Основная,14591:Дополнительная")) << "the first ticked is the main one";
    EXPECT_EQ(f->CathedrasChangeMark, 1);
    // The active groups only, in the order of their texts.
    QStringList groups;
    for (int i = 0; i < f->cbDisGroup->Count(); ++i)
        groups << QString::number(f->cbDisGroup->GetItemKey(i));
    EXPECT_EQ(groups.join(u','), QStringLiteral("14562,14561,14564"));
    // Ticked in the opposite order to the list. The stored array is still {0,14562,14561} and the
    // single group 14562, so both follow the list and not the order of ticking.
    checkGroup(f, 14561, true);
    checkGroup(f, 14562, true);
    EXPECT_EQ(f->edtBlock->text(), QStringLiteral("Дисциплины/Общий цикл"));
    set(f, "title", QStringLiteral("Основы связи"));
    set(f, "alias", QStringLiteral("ОСв"));
    // Remembers how many boxes have been seen, so that seenSince returns just those opened by this
    // save.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Да"));
    save(f);
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Не указана дисциплина. Продолжить сохранение?")});
    const QString cid = sql(QStringLiteral("SELECT cid FROM courses WHERE title = 'Основы связи'"));
    // concat_ws leaves out null arguments, so the two nullable day columns go through coalesce to
    // appear as "null". Any other null would shorten the text and fail the comparison.
    EXPECT_EQ(sql(QStringLiteral("SELECT concat_ws('/', dis_group_ids::text, dis_group_id, meta_course, status, xp_split, "
                                 "createby, createdate::date = '%1'::date, xp_paired, isindividual, isparallelcourse, "
                                 "inentranceexamuse, coalesce(before_exam_space::text, 'null'), "
                                 "coalesce(before_test_space::text, 'null')) FROM courses WHERE cid = ")
                      .arg(xp::today().toString(Qt::ISODate)) // the client stamps the creation
                  + cid),
              QStringLiteral("{0,14562,14561}/14562/0/0/title/14599/t/0/0/0/0/null/null"));
    EXPECT_EQ(links(cid.toInt()), QStringLiteral("14591:0,14592:1"));
}

TEST_F(CourseForm, SpecialPreparationDaysAreStoredAndOtherwiseNull)
{
    // One option is a number and the other is not, which covers both the default of 3 days and the
    // fallback for an unreadable value.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO options (name, value) VALUES ('ScheduleBeforeExam', '3'), "
                                            "('ScheduleBeforeTest', 'x')"))
                    .isEmpty());
    // Covers an ordinary discipline stored as null, a special one without a limit stored as -1,
    // and a special one with 4 days. The key of the first case is not used.
    const struct
    {
        bool special;
        qint64 key;
        const char *stored;
    } cases[] = {{false, 0, "null"}, {true, -1, "-1"}, {true, 4, "4"}};
    for (const auto &c : cases) {
        // The previous case may have stored a value, which would open the form as special, so each
        // pass starts from null.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE courses SET before_exam_space = NULL WHERE cid = 14581")).isEmpty());
        TxpCourseEditForm *f = course(14581);
        ASSERT_TRUE(f);
        // Not special: the institution's default shown and locked; an unreadable option is -1.
        EXPECT_FALSE(f->cbScheduleBeforeExam->isChecked());
        EXPECT_EQ(f->cbDaysBeforeExam->currentText(), QStringLiteral("3"));
        EXPECT_FALSE(f->cbDaysBeforeExam->isEnabled());
        EXPECT_EQ(f->cbDaysBeforeTest->currentText(), QStringLiteral("без ограничений"));
        f->cbScheduleBeforeExam->setChecked(c.special);
        EXPECT_EQ(f->cbDaysBeforeExam->isEnabled(), c.special);
        // Picks the days after the box is ticked, since the list is locked until then.
        if (c.special)
            SelectComboByKey(f->cbDaysBeforeExam, c.key);
        save(f);
        ASSERT_TRUE(f->LastSaveOK) << c.stored;
        EXPECT_EQ(sql(QStringLiteral("SELECT coalesce(before_exam_space::text, 'null') FROM courses WHERE cid = 14581")),
                  QString::fromLatin1(c.stored));
    }
    // A stored value shows as special.
    TxpCourseEditForm *f = course(14581);
    // The last case left 4 in the row, and this reopened form must show it.
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbScheduleBeforeExam->isChecked());
    EXPECT_TRUE(f->cbDaysBeforeExam->isEnabled());
    EXPECT_EQ(f->cbDaysBeforeExam->currentText(), QStringLiteral("4"));
    // Special with nothing chosen is refused.
    f->cbDaysBeforeExam->setCurrentIndex(-1);
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    save(f);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Укажите кол-во дней на подготовку к экзамену.")});
}

TEST_F(CourseForm, GroupsNoLongerActiveStayListedAndTicked)
{
    // 14565 was made inactive by CourseFormSQL, yet it must stay in the list because this
    // discipline uses it. The leading 0 in the array has no item of its own.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE courses SET dis_group_ids = '{0,14565}' WHERE cid = 14583")).isEmpty());
    TxpCourseEditForm *f = course(14583);
    ASSERT_TRUE(f);
    QStringList items;
    // A plus marks a ticked group, so one text checks the content, the order and the ticks
    // together.
    for (int i = 0; i < f->cbDisGroup->Count(); ++i)
        items << QString::number(f->cbDisGroup->GetItemKey(i)) + (f->cbDisGroup->Checked(i) ? "+" : "");
    // 14563 is closed and unused: not offered.
    EXPECT_EQ(items.join(u','), QStringLiteral("14562,14561,14565+,14564"));
    EXPECT_EQ(f->edtBlock->text(), QStringLiteral("Дисциплины/Общий цикл"));
    // Without an array the single group is read.
    TxpCourseEditForm *g = course(14582);
    ASSERT_TRUE(g);
    // The opened discipline has a single group, and that must be the one tick.
    EXPECT_EQ(CheckComboCheckedKeys(g->cbDisGroup), QStringLiteral("14561"));
}

TEST_F(CourseForm, ValidationRefusesInItsOrder)
{
    // Takes the main flag from all links of 14583, so that the last case gets past the other
    // checks and reaches the one for the main cathedra.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE course2cathedra SET is_main = 0 WHERE cid = 14583")).isEmpty());
    // Each case passes the checks of the cases before it and fails at the next one: title, short
    // title, groups, the question about the directory discipline, main cathedra. A single space
    // counts as empty. In the fourth case the answer "Нет" ends the save without a further
    // message.
    const struct
    {
        qint32 key;
        const char *title, *alias;
        bool noGroups;
        const char *answer;
        const char *message;
        bool cathedraTab;
    } cases[] = {
        {14581, " ", "Такт", false, nullptr, "Укажите название.", false},
        {14581, "Тактика", " ", false, nullptr, "Укажите короткое название.", false},
        {14581, "Тактика", "Такт", true, nullptr, "Укажите группу дисциплин.", false},
        {14583, "Философия", "Фил", false, "Нет", "Не указана дисциплина. Продолжить сохранение?", false},
        {14583, "Философия", "Фил", false, "Да", "Укажите основную кафедру.", true},
    };
    for (const auto &c : cases) {
        TxpCourseEditForm *f = course(c.key);
        ASSERT_TRUE(f);
        set(f, "title", QString::fromUtf8(c.title));
        set(f, "alias", QString::fromUtf8(c.alias));
        if (c.noGroups)
            for (int i = 0; i < f->cbDisGroup->Count(); ++i)
                f->cbDisGroup->SetChecked(i, false);
        QStringList expected;
        // With an answer given, the question comes first. With "Да" the refusal follows it, so two
        // presses are queued in the order in which the boxes open.
        if (c.answer) {
            m_boxes->press(QString::fromUtf8(c.answer));
            expected << QStringLiteral("Не указана дисциплина. Продолжить сохранение?");
        }
        if (!c.answer || QString::fromUtf8(c.answer) == QStringLiteral("Да")) {
            m_boxes->press(QStringLiteral("Ок"));
            expected << QString::fromUtf8(c.message);
        }
        const qsizetype mark = m_boxes->seen().size();
        save(f);
        EXPECT_FALSE(f->LastSaveOK) << c.message;
        EXPECT_EQ(seenSince(mark), expected) << c.message;
        // A refusal must also bring up the page with the offending control, which is the cathedra
        // page for the last case only.
        EXPECT_EQ(f->PageControl->currentWidget(), c.cathedraTab ? f->tsCathedras : f->tsMain) << c.message;
    }
    // None of the refused saves may reach the database, not even the blank title of the first
    // case.
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(title, ',' ORDER BY cid) FROM courses WHERE cid IN (14581, 14583)")),
              QStringLiteral("Тактика,Философия"));
}

TEST_F(CourseForm, TheArchiveIsRefusedWhileADemandUsesTheDiscipline)
{
    // 14581 is used by an approved demand and must stay as it is, while 14587 is free to go to the
    // archive.
    const struct
    {
        qint32 key;
        bool refused;
    } cases[] = {{14581, true}, {14587, false}};
    for (const auto &c : cases) {
        TxpCourseEditForm *f = course(c.key);
        ASSERT_TRUE(f);
        f->cbStatus->setCurrentIndex(1);
        QString title;
        // The refusal opens as a picker listing the related records. It is closed without a
        // choice, and its window title carries the reason.
        if (c.refused)
            pickIn(0, &title);
        else
            m_boxes->press(QStringLiteral("Да")); // no directory discipline
        save(f);
        EXPECT_EQ(f->LastSaveOK, !c.refused) << c.key;
        if (c.refused)
            EXPECT_EQ(title, QStringLiteral("Невозможно перевести дисциплину РПД в архив, т.к. имеются утвержденные "
                                            "связанные записи"));
        // A null status counts as 0, so a refused discipline passes whether the column holds null
        // or 0.
        EXPECT_EQ(sql(QStringLiteral("SELECT coalesce(status, 0) FROM courses WHERE cid = %1").arg(c.key)),
                  c.refused ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(CourseForm, ChangingOnlyTheMainCathedraUpdatesTheLinksInPlace)
{
    // Remembers the ids of the link rows. Finding the same ids after the save shows that the rows
    // were updated and not deleted and inserted again.
    const QString before = sql(QStringLiteral("SELECT string_agg(c2cid::text, ',' ORDER BY cathedraid) FROM course2cathedra "
                                              "WHERE cid = 14581"));
    TxpCourseEditForm *f = course(14581);
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(f), QStringLiteral("14592:Дополнительная,14591:Основная"));
    // Making one cathedra the main one must turn the former main one into an additional one, so
    // there are never two.
    f->GridCathedras->SetText(node(f, 14592), 1, QStringLiteral("Основная"));
    EXPECT_EQ(tree(f), QStringLiteral("14592:Основная,14591:Дополнительная"));
    f->GridCathedras->SetText(node(f, 14591), 1, QStringLiteral("Дополнительная"));
    EXPECT_EQ(tree(f), QStringLiteral("14592:Основная,14591:Дополнительная")) << "choosing an extra one changes nothing";
    save(f);
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(links(14581), QStringLiteral("14591:0,14592:1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(c2cid::text, ',' ORDER BY cathedraid) FROM course2cathedra WHERE cid = 14581")),
              before);
    // Unticking removes the link.
    TxpCourseEditForm *g = course(14581);
    ASSERT_TRUE(g);
    // 14591 is the additional cathedra by now, so removing it leaves the main link of 14592
    // untouched.
    g->GridCathedras->ToggleCheck(node(g, 14591));
    save(g);
    ASSERT_TRUE(g->LastSaveOK);
    EXPECT_EQ(links(14581), QStringLiteral("14592:1"));
}

TEST_F(CourseForm, ANewDirectoryDisciplineRelinksTheCathedrasOrKeepsThemOnFailure)
{
    // The failing case runs first, so the second still finds the original links. Both expect the
    // same pairs, so the pairs alone cannot tell kept links from new ones. The c2cid values read
    // before and after do that.
    const struct
    {
        bool fail;
        const char *links;
    } cases[] = {{true, "14591:1,14593:0"}, {false, "14591:1,14593:0"}};
    for (const auto &c : cases) {
        const QString before = sql(QStringLiteral("SELECT string_agg(c2cid::text, ',' ORDER BY cathedraid) FROM "
                                                  "course2cathedra WHERE cid = 14582"));
        TxpCourseEditForm *f = course(14582);
        ASSERT_TRUE(f);
        // The directory discipline 14576 is taught by 14592, which is offered.
        EXPECT_EQ(tree(f), QStringLiteral("14593:Дополнительная,14591:Основная,14592:"));
        pickIn(14575);
        // Choosing 14575 also fills the short title from the directory and drops 14592 from the
        // tree, because that cathedra was offered only through the former directory discipline
        // 14576.
        f->cbPredmet->Button()->click();
        EXPECT_EQ(f->cbPredmet->KeyValue(), 14575);
        EXPECT_EQ(f->CathedrasChangeMark, 2);
        EXPECT_EQ(f->Table->FieldByName(u"alias")->AsString(), QStringLiteral("Такт"));
        EXPECT_EQ(tree(f), QStringLiteral("14593:Дополнительная,14591:Основная"));
        std::unique_ptr<xp::testing::RefusingTrigger> refuse;
        if (c.fail) {
            // Makes the database reject every insert into the links, so the save fails at the
            // point where they are written anew. The text "нет места" is looked for in the error
            // report below.
            refuse = std::make_unique<xp::testing::RefusingTrigger>(db(), QStringLiteral("course2cathedra"),
                                                                    QStringLiteral("INSERT"), QStringLiteral("нет места"));
        }
        // Counted just before the save, so that exactly one new report can be expected from the
        // failure.
        const qsizetype reports = m_dialogs.calls().size();
        save(f);
        EXPECT_EQ(f->LastSaveOK, !c.fail);
        EXPECT_EQ(links(14582), QString::fromLatin1(c.links));
        const QString after = sql(QStringLiteral("SELECT string_agg(c2cid::text, ',' ORDER BY cathedraid) FROM "
                                                 "course2cathedra WHERE cid = 14582"));
        if (c.fail) {
            EXPECT_EQ(after, before) << "the links stay as they were";
            // The failure reaches the application's error report.
            ASSERT_EQ(m_dialogs.calls().size(), reports + 1);
            EXPECT_TRUE(m_dialogs.calls().last().texts.join(u' ').contains(QStringLiteral("нет места")));
        } else {
            // Different ids with the same pairs mean the old links were removed and new ones
            // inserted.
            EXPECT_NE(after, before) << "written anew";
            EXPECT_EQ(sql(QStringLiteral("SELECT meta_course FROM courses WHERE cid = 14582")), QStringLiteral("14575"));
        }
        m_forms.clear();
        // The refusal has to end before the next pass, whose save must be able to insert links.
        refuse.reset();
        // The failed save kept the row with its new directory discipline.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE courses SET meta_course = 14576 WHERE cid = 14582")).isEmpty());
    }
}

} // namespace
} // namespace qdtest
