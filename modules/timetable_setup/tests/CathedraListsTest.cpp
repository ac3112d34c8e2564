// The attestation schedule, the lab works and tests and the replaced
// lessons of a cathedra: their lists, queries, columns and exports.

#include "CathedraViewsFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "MemTable.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "xpAppUnit.h"
#include "xpCathedrasAttScheduleFormUnit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpScheduleLabsAndTestsFormUnit.h"
#include "xpScheduleReplacedLessonsForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <memory>

using namespace cathedra_views_test;

namespace {

class CathedraLists : public CathedraViewsTest
{
protected:
    void SetUp() override
    {
        CathedraViewsTest::SetUp();
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 9683;
    }
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        CathedraViewsTest::TearDown();
    }
    // The rows of a list: its columns' captions, then each row's values.
    static QStringList captions(const TxpLookForm &Form)
    {
        QStringList out;
        const xp::MemTable *t = Form.DataSource()->MemTable();
        for (const xp::MemColumn &c : t->columns())
            out << (c.DisplayLabel.isEmpty() ? c.Name : c.DisplayLabel);
        return out;
    }
    static QList<QStringList> rows(const TxpLookForm &Form, const QStringList &Columns)
    {
        QList<QStringList> out;
        const xp::MemTable *t = Form.DataSource()->MemTable();
        const QStringList all = captions(Form);
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList row;
            for (const QString &c : Columns)
                row << t->value(r, int(all.indexOf(c))).toString();
            out << row;
        }
        return out;
    }
    static QStringList items(const QComboBox &Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo.count(); ++i)
            out << Combo.itemText(i) + QLatin1Char('=') + QString::number(Combo.itemData(i).toLongLong());
        return out;
    }
    // Answers the save dialog with the file and keeps the name it proposed.
    void answerSave(const QString &File)
    {
        xp::setFileDialogRunner([this, File](QFileDialog &d) {
            // The dialog's default suffix is not part of the proposed name.
            m_proposed = d.selectedFiles().value(0);
            if (m_proposed.endsWith(QStringLiteral(".xlsx")))
                m_proposed.chop(5);
            return File;
        });
    }
    QStringList calls() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.value(0);
        return out;
    }

    qint32 m_mid = 0;
    QString m_proposed;
    QTemporaryDir m_dir;
};

TEST_F(CathedraLists, AttestationListsTheExamsOfTheCathedraByDateTextWithThePairRange)
{
    TxpCathedrasAttScheduleForm form;
    form.show();
    QApplication::processEvents();
    // Staff of 9671, the group's 9672 and 9673 through vw_divisions; numbered names first.
    EXPECT_EQ(items(*form.cxCathedra), (QStringList{QStringLiteral("2 кафедра связи=9672"), QStringLiteral("10 кафедра огневой подготовки=9673"),
                                                    QStringLiteral("Кафедра тактики=9671")}));
    EXPECT_EQ(items(*form.cxSemester), QStringList{QStringLiteral("Осенний семестр (31.08.2026-31.01.2027)=9611")});
    for (QWidget *b : {static_cast<QWidget *>(form.AddButton), static_cast<QWidget *>(form.CloseButton)})
        EXPECT_TRUE(b->isHidden());
    SelectComboByKey(form.cxCathedra, 9671);
    form.ReloadButtonClick();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(captions(form), (QStringList{QStringLiteral("Дата занятия"), QStringLiteral("День недели"), QStringLiteral("Пара"),
                                           QStringLiteral("Преподаватель"), QStringLiteral("Дисциплина"), QStringLiteral("Аудитория"),
                                           QStringLiteral("Вид занятия")}));
    // 01.10 before 02.09: the order is by the date's text.
    EXPECT_EQ(rows(form, captions(form)),
              (QList<QStringList>{
                  {QStringLiteral("01-10-2026"), QStringLiteral("Четверг"), QStringLiteral("1"), QStringLiteral("Иванов И.И., Петров П.П."),
                   QStringLiteral("Тактика общевойсковых подразделений"), QStringLiteral("101а, Ауд. 205"), QStringLiteral("Экзамен")},
                  {QStringLiteral("02-09-2026"), QStringLiteral("Среда"), QStringLiteral("3 - 4"), QStringLiteral("Иванов И.И."),
                   QStringLiteral("Тактика общевойсковых подразделений"), QStringLiteral("101а"), QStringLiteral("Экзамен")}}));

    const QString file = m_dir.filePath(QStringLiteral("att.xlsx"));
    answerSave(file);
    form.ExportButtonClick();
    EXPECT_TRUE(m_proposed.endsWith(QStringLiteral("Расписание промежуточной аттестации на Осенний семестр (31.08.2026-31.01.2027)")))
        << m_proposed.toStdString();
    const xp::Workbook book = xp::Workbook::load(file);
    EXPECT_EQ(book.sheet(0).value(0, 0).toString(), QStringLiteral("Дата занятия"));
    EXPECT_EQ(book.sheet(0).value(2, 2).toString(), QStringLiteral("3 - 4"));
}

TEST_F(CathedraLists, AttestationOfAUserWithoutCathedraIsEmpty)
{
    xpApp().GetUserInfo()->Mid = 9684;
    TxpCathedrasAttScheduleForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.cxCathedra->count(), 0);
    EXPECT_EQ(form.DataSource()->MemTable()->recordCount(), 0);
    EXPECT_TRUE(form.DataSource()->Loaded());
}

TEST_F(CathedraLists, LabWorksListTheCathedraTeachersLabsAndTestsOnceAndFilterByTeacher)
{
    TestPresetsOwner owner;
    TxpScheduleLabsAndTestsForm form(&owner);
    form.show();
    QApplication::processEvents();
    const QString ivanov = scalar(QStringLiteral("SELECT xp_format_fio('Иванов', 'Иван', 'Иванович', 6)"));
    const QString sidorov = scalar(QStringLiteral("SELECT xp_format_fio('Сидоров', 'Семён', 'Сергеевич', 6)"));
    EXPECT_EQ(items(*form.cbTeacher), (QStringList{QStringLiteral("Все=0"), ivanov + QStringLiteral("=9681"), sidorov + QStringLiteral("=9683")}));
    const QStringList columns{QStringLiteral("Дата"),       QStringLiteral("День недели"), QStringLiteral("Период"), QStringLiteral("Преподаватели"),
                              QStringLiteral("Дисциплина"), QStringLiteral("Группа"),      QStringLiteral("Аудитории"),
                              QStringLiteral("Тип занятия"), QStringLiteral("Тема"),        QStringLiteral("Номер")};
    EXPECT_EQ(captions(form), QStringList{QStringLiteral("sheid")} + columns);
    // The lab over two pairs once; the test of a teacher of no cathedra not at all.
    QList<QStringList> listed = rows(form, {QStringLiteral("sheid"), QStringLiteral("День недели"), QStringLiteral("Период"),
                                            QStringLiteral("Преподаватели"), QStringLiteral("Дисциплина"), QStringLiteral("Аудитории"),
                                            QStringLiteral("Тип занятия"), QStringLiteral("Номер")});
    EXPECT_EQ(listed, (QList<QStringList>{{QStringLiteral("9803"), QStringLiteral("Пн"), QStringLiteral("1 пара"), QStringLiteral("Петров П.П., Иванов И.И."),
                                           QStringLiteral("Военная связь"), QStringLiteral("101а"), QStringLiteral("ЛР"), QStringLiteral("3")},
                                          {QStringLiteral("9806"), QStringLiteral("Чт"), QStringLiteral("2 пара"), QStringLiteral("Сидоров С.С."),
                                           QStringLiteral("Тактика"), QStringLiteral("Ауд. 205"), QStringLiteral("КР"), QStringLiteral("5")}}));
    EXPECT_TRUE(form.btnExportToExcel->isEnabled());

    struct Case
    {
        qint64 teacher;
        QStringList sheids;
    };
    // 9682 is no staff member, but teaches the lab with one who is.
    const Case cases[] = {{9681, {QStringLiteral("9803")}}, {9683, {QStringLiteral("9806")}}, {9682, {QStringLiteral("9803")}}, {9684, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.teacher);
        QStringList got;
        const std::unique_ptr<TqdmQuery> ds = dm().CreateDataSetFromSQL(TxpScheduleLabsAndTestsForm::ListSql(9671, 9611, c.teacher));
        for (; !ds->Eof(); ds->Next())
            got << ds->Fields()[0]->AsString();
        EXPECT_EQ(got, c.sheids);
    }
    EXPECT_EQ(TxpScheduleLabsAndTestsForm::ListSql(0, 9611, 0), QStringLiteral("SELECT NULL::integer AS sheid WHERE FALSE"));
    EXPECT_EQ(TxpScheduleLabsAndTestsForm::ListSql(9671, -1, 0), QStringLiteral("SELECT NULL::integer AS sheid WHERE FALSE"));

    SelectComboByKey(form.cbTeacher, 9683);
    form.btnRefreshClick();
    EXPECT_EQ(rows(form, {QStringLiteral("sheid")}), QList<QStringList>{{QStringLiteral("9806")}});
}

TEST_F(CathedraLists, LabWorksWithoutCathedraDisableTheFiltersAndLoadNothing)
{
    TestPresetsOwner owner;
    owner.SetCathedras({});
    TxpScheduleLabsAndTestsForm form(&owner);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.cbCathedra->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(form.cbStudyYear), static_cast<QWidget *>(form.cbStudySemestr),
                       static_cast<QWidget *>(form.cbTeacher), static_cast<QWidget *>(form.btnRefresh),
                       static_cast<QWidget *>(form.btnExportToExcel)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(items(*form.cbTeacher), QStringList{QStringLiteral("Все=0")});
    EXPECT_FALSE(form.DataSource()->Loaded());
}

TEST_F(CathedraLists, LabWorksExportWritesTheGridOrWarnsForAFileThatCannotBeMade)
{
    TestPresetsOwner owner;
    TxpScheduleLabsAndTestsForm form(&owner);
    form.show();
    QApplication::processEvents();
    const QString file = m_dir.filePath(QStringLiteral("labs.xlsx"));
    answerSave(file);
    form.btnExportToExcelClick();
    EXPECT_TRUE(m_proposed.endsWith(QStringLiteral("График учебных заданий Осенний семестр"))) << m_proposed.toStdString();
    EXPECT_EQ(calls(), QStringList{QStringLiteral("ShowInformation: Сохранение завершено!")});
    const xp::Workbook book = xp::Workbook::load(file);
    EXPECT_EQ(book.sheet(0).value(0, 0).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(book.sheet(0).value(2, 3).toString(), QStringLiteral("Сидоров С.С."));
    EXPECT_TRUE(book.sheet(0).value(3, 0).toString().isEmpty());

    const QString blocked = m_dir.filePath(QStringLiteral("нет/labs.xlsx"));
    answerSave(blocked);
    form.btnExportToExcelClick();
    EXPECT_EQ(calls().last(), QStringLiteral("ShowWarning: Файл занят другим процессом."));
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST_F(CathedraLists, ReplacedLessonsListOneRowPerPairWithTheStatusColumn)
{
    db().errorOf(QStringLiteral("INSERT INTO study_states (st_state_id, study_state) VALUES (3, 'Перенос')"));
    TestPresetsOwner owner;
    TxpScheduleReplacedLessons form(&owner);
    form.show();
    QApplication::processEvents();
    // Staff of 9671; the cabinet's right on 9672 and 9673.
    EXPECT_EQ(items(*form.cbCathedra), (QStringList{QStringLiteral("2 кафедра связи=9672"), QStringLiteral("10 кафедра огневой подготовки=9673"),
                                                    QStringLiteral("Кафедра тактики=9671")}));
    EXPECT_EQ(items(*form.cbStatus), (QStringList{QStringLiteral("Замена=1"), QStringLiteral("Отмена=2"), QStringLiteral("Перенос=3")}));
    const QStringList base{QStringLiteral("Дата"),       QStringLiteral("День недели"), QStringLiteral("Пара"),       QStringLiteral("ФИО преподавателя"),
                           QStringLiteral("Дисциплина"), QStringLiteral("Группа"),      QStringLiteral("Аудитория"), QStringLiteral("Вид занятия"),
                           QStringLiteral("№ темы"),     QStringLiteral("№ занятия")};
    struct Case
    {
        qint64 status;
        QStringList extra;
        QList<QStringList> rows; // date, pair, teacher, the extra column
    };
    const Case cases[] = {
        {1, {QStringLiteral("ФИО замещаемого")},
         {{QStringLiteral("31.08.2026"), QStringLiteral("1 пара"), QStringLiteral("Петров П.П., Иванов И.И."), QStringLiteral("Сидоров С.С.")},
          {QStringLiteral("31.08.2026"), QStringLiteral("2 пара"), QStringLiteral("Петров П.П., Иванов И.И."), QStringLiteral("Сидоров С.С.")}}},
        {2, {QStringLiteral("Причина отмены")},
         {{QStringLiteral("29.09.2026"), QStringLiteral("1 пара"), QStringLiteral("Иванов И.И."), QStringLiteral("Болезнь преподавателя")}}},
        {3, {}, {}},
    };
    SelectComboByKey(form.cbCathedra, 9671);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        SelectComboByKey(form.cbStatus, c.status);
        form.btnRefreshClick();
        EXPECT_EQ(captions(form), base + c.extra);
        QStringList shown{QStringLiteral("Дата"), QStringLiteral("Пара"), QStringLiteral("ФИО преподавателя")};
        shown += c.extra;
        QList<QStringList> got = rows(form, shown);
        if (c.extra.isEmpty())
            for (QStringList &r : got)
                r << QString();
        EXPECT_EQ(got, c.rows);
        EXPECT_EQ(form.btnExport->isEnabled(), !c.rows.isEmpty());
    }
}

TEST_F(CathedraLists, ReplacedLessonsOfAUserWithoutCathedraAreEmpty)
{
    xpApp().GetUserInfo()->Mid = 9684;
    TestPresetsOwner owner;
    TxpScheduleReplacedLessons form(&owner);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.cbCathedra->count(), 0);
    EXPECT_EQ(form.DataSource()->MemTable()->recordCount(), 0);
    // Without a cathedra no lesson qualifies, also of another cathedra's group.
    const std::unique_ptr<TqdmQuery> ds = dm().CreateDataSetFromSQL(TxpScheduleReplacedLessons::ListSql(0, 1, 9611, QStringLiteral("Замена")));
    EXPECT_TRUE(ds->Eof());
}

TEST_F(CathedraLists, ReplacedLessonsExportNamesFileAndSheetByStatusAndTerm)
{
    TestPresetsOwner owner;
    TxpScheduleReplacedLessons form(&owner);
    form.show();
    QApplication::processEvents();
    SelectComboByKey(form.cbCathedra, 9671);
    form.btnRefreshClick();
    const QString file = m_dir.filePath(QStringLiteral("repl.xlsx"));
    answerSave(file);
    form.btnExportClick();
    EXPECT_TRUE(m_proposed.endsWith(QStringLiteral("Замена (Осенний семестр)"))) << m_proposed.toStdString();
    const xp::Workbook book = xp::Workbook::load(file);
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("Замена (Осенний семестр)"));
    EXPECT_EQ(book.sheet(0).value(0, 10).toString(), QStringLiteral("ФИО замещаемого"));
    // The list orders by weekday, teacher and room only: lessons alike in
    // those come in any order, so the pairs are compared as a set.
    QStringList pairs;
    for (int r = 1; r < book.sheet(0).rowCount(); ++r)
        pairs << book.sheet(0).value(r, 2).toString();
    pairs.sort();
    QStringList listed;
    const xp::MemTable *t = form.DataSource()->MemTable();
    for (int r = 0; r < t->recordCount(); ++r)
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->column(c).Caption() == QStringLiteral("Пара"))
                listed << t->text(r, c);
    listed.sort();
    EXPECT_EQ(pairs, listed);
    EXPECT_TRUE(pairs.contains(QStringLiteral("2 пара"))) << pairs.join(u',').toStdString();

    const QString blocked = m_dir.filePath(QStringLiteral("нет/repl.xlsx"));
    answerSave(blocked);
    form.btnExportClick();
    EXPECT_EQ(calls(), QStringList{QStringLiteral("ShowWarning: Файл занят другим процессом.")});
    // Another failure: a name the writer cannot write.
    const QString wrong = m_dir.filePath(QStringLiteral("repl.txt"));
    answerSave(wrong);
    form.btnExportClick();
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().last().texts.value(0).startsWith(QStringLiteral("Невозможно сохранить файл \"") + wrong + QStringLiteral("\".\r\n")))
        << m_dialogs.calls().last().texts.value(0).toStdString();
}

} // namespace
