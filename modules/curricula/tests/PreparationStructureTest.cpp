// The level of educational programme and the federal-requirements
// programme forms against the real data service.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpPreparationStructureEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

void registerCurriculaModule(xp::TModuleRegistry &Registry);

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(" ; ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

const char *const kLevelSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES
  (1, 'Высшее образование', 'ВО', 'ВО'), (3, 'Дополнительное профессиональное образование', 'ДПО', 'ДПО') ON CONFLICT DO NOTHING;
INSERT INTO prep_struc_category (cid, name) VALUES (81, 'Курсант'), (82, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category, period_year, period_month) VALUES
  (72, 1, 'Специалитет', 'ВО', 81, '5', '0'), (73, 3, 'Повышение квалификации', 'ДПО', NULL, '0', '3');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (72, '56.05.01', 'Тыловое обеспечение');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, program_name, dir_reg_num, dir_reg_date, dir_state,
  p_mastering_y, p_mastering_m, p_mastering_w) VALUES
  (7201, 72, 72, 'Тыловое обеспечение войск', '№12', '2020-05-15', true, 5, 0, 2),
  (7202, 72, 72, 'Обеспечение горючим', '№13', '2021-01-10', true, 4, 6, 0),
  (7203, 72, 72, 'Закрытая программа', '№1', '2010-01-10', false, 5, 0, 0);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES
  (7201, 'ВУС-861', 'Тыл', 7201, 'Продовольственная служба'), (7202, '', 'Горючее', 7202, ' ');
INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (7201, 7201, 'РУП-1'), (7202, 7202, 'РУП-2');
INSERT INTO groupname (gid, name, f_militaryprofession, yeargraduation) VALUES (7201, '101', 7201, NULL), (7202, '102', 7202, 2020);
INSERT INTO schedule_grades_values (valid, value, isgrade) VALUES (7101, '5', 1), (7102, '4', 1), (7103, '3', 1), (7104, 'н', 0);
INSERT INTO grade_requirements (id, psid, valid, req_current, req_term, req_final) VALUES
  (9901, 72, 7101, 'Отлично знает', 'Отлично', 'Отлично'), (9902, 72, 7102, 'Хорошо', NULL, NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (7001, 'Л', 'Лекция'), (7002, 'С', 'Семинар'), (7003, 'П', 'Практика');
INSERT INTO program_lesson_classes (id, ps_id, lesson_class, active, sorting) VALUES (9801, 72, 7001, true, 1);
)SQL";

class LevelForms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kLevelSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerCurriculaModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    template <class T> T *open(const char *Table, const char *Key, qint32 Id, const char *Param = "")
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), nullptr,
                                            QString::fromLatin1(Param), Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static QStringList click(QAbstractButton *b, int Boxes = 0)
    {
        xp::testing::ModalDriver boxes;
        for (int i = 0; i < Boxes; ++i)
            boxes.press(QStringLiteral("Ок"));
        b->click();
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen << s.title + QStringLiteral(": ") + s.text;
        return seen;
    }
    QStringList rows(const QString &Sql)
    {
        QStringList r;
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next()) {
            QStringList f;
            for (int i = 0; i < q->FieldCount(); ++i)
                f << (q->Fields()[i]->IsNull() ? QStringLiteral("~") : q->Fields()[i]->AsString());
            r << f.join(u'|');
        }
        return r;
    }
    static QStringList lines(QListWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        return r;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(LevelForms, GradeEntriesInsertUpdateOrDeleteTheirRowsWithLiteralTexts)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cbgrades->count(), 3);
    EXPECT_EQ(f->mCurrent->toPlainText(), QStringLiteral("выберите оценку"));
    EXPECT_FALSE(f->mCurrent->isEnabled());
    // "3" (no row) gets texts, "4" is cleared, "5" is changed.
    f->cbgrades->setCurrentIndex(0);
    EXPECT_TRUE(f->mCurrent->isEnabled());
    f->mCurrent->setPlainText(QStringLiteral("  Знает \"основы\" O'Brien \\ путь  "));
    f->cbgrades->setCurrentIndex(1);
    EXPECT_EQ(f->mCurrent->toPlainText(), QStringLiteral("Хорошо"));
    f->mCurrent->clear();
    f->cbgrades->setCurrentIndex(2);
    f->mTerm->setPlainText(QStringLiteral("Отлично на экзамене"));
    EXPECT_EQ(click(f->SaveButton), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT valid, req_current, req_term, req_final FROM grade_requirements WHERE psid = 72 ORDER BY valid")),
              QStringList({QStringLiteral("7101|Отлично знает|Отлично на экзамене|Отлично"),
                           QStringLiteral("7103|Знает \"основы\" O'Brien \\ путь|~|~")}));
}

TEST_F(LevelForms, TickedLessonClassesStayTogetherOnTopAndSaveTheirOrder)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Практика"), QStringLiteral("Семинар")}));
    f->LCList->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Семинар+"), QStringLiteral("Практика")}));
    EXPECT_EQ(f->LCList->currentRow(), 1);
    f->LessonUpButton->click();
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Семинар+"), QStringLiteral("Лекция+"), QStringLiteral("Практика")}));
    // Down never passes an unticked line.
    f->LCList->setCurrentRow(1);
    f->LessonDownButton->click();
    EXPECT_EQ(f->LCList->currentRow(), 1);
    // A cleared type goes below the last ticked one.
    f->LCList->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Семинар"), QStringLiteral("Практика")}));
    f->LCList->item(1)->setCheckState(Qt::Checked);
    f->LCList->setCurrentRow(1);
    f->LessonUpButton->click();
    EXPECT_TRUE(f->LessonClassesChanged);
    EXPECT_EQ(click(f->SaveButton), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT lesson_class, active, sorting FROM program_lesson_classes WHERE ps_id = 72 ORDER BY sorting")),
              QStringList({QStringLiteral("7002|True|1"), QStringLiteral("7001|True|2")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM program_lesson_classes WHERE lesson_class = 7001")), QStringLiteral("9801"));
}

TEST_F(LevelForms, TheProgrammeListsShowTheStandardsAndTheCurrentOnes)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsPrograms)), QStringLiteral("Образовательные программы(2)"));
    QStringList programmes;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        QStringList cells;
        for (const char *c : {"NameColumn", "FgosColumn", "RupColumn", "VsColumn", "PeriodColumn"})
            cells << n->getValue(f->Grid->ColumnByName(QString::fromLatin1(c))->ItemIndex()).toString();
        programmes << cells.join(u'|');
    }
    EXPECT_EQ(programmes, QStringList({QStringLiteral("Обеспечение горючим|ФГОС ВО№13 от 10.01.2021|РУП-2||4 года 6 месяцев "),
                                       QStringLiteral("Тыловое обеспечение войск|ФГОС ВО№12 от 15.05.2020|РУП-1|ВУС-861|5 лет 2 недели ")}));
    ASSERT_EQ(f->ActualProgramGrid->topLevelItemCount(), 1);
    QTreeWidgetItem *top = f->ActualProgramGrid->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("ФГОС ВО№12 от 15.05.2020"));
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(1), QStringLiteral("ВУС-861 (Продовольственная служба)"));
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsActual)), QStringLiteral("Действующие образ. прогр. (1)"));
    EXPECT_EQ(f->bAddFGOS->text(), QStringLiteral("Добавить ФГОС"));
    EXPECT_TRUE(f->edtEducationLevel->ReadOnly());
    EXPECT_TRUE(f->lcbCategory->ReadOnly());
    // The standard form is not in this build.
    f->PageControl->setCurrentWidget(f->tsPrograms);
    EXPECT_TRUE(f->bAddFGOS->isVisible());
    const QStringList seen = click(f->bAddFGOS, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains(QStringLiteral("TxpFGOS_WPOEditForm"))) << seen[0].toStdString();
}

TEST_F(LevelForms, ALevelOfKindDpoOffersTheAdditionalProgrammeStandard)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 73);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->bAddFGOS->text(), QStringLiteral("Добавить ДПП"));
    EXPECT_FALSE(f->edtEducationLevel->ReadOnly());
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsPrograms)), QStringLiteral("Образовательные программы(0)"));
}

TEST_F(LevelForms, ValidationWantsANameAndReportsTwelveMonthsButSaves)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    EXPECT_FALSE(f->bAddFGOS->isEnabled());
    EXPECT_EQ(click(f->SaveButton, 1), QStringList{QStringLiteral("Внимание: Заполните название")});
    f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Магистратура"));
    f->Table->FieldByName(QStringLiteral("period_month"))->SetAsString(QStringLiteral("12"));
    EXPECT_EQ(click(f->SaveButton, 1),
              QStringList{QStringLiteral("Информация: Неправильный вввод \"Нормативный срок подготовки, мес.\"")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', period_year, period_month) FROM preparation_structure WHERE name = 'Магистратура'")),
              QStringLiteral("0|12"));
}

TEST_F(LevelForms, TheFilesFolderIsTheRecordsAndItsPathNamesTheRecord)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FilesFrame->DefaultFolder(), QStringLiteral("UchebProgramma\\72\\"));
    EXPECT_EQ(TxpPreparationStructureEditForm::MatchRecordPath(QStringLiteral("UchebProgramma\\72\\")), 72);
    EXPECT_EQ(TxpPreparationStructureEditForm::MatchRecordPath(QStringLiteral("UchebProgramma\\72\\x\\")), 0);
}

} // namespace
