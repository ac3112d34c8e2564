// The standard's types of professional tasks: the offered list, the own
// types, the stored ticks and the question of a direction change.
#include "StandardTabsFixture.h"

#include "AdvGlowButton.h"
#include "LookupChoice.h"
#include "TabChangeWays.h"
#include "TypeText.h"
#include "QStringPrintTo.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"

#include <QLineEdit>
#include <QListWidgetItem>
#include <QTest>

using stdtabs::StandardTabsTest;

namespace {

const QString kDirectionQuestion = QStringLiteral(
    "Вы изменили направление подготовки. Как поступить с выбранными типами задач?\n\n"
    "  Да     - очистить и загрузить новые\n"
    "  Нет    - догрузить новые, отмеченные оставить\n"
    "  Отмена - отменить изменение");

// text|attached id|ticked, in list order.
QStringList listOf(TxpFGOS_WPOEditForm *f)
{
    QStringList r;
    for (int i = 0; i < f->clbTaskTypes->count(); ++i) {
        const QListWidgetItem *item = f->clbTaskTypes->item(i);
        r << QStringLiteral("%1|%2|%3")
                 .arg(item->text())
                 .arg(item->data(Qt::UserRole).toInt())
                 .arg(item->checkState() == Qt::Checked ? 1 : 0);
    }
    return r;
}

// The direction as its box shows it.
QString directionText(qint32 Direction)
{
    QVariant text;
    xpDataModule()->GetValueFromSQL(
        text, QStringLiteral("SELECT concat(training_index, ' ', training_direct) FROM training_directions WHERE "
                             "training_direct_id = %1")
                  .arg(Direction));
    return text.toString();
}

// The direction chosen as the user chooses it, in the box's list.
void chooseDirection(TxpFGOS_WPOEditForm *f, qint32 Direction)
{
    xp::testing::showPageOf(f->cxDBLookupCBxTrDirect);
    xp::testing::chooseInLookup(f->cxDBLookupCBxTrDirect, directionText(Direction));
}

// Tab out of the direction box, and what leaving it starts run.
void leaveDirection(TxpFGOS_WPOEditForm *f)
{
    QTest::keyClick(f->cxDBLookupCBxTrDirect, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// The form's window active and the direction box focused as the user
// focuses it: a click on the box drops its list down, Escape closes it and
// leaves the box as it was.
void focusDirection(TxpFGOS_WPOEditForm *f)
{
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    TcxDBLookupComboBox *box = f->cxDBLookupCBxTrDirect;
    xp::testing::showPageOf(box);
    const QString shown = box->DisplayText();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->PopupVisible());
    QTest::keyClick(box->PopupGrid(), Qt::Key_Escape);
    ASSERT_FALSE(box->PopupVisible());
    // The offscreen platform does not always give the activation back to the
    // form when the list closes, as a window manager does.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    ASSERT_TRUE(box->hasFocus());
    ASSERT_EQ(box->DisplayText(), shown);
}

// Text typed into the own type's edit, as the user types it.
void typeCustom(TxpFGOS_WPOEditForm *f, const QString &Text)
{
    xp::testing::showPageOf(f->edtCustomTaskType);
    QTest::mouseClick(f->edtCustomTaskType, Qt::LeftButton);
    QTest::keyClick(f->edtCustomTaskType, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->edtCustomTaskType, Qt::Key_Backspace);
    xp::testing::typeText(f->edtCustomTaskType, Text);
}

// An item of the list ticked or unticked as the user does: a click on its
// text makes it current, Space turns its tick.
void toggleItem(TxpFGOS_WPOEditForm *f, int Row)
{
    QListWidget *list = f->clbTaskTypes;
    xp::testing::showPageOf(list);
    QListWidgetItem *item = list->item(Row);
    ASSERT_TRUE(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentRow(), Row);
    QTest::keyClick(list->viewport(), Qt::Key_Space);
}

} // namespace

class TaskTypes : public StandardTabsTest
{
protected:
    // text:custom:preloaded in the order of the rows.
    QString stored(qint32 Standard)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat(task_type_text, ':', is_custom, ':', "
                                     "coalesce(preloaded_id::text, '-')), ',' order by id), '') from "
                                     "edu_direct_prof_task_types where edu_direct_id = %1 and is_selected")
                          .arg(Standard));
    }
};

TEST_F(TaskTypes, TheTabIsThereOnlyForLevelsOfTheFirstEducationLevel)
{
    const std::pair<qint32, bool> cases[] = {{14211, true}, {14222, false}, {0, false}};
    for (const auto &[id, shown] : cases) {
        TxpFGOS_WPOEditForm *f = open(id);
        ASSERT_TRUE(f);
        EXPECT_EQ(tabShown(f, f->cxTabSheetTaskType), shown) << id;
        EXPECT_EQ(f->cxFGOS_WPOPageControl->tabText(f->cxFGOS_WPOPageControl->indexOf(f->cxTabSheetTaskType)),
                  QStringLiteral("Типы задач профессиональной деятельности"));
    }
    // A new standard gets the tab with a level of that kind.
    TxpFGOS_WPOEditForm *f = open(0, 14201);
    ASSERT_TRUE(f);
    EXPECT_TRUE(tabShown(f, f->cxTabSheetTaskType));
}

TEST_F(TaskTypes, TheListOffersTheDirectionsTypesWithTheStoredTicks)
{
    TxpFGOS_WPOEditForm *f = open(14211);
    ASSERT_TRUE(f);
    // "Проектная" ticks "проектная"; the unticked row ticks nothing; a text
    // no longer offered comes last as an own type.
    EXPECT_EQ(listOf(f), (QStringList{QStringLiteral("design|14203|0"), QStringLiteral("проектная|14202|1"),
                                      QStringLiteral("проектно-конструкторская|14201|0"),
                                      QStringLiteral("эксплуатационная|14204|0"), QStringLiteral("Снятая с перечня|-1|1")}));
    EXPECT_TRUE(f->HasCheckedTaskTypes());
    // A direction without classifier code offers nothing.
    TxpFGOS_WPOEditForm *g = open(0, 14201);
    ASSERT_TRUE(g);
    EXPECT_TRUE(answer([g] { chooseDirection(g, 14201); }, {}).isEmpty());
    EXPECT_EQ(g->clbTaskTypes->count(), 4);
    EXPECT_TRUE(answer([g] { chooseDirection(g, 14203); }, {}).isEmpty());
    EXPECT_EQ(listOf(g), QStringList());
    EXPECT_FALSE(g->HasCheckedTaskTypes());
}

TEST_F(TaskTypes, OwnTypesAreRefusedWhenEmptyOrListedAndOtherwiseAddedTickedAndStored)
{
    TxpFGOS_WPOEditForm *f = open(14211);
    ASSERT_TRUE(f);
    const QStringList before = listOf(f);
    struct Case
    {
        QString Typed, Message, EditAfter;
    };
    const Case refused[] = {
        {QStringLiteral("   "), QStringLiteral("Введите значение типа задачи"), QStringLiteral("   ")},
        {QStringLiteral("Проектная"), QStringLiteral("Такой тип уже существует в списке"), QString()},
        {QStringLiteral("Design"), QStringLiteral("Такой тип уже существует в списке"), QString()},
        {QStringLiteral(" СНЯТАЯ С ПЕРЕЧНЯ "), QStringLiteral("Такой тип уже существует в списке"), QString()},
    };
    for (const Case &c : refused) {
        typeCustom(f, c.Typed);
        EXPECT_EQ(texts(answer([f] { QTest::mouseClick(f->btnAddCustomTaskType, Qt::LeftButton); }, {QStringLiteral("Ок")})),
                  QStringList{c.Message})
            << c.Typed.toStdString();
        EXPECT_EQ(f->edtCustomTaskType->text(), c.EditAfter) << c.Typed.toStdString();
        EXPECT_EQ(listOf(f), before) << c.Typed.toStdString();
    }
    const QString added = QStringLiteral("Контроль 'на месте' и испытания");
    typeCustom(f, QStringLiteral("  ") + added);
    EXPECT_EQ(texts(answer([f] { QTest::mouseClick(f->btnAddCustomTaskType, Qt::LeftButton); }, {QStringLiteral("Ок")})),
              QStringList{QStringLiteral("Тип добавлен. Не забудьте сохранить карточку.")});
    EXPECT_TRUE(f->edtCustomTaskType->text().isEmpty());
    // Enter in the edit adds as the button does.
    typeCustom(f, QStringLiteral("Штабная"));
    EXPECT_EQ(texts(answer([f] { QTest::keyClick(f->edtCustomTaskType, Qt::Key_Return); }, {QStringLiteral("Ок")})),
              QStringList{QStringLiteral("Тип добавлен. Не забудьте сохранить карточку.")});
    EXPECT_EQ(listOf(f), (before + QStringList{added + QStringLiteral("|-1|1"), QStringLiteral("Штабная|-1|1")}));
    // Nothing is stored before the save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direct_prof_task_types where edu_direct_id = 14211")),
              QStringLiteral("3"));
    // The save stores the ticked items in list order, the own ones custom.
    toggleItem(f, 0);
    EXPECT_EQ(f->clbTaskTypes->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(apply(f), QStringList());
    EXPECT_EQ(stored(14211), QStringList({QStringLiteral("design:f:14203"), QStringLiteral("проектная:f:14202"),
                                          QStringLiteral("Снятая с перечня:t:-"), added + QStringLiteral(":t:-"),
                                          QStringLiteral("Штабная:t:-")})
                                 .join(u','));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direct_prof_task_types where edu_direct_id = 14211")),
              QStringLiteral("5"));
}

TEST_F(TaskTypes, ADirectionChangeOfAStoredStandardAsksWhatToDoWithTheTicks)
{
    struct Case
    {
        qint32 Standard;
        QString Answer;
        QStringList List;
        qint32 Direction, Remembered;
        QString Stored;
    };
    const QString before = QStringLiteral("проектная:f:14202,эксплуатационная:f:14204");
    const Case cases[] = {
        // Kept ticked in the new list and stored at once.
        {14212, QStringLiteral("Нет"),
         {QStringLiteral("научно-исследовательская|14211|0"), QStringLiteral("эксплуатационная|14212|1"),
          QStringLiteral("проектная|-1|1")},
         14202, 14202, QStringLiteral("эксплуатационная:f:14212,проектная:t:-")},
        // Deleted at once; the new list has no ticks.
        {14213, QStringLiteral("Да"),
         {QStringLiteral("научно-исследовательская|14211|0"), QStringLiteral("эксплуатационная|14212|0")}, 14202, 14202,
         QString()},
        // The direction and its list come back.
        {14214, QStringLiteral("Отмена"),
         {QStringLiteral("design|14203|0"), QStringLiteral("проектная|14202|1"),
          QStringLiteral("проектно-конструкторская|14201|0"), QStringLiteral("эксплуатационная|14204|1")},
         14201, 14201, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Answer.toStdString());
        TxpFGOS_WPOEditForm *f = open(c.Standard);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->RememberedDirection, 0);
        const QList<xp::testing::ModalSeen> seen = answer([f] { chooseDirection(f, 14202); }, {c.Answer});
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.first().text, kDirectionQuestion);
        EXPECT_EQ(seen.first().buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        // The chosen direction was settled with the list: leaving the box asks nothing more.
        focusDirection(f);
        EXPECT_TRUE(answer([f] { leaveDirection(f); }, {}).isEmpty());
        EXPECT_EQ(listOf(f), c.List);
        EXPECT_EQ(field(f, "training_direct_id"), QString::number(c.Direction));
        EXPECT_EQ(f->cxDBLookupCBxTrDirect->DisplayText(), directionText(c.Direction));
        EXPECT_EQ(f->RememberedDirection, c.Remembered);
        // Stored before, and whether or not, the standard is saved.
        EXPECT_EQ(stored(c.Standard), c.Stored);
        f->CloseWithoutQuestion = true;
        f->close();
        EXPECT_EQ(stored(c.Standard), c.Stored);
    }
}

TEST_F(TaskTypes, ANewStandardReloadsTheListForEachDirectionWithoutAsking)
{
    TxpFGOS_WPOEditForm *f = open(0, 14201);
    ASSERT_TRUE(f);
    EXPECT_EQ(listOf(f), QStringList());
    EXPECT_TRUE(answer([f] { chooseDirection(f, 14201); }, {}).isEmpty());
    ASSERT_EQ(f->clbTaskTypes->count(), 4);
    toggleItem(f, 1);
    ASSERT_EQ(f->clbTaskTypes->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(answer([f] { chooseDirection(f, 14202); }, {}).isEmpty());
    EXPECT_EQ(listOf(f), (QStringList{QStringLiteral("научно-исследовательская|14211|0"),
                                      QStringLiteral("эксплуатационная|14212|0")}));
    EXPECT_EQ(f->RememberedDirection, 14202);
}

// The arrows step through the directions without a question or a write;
// the direction the box is left with is asked about once and stored as
// answered.
TEST_F(TaskTypes, ArrowStepsAskOnceForTheDirectionTheBoxIsLeftWith)
{
    TxpFGOS_WPOEditForm *f = open(14212);
    ASSERT_TRUE(f);
    focusDirection(f);
    TcxDBLookupComboBox *box = f->cxDBLookupCBxTrDirect;
    ASSERT_EQ(box->KeyValue(), QStringLiteral("14201"));
    const QString before = stored(14212);
    // 11.05.01 → 12.05.01 → 20.05.01 → 12.05.01.
    EXPECT_TRUE(answer(
                    [box] {
                        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
                            QTest::keyClick(box, k);
                    },
                    {})
                    .isEmpty());
    EXPECT_EQ(field(f, "training_direct_id"), QStringLiteral("14202"));
    EXPECT_EQ(stored(14212), before);
    const QList<xp::testing::ModalSeen> seen = answer([f] { leaveDirection(f); }, {QStringLiteral("Нет")});
    EXPECT_FALSE(box->hasFocus());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, kDirectionQuestion);
    EXPECT_EQ(listOf(f), (QStringList{QStringLiteral("научно-исследовательская|14211|0"),
                                      QStringLiteral("эксплуатационная|14212|1"), QStringLiteral("проектная|-1|1")}));
    EXPECT_EQ(f->RememberedDirection, 14202);
    EXPECT_EQ(stored(14212), QStringLiteral("эксплуатационная:f:14212,проектная:t:-"));
    // Back in the box and out again without a change: nothing is asked.
    focusDirection(f);
    EXPECT_TRUE(answer([f] { leaveDirection(f); }, {}).isEmpty());
    // A step and then "Сохранить и продолжить": asked once on the way, the
    // answer's deletion and the direction saved.
    focusDirection(f);
    EXPECT_TRUE(answer([box] { QTest::keyClick(box, Qt::Key_Up); }, {}).isEmpty());
    EXPECT_EQ(field(f, "training_direct_id"), QStringLiteral("14201"));
    EXPECT_EQ(texts(answer([f] { QTest::mouseClick(f->ApplyButton, Qt::LeftButton); }, {QStringLiteral("Да")})),
              QStringList{kDirectionQuestion});
    EXPECT_EQ(scalar(QStringLiteral("select training_direct_id from edu_direction where edu_direct_id = 14212")),
              QStringLiteral("14201"));
    EXPECT_EQ(stored(14212), QString());
}

// A direction stepped to and left for "Отмена" is thrown away with the rest
// of the form: its question is not asked and the stored task types stay.
TEST_F(TaskTypes, ADirectionLeftForCancelAsksNothingAndWritesNothing)
{
    TxpFGOS_WPOEditForm *f = open(14212);
    ASSERT_TRUE(f);
    focusDirection(f);
    TcxDBLookupComboBox *box = f->cxDBLookupCBxTrDirect;
    const QString before = stored(14212);
    EXPECT_TRUE(answer([box] { QTest::keyClick(box, Qt::Key_Down); }, {}).isEmpty());
    ASSERT_EQ(field(f, "training_direct_id"), QStringLiteral("14202"));
    // The unsaved form asks whether to save; "Нет" closes it.
    const QList<xp::testing::ModalSeen> seen = answer(
        [f] {
            QTest::mouseClick(f->CancelButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        },
        {QStringLiteral("Нет")});
    EXPECT_FALSE(texts(seen).contains(kDirectionQuestion)) << texts(seen).join(u'|').toStdString();
    EXPECT_EQ(stored(14212), before);
    EXPECT_EQ(scalar(QStringLiteral("select training_direct_id from edu_direction where edu_direct_id = 14212")),
              QStringLiteral("14201"));
}

// The qualification of a stored standard's direction shows as the form
// opens; a new standard shows the chosen direction's.
TEST_F(TaskTypes, TheQualificationShowsTheStandardsDirection)
{
    TxpFGOS_WPOEditForm *f = open(14211);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->roQualify->text(), QStringLiteral("Инженер"));
    TxpFGOS_WPOEditForm *g = open(0, 14201);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->roQualify->text(), QString());
    EXPECT_TRUE(answer([g] { chooseDirection(g, 14203); }, {}).isEmpty());
    EXPECT_EQ(g->roQualify->text(), QStringLiteral("Специалист"));
}
