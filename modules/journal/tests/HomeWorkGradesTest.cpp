// The homework results journal against the real database and file store:
// the filter cascade and the access levels, the bands of the homework with
// their columns and shown rules, the grade and hand-in cells written at once,
// the cell details with the file listings and the store paths.
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "JournalFolders.h"
#include "StringList.h"
#include "Streams.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpHomeWorkGradesFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include "ViewCopies.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using Form = TxpHomeWorkGradesForm;

const QString kAdmin = QStringLiteral("Классный журнал.Администратор");

QStringList comboKeys(const QComboBox *Combo)
{
    QStringList keys;
    for (int i = 0; i < Combo->count(); ++i)
        keys << QString::number(ItemKey(Combo, i));
    return keys;
}

QStringList listed(const QListWidget *List)
{
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        items << List->item(i)->text() + u'|' + List->item(i)->data(Qt::UserRole).toString();
    return items;
}

class HomeWorkGrades : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_HOMEWORK_GRADES_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The fixture's dates count from the client's today, which the form
        // reads, not from the server's.
        const QString today = QStringLiteral("DATE '%1'").arg(xp::today().toString(Qt::ISODate));
        const QString error = db().errorOf(QString::fromUtf8(f.readAll()).replace(QStringLiteral("current_date"), today));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        ASSERT_NE(xpApp().GetUserInfo(), nullptr);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 7644;
    }
    void TearDown() override
    {
        m_form.reset();
        xp::setFileDialogRunner(nullptr);
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        ModuleTest::TearDown();
    }
    Form *open(const QString &Level = QStringLiteral("Полный"))
    {
        m_access.Levels.insert(kAdmin, Level);
        m_form = std::make_unique<Form>(nullptr);
        m_form->show();
        QApplication::processEvents();
        return m_form.get();
    }
    // Faculty, cathedra, group and discipline chosen as a user would.
    Form *openOn(qint64 Cathedra, qint64 Group, qint64 Discipline, const QString &Level = QStringLiteral("Полный"))
    {
        Form *f = open(Level);
        EXPECT_TRUE(SelectComboByKey(f->cxCbxFacult, 7621));
        EXPECT_TRUE(SelectComboByKey(f->cxCbxCath, Cathedra));
        if (Group > 0) {
            EXPECT_TRUE(SelectComboByKey(f->ClassNameEdit, Group));
        }
        if (Discipline > 0) {
            EXPECT_TRUE(SelectComboByKey(f->PredmetEdit, Discipline));
        }
        return f;
    }
    static TcxTreeListNode *row(Form *f, qint64 Mid) { return f->RowOfLearner(Mid); }
    static QString cell(Form *f, qint64 Mid, TcxTreeListColumn *Column)
    {
        TcxTreeListNode *n = row(f, Mid);
        return n && Column ? n->getValue(Column->ItemIndex()).toString() : QStringLiteral("<none>");
    }
    static void focus(Form *f, qint64 Mid, TcxTreeListColumn *Column)
    {
        f->HWGrades->SetFocusedNode(row(f, Mid));
        f->HWGrades->SetFocusedColumn(Column);
        f->ShowCellDetails();
    }
    // The store outlives the run: each case starts from its own files only.
    void clearFolder(const QString &Folder)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(Folder, list);
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Strings(i).trimmed().isEmpty())
                dm().qdmConnection()->RemoveFile(Folder + u'\\' + list.Strings(i));
    }
    void upload(const QString &Path, const QByteArray &Content = QByteArrayLiteral("содержимое"))
    {
        TMemoryStream stream(Content);
        dm().qdmConnection()->UploadStream(stream, Path, false);
    }
    QString sql(const QString &Sql) { return scalar(Sql); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<Form> m_form;
    qint32 m_mid = 0;
};

TEST_F(HomeWorkGrades, RegisteredByNameAndBuiltAsTheMainWindowOpensIt)
{
    xp::TModuleRegistry registry;
    registerJournalModule(registry);
    ASSERT_NE(registry.FindForm(QStringLiteral("TxpHomeWorkGradesForm")), nullptr);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpHomeWorkGradesForm");
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<Form *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Журнал домашней работы"));
    EXPECT_EQ(f->HWFIOColumn->Caption()->Text(), QStringLiteral("Студент"));
    EXPECT_EQ(f->HWFIOColumn->Width(), 296);
    EXPECT_FALSE(f->HWMidColumn->Visible());
    EXPECT_FALSE(f->edtDeadLine->isEnabled());
}

TEST_F(HomeWorkGrades, TheFiltersCascadeFromTheCurrentPeriodAndTheFaculty)
{
    Form *f = open();
    EXPECT_EQ(f->Access(), QStringLiteral("Полный"));
    EXPECT_EQ(GetSelectedKey(f->YearEdit, 0), 7601);
    EXPECT_EQ(GetSelectedKey(f->TrimestrEdit, 0), 7611);
    EXPECT_EQ(comboKeys(f->TrimestrEdit), (QStringList{QStringLiteral("7611"), QStringLiteral("7612")}));
    EXPECT_TRUE(f->TrimestrEdit->itemText(0).startsWith(QStringLiteral("Первый семестр (")));

    ASSERT_TRUE(SelectComboByKey(f->cxCbxFacult, 7621));
    // By name: "Кафедра связи" first, and its group and discipline follow.
    EXPECT_EQ(comboKeys(f->cxCbxCath), (QStringList{QStringLiteral("7623"), QStringLiteral("7622")}));
    EXPECT_EQ(GetSelectedKey(f->cxCbxCath, 0), 7623);
    EXPECT_EQ(comboKeys(f->ClassNameEdit), QStringList{QStringLiteral("7632")});
    EXPECT_EQ(comboKeys(f->PredmetEdit), QStringList{QStringLiteral("7652")});
    EXPECT_EQ(f->PredmetEdit->currentText(), QStringLiteral("Б1.03 Связь"));
    ASSERT_NE(row(f, 7643), nullptr);
    EXPECT_EQ(f->HWGrades->Bands().Count(), 2);

    ASSERT_TRUE(SelectComboByKey(f->cxCbxCath, 7622));
    EXPECT_EQ(comboKeys(f->ClassNameEdit), QStringList{QStringLiteral("7631")});
    EXPECT_EQ(comboKeys(f->PredmetEdit), (QStringList{QStringLiteral("7652"), QStringLiteral("7651")}));
    EXPECT_NE(row(f, 7641), nullptr);
    EXPECT_NE(row(f, 7642), nullptr);
    EXPECT_EQ(row(f, 7643), nullptr);

    // The next term has no homework: no groups, nothing loaded.
    ASSERT_TRUE(SelectComboByKey(f->TrimestrEdit, 7612));
    EXPECT_EQ(f->ClassNameEdit->count(), 0);
    EXPECT_EQ(f->PredmetEdit->count(), 0);
    EXPECT_EQ(f->HWGrades->GetFirstNode(), nullptr);
    EXPECT_EQ(f->HWGrades->Bands().Count(), 1);
    EXPECT_FALSE(f->CanGrade());
}

TEST_F(HomeWorkGrades, TheAccessLevelRestrictsListsAndGrading)
{
    struct Case
    {
        const char *level;
        qint64 cathedra;
        QStringList groups;
        QStringList disciplines;
        bool canGradeFirst;
    };
    const Case cases[] = {
        {"Нет", 7622, {"7631"}, {"7651"}, true},
        {"Нет", 7623, {}, {}, false},
        {"Чтение", 7622, {"7631"}, {"7652", "7651"}, false},
        {"Чтение", 7623, {"7632"}, {"7652"}, false},
        {"Полный", 7623, {"7632"}, {"7652"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.cathedra);
        Form *f = openOn(c.cathedra, 0, 0, QString::fromUtf8(c.level));
        EXPECT_EQ(comboKeys(f->ClassNameEdit), c.groups);
        EXPECT_EQ(comboKeys(f->PredmetEdit), c.disciplines);
        EXPECT_EQ(f->CanGrade(), c.canGradeFirst);
        if (c.groups.isEmpty()) {
            EXPECT_EQ(f->HWGrades->GetFirstNode(), nullptr);
        }
    }
    // Reading only: grading where he teaches.
    Form *f = openOn(7622, 7631, 7651, QStringLiteral("Чтение"));
    EXPECT_TRUE(f->CanGrade());
    EXPECT_FALSE(f->edtDone->isReadOnly());
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 7652));
    EXPECT_FALSE(f->CanGrade());
    EXPECT_TRUE(f->edtDone->isReadOnly());
    TcxTreeListBand *band = f->BandOfHomework(7695);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(Form::BandColumnByTag(band, 2)->Properties()->ReadOnly());
    EXPECT_TRUE(Form::BandColumnByTag(band, 1)->Properties()->ReadOnly());
}

TEST_F(HomeWorkGrades, OneBandPerHomeworkWithItsColumnsTagsValuesAndShownRules)
{
    Form *f = openOn(7622, 7631, 7651);
    const QDate monday = xp::today().addDays(1 - xp::today().dayOfWeek());
    const QDate first = monday.addDays(-14);
    const QDate second = monday.addDays(-7 + 2);
    ASSERT_EQ(f->HWGrades->Bands().Count(), 4);
    EXPECT_EQ(f->HWGrades->Bands().GetItem(1)->Caption()->Text(), first.toString(QStringLiteral("dd-MM")));
    EXPECT_EQ(f->HWGrades->Bands().GetItem(2)->Caption()->Text(), second.toString(QStringLiteral("dd-MM")));
    EXPECT_EQ(f->HWGrades->Bands().GetItem(3)->Caption()->Text(), second.toString(QStringLiteral("dd-MM")));

    TcxTreeListBand *b1 = f->BandOfHomework(7691);
    ASSERT_NE(b1, nullptr);
    ASSERT_EQ(b1->GetColumnCount(), 8);
    const QString s = first.toString(QStringLiteral("ddMM"));
    const QStringList names{"HWID_", "SHEID_", "week_id_", "Unix_", "Col4_", "GRADE_", "Deadline_", "DONE_"};
    const QList<qint64> tags{7691, 7681, 7671, b1->getColumn(3)->Tag(), 0, 2, 0, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b1->getColumn(i)->Name(), names[i] + s) << i;
        EXPECT_EQ(b1->getColumn(i)->Tag(), tags[i]) << i;
    }
    EXPECT_GT(b1->getColumn(3)->Tag(), 0);
    EXPECT_EQ(b1->getColumn(5)->Caption()->Text(), QStringLiteral("Отм."));
    EXPECT_EQ(b1->getColumn(6)->Caption()->Text(), QStringLiteral("Срок"));
    EXPECT_EQ(b1->getColumn(7)->Caption()->Text(), QStringLiteral("Сдано"));

    // Two homework on one date: equal names, told apart by the key in column 0.
    TcxTreeListBand *b2 = f->BandOfHomework(7692);
    TcxTreeListBand *b4 = f->BandOfHomework(7694);
    ASSERT_NE(b2, nullptr);
    ASSERT_NE(b4, nullptr);
    EXPECT_NE(b2, b4);
    EXPECT_EQ(b2->getColumn(5)->Name(), b4->getColumn(5)->Name());

    struct Shown
    {
        qint64 hwid;
        bool grade, deadline, done;
    };
    // 7691: deadline 10 days ago, hand-in 9 days ago; 7692: deadline in 3
    // days, hand-in yesterday; 7694: deadline 2 days ago, nothing handed in.
    const Shown shown[] = {{7691, true, false, false}, {7692, false, true, true}, {7694, true, true, false}};
    for (const Shown &c : shown) {
        SCOPED_TRACE(c.hwid);
        TcxTreeListBand *b = f->BandOfHomework(c.hwid);
        EXPECT_EQ(Form::BandColumnByTag(b, 2)->Visible(), c.grade);
        EXPECT_EQ(Form::BandColumnByTag(b, 0)->Visible(), c.deadline);
        EXPECT_EQ(Form::BandColumnByTag(b, 1)->Visible(), c.done);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(b->getColumn(i)->Visible());
    }

    // The latest type-32 grade, the individual task, the hand-in date.
    EXPECT_EQ(cell(f, 7641, Form::BandColumnByTag(b1, 2)), QStringLiteral("5"));
    EXPECT_EQ(cell(f, 7641, b1->getColumn(0)), QStringLiteral("7691"));
    EXPECT_EQ(cell(f, 7641, b1->getColumn(2)), QStringLiteral("Индивидуально: виды обороны"));
    EXPECT_EQ(row(f, 7641)->getValue(Form::BandColumnByTag(b1, 1)->ItemIndex()).toDateTime().date(),
              xp::today().addDays(-9));
    EXPECT_EQ(cell(f, 7642, Form::BandColumnByTag(b1, 2)), QString());
    EXPECT_EQ(cell(f, 7642, b1->getColumn(0)), QStringLiteral("0"));
    EXPECT_EQ(cell(f, 7642, b1->getColumn(2)), QStringLiteral("Выучить виды боя"));
    EXPECT_TRUE(row(f, 7642)->getValue(Form::BandColumnByTag(b1, 1)->ItemIndex()).toString().isEmpty());
    EXPECT_EQ(row(f, 7641)->getValue(Form::BandColumnByTag(b2, 0)->ItemIndex()).toDateTime().date(),
              xp::today().addDays(3));
    EXPECT_EQ(cell(f, 7641, f->HWFIOColumn), QStringLiteral("Акимов Илья Олегович"));
}

// The grade, deadline and hand-in columns of a band by its dates around
// today: "Отм." once the earliest deadline has passed, "Срок" while the
// latest deadline is within the last week, "Сдано" while the latest hand-in
// is; an empty date counts as the earliest.
TEST_F(HomeWorkGrades, TheShownColumnsFollowTheDatesAroundToday)
{
    Form *f = openOn(7623, 7632, 7652);
    const QDate today = xp::today();
    struct Case
    {
        int deadline; // days from today; kNone: empty
        int done;
        bool grade, deadlineShown, doneShown;
    };
    constexpr int kNone = 1000;
    const Case cases[] = {
        {0, kNone, false, true, false},
        {1, 0, false, true, true},
        {-1, -6, true, true, true},
        {-6, -7, true, true, false},
        {-7, -8, true, false, false},
        {-30, -1, true, false, true},
        {kNone, kNone, true, false, false},
    };
    const auto literal = [&today](int Days) {
        return Days == kNone ? QStringLiteral("NULL")
                             : QStringLiteral("DATE '%1'").arg(today.addDays(Days).toString(Qt::ISODate));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "deadline " << c.deadline << " done " << c.done);
        const QString error = db().errorOf(
            QStringLiteral("UPDATE qdm_homework SET deadline = %1 WHERE hwid = 7696; "
                           "DELETE FROM qdm_homework_result WHERE hwid = 7696; "
                           "INSERT INTO qdm_homework_result (hwid, mid, done) VALUES (7696, 7643, %2);")
                .arg(literal(c.deadline), literal(c.done)));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        f->RefreshButton->click();
        TcxTreeListBand *b = f->BandOfHomework(7696);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Form::BandColumnByTag(b, 2)->Visible(), c.grade);
        EXPECT_EQ(Form::BandColumnByTag(b, 0)->Visible(), c.deadlineShown);
        EXPECT_EQ(Form::BandColumnByTag(b, 1)->Visible(), c.doneShown);
        // The deadline as "dd-mm", the hand-in in the short date format.
        TcxTreeListNode *n = row(f, 7643);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetDisplayText(Form::BandColumnByTag(b, 0)),
                  c.deadline == kNone ? QString() : today.addDays(c.deadline).toString(QStringLiteral("dd-MM")));
        EXPECT_EQ(n->GetDisplayText(Form::BandColumnByTag(b, 1)),
                  c.done == kNone ? QString() : today.addDays(c.done).toString(QStringLiteral("dd.MM.yyyy")));
    }
}

// Without a term, a discipline or a group the grid stays empty and nobody grades.
TEST_F(HomeWorkGrades, WithoutTermDisciplineOrGroupTheGridStaysEmpty)
{
    Form *f = openOn(7622, 7631, 7651);
    for (QComboBox *combo : {f->TrimestrEdit, f->PredmetEdit, f->ClassNameEdit}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        f->LoadJournal();
        ASSERT_NE(f->HWGrades->GetFirstNode(), nullptr);
        ASSERT_TRUE(f->CanGrade());
        const int chosen = combo->currentIndex();
        {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(-1);
        }
        f->RefreshButton->click();
        EXPECT_EQ(f->HWGrades->GetFirstNode(), nullptr);
        EXPECT_EQ(f->HWGrades->Bands().Count(), 1);
        EXPECT_FALSE(f->CanGrade());
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(chosen);
    }
}

TEST_F(HomeWorkGrades, AGradeCellWritesAtEachChangeOfItsEditor)
{
    Form *f = openOn(7622, 7631, 7651);
    TcxTreeListBand *b = f->BandOfHomework(7694);
    ASSERT_NE(b, nullptr);
    f->HWGrades->SetFocusedNode(row(f, 7642));
    f->HWGrades->SetFocusedColumn(Form::BandColumnByTag(b, 2));
    f->HWGrades->setEditorMode(true);
    auto *line = qobject_cast<QLineEdit *>(f->HWGrades->Editor());
    ASSERT_NE(line, nullptr);
    const QString stored = QStringLiteral(
        "select string_agg(concat_ws('|', grade, grade_date::date = '%1'::date, teacher_mid), ';' order by "
        "id_sh_grade) from qdm_sh_grades where student_mid = 7642 and sheid = 7685 and week_id = 7672 and "
        "grade_type = 32").arg(xp::today().toString(Qt::ISODate));
    const QString lastId = QStringLiteral("select max(id_sh_grade) from qdm_sh_grades where student_mid = 7642 and "
                                          "sheid = 7685 and grade_type = 32");
    line->setText(QStringLiteral("4"));
    EXPECT_EQ(sql(stored), QStringLiteral("4|t|7644"));
    const QString id = sql(lastId);
    line->setText(QStringLiteral("4+"));
    EXPECT_EQ(sql(stored), QStringLiteral("4+|t|7644"));
    EXPECT_EQ(sql(lastId), id);
    line->setText(QStringLiteral("O'5"));
    EXPECT_EQ(sql(stored), QStringLiteral("O'5|t|7644"));
    line->setText(QString());
    EXPECT_EQ(sql(stored), QString());
    // A text the table cannot take is not stored; the cell keeps what was typed.
    const QString tooLong = QStringLiteral("отлично, но с замечаниями");
    const qsizetype dialogs = m_dialogs.calls().size();
    line->setText(tooLong);
    EXPECT_EQ(sql(stored), QString());
    EXPECT_EQ(line->text(), tooLong);
    EXPECT_GT(m_dialogs.calls().size(), dialogs) << "the failure reaches the exception handler";
    line->setText(QString());
    f->HWGrades->setEditorMode(false);

    // Of two rows the latest one is changed, the earlier stays.
    f->HWGrades->SetFocusedNode(row(f, 7641));
    f->HWGrades->SetFocusedColumn(Form::BandColumnByTag(f->BandOfHomework(7691), 2));
    row(f, 7641)->setValue(Form::BandColumnByTag(f->BandOfHomework(7691), 2)->ItemIndex(), QStringLiteral("3"));
    f->SaveGrade(f->HWGrades);
    EXPECT_EQ(sql(QStringLiteral("select string_agg(grade, ';' order by id_sh_grade) from qdm_sh_grades where "
                                 "student_mid = 7641 and sheid = 7681 and week_id = 7671 and grade_type = 32")),
              QStringLiteral("4;3"));
    row(f, 7641)->setValue(Form::BandColumnByTag(f->BandOfHomework(7691), 2)->ItemIndex(), QString());
    f->SaveGrade(f->HWGrades);
    f->SaveGrade(f->HWGrades);
    EXPECT_EQ(sql(QStringLiteral("select string_agg(grade, ';' order by id_sh_grade) from qdm_sh_grades where "
                                 "student_mid = 7641 and sheid = 7681 and week_id = 7671 and grade_type = 32")),
              QString());
    // The lesson grade of the class journal is no homework grade.
    EXPECT_EQ(sql(QStringLiteral("select grade from qdm_sh_grades where student_mid = 7641 and sheid = 7681 and "
                                 "grade_type = 0")),
              QStringLiteral("3"));
}

TEST_F(HomeWorkGrades, ADoneCellWritesTheHandInDateOfTheLatestRow)
{
    Form *f = openOn(7622, 7631, 7651);
    const QString stored = QStringLiteral("select string_agg(coalesce(done::text, 'null'), ';' order by id) from "
                                          "qdm_homework_result where hwid = %1 and mid = %2");
    // Акимов has handed nothing in for 7692: a row is added, then updated.
    TcxTreeListColumn *done = Form::BandColumnByTag(f->BandOfHomework(7692), 1);
    ASSERT_TRUE(done->Visible());
    f->HWGrades->SetFocusedNode(row(f, 7641));
    f->HWGrades->SetFocusedColumn(done);
    ASSERT_EQ(f->HWGrades->GetFocusedColumn(), done);
    const QDate day = xp::today().addDays(-1);
    row(f, 7641)->setValue(done->ItemIndex(), QDateTime(day, QTime(15, 30)));
    f->SaveDone(f->HWGrades);
    EXPECT_EQ(sql(stored.arg(7692).arg(7641)), day.toString(Qt::ISODate));
    row(f, 7641)->setValue(done->ItemIndex(), QVariant());
    f->SaveDone(f->HWGrades);
    EXPECT_EQ(sql(stored.arg(7692).arg(7641)), QStringLiteral("null"));
}

// What the user types into the date editor of a "Сдано" cell and confirms
// with Return is stored, an emptied editor stores NULL.
TEST_F(HomeWorkGrades, ADateTypedIntoTheDoneCellEditorIsStored)
{
    Form *f = openOn(7622, 7631, 7651);
    TcxTreeListColumn *done = Form::BandColumnByTag(f->BandOfHomework(7692), 1);
    ASSERT_TRUE(done->Visible());
    const QString stored = QStringLiteral("select string_agg(coalesce(done::text, 'null'), ';' order by id) from "
                                          "qdm_homework_result where hwid = 7692 and mid = %1");
    const QDate before = xp::today().addDays(-2);
    const QDate yesterday = xp::today().addDays(-1);
    struct Case
    {
        qint64 mid;
        QString typed; // empty: the editor is emptied
        QString expected;
    };
    // Акимов has no row yet (insert), Быкова handed in yesterday (update).
    const Case cases[] = {
        {7641, before.toString(QStringLiteral("dd.MM.yyyy")), before.toString(Qt::ISODate)},
        {7641, QString(), QStringLiteral("null")},
        {7642, before.toString(QStringLiteral("dd.MM.yyyy")), before.toString(Qt::ISODate)},
        {7642, yesterday.toString(QStringLiteral("dd.MM.yyyy")), yesterday.toString(Qt::ISODate)},
        {7642, QString(), QStringLiteral("null")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mid << " " << c.typed.toStdString());
        f->HWGrades->SetFocusedNode(row(f, c.mid));
        f->HWGrades->SetFocusedColumn(done);
        f->HWGrades->setEditorMode(true);
        auto *editor = qobject_cast<QLineEdit *>(f->HWGrades->Editor());
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->selectAll();
        if (c.typed.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(sql(stored.arg(c.mid)), c.expected);
        const QVariant cellValue = row(f, c.mid)->getValue(done->ItemIndex());
        EXPECT_EQ(c.typed.isEmpty(), xp::varIsEmptyOrNull(cellValue));
        f->HWGrades->setEditorMode(false);
    }
}

TEST_F(HomeWorkGrades, TheCellDetailsListIndividualFilesBeforeTheCommonOnes)
{
    for (const QString &folder :
         {journal_folders::Homework(7681, 7671), journal_folders::HomeworkStudent(7641, 7681, 7671),
          journal_folders::HomeworkResult(7681, 7671, 7641), journal_folders::HomeworkStudentResult(7641, 7681, 7671),
          journal_folders::HomeworkResult(7681, 7671, 7642), journal_folders::HomeworkStudent(7642, 7681, 7671),
          journal_folders::HomeworkStudentResult(7642, 7681, 7671)})
        clearFolder(folder);
    upload(journal_folders::Homework(7681, 7671) + QStringLiteral("\\общий.pdf"));
    upload(journal_folders::HomeworkStudent(7641, 7681, 7671) + QStringLiteral("\\личное.docx"));
    upload(journal_folders::HomeworkResult(7681, 7671, 7641) + QStringLiteral("\\ответ.txt"));
    upload(journal_folders::HomeworkStudentResult(7641, 7681, 7671) + QStringLiteral("\\моё.odt"));
    upload(journal_folders::HomeworkResult(7681, 7671, 7642) + QStringLiteral("\\работа.txt"));
    // Left over in the individual folders of a learner without an own task:
    // not his material, never listed.
    upload(journal_folders::HomeworkStudent(7642, 7681, 7671) + QStringLiteral("\\чужое.docx"));
    upload(journal_folders::HomeworkStudentResult(7642, 7681, 7671) + QStringLiteral("\\чужое.odt"));
    Form *f = openOn(7622, 7631, 7651);
    TcxTreeListBand *b = f->BandOfHomework(7691);
    focus(f, 7641, Form::BandColumnByTag(b, 2));
    EXPECT_EQ(f->MemoTask->toPlainText(), QStringLiteral("Индивидуально: виды обороны"));
    EXPECT_EQ(listed(f->lbMaterials), (QStringList{QStringLiteral("личное.docx|1"), QStringLiteral("общий.pdf|0")}));
    EXPECT_EQ(listed(f->lbResults), (QStringList{QStringLiteral("моё.odt|1"), QStringLiteral("ответ.txt|0")}));
    EXPECT_TRUE(f->edtDone->isEnabled());
    EXPECT_EQ(f->edtDone->text(), xp::today().addDays(-9).toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_FALSE(f->edtDeadLine->isEnabled());
    EXPECT_TRUE(f->edtDeadLine->text().isEmpty());
    // Hand-in dates are stored only through the grid's cells.
    const QString handIns = QStringLiteral("select string_agg(done::text, ';' order by id) from qdm_homework_result "
                                           "where hwid = 7691 and mid = 7641");
    const QString before = sql(handIns);
    f->edtDone->selectAll();
    QTest::keyClicks(f->edtDone, QStringLiteral("01.01.2020"));
    QTest::keyClick(f->edtDone, Qt::Key_Return);
    EXPECT_EQ(sql(handIns), before);

    // No individual homework: the common materials and result folder only.
    focus(f, 7642, Form::BandColumnByTag(b, 2));
    EXPECT_EQ(f->MemoTask->toPlainText(), QStringLiteral("Выучить виды боя"));
    EXPECT_EQ(listed(f->lbMaterials), QStringList{QStringLiteral("общий.pdf|0")});
    EXPECT_EQ(listed(f->lbResults), QStringList{QStringLiteral("работа.txt|0")});
    EXPECT_EQ(f->edtDone->text(), QString());
    clearFolder(journal_folders::HomeworkStudent(7642, 7681, 7671));
    clearFolder(journal_folders::HomeworkStudentResult(7642, 7681, 7671));

    // Outside a homework band everything is empty.
    focus(f, 7642, f->HWFIOColumn);
    EXPECT_TRUE(f->MemoTask->toPlainText().isEmpty());
    EXPECT_EQ(f->lbMaterials->count(), 0);
    EXPECT_EQ(f->lbResults->count(), 0);
    EXPECT_FALSE(f->edtDone->isEnabled());

    struct PathCase
    {
        QListWidget *list;
        int source;
        QString path;
    };
    focus(f, 7641, Form::BandColumnByTag(b, 2));
    const PathCase paths[] = {
        {f->lbMaterials, 0, QStringLiteral("homework\\7681_7671\\x.pdf")},
        {f->lbMaterials, 1, QStringLiteral("homework_student\\7641\\7681_7671\\x.pdf")},
        {f->lbResults, 0, QStringLiteral("homework\\7681_7671\\result\\7641\\x.pdf")},
        {f->lbResults, 1, QStringLiteral("homework_student\\7641\\7681_7671\\result\\x.pdf")},
        {f->lbResults, 2, QString()},
    };
    for (const PathCase &c : paths)
        EXPECT_EQ(f->FilePathOf(c.list, c.source, QStringLiteral("x.pdf")).toLower(), c.path.toLower());
}

// Getting a file goes through the save dialog, viewing through the document
// opener into the program's temporary folder; a type without an application
// only warns. A listed name becomes a plain local name or none at all.
TEST_F(HomeWorkGrades, GettingAndViewingAFileGoThroughTheSeams)
{
    const QString common = journal_folders::Homework(7683, 7672);
    const QString result = journal_folders::HomeworkResult(7683, 7672, 7642);
    clearFolder(common);
    clearFolder(result);
    upload(common + QStringLiteral("\\общий_7683.pdf"), QByteArrayLiteral("PDF-общий"));
    upload(common + QStringLiteral("\\схема_7683.xyz"));
    upload(result + QStringLiteral("\\работа_7642.txt"), QByteArrayLiteral("работа Быковой"));
    Form *f = openOn(7622, 7631, 7652, QStringLiteral("Чтение"));
    focus(f, 7642, Form::BandColumnByTag(f->BandOfHomework(7695), 0));
    const auto select = [](QListWidget *List, const QString &Name) {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text() == Name)
                List->setCurrentRow(i);
        return List->currentItem() && List->currentItem()->text() == Name;
    };
    const auto content = [](const QString &Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    QString temp;
    ASSERT_TRUE(GetAppTempFolder(temp));
    QStringList opened;
    xp::setDocumentOpener([&opened](const QString &Path) {
        opened << Path;
        return true;
    });
    xp::setAssociationTest([](const QString &Extension) { return Extension != QStringLiteral("xyz"); });
    QTemporaryDir saved;
    ASSERT_TRUE(saved.isValid());
    QStringList proposed;
    QString target;
    xp::setFileDialogRunner([&](QFileDialog &Dialog) {
        proposed << QFileInfo(Dialog.selectedFiles().value(0)).fileName();
        return target;
    });

    // Getting: the proposed name is the file's, the store file lands where chosen.
    ASSERT_TRUE(select(f->lbMaterials, QStringLiteral("общий_7683.pdf")));
    target = saved.filePath(QStringLiteral("мой.pdf"));
    f->btnGetFile->click();
    EXPECT_EQ(proposed, QStringList{QStringLiteral("общий_7683.pdf")});
    EXPECT_EQ(content(target), QByteArrayLiteral("PDF-общий"));
    ASSERT_TRUE(select(f->lbResults, QStringLiteral("работа_7642.txt")));
    target = saved.filePath(QStringLiteral("работа.txt"));
    f->btnGetFilePersonal->click();
    EXPECT_EQ(content(target), QByteArrayLiteral("работа Быковой"));
    // Cancelled: nothing written.
    target.clear();
    QFile::remove(saved.filePath(QStringLiteral("мой.pdf")));
    ASSERT_TRUE(select(f->lbMaterials, QStringLiteral("общий_7683.pdf")));
    f->btnGetFile->click();
    EXPECT_FALSE(QFile::exists(saved.filePath(QStringLiteral("мой.pdf"))));

    // Viewing: downloaded under its own name into the temporary folder and opened.
    QFile::remove(QDir(temp).filePath(QStringLiteral("общий_7683.pdf")));
    ASSERT_TRUE(select(f->lbMaterials, QStringLiteral("общий_7683.pdf")));
    f->btnViewFile->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(xp::testing::isViewCopy(opened.first(), QStringLiteral("общий_7683.pdf"))) << opened.first().toStdString();
    EXPECT_EQ(content(opened.first()), QByteArrayLiteral("PDF-общий"));
    opened.clear();
    ASSERT_TRUE(select(f->lbResults, QStringLiteral("работа_7642.txt")));
    f->btnViewFilePersonal->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(xp::testing::isViewCopy(opened.first(), QStringLiteral("работа_7642.txt"))) << opened.first().toStdString();
    EXPECT_EQ(content(opened.first()), QByteArrayLiteral("работа Быковой"));
    opened.clear();

    // No application for the type: the warning, nothing downloaded or opened.
    QFile::remove(QDir(temp).filePath(QStringLiteral("схема_7683.xyz")));
    const int copies = xp::testing::viewCopiesOf(QStringLiteral("схема_7683.xyz"));
    ASSERT_TRUE(select(f->lbMaterials, QStringLiteral("схема_7683.xyz")));
    f->btnViewFile->click();
    QStringList warnings;
    for (const auto &call : m_dialogs.calls())
        if (call.operation == QStringLiteral("ShowWarning"))
            warnings << call.texts.value(0);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Файлу \"homework\\7683_7672\\схема_7683.xyz\" не сопоставлено ни "
                                                   "одно приложение. Открытие невозможно.")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(xp::testing::viewCopiesOf(QStringLiteral("схема_7683.xyz")), copies);
    EXPECT_FALSE(QFile::exists(QDir(temp).filePath(QStringLiteral("схема_7683.xyz"))));

    // Listed names the uploader chose: separators replaced, dots only refused.
    xp::setAssociationTest([](const QString &) { return true; });
    struct NameCase
    {
        QString listed;
        QString proposed; // empty: refused, no dialog and nothing viewed
    };
    const NameCase names[] = {
        {QStringLiteral("..\\..\\чужой.pdf"), QStringLiteral(".._.._чужой.pdf")},
        {QStringLiteral("../x/чужой.pdf"), QStringLiteral(".._x_чужой.pdf")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("."), QString()},
        {QString(), QString()},
    };
    target.clear();
    for (const NameCase &c : names) {
        SCOPED_TRACE(c.listed.toStdString());
        auto *item = new QListWidgetItem(c.listed, f->lbMaterials);
        item->setData(Qt::UserRole, 0);
        f->lbMaterials->setCurrentItem(item);
        proposed.clear();
        f->btnGetFile->click();
        EXPECT_EQ(proposed, c.proposed.isEmpty() ? QStringList() : QStringList{c.proposed});
        if (c.proposed.isEmpty()) {
            const qsizetype errors = m_dialogs.calls().size();
            f->btnViewFile->click();
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(m_dialogs.calls().size(), errors) << "refused before any download";
        }
    }
}

} // namespace

