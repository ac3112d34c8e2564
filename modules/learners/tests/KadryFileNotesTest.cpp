// The learner's specialist notes, science work and portfolio years, the
// column binding of the lists and the highlight of the note-like lists,
// against the real data service.
#include "KadryFileFixture.h"
#include "personnel/xpPortfolioDataUnit.h"

#include "cxComboBox.h"
#include "cxDBControls.h"
#include "xpDataModuleUnit.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "xpMemParamManagerUnit.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using kadryfile::KadryFileTest;

// The tests fill the database with rows for learner 9531, for earlier records of the same person
// and for a stranger, open file 9631 and switch pages to make the lists load. The cells helper
// then reads a whole column as text, so order, filtering and row count are checked in one
// comparison. Further tests replace list columns and styles and fire the loaded step, to see that
// the form's pointers are looked up again by name. The drawing handler is called directly on an
// off-screen image. The last test reads a demo database instead of inserted rows.
class FileNotes : public KadryFileTest
{
protected:
    // Walks the top-level nodes in their shown order and returns one text per row, so a comparison
    // checks values, order and number of rows together. An empty list gives an empty result.
    static QStringList cells(TcxTreeList *Grid, TcxTreeListColumn *Column)
    {
        QStringList out;
        // A missing column gives a marker text, so the comparison fails with a readable message
        // instead of dereferencing null.
        if (!Column)
            return {QStringLiteral("<no column>")};
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(Column->ItemIndex()).toString();
        return out;
    }
    // The function returns void because ASSERT_TRUE leaves it with a bare return. A failed insert
    // marks the test as failed, but only this helper is left and the test body goes on.
    void load(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

// 9531 was created from 9535, which was created from 9536.
const char *const NotesChain =
    "insert into people (mid, lastname, firstname, patronymic, login, old_mid) values"
    " (9536, 'Белов', 'Игорь', 'Сергеевич', 'belov_1', null),"
    " (9535, 'Белов', 'Игорь', 'Сергеевич', 'belov_2', 9536);"
    "update people set old_mid = 9535 where mid = 9531;";

// Notes 9553 and 9554 share one modification time, so only the last sort rule can separate them.
// Note 9555 belongs to learner 9532 and must not show up in any list of 9531.
const char *const NotesFixture =
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9541, 'Осенний семестр', 9571, '01.09.2025', '31.12.2025'),"
    " (9542, 'Весенний семестр', 9571, '12.01.2026', '30.06.2026');"
    "insert into personal_info (piid, mid, section, content, content2, author, modified, trmid) values"
    " (9551, 9531, 'Медицина', 'Здоров', 'Соблюдать режим', 9539, '2025-10-01 10:00', 9541),"
    " (9552, 9531, 'Психология', 'Уравновешен', null, 9533, '2025-11-05 09:30', 9541),"
    " (9553, 9531, 'Медицина', 'Перенёс ОРВИ', 'Закаливание', 9539, '2026-02-02 12:00', 9542),"
    " (9554, 9531, 'Психология', 'Адаптирован', null, 9533, '2026-02-02 12:00', 9542),"
    " (9555, 9532, 'Медицина', 'Чужая запись', null, 9539, '2025-10-02 10:00', 9541);";

// Expected order: the autumn term first with 9552 (5 November) before 9551 (1 October), then the
// spring term, where the times are equal and 9553 precedes 9554. Their authors are 9539 and 9533,
// so ascending author numbers are not what decides the tie.
TEST_F(FileNotes, AllTermsAreOrderedByTermThenNewestThenAuthorAndATermFiltersWithItsParameter)
{
    load(QString::fromUtf8(NotesFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The test supplies the entries itself: data 0 stands for all terms, any other value is the
    // term key. The indexes 0 and 1 used below rely on these being the first entries of the box.
    f->TrimestrEdit->addItem(QStringLiteral("Все"), 0);
    f->TrimestrEdit->addItem(QStringLiteral("Весенний семестр (12.01.2026-30.06.2026)"), 9542);
    f->TrimestrEdit->setCurrentIndex(0);
    // Showing the page is what fills the list, so the term has to be chosen before it.
    f->PageControl->setCurrentWidget(f->SpecPage);
    EXPECT_EQ(cells(f->SpecGrid, f->IDColumn),
              (QStringList{QStringLiteral("9552"), QStringLiteral("9551"), QStringLiteral("9553"), QStringLiteral("9554")}));
    TcxTreeListNode *first = f->SpecGrid->GetFirstNode();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getValue(f->SectionColumn->ItemIndex()).toString(), QStringLiteral("Психология"));
    // The row holds author 9533; the list shows the surname with initials instead of the number.
    EXPECT_EQ(first->getValue(f->AuthorColumn->ItemIndex()).toString(), QStringLiteral("Смирнова О.П."));
    EXPECT_EQ(first->getValue(f->WhenColumn->ItemIndex()).toDateTime(), QDateTime(QDate(2025, 11, 5), QTime(9, 30)));
    EXPECT_EQ(first->getValue(f->ContentColumn->ItemIndex()).toString(), QStringLiteral("Уравновешен"));
    EXPECT_EQ(first->GetNextSibling()->getValue(f->Content2Column->ItemIndex()).toString(),
              QStringLiteral("Соблюдать режим"));
    // The term cell joins title and dates with a CR LF pair, so both characters belong to the
    // expected text.
    EXPECT_EQ(first->getValue(f->TrimestrColumn->ItemIndex()).toString(),
              QStringLiteral("Осенний семестр\r\n01.09.2025-31.12.2025"));
    // The key column is hidden from the user but still filled, which is why cells can identify
    // rows by it.
    EXPECT_FALSE(f->IDColumn->Visible());
    EXPECT_EQ(f->TrimestrColumn->Caption()->Text(), QStringLiteral("Триместр"));

    // A term: its notes only, and the form remembers it.
    f->TrimestrEdit->setCurrentIndex(1);
    EXPECT_EQ(cells(f->SpecGrid, f->IDColumn), (QStringList{QStringLiteral("9553"), QStringLiteral("9554")}));
    // The parameter holds the term key, 9542, and not the index of the entry.
    EXPECT_EQ(f->GetParamManager()->GetParam(QStringLiteral("Триместр")).toInt(), 9542);

    // The routine reads the notes again on every load.
    dm().ExecuteSQL(QStringLiteral("update personal_info set content = 'Здоров, допущен' where piid = 9553"));
    f->LoadSpecNotes();
    // Two rows again: the reload keeps the chosen term, and only the text of 9553 has changed.
    EXPECT_EQ(cells(f->SpecGrid, f->ContentColumn),
              (QStringList{QStringLiteral("Здоров, допущен"), QStringLiteral("Адаптирован")}));
}

// The database is changed for two notes but only one node is refreshed. The other must keep its
// old text, which shows that the list was not reloaded as a whole.
TEST_F(FileNotes, RefreshingANoteRewritesOnlyItsRow)
{
    load(QString::fromUtf8(NotesFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->TrimestrEdit->addItem(QStringLiteral("Все"), 0);
    f->PageControl->setCurrentWidget(f->SpecPage);
    ASSERT_EQ(cells(f->SpecGrid, f->IDColumn).size(), 4);
    // Both notes also move to the spring term, so the refresh has to fetch the term text anew
    // along with the content.
    dm().ExecuteSQL(QStringLiteral("update personal_info set content = 'Новый текст', section = 'Врач', trmid = 9542 "
                                   "where piid in (9551, 9552)"));
    TcxTreeListNode *second = f->SpecGrid->GetFirstNode()->GetNextSibling(); // 9551
    f->RefreshSpecNote(second);
    // Row one, note 9552, still shows the old text although its record has changed too. Note 9551
    // stays second: a refresh rewrites the cells and does not sort again.
    EXPECT_EQ(cells(f->SpecGrid, f->ContentColumn),
              (QStringList{QStringLiteral("Уравновешен"), QStringLiteral("Новый текст"), QStringLiteral("Перенёс ОРВИ"),
                           QStringLiteral("Адаптирован")}));
    EXPECT_EQ(second->getValue(f->SectionColumn->ItemIndex()).toString(), QStringLiteral("Врач"));
    // The term title and dates come from terms row 9542, to which the update pointed the note.
    EXPECT_EQ(second->getValue(f->TrimestrColumn->ItemIndex()).toString(),
              QStringLiteral("Весенний семестр\r\n12.01.2026-30.06.2026"));
}

// Records of 9531 and of both predecessors must appear together: the phase names 9535, one
// association is headed by 9536, and the rest belongs to 9531. Phase 9569 and dissertation 9570
// belong to 9532 only and must stay out.
TEST_F(FileNotes, ScienceWorkOfTheWholeChainOneRowPerBranch)
{
    load(QString::fromUtf8(NotesChain) +
         QStringLiteral(
             "insert into orders (idorder, nir_name) values (9561, 'Разработка тренажёра огневой подготовки');"
             "insert into order_okr_phase_types (id, title) values (9563, 'Исполнитель этапа');"
             "insert into order_okr_phases (id, id_order, title, mids, id_phase_type, begin_date, end_date) values"
             " (9562, 9561, 'Этап 1', '{9535,100}', 9563, '2024-02-01', '2024-12-01'),"
             " (9569, 9561, 'Этап 2', '{9532}', 9563, '2024-03-01', '2024-12-01');"
             "insert into dissertations (dis_id, mid, topic, dissertationstate, begdate, enddate) values"
             " (9564, 9531, 'Методы оценки готовности подразделений', 'Подготовка', '2023-09-01', '2026-06-30'),"
             " (9570, 9532, 'Чужая диссертация', 'Защищена', '2020-01-01', null);"
             "insert into science_assoc (said, assocname, chief) values"
             " (9565, 'Военно-научное общество курсантов', 9536), (9566, 'Кружок тактики', null);"
             "insert into science_assoc_mids (said, mid, state) values (9566, 9531, 'Член общества');"
             "insert into publication_work_types (id, name) values (9566, 'Статья');"
             "insert into publication_pub_types (id, name) values (9567, 'Сборник трудов');"
             "insert into publications (id, work_type, pub_type, pub_date, name) values"
             " (9568, 9566, 9567, '2025-03-15', 'О подготовке командиров');"
             "insert into publication_mids (publication, mid) values (9568, 9531);"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SciencePage);
    const QStringList kinds = cells(f->ScienceGrid, f->ScienceGridTypeColumn);
    // One dissertation, one research order, one publication and two associations make five. The
    // count must hold before the fixed steps through siblings below.
    ASSERT_EQ(kinds.size(), 5);
    // By start, then end; the two associations have no dates and come last.
    EXPECT_EQ(kinds.mid(0, 3), (QStringList{QStringLiteral("Диссертации"), QStringLiteral("НИР"),
                                            QStringLiteral("Статья — Сборник трудов")}));
    EXPECT_EQ(cells(f->ScienceGrid, f->ScienceGridTitleColumn).mid(0, 3),
              (QStringList{QStringLiteral("Методы оценки готовности подразделений"),
                           QStringLiteral("Разработка тренажёра огневой подготовки"),
                           QStringLiteral("О подготовке командиров")}));
    // For the dissertation this column shows its state, for the research order the title of the
    // phase type, and for the publication a fixed word that is not among the inserted data.
    EXPECT_EQ(cells(f->ScienceGrid, f->ScienceGridPartColumn).mid(0, 3),
              (QStringList{QStringLiteral("Подготовка"), QStringLiteral("Исполнитель этапа"), QStringLiteral("Автор")}));
    TcxTreeListNode *first = f->ScienceGrid->GetFirstNode();
    // The first row is the dissertation, which starts on 2023-09-01, before the phase of
    // 2024-02-01 and the publication of 2025-03-15.
    EXPECT_EQ(first->getValue(f->ScienceGridStartColumn->ItemIndex()).toDate(), QDate(2023, 9, 1));
    EXPECT_EQ(first->getValue(f->ScienceGridEndColumn->ItemIndex()).toDate(), QDate(2026, 6, 30));
    QStringList associations;
    // Three steps from the first node skip the three dated rows and land on the first association.
    for (TcxTreeListNode *n = first->GetNextSibling()->GetNextSibling()->GetNextSibling(); n; n = n->GetNextSibling()) {
        EXPECT_EQ(n->getValue(f->ScienceGridTypeColumn->ItemIndex()).toString(), QStringLiteral("Научные объединения"));
        associations << n->getValue(f->ScienceGridTitleColumn->ItemIndex()).toString() + u'/' +
                            n->getValue(f->ScienceGridPartColumn->ItemIndex()).toString();
    }
    // The order of the two undated rows is not part of the check, so they are sorted before the
    // comparison.
    associations.sort();
    // The head of an association gets a fixed role text, a member the state stored with the
    // membership.
    EXPECT_EQ(associations, (QStringList{QStringLiteral("Военно-научное общество курсантов/Руководитель"),
                                         QStringLiteral("Кружок тактики/Член общества")}));
    // A second showing rebuilds the list.
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->SciencePage);
    // Still five and not ten: the old rows are removed before the new ones are added.
    EXPECT_EQ(cells(f->ScienceGrid, f->ScienceGridTypeColumn).size(), 5);
}

// 2023/2024: the last movement, 9595 on 2024-06-30, has an empty target text, so the source text
// 121 is taken. 2024/2025: movement 9592 gives 131. 2025/2026: the only movement, 9594, has cid 5
// instead of -1 and is passed over, which leaves the current group 231.
TEST_F(FileNotes, PortfolioYearsTakeTheGroupAndStatusOfTheYearsLastMovement)
{
    load(QString::fromUtf8(NotesChain) +
         QStringLiteral(
             "insert into school_year (xp_key, name, begdate, enddate) values"
             " (9571, '2023/2024', '2023-09-01', '2024-08-31'), (9572, '2024/2025', '2024-09-01', '2025-08-31'),"
             " (9573, '2025/2026', '2025-09-01', '2026-08-31');"
             "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from_text, group_to, group_to_text)"
             " values (9591, 9535, -1, 9831, '2023-09-01', null, 0, '121'),"
             " (9595, 9535, -1, 9832, '2024-06-30', '121', 0, ''),"
             " (9592, 9531, -1, 9831, '2024-09-01', null, 9731, '131'),"
             " (9594, 9531, 5, 9832, '2025-10-01', 'А', 0, 'Б');"
             "insert into xp_portfolio (xp_key, mid, year) values (9581, 9531, 9573), (9582, 9535, 9571),"
             " (9583, 9531, 9572), (9584, 9532, 9573);"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    // The order follows the school year and not the portfolio key, and 9582 of the predecessor
    // 9535 is included. Portfolio 9584 belongs to 9532 and is absent.
    EXPECT_EQ(cells(f->GridPortfolio, f->PortfolioIdColumn),
              (QStringList{QStringLiteral("9582"), QStringLiteral("9583"), QStringLiteral("9581")}));
    EXPECT_EQ(cells(f->GridPortfolio, f->PortfolioYearColumn),
              (QStringList{QStringLiteral("2023/2024"), QStringLiteral("2024/2025"), QStringLiteral("2025/2026")}));
    // To-text, else from-text, else the current group; a subgroup move does not count.
    EXPECT_EQ(cells(f->GridPortfolio, f->PortfolioClassColumn),
              (QStringList{QStringLiteral("121"), QStringLiteral("131"), QStringLiteral("231")}));
    // The first year ends with a movement of status 9832 and gives 0. The second ends with 9831
    // and gives 1, and so does the third, which has no movement that counts.
    EXPECT_EQ(cells(f->GridPortfolio, f->GridPortfolioStatusColumn),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}));
    // Loading also moves the focus to the first row, the earliest year.
    EXPECT_EQ(f->GridPortfolio->GetFocusedNode(), f->GridPortfolio->GetFirstNode());
    EXPECT_FALSE(f->PortfolioIdColumn->Visible());
    EXPECT_FALSE(f->GridPortfolioStatusColumn->Visible());
}

// One row per handler: the list and its columns by name.
struct TBinding
{
    // Used as the trace text, so that a failure inside the loop names its list.
    const char *Handler;
    void (TxpKadryEditForm::*Loaded)();
    // A pointer to member: the table holds no form, and the test applies it to the one it has
    // opened.
    TcxTreeList *TxpKadryEditForm::*Grid;
    // The order matters: the test leaves out the last entry when it rebuilds the columns and
    // expects exactly that field to become null.
    std::vector<std::pair<const char *, TcxTreeListColumn *TxpKadryEditForm::*>> Columns;
};

// Builds the column name and the member pointer from one identifier, so the two cannot drift
// apart. It relies on each column being named exactly like the form field that points to it.
#define XP_COL(Name) {#Name, &TxpKadryEditForm::Name}

// The table is a function-local static, built on the first call and shared afterwards. A new list
// needs a row here and a higher count in the test below.
const std::vector<TBinding> &bindings()
{
    using F = TxpKadryEditForm;
    static const std::vector<TBinding> table = {
        {"DebtGridLoaded", &F::DebtGridLoaded, &F::DebtGrid,
         {XP_COL(DebtCourseColumn), XP_COL(DebtDateColumn), XP_COL(DebtGradeColumn), XP_COL(DebtTeacherColumn)}},
        {"EquipmentGridLoaded", &F::EquipmentGridLoaded, &F::EquipmentGrid,
         {XP_COL(EquipmentIDCol), XP_COL(EquipmentNameCol), XP_COL(EquipmentYearsCol), XP_COL(EquipmentNormCol),
          XP_COL(EquipmentCondCol), XP_COL(EquipmentDateCol), XP_COL(EquipmentStatusCol), XP_COL(EquipmentInvCol)}},
        {"GradesGridLoaded", &F::GradesGridLoaded, &F::GradesGrid,
         {XP_COL(GradeIDColumn), XP_COL(GradeNameColumn), XP_COL(GradeValueColumn), XP_COL(Grade0ValueColumn),
          XP_COL(Grade1ValueColumn), XP_COL(Grade2ValueColumn), XP_COL(Grade3ValueColumn), XP_COL(Grade4ValueColumn),
          XP_COL(Grade5ValueColumn), XP_COL(c01_01_GradesGridColumn), XP_COL(c01_02_GradesGridColumn),
          XP_COL(c02_03_GradesGridColumn), XP_COL(c02_04_GradesGridColumn), XP_COL(Hours_GradesGridColumn),
          XP_COL(Diplom_GradesGridColumn), XP_COL(c00_01_GradesGridColumn), XP_COL(c00_02_GradesGridColumn),
          XP_COL(c03_05_GradesGridColumn), XP_COL(c03_06_GradesGridColumn), XP_COL(c04_07_GradesGridColumn),
          XP_COL(c04_08_GradesGridColumn), XP_COL(c05_09_GradesGridColumn), XP_COL(c05_10_GradesGridColumn),
          XP_COL(c06_11_GradesGridColumn), XP_COL(c06_12_GradesGridColumn)}},
        {"GridPortfolioLoaded", &F::GridPortfolioLoaded, &F::GridPortfolio,
         {XP_COL(PortfolioIdColumn), XP_COL(PortfolioYearColumn), XP_COL(PortfolioClassColumn),
          XP_COL(GridPortfolioStatusColumn)}},
        {"LerningGridLoaded", &F::LerningGridLoaded, &F::LerningGrid,
         {XP_COL(TransDateColumn), XP_COL(TransYearColumn), XP_COL(ResultColumn), XP_COL(GroupFromColumn),
          XP_COL(PrikazColumn), XP_COL(GroupToColumn), XP_COL(LerningIDColumn), XP_COL(GroupToIDColumn),
          XP_COL(GroupFromIDColumn), XP_COL(YearFromIDColumn), XP_COL(YearToIDColumn)}},
        {"LerningGrid2Loaded", &F::LerningGrid2Loaded, &F::LerningGrid2,
         {XP_COL(LerningIDColumn2), XP_COL(YearColumn2), XP_COL(CourseColumn2), XP_COL(GroupColumn2),
          XP_COL(GroupToColumn2), XP_COL(ClassColumn2), XP_COL(ClassToColumn2), XP_COL(CIDColumn2),
          XP_COL(GroupToIDColumn2)}},
        {"NewsMemberLoaded", &F::NewsMemberLoaded, &F::NewsMember, {XP_COL(NewDate), XP_COL(NameNew), XP_COL(ResultNew)}},
        {"PenGridLoaded", &F::PenGridLoaded, &F::PenGrid,
         {XP_COL(PenIDColumn), XP_COL(PenTypeColumn), XP_COL(PenDateColumn), XP_COL(PenReasonColumn),
          XP_COL(PenReasonVidColumn), XP_COL(PenWhoCreateColumn), XP_COL(PenWhenCreateColumn)}},
        {"PrevEducationGridLoaded", &F::PrevEducationGridLoaded, &F::PrevEducationGrid,
         {XP_COL(IDPrevEducationColumn), XP_COL(PeriodsColumn), XP_COL(InstututionColumn), XP_COL(MajorColumn)}},
        {"ScienceGridLoaded", &F::ScienceGridLoaded, &F::ScienceGrid,
         {XP_COL(ScienceGridTitleColumn), XP_COL(ScienceGridPartColumn), XP_COL(ScienceGridTypeColumn),
          XP_COL(ScienceGridStartColumn), XP_COL(ScienceGridEndColumn)}},
        {"ScientificGridLoaded", &F::ScientificGridLoaded, &F::ScientificGrid,
         {XP_COL(IDScientificColumn), XP_COL(NameColumn), XP_COL(ParticipationColumn), XP_COL(ResultsColumn)}},
        {"SocialLifeGridLoaded", &F::SocialLifeGridLoaded, &F::SocialLifeGrid,
         {XP_COL(IDSocialLifeColumn), XP_COL(SocialLifeNameColumn), XP_COL(SocialLifeParticipationColumn),
          XP_COL(SocialLifeResultsColumn)}},
        {"SpecGridLoaded", &F::SpecGridLoaded, &F::SpecGrid,
         {XP_COL(IDColumn), XP_COL(SectionColumn), XP_COL(AuthorColumn), XP_COL(WhenColumn), XP_COL(ContentColumn),
          XP_COL(Content2Column), XP_COL(TrimestrColumn)}},
        {"SportArtGridLoaded", &F::SportArtGridLoaded, &F::SportArtGrid,
         {XP_COL(IDSportArtColumn), XP_COL(SportArtNameColumn), XP_COL(SportArtParticipationColumn),
          XP_COL(SportArtResultsColumn)}},
    };
    return table;
}

#undef XP_COL

// For each list all columns are deleted and all but the last are created again in reverse.
// NewDate, NameNew, ResultNew becomes NameNew, NewDate, so a field bound by position would point
// to the wrong column.
TEST_F(FileNotes, EveryListFindsItsColumnsAgainAfterALayoutLoadsAndAMissingOneIsNil)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Guards against a row being dropped from the table, which would otherwise shorten the test
    // unnoticed.
    ASSERT_EQ(bindings().size(), 14u);
    for (const TBinding &b : bindings()) {
        SCOPED_TRACE(b.Handler);
        TcxTreeList *grid = f->*b.Grid;
        ASSERT_TRUE(grid);
        // Bound on creation.
        for (const auto &[name, field] : b.Columns)
            EXPECT_EQ(f->*field, grid->ColumnByName(QString::fromLatin1(name))) << name;
        // The layout recreates the columns in another order, without the last one.
        for (const auto &[name, field] : b.Columns)
            if (TcxTreeListColumn *c = grid->ColumnByName(QString::fromLatin1(name)))
                c->Delete();
        // Starting one past rbegin skips the last column, which therefore stays missing.
        for (auto it = b.Columns.rbegin() + 1; it != b.Columns.rend(); ++it)
            grid->CreateColumn()->setName(QString::fromLatin1(it->first));
        // Stands for the end of loading a layout; it is the step after which the form must have
        // looked up its columns again.
        grid->loaded();
        // Written as i + 1 < size because the last column was not recreated and is checked
        // separately.
        for (size_t i = 0; i + 1 < b.Columns.size(); ++i) {
            TcxTreeListColumn *now = grid->ColumnByName(QString::fromLatin1(b.Columns[i].first));
            ASSERT_TRUE(now);
            EXPECT_EQ(f->*b.Columns[i].second, now) << b.Columns[i].first;
        }
        // The old column object has been deleted, so the field must be cleared; keeping its former
        // value would leave a dangling pointer.
        EXPECT_EQ(f->*b.Columns.back().second, nullptr) << b.Columns.back().first;
    }
    // A list whose layout lost a column still loads without it.
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    // The penalty list was among those rebuilt in the loop, and this is its last column. Showing
    // the page must cope with the null field and must not set it.
    EXPECT_EQ(f->PenWhenCreateColumn, nullptr);
}

// The form keeps direct pointers to two styles, and they have to follow the repository when its
// contents are replaced.
TEST_F(FileNotes, TheStyleRepositoryFindsItsTwoStylesByName)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->HeaderStyle);
    EXPECT_EQ(f->HeaderStyle->Name(), QStringLiteral("HeaderStyle"));
    // The style's name differs from the name of the field that points to it, so a lookup by field
    // name would not find it.
    EXPECT_EQ(f->FocusedCellStyle->Name(), QStringLiteral("FocusedCell"));
    // A loaded repository in another order with one more style.
    TcxStyleCollection loaded;
    // The indexes become 0 for Other, 1 for FocusedCell and 2 for HeaderStyle; the checks below
    // use the last two.
    for (const char *name : {"Other", "FocusedCell", "HeaderStyle"})
        loaded.Add()->setName(QString::fromLatin1(name));
    f->cxStyleRepository1->setStyles(loaded);
    f->cxStyleRepository1->loaded();
    // The comparison is with the item held by the repository itself, not with the local
    // collection, which ends with the test.
    EXPECT_EQ(f->HeaderStyle, f->cxStyleRepository1->Styles().GetItem(2));
    EXPECT_EQ(f->FocusedCellStyle, f->cxStyleRepository1->Styles().GetItem(1));
}

// The handler is called by hand with a prepared cell, so the colours can be read from the painter
// without painting the list.
TEST_F(FileNotes, AHighlightedNoteCellIsLightBlueAndDarkerInsideTheSelection)
{
    load(QString::fromUtf8(NotesFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SpecPage);
    TcxTreeListNode *first = f->SpecGrid->GetFirstNode();
    TcxTreeListNode *second = first->GetNextSibling();
    // The selection is given in row numbers, so the row showing the second node is searched for;
    // -1 remains if no row shows it.
    int row = -1;
    for (int r = 0; r < f->SpecGrid->RowCount() && row < 0; ++r)
        if (f->SpecGrid->GetNodeByRow(r) == second)
            row = r;
    ASSERT_GE(row, 0);
    // Selects the full width of that one row, so the first node lies outside the selection and the
    // second inside it.
    f->SpecGrid->setSelection(TGridRect{0, row, f->SpecGrid->ColCount() - 1, row});
    struct TCase
    {
        TcxTreeListNode *Node;
        bool Highlight;
        QColor Background;
    };
    // A colour the handler has no reason to choose: finding it afterwards proves that the brush
    // was left alone.
    const QColor untouched(1, 2, 3);
    // All four lists must have a drawing handler; the colours are then checked on one of them.
    for (TcxTreeList *grid : {f->SpecGrid, f->NewsMember, f->LerningGrid, f->LerningGrid2})
        EXPECT_TRUE(bool(grid->OnCustomDrawDataCell())) << grid->objectName().toStdString();
    // Being inside the selection is not enough for a colour: the second node without highlight
    // keeps its brush. With highlight it gets 171, 202, 239, while the first node gets 201, 221,
    // 254.
    for (const TCase &c : {TCase{first, false, untouched}, TCase{first, true, QColor(201, 221, 254)},
                           TCase{second, true, QColor(171, 202, 239)}, TCase{second, false, untouched}}) {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter canvas(&image);
        canvas.setBrush(untouched);
        canvas.setPen(QColor(4, 5, 6));
        TcxTreeListEditCellViewInfo info;
        info.Node = c.Node;
        info.Column = f->ContentColumn;
        // This flag marks the cell as highlighted; whether the row is in the selection is a
        // separate matter, set on the list above.
        info.Selected = c.Highlight;
        bool done = false;
        f->SpecGrid->OnCustomDrawDataCell()(f->SpecGrid, canvas, &info, done);
        // The handler only sets brush and pen and reports the cell as not drawn, which leaves the
        // drawing itself to the list.
        EXPECT_FALSE(done);
        EXPECT_EQ(canvas.brush().color(), c.Background);
        // The text colour changes along with the background: the palette's window text when
        // highlighted, otherwise the pen set above.
        EXPECT_EQ(canvas.pen().color(), c.Highlight ? f->palette().color(QPalette::WindowText) : QColor(4, 5, 6));
    }
}

} // namespace

namespace {

// The expected values are contents of the demo database, so a change to that data has to be
// repeated here.
TEST_F(FileNotes, BelovsNotesScienceAndPortfoliosInTheDemoDatabase)
{
    TxpKadryEditForm *f = openDemoBelov();
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SpecPage);
    // The term is found by its key, so the position of the entry in the box does not matter.
    f->TrimestrEdit->setCurrentIndex(f->TrimestrEdit->findData(5));
    EXPECT_EQ(cells(f->SpecGrid, f->AuthorColumn), (QStringList{QStringLiteral("Иванова М.П."), QStringLiteral("Иванова М.П.")}));
    f->TrimestrEdit->setCurrentIndex(f->TrimestrEdit->findData(6));
    EXPECT_EQ(cells(f->SpecGrid, f->AuthorColumn), QStringList{QStringLiteral("Ершова Г.П.")});
    f->PageControl->setCurrentWidget(f->SciencePage);
    QStringList kinds = cells(f->ScienceGrid, f->ScienceGridTypeColumn);
    // Only the set of kinds is checked, not the order. QString sorts by character code, so
    // capitals come before small letters and "НИР" precedes "Научные объединения".
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Диссертации"), QStringLiteral("НИР"),
                                  QStringLiteral("Научные объединения"), QStringLiteral("Научные объединения"),
                                  QStringLiteral("Статья — Сборник научных трудов")}));
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    EXPECT_EQ(cells(f->PenGrid, f->PenTypeColumn).size(), 3);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    EXPECT_EQ(cells(f->GridPortfolio, f->PortfolioClassColumn), (QStringList{QStringLiteral("ПК-1"), QStringLiteral("111 (1 курс)")}));
    EXPECT_EQ(cells(f->GridPortfolio, f->GridPortfolioStatusColumn), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    // The earlier portfolio holds only the officer's wishes, the current one
    // a page of the administration.
    const QStringList keys = cells(f->GridPortfolio, f->PortfolioIdColumn);
    // Must stop the test on a wrong count, because at() below does not allow an index out of
    // range.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_FALSE(PortfolioHasData(keys.at(0)));
    // The first portfolio does have text in its teachers field, so the negative answer above is
    // not due to an empty record: that field does not count as data.
    EXPECT_FALSE(q(QStringLiteral("select teachers from xp_portfolio where xp_key = ") + keys.at(0)).isEmpty());
    EXPECT_TRUE(PortfolioHasData(keys.at(1)));
    f->PageControl->setCurrentWidget(f->cxTabSheet2);
    // The third event has no result; a null QString equals an empty one, so either passes.
    EXPECT_EQ(cells(f->NewsMember, f->ResultNew),
              (QStringList{QStringLiteral("2 место в плавании на 100 м"),
                           QStringLiteral("Доклад «Помехозащищённость полевых радиосетей», диплом II степени"), QString()}));
    f->PageControl->setCurrentWidget(f->DossierPage1);
    // Several lists are filled by showing this one page, and each is read below without another
    // switch.
    EXPECT_EQ(cells(f->PrevEducationGrid, f->PeriodsColumn), (QStringList{QStringLiteral("2011-2018"), QStringLiteral("2018-2020")}));
    EXPECT_EQ(cells(f->ScientificGrid, f->NameColumn).size(), 2);
    EXPECT_EQ(cells(f->SportArtGrid, f->SportArtResultsColumn), (QStringList{QStringLiteral("3 место"), QStringLiteral("2 место")}));
    EXPECT_EQ(cells(f->SocialLifeGrid, f->SocialLifeNameColumn), QStringList{QStringLiteral("Волонтёрский отряд «Память»")});
}

} // namespace
