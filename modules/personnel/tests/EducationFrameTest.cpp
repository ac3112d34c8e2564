// The education frame and its record form against the real data service,
// on a small host page: loading with the kind from either classifier
// section, the replace-all save, editing a copy of the row in the record
// form, and the date rules.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Field.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "educationframeunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEduOsnEditFormUnit.h"

#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Section '30' is idrazdel 8, '34' is 1, '35' is 2. 9601 has a higher school
// and a post-graduate course; 9602 has none.
const char *const EduFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9601, 'Громов', 'Олег', 'Петрович'), (9602, 'Лебедева', 'Ирина', 'Васильевна');"
    "insert into okin (idokin, code, name, idrazdel) values"
    " (9621, '07', 'Высшее образование - специалитет (тест)', 8),"
    " (9622, '02', 'Адъюнктура (тест)', 1),"
    " (9623, '09', 'Чужой раздел (тест)', 2);"
    "insert into academicdegree (agid, name) values (9631, 'Кандидат военных наук (тест)');"
    "insert into science_specialization (sid, code, name) values (9641, '20.01.09', 'Военные системы управления');"
    "insert into xp_countries (idcountry, name) values (9651, 'Российская Федерация (тест)');"
    "insert into docs_kinds_2 (dkid, title) values (9661, 'Диплом о высшем образовании (тест)');"
    "insert into xp_teacher_edu_osn (mid, obrokin, aftervuzokin, name, docname, docseries, docnum, docissuedate,"
    " startdate, enddate, specnum, specname, profnum, profname, \"AcademicDegree\", \"AcademicDegreeDate\","
    " science_spec, okso, military, honor, tabel_average, idcountry, dkid) values"
    " (9601, 9621, null, 'Военная академия связи', 'Диплом', 'ДВС', '0456789', '2002-06-28', '1997-08-01',"
    " '2002-06-28', '11.05.02', 'Специальные радиотехнические системы', null, null, null, null, null, null, true,"
    " true, 4.75, 9651, 9661),"
    " (9601, 0, 9622, 'Военная академия связи', 'Диплом кандидата наук', null, 'КН 012345', '2010-03-15',"
    " '2006-10-01', '2009-09-30', null, null, null, null, 9631, '2010-03-15', 9641, null, false, false, null, 9651,"
    " null);";

class EducationFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(EduFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Образование"));
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        ModuleTest::TearDown();
    }
    TEducationFrame *frameFor(qint32 Mid)
    {
        auto *f = new TEducationFrame(tab);
        tab->layout()->addWidget(f);
        f->Init(Mid, false, nullptr, nullptr, tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    static QString row(TEducationFrame *f, TcxTreeListNode *n)
    {
        QStringList r;
        for (TcxTreeListColumn *c :
             {f->EduOsnObrOKINColumn, f->EduOsnNameColumn, f->EduOsnDocNameColumn, f->EduOsnDocSeriesColumn,
              f->EduOsnDocNumColumn, f->EduOsnDocIssueDateColumn, f->EduOsnStartDateColumn, f->EduOsnEndDateColumn,
              f->EduOsnSpecNumColumn, f->EduOsnSpecNameColumn, f->EduOsnDegreeColumn, f->EduOsnDegreeDateColumn,
              f->EduScienceSpecCol, f->EduScienceSpecIdCol, f->EduOsnMilitaryColumn, f->EduOsnHonorColumn,
              f->EduOsnCountryColumn, f->EduOsnDocKindColumn})
            r << n->GetDisplayText(c);
        return r.join(u'|');
    }
    static std::string rows(TEducationFrame *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->EduOsnGrid->GetFirstNode(); n; n = n->GetNext())
            out << row(f, n);
        return out.join(u'\n').toStdString();
    }
    QString stored(qint32 Mid)
    {
        return scalar(QStringLiteral(
                          "select coalesce(string_agg(concat_ws('|', coalesce(obrokin::text, '-'),"
                          " coalesce(aftervuzokin::text, '-'), name, coalesce(docnum, '-'),"
                          " coalesce(docissuedate::text, '-'), coalesce(startdate::text, '-'),"
                          " coalesce(\"AcademicDegree\"::text, '-'), coalesce(science_spec::text, '-'), military, honor,"
                          " coalesce(tabel_average::text, '-'), coalesce(dkid::text, '-')), ';' order by xp_key), '')"
                          " from xp_teacher_edu_osn where mid = %1")
                          .arg(Mid));
    }
    static void setCell(TcxTreeListNode *n, TcxTreeListColumn *c, const QVariant &v) { n->setValue(c->ItemIndex(), v); }

    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    int changes = 0;
};

TEST_F(EducationFrames, InitFillsTheListsAndLoadTakesTheKindFromEitherSection)
{
    TEducationFrame *f = frameFor(9601);
    const TStringList &kinds = f->EduOsnObrOKINColumn->Properties()->Items();
    QStringList names;
    for (int i = 0; i < kinds.Count(); ++i)
        names << kinds.Strings(i);
    // Sections 30 and 34 only, section code first.
    EXPECT_TRUE(names.contains(QStringLiteral("Высшее образование - специалитет (тест)")));
    EXPECT_TRUE(names.contains(QStringLiteral("Адъюнктура (тест)")));
    EXPECT_FALSE(names.contains(QStringLiteral("Чужой раздел (тест)")));
    EXPECT_LT(names.indexOf(QStringLiteral("Высшее образование - специалитет (тест)")),
              names.indexOf(QStringLiteral("Адъюнктура (тест)")));
    EXPECT_TRUE(f->LookupsFilled);
    EXPECT_EQ(rows(f),
              "Высшее образование - специалитет (тест)|Военная академия связи|Диплом|ДВС|0456789|28.06.2002|"
              "01.08.1997|28.06.2002|11.05.02|Специальные радиотехнические системы|||||+|+|"
              "Российская Федерация (тест)|Диплом о высшем образовании (тест)\n"
              "Адъюнктура (тест)|Военная академия связи|Диплом кандидата наук||КН 012345|15.03.2010|01.10.2006|"
              "30.09.2009|||Кандидат военных наук (тест)|15.03.2010|20.01.09 Военные системы управления|9641|||"
              "Российская Федерация (тест)|");
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(changes, 0);
    // An edit marks the frame modified and tells the owner.
    f->EduOsnGrid->OnEdited()(f->EduOsnGrid, f->EduOsnNameColumn);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(changes, 1);
}

TEST_F(EducationFrames, SaveWritesTheKindIntoItsSectionsColumnAndSkipsRowsWithoutAKind)
{
    TEducationFrame *f = frameFor(9601);
    // Not modified: nothing is written.
    scalar(QStringLiteral("update xp_teacher_edu_osn set docnum = 'не тронуто' where mid = 9601 and obrokin = 9621"));
    f->Save(9601);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn where docnum = 'не тронуто'")),
              QStringLiteral("1"));
    const QString keysBefore =
        scalar(QStringLiteral("select string_agg(xp_key::text, ',') from xp_teacher_edu_osn where mid = 9601"));
    TcxTreeListNode *foreign = f->EduOsnGrid->Add();
    setCell(foreign, f->EduOsnObrOKINColumn, 9623);
    setCell(foreign, f->EduOsnNameColumn, QStringLiteral("Курсы"));
    setCell(foreign, f->EduOsnDocIssueDateColumn, QStringLiteral("31.02.2011"));
    setCell(foreign, f->EduOsnMilitaryColumn, false);
    setCell(foreign, f->EduOsnHonorColumn, true);
    TcxTreeListNode *noKind = f->EduOsnGrid->Add();
    setCell(noKind, f->EduOsnNameColumn, QStringLiteral("Без вида"));
    f->SetModified();
    f->Save(9601);
    EXPECT_EQ(stored(9601).toStdString(),
              "9621|-|Военная академия связи|0456789|2002-06-28|1997-08-01|-|-|t|t|4.75|9661;"
              "-|9622|Военная академия связи|КН 012345|2010-03-15|2006-10-01|9631|9641|f|f|-|-;"
              "-|-|Курсы|-|-|-|-|-|f|t|-|-");
    EXPECT_NE(scalar(QStringLiteral("select string_agg(xp_key::text, ',') from xp_teacher_edu_osn where mid = 9601")),
              keysBefore);
    // The section-34 row loads back with its kind.
    f->Load();
    EXPECT_EQ(f->EduOsnGrid->GetRowsCount(), 3);
    TcxTreeListNode *second = f->EduOsnGrid->GetFirstNode()->GetNext();
    EXPECT_EQ(second->GetDisplayText(f->EduOsnObrOKINColumn), QStringLiteral("Адъюнктура (тест)"));
    // The kind of neither section came back empty, so saving for another
    // person copies only the two rows with a kind.
    EXPECT_EQ(second->GetNext()->GetDisplayText(f->EduOsnObrOKINColumn), QString());
    f->SetModified();
    f->Save(9602);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn where mid = 9602")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn where mid = 9601")), QStringLiteral("3"));
}

TEST_F(EducationFrames, AFailingInsertLeavesTheStoredRowsUnchanged)
{
    TEducationFrame *f = frameFor(9601);
    const QString before = stored(9601);
    TcxTreeListNode *bad = f->EduOsnGrid->Add();
    setCell(bad, f->EduOsnObrOKINColumn, 9621);
    setCell(bad, f->EduOsnAverageColumn, QStringLiteral("не число"));
    f->SetModified();
    EXPECT_ANY_THROW(f->Save(9601));
    EXPECT_EQ(stored(9601), before);
}

TEST_F(EducationFrames, TheRecordFormWorksOnACopyOfTheRowAndPostsNothing)
{
    TEducationFrame *f = frameFor(9601);
    const QString before = stored(9601);
    TcxTreeListNode *first = f->EduOsnGrid->GetFirstNode();
    // The grid's value, not the stored one, is what the form shows.
    setCell(first, f->EduOsnNameColumn, QStringLiteral("Академия (правка в сетке)"));
    f->EduOsnGrid->SetFocusedNode(first);
    boxes->then([](QWidget *w) {
        auto *form = qobject_cast<TxpEduOsnEditForm *>(w);
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->IsNewRecord());
        EXPECT_EQ(form->edEduOsnName->text(), QStringLiteral("Академия (правка в сетке)"));
        EXPECT_EQ(form->edEduOsnSpecName->Text(), QStringLiteral("Специальные радиотехнические системы"));
        EXPECT_TRUE(form->edEduOsnMilitary->isChecked());
        EXPECT_DOUBLE_EQ(form->edEduOsnAverage->value(), 4.75);
        EXPECT_EQ(form->cbEduOsnDegree2->DisplayText(), QStringLiteral("Диплом о высшем образовании (тест)"));
        form->edEduOsnDocNum->setText(QStringLiteral("0999999"));
        form->edEduOsnHonor->setChecked(false);
        form->edEduOsnAverage->setValue(4.5);
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->btnChange->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(first->GetDisplayText(f->EduOsnNameColumn), QStringLiteral("Академия (правка в сетке)"));
    EXPECT_EQ(first->GetDisplayText(f->EduOsnDocNumColumn), QStringLiteral("0999999"));
    EXPECT_EQ(first->getValue(f->EduOsnHonorColumn->ItemIndex()), QVariant(false));
    EXPECT_DOUBLE_EQ(first->getValue(f->EduOsnAverageColumn->ItemIndex()).toDouble(), 4.5);
    EXPECT_EQ(stored(9601), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn")), QStringLiteral("2"));
}

TEST_F(EducationFrames, ARowNotYetStoredOpensAsANewRecordWithItsValuesAndACancelChangesNothing)
{
    TEducationFrame *f = frameFor(9602);
    TcxTreeListNode *n = f->EduOsnGrid->Add();
    setCell(n, f->EduOsnObrOKINColumn, 9621);
    setCell(n, f->EduOsnNameColumn, QStringLiteral("Тверской государственный университет"));
    setCell(n, f->EduOsnDocIssueDateColumn, QDate(2004, 6, 30));
    f->EduOsnGrid->SetFocusedNode(n);
    boxes->then([](QWidget *w) {
        auto *form = qobject_cast<TxpEduOsnEditForm *>(w);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->IsNewRecord());
        EXPECT_EQ(form->edEduOsnName->text(), QStringLiteral("Тверской государственный университет"));
        EXPECT_EQ(form->cbEduOsnObrOKIN->DisplayText(), QStringLiteral("Высшее образование - специалитет (тест)"));
        form->edEduOsnName->setText(QStringLiteral("Другое"));
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    EXPECT_FALSE(f->EditInForm());
    EXPECT_EQ(n->GetDisplayText(f->EduOsnNameColumn), QStringLiteral("Тверской государственный университет"));
    EXPECT_FALSE(f->Modified);

    // Adding: a cancelled form removes the new row again.
    const int count = f->EduOsnGrid->GetRowsCount();
    boxes->then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Отмена")); });
    f->AddRow->click();
    EXPECT_EQ(f->EduOsnGrid->GetRowsCount(), count);
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn where mid = 9602")), QStringLiteral("0"));
}

struct DateCase
{
    const char *label;
    const char *birth; // "" unset
    const char *issue, *start, *end, *degree;
    const char *message; // "" passes
};

class EducationDates : public EducationFrames, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(EducationDates, ValidateDatesAppliesTheRulesInOrder)
{
    const DateCase &c = GetParam();
    TEducationFrame *f = frameFor(9602);
    TcxTreeListNode *n = f->EduOsnGrid->Add();
    setCell(n, f->EduOsnDocIssueDateColumn, QString::fromUtf8(c.issue));
    setCell(n, f->EduOsnStartDateColumn, QString::fromUtf8(c.start));
    setCell(n, f->EduOsnEndDateColumn, QString::fromUtf8(c.end));
    setCell(n, f->EduOsnDegreeDateColumn, QString::fromUtf8(c.degree));
    TDateTime birth = 0;
    if (*c.birth)
        ASSERT_TRUE(xp::tryStrToDate(QString::fromUtf8(c.birth), birth));
    // Not modified: any dates pass without a word.
    EXPECT_TRUE(f->ValidateDates(birth));
    f->SetModified();
    const QString message = QString::fromUtf8(c.message);
    if (!message.isEmpty())
        boxes->press(QStringLiteral("Ок"));
    EXPECT_EQ(f->ValidateDates(birth), message.isEmpty());
    ASSERT_EQ(boxes->seen().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        EXPECT_EQ(boxes->seen().first().text, message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EducationDates,
    ::testing::Values(
        DateCase{"allInOrder", "01.01.1980", "30.06.2002", "01.09.1997", "30.06.2002", "15.03.2010", ""},
        DateCase{"issueBeforeBirth", "01.01.1980", "30.06.1979", "", "", "", "Дата выдачи документа меньшая, чем дата рождения"},
        DateCase{"startBeforeBirth", "01.01.1980", "", "01.09.1979", "", "", "Дата поступления меньшая, чем дата рождения"},
        DateCase{"endBeforeBirth", "01.01.1980", "", "", "30.06.1979", "", "Дата окончания меньшая, чем дата рождения"},
        DateCase{"degreeBeforeBirth", "01.01.1980", "", "", "", "15.03.1979", "Дата получения меньшая, чем дата рождения"},
        DateCase{"startAfterEnd", "01.01.1980", "", "01.09.2002", "30.06.2002", "", "Дата поступления должна быть меньшей, чем дата окончания"},
        DateCase{"startAfterEndAndEndBeforeBirth", "01.01.1980", "", "01.09.1979", "30.06.1978", "", "Дата поступления меньшая, чем дата рождения"},
        DateCase{"startAfterIssue", "01.01.1980", "30.06.2001", "01.09.2001", "", "", "Дата поступления должна быть меньшей, чем дата выдачи документа"},
        DateCase{"issuedIn1900WithoutBirth", "", "01.01.1900", "", "", "", ""},
        DateCase{"textsThatAreNoDates", "01.01.1980", "30.02.1970", "начало", "", "", ""},
        DateCase{"equalStartAndEnd", "01.01.1980", "", "01.09.2002", "01.09.2002", "", ""}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
