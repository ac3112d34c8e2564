// The filter dialog of the staff inspection report: the count filter, the
// employee and the position list it answers, and how the lists narrow.
#include "ModuleTest.h"

#include "ModalDriver.h"
#include "cxComboBox.h"
#include "metgraphcontrolunit.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace met_graph_control {

QStringList itemTexts(const QComboBox *Box)
{
    QStringList out;
    for (int i = 0; i < Box->count(); ++i)
        out << Box->itemText(i);
    return out;
}

// The plus marks a checked position, so one comparison covers names, order and check marks.
QStringList checkedPositions(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        out << List->item(i)->text() + (List->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    return out;
}

struct Answer
{
    // The dialog answers none of these starting values in the tests below, so a value it did not
    // write can be told from one it did.
    bool Accepted = false;
    int Count = 99;
    qint32 Employee = 99;
    QString Positions = QStringLiteral("untouched");
};

class MetGraphControlTest : public xp::testing::DemoModuleTest
{
protected:
    // Runs the dialog for the term and division; Act works on it and closes it.
    static Answer run(qint32 Term, qint32 Division, const std::function<void(TMetGraphControlDialog *)> &Act)
    {
        Answer a;
        // The driver is armed first because ShowMetGraphControlDialog does not return until the
        // dialog is closed; Act runs in the meantime.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&Act](QWidget *w) {
            auto *d = qobject_cast<TMetGraphControlDialog *>(w);
            ASSERT_TRUE(d);
            Act(d);
        });
        a.Accepted = ShowMetGraphControlDialog(Term, Division, a.Count, a.Employee, a.Positions);
        // A step still pending would mean that no dialog came up and the checks in Act were
        // skipped.
        EXPECT_EQ(driver.pending(), 0);
        return a;
    }
    QString fio(qint32 Mid)
    {
        return scalar(QStringLiteral("select xp_format_fio(lastname, firstname, patronymic, 0) from people where mid = %1").arg(Mid));
    }
    QString pid(const char *Name)
    {
        return scalar(QStringLiteral("select pid from positions where name = '%1'").arg(QString::fromUtf8(Name)));
    }
};

TEST_F(MetGraphControlTest, OpensWithEveryPositionCheckedAndAnswersOnCompose)
{
    // The tactics cathedra (1) in the autumn term (5): its heads and teachers.
    QStringList positions, teachers, counts;
    const Answer a = run(5, 1, [&](TMetGraphControlDialog *d) {
        counts = itemTexts(d->cbCount);
        EXPECT_EQ(d->cbCount->currentIndex(), 0);
        positions = checkedPositions(d->cbPosition);
        teachers = itemTexts(d->cbTeacher);
        EXPECT_EQ(d->cbTeacher->currentIndex(), 0);
        // The employee is chosen by key, since the place in the list depends on the sorting by
        // name.
        ASSERT_TRUE(SelectComboByKey(d->cbTeacher, 6));
        d->BtnOK->click();
    });
    EXPECT_EQ(counts, QStringList({QStringLiteral("все"), QStringLiteral("нет"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(positions, QStringList({QStringLiteral("Начальник кафедры+"), QStringLiteral("Преподаватель+")}));
    QStringList expected{QStringLiteral("Все"), fio(2), fio(9), fio(6)};
    // Sorting starts behind the first entry: "Все" stays on top and the names follow in order.
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(teachers, expected);
    ASSERT_TRUE(a.Accepted);
    EXPECT_EQ(a.Count, -2);
    EXPECT_EQ(a.Employee, 6);
    // The answer begins with 0 even when positions follow, and their keys come in the order of the
    // list.
    EXPECT_EQ(a.Positions, QStringLiteral("0,%1,%2").arg(pid("Начальник кафедры"), pid("Преподаватель")));
}

TEST_F(MetGraphControlTest, CountFilterFromTheItemIndex)
{
    // The answer is the index minus 2: "все" gives -2, "нет" gives -1, and the entries "1" and "2"
    // give 0 and 1.
    const int expected[] = {-2, -1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        const Answer a = run(5, 1, [i](TMetGraphControlDialog *d) {
            d->cbCount->setCurrentIndex(i);
            d->BtnOK->click();
        });
        ASSERT_TRUE(a.Accepted);
        EXPECT_EQ(a.Count, expected[i]) << i;
        EXPECT_EQ(a.Employee, 0) << i;
    }
}

TEST_F(MetGraphControlTest, UncheckedPositionsLeaveOnlyAll)
{
    QStringList teachers;
    const Answer a = run(5, 1, [&](TMetGraphControlDialog *d) {
        for (int i = 0; i < d->cbPosition->count(); ++i)
            d->cbPosition->item(i)->setCheckState(Qt::Unchecked);
        teachers = itemTexts(d->cbTeacher);
        d->BtnOK->click();
    });
    EXPECT_EQ(teachers, QStringList({QStringLiteral("Все")}));
    ASSERT_TRUE(a.Accepted);
    // With nothing checked the leading 0 is all that remains, so the answer is not an empty text.
    EXPECT_EQ(a.Positions, QStringLiteral("0"));
    EXPECT_EQ(a.Employee, 0);
}

TEST_F(MetGraphControlTest, TwoLessonsNarrowToTeachersOfTheTerm)
{
    // In the spring term (6) only Морозов (6) of the cathedra teaches.
    QStringList before, after, teachersKept, teachersRefilled;
    const Answer a = run(6, 1, [&](TMetGraphControlDialog *d) {
        before = checkedPositions(d->cbPosition);
        // Index 3 is the entry "2". The position list narrows at once and loses "Преподаватель",
        // while the employee list is left as it was.
        d->cbCount->setCurrentIndex(3);
        after = checkedPositions(d->cbPosition);
        // The employees stay until a position is checked or unchecked.
        teachersKept = itemTexts(d->cbTeacher);
        // Unchecking and checking again ends in the same selection but makes the dialog refill the
        // employees, now for the narrowed choice.
        d->cbPosition->item(0)->setCheckState(Qt::Unchecked);
        d->cbPosition->item(0)->setCheckState(Qt::Checked);
        teachersRefilled = itemTexts(d->cbTeacher);
        d->BtnOK->click();
    });
    EXPECT_EQ(before, QStringList({QStringLiteral("Начальник кафедры+"), QStringLiteral("Преподаватель+")}));
    EXPECT_EQ(after, QStringList({QStringLiteral("Начальник кафедры+")}));
    // The four entries are "Все" and the three people of the cathedra, including the two who do
    // not teach in this term.
    EXPECT_EQ(teachersKept.size(), 4);
    EXPECT_EQ(teachersRefilled, QStringList({QStringLiteral("Все"), fio(6)}));
    ASSERT_TRUE(a.Accepted);
    EXPECT_EQ(a.Count, 1);
    EXPECT_EQ(a.Positions, QStringLiteral("0,%1").arg(pid("Начальник кафедры")));
}

TEST_F(MetGraphControlTest, DivisionZeroShowsEveryDivision)
{
    QStringList teachers;
    run(5, 0, [&](TMetGraphControlDialog *d) {
        teachers = itemTexts(d->cbTeacher);
        d->BtnCancel->click();
    });
    // Division 0 sets no limit: people 1, 8 and 10 join the three of division 1.
    QStringList expected{QStringLiteral("Все"), fio(1), fio(2), fio(6), fio(8), fio(9), fio(10)};
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(teachers, expected);
}

TEST_F(MetGraphControlTest, CancelLeavesTheOutputsUntouched)
{
    const Answer a = run(5, 1, [](TMetGraphControlDialog *d) {
        // The count is changed before the cancel, so a -1 instead of 99 would show that the choice
        // had reached the caller.
        d->cbCount->setCurrentIndex(1);
        d->BtnCancel->click();
    });
    EXPECT_FALSE(a.Accepted);
    EXPECT_EQ(a.Count, 99);
    EXPECT_EQ(a.Employee, 99);
    EXPECT_EQ(a.Positions, QStringLiteral("untouched"));
}

} // namespace met_graph_control
