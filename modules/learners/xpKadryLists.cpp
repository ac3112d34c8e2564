// The learner's lists read from their own tables over the whole chain of
// his person rows.
#include "xpKadryEditFormUnit.h"

#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "cxTreeList.h"
#include "cxStyle.h"
#include "personnel/awardframeunit.h"
#include "personnel/educationframeunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "personnel/xpPenatlyEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QColor>
#include <QPainter>

#include <initializer_list>
#include <utility>

namespace {

// A column a stored layout left out is nil: its cells are not filled.
void learnerCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value)
{
    // The existing cell value stays as it was when the node or the column is missing. Values are
    // written by ItemIndex, the same index learnerCellValue reads with, so the two must stay in
    // step.
    if (Node && Column)
        Node->setValue(Column->ItemIndex(), Value);
}

// Reads back what learnerCell stored. A missing node or column gives an invalid QVariant, which
// toInt() turns into 0; callers that use the result as a record key must therefore expect 0 to
// mean "no key".
QVariant learnerCellValue(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    return Node && Column ? Node->getValue(Column->ItemIndex()) : QVariant();
}

using TLearnerColumnField = TcxTreeListColumn *TxpKadryEditForm::*;

// Points column members of the form at the grid's columns by looking up each name. Every listed
// member is reassigned on each call, so a member cannot go on pointing at a column of an earlier
// layout. With a null Grid all the listed members become nullptr, which learnerCell and
// learnerCellValue tolerate.
void learnerBindColumns(TxpKadryEditForm *Form, TcxTreeList *Grid,
                        std::initializer_list<std::pair<const char *, TLearnerColumnField>> Columns)
{
    for (const auto &[name, field] : Columns)
        Form->*field = Grid ? Grid->ColumnByName(QString::fromLatin1(name)) : nullptr;
}

// Takes Latin-1 field names only. The callers pass them in lower case, which is how PostgreSQL
// returns column names and aliases that were not quoted in the SQL.
QVariant learnerField(TqdmQuery *Q, const char *Name)
{
    return Q->FieldByName(QString::fromLatin1(Name))->AsVariant();
}

} // namespace

// Builds the lists in three steps whose order matters: add the columns, then install and run the
// handlers that bind them to members, then attach the cell painting. Every name given here is
// looked up again as a string by the matching Loaded method, so renaming a column on one side only
// leaves its member without a column and its cells unfilled.
void TxpKadryEditForm::buildListColumns()
{
    // Columns that carry keys or flags rather than text for the user have an empty caption and a
    // true third value. The code still needs them, because keys such as the penalty or note number
    // are read back from their cells.
    AddListColumns(EquipmentGrid, {{"EquipmentIDCol", "", true},
                                       {"EquipmentInvCol", "Инвентарный номер"},
                                       {"EquipmentNameCol", "Список имущества"},
                                       {"EquipmentYearsCol", "Срок использования, лет"},
                                       {"EquipmentNormCol", "Нормы выдачи"},
                                       {"EquipmentCondCol", "Условия выдачи и возврата"},
                                       {"EquipmentDateCol", "Дата последней выдачи"},
                                       {"EquipmentStatusCol", "Статус состояния"}});
    AddListColumns(PenGrid, {{"PenIDColumn", "", true},
                                 {"PenTypeColumn", "", true},
                                 {"PenDateColumn", "Дата"},
                                 {"PenReasonVidColumn", "Вид"},
                                 {"PenReasonColumn", "Основание (причина)"},
                                 {"PenWhoCreateColumn", "Кто создал"},
                                 {"PenWhenCreateColumn", "Когда создал"}});
    AddListColumns(SpecGrid, {{"IDColumn", "", true},
                                  {"SectionColumn", "Раздел"},
                                  {"AuthorColumn", "Автор"},
                                  {"WhenColumn", "Внесено"},
                                  {"ContentColumn", "Содержание"},
                                  {"Content2Column", "Рекомендации слушателю"},
                                  {"TrimestrColumn", "Триместр"}});
    AddListColumns(ScienceGrid, {{"ScienceGridTitleColumn", "Наименование работы"},
                                     {"ScienceGridPartColumn", "Доля участия"},
                                     {"ScienceGridTypeColumn", "Вид"},
                                     {"ScienceGridStartColumn", "с"},
                                     {"ScienceGridEndColumn", "по"}});
    AddListColumns(GridPortfolio, {{"PortfolioIdColumn", "", true},
                                       {"PortfolioYearColumn", "Год"},
                                       {"PortfolioClassColumn", "Группа"},
                                       {"GridPortfolioStatusColumn", "", true}});
    // Besides its visible texts, each row has room for the keys of both groups and both years, so
    // the names shown need not be parsed to find the records behind them.
    AddListColumns(LerningGrid, {{"LerningIDColumn", "", true},
                                     {"TransDateColumn", "Дата"},
                                     {"TransYearColumn", "Уч. год"},
                                     {"ResultColumn", "Результат обучения"},
                                     {"PrikazColumn", "№ приказа"},
                                     {"GroupFromColumn", "Группа откуда"},
                                     {"GroupToColumn", "Группа куда"},
                                     {"GroupToIDColumn", "", true},
                                     {"GroupFromIDColumn", "", true},
                                     {"YearFromIDColumn", "", true},
                                     {"YearToIDColumn", "", true}});
    AddListColumns(LerningGrid2, {{"LerningIDColumn2", "", true},
                                      {"YearColumn2", "Дата"},
                                      {"CourseColumn2", "Предмет"},
                                      {"GroupColumn2", "Откуда"},
                                      {"GroupToColumn2", "Куда"},
                                      {"ClassColumn2", "Группа откуда"},
                                      {"ClassToColumn2", "Группа куда"},
                                      {"CIDColumn2", "", true},
                                      {"GroupToIDColumn2", "", true}});
    AddListColumns(DebtGrid, {{"DebtCourseColumn", "Дисциплина"},
                                  {"DebtDateColumn", "Дата"},
                                  {"DebtGradeColumn", "Оценка"},
                                  {"DebtTeacherColumn", "Преподаватель"}});
    AddListColumns(NewsMember, {{"NewDate", "Дата"},
                                    {"NameNew", "Название мероприятия/Форма мероприятия"},
                                    {"ResultNew", "Результаты"}});
    AddListColumns(PrevEducationGrid, {{"IDPrevEducationColumn", "", true},
                                           {"PeriodsColumn", "Период (гг.-гг.)"},
                                           {"InstututionColumn", "Наименование образовательного учреждения, город"},
                                           {"MajorColumn", "Специальность"}});
    AddListColumns(ScientificGrid, {{"IDScientificColumn", "", true},
                                        {"NameColumn", "Наименование мероприятия, дата"},
                                        {"ParticipationColumn", "Форма участия (индивид., командн. и т.п.)"},
                                        {"ResultsColumn", "Результат"}});
    AddListColumns(SportArtGrid, {{"IDSportArtColumn", "", true},
                                      {"SportArtNameColumn", "Наименование мероприятия, дата"},
                                      {"SportArtParticipationColumn", "Форма участия (индивид., командн. и т.п.)"},
                                      {"SportArtResultsColumn", "Результат"}});
    AddListColumns(SocialLifeGrid, {{"IDSocialLifeColumn", "", true},
                                        {"SocialLifeNameColumn", "Наименование мероприятия, дата"},
                                        {"SocialLifeParticipationColumn", "Форма участия (индивид., командн. и т.п.)"},
                                        {"SocialLifeResultsColumn", "Результат"}});
    // Each list finds its columns again whenever it loads a layout.
    const std::pair<TcxTreeList *, void (TxpKadryEditForm::*)()> handlers[] = {
        {DebtGrid, &TxpKadryEditForm::DebtGridLoaded},
        {EquipmentGrid, &TxpKadryEditForm::EquipmentGridLoaded},
        {GradesGrid, &TxpKadryEditForm::GradesGridLoaded},
        {GridPortfolio, &TxpKadryEditForm::GridPortfolioLoaded},
        {LerningGrid, &TxpKadryEditForm::LerningGridLoaded},
        {LerningGrid2, &TxpKadryEditForm::LerningGrid2Loaded},
        {NewsMember, &TxpKadryEditForm::NewsMemberLoaded},
        {PenGrid, &TxpKadryEditForm::PenGridLoaded},
        {PrevEducationGrid, &TxpKadryEditForm::PrevEducationGridLoaded},
        {ScienceGrid, &TxpKadryEditForm::ScienceGridLoaded},
        {ScientificGrid, &TxpKadryEditForm::ScientificGridLoaded},
        {SocialLifeGrid, &TxpKadryEditForm::SocialLifeGridLoaded},
        {SpecGrid, &TxpKadryEditForm::SpecGridLoaded},
        {SportArtGrid, &TxpKadryEditForm::SportArtGridLoaded}};
    // Loaded once now: the grid lays its columns out and the handler binds them.
    for (const auto &[grid, handler] : handlers) {
        // The handler is copied into the lambda because the array it comes from is local and is
        // gone once this method returns, while the grid may load a layout much later. The lambda
        // also keeps the form's address, so the form has to outlive any such call.
        grid->setOnLoaded([this, handler = handler](QObject *) { (this->*handler)(); });
        // The columns must already have been added, since this call makes the handler look them
        // up. GradesGrid gets no columns in this method; its handler binds whatever columns that
        // grid already has under the expected names.
        grid->loaded();
    }
    // Penalties have a drawing handler of their own, while the four lists below share the one that
    // only colours the selection.
    PenGrid->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done) {
            PenGridCustomDrawDataCell(Sender, Canvas, ViewInfo, Done);
        });
    for (TcxTreeList *grid : {SpecGrid, NewsMember, LerningGrid, LerningGrid2})
        grid->setOnCustomDrawDataCell(
            [this](TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done) {
                SpecGridCustomDrawDataCell(Sender, Canvas, ViewInfo, Done);
            });
}

// Like the other Loaded methods, this runs once from buildListColumns and again after each layout
// load. Code that fills the rows uses the members set here, so it must run after the binding.
void TxpKadryEditForm::DebtGridLoaded()
{
    learnerBindColumns(this, DebtGrid,
                       {{"DebtCourseColumn", &TxpKadryEditForm::DebtCourseColumn},
                        {"DebtDateColumn", &TxpKadryEditForm::DebtDateColumn},
                        {"DebtGradeColumn", &TxpKadryEditForm::DebtGradeColumn},
                        {"DebtTeacherColumn", &TxpKadryEditForm::DebtTeacherColumn}});
}

// The order of the pairs is free because the lookup is by name: EquipmentInvCol is the second
// column added to the grid but the last one bound here.
void TxpKadryEditForm::EquipmentGridLoaded()
{
    learnerBindColumns(this, EquipmentGrid,
                       {{"EquipmentIDCol", &TxpKadryEditForm::EquipmentIDCol},
                        {"EquipmentNameCol", &TxpKadryEditForm::EquipmentNameCol},
                        {"EquipmentYearsCol", &TxpKadryEditForm::EquipmentYearsCol},
                        {"EquipmentNormCol", &TxpKadryEditForm::EquipmentNormCol},
                        {"EquipmentCondCol", &TxpKadryEditForm::EquipmentCondCol},
                        {"EquipmentDateCol", &TxpKadryEditForm::EquipmentDateCol},
                        {"EquipmentStatusCol", &TxpKadryEditForm::EquipmentStatusCol},
                        {"EquipmentInvCol", &TxpKadryEditForm::EquipmentInvCol}});
}

// This list is wide, and a stored layout may hold only part of it. Each column is looked up
// separately, so one that is absent does not affect the others.
void TxpKadryEditForm::GradesGridLoaded()
{
    learnerBindColumns(this, GradesGrid,
                       {{"GradeIDColumn", &TxpKadryEditForm::GradeIDColumn},
                        {"GradeNameColumn", &TxpKadryEditForm::GradeNameColumn},
                        {"GradeValueColumn", &TxpKadryEditForm::GradeValueColumn},
                        {"Grade0ValueColumn", &TxpKadryEditForm::Grade0ValueColumn},
                        {"Grade1ValueColumn", &TxpKadryEditForm::Grade1ValueColumn},
                        {"Grade2ValueColumn", &TxpKadryEditForm::Grade2ValueColumn},
                        {"Grade3ValueColumn", &TxpKadryEditForm::Grade3ValueColumn},
                        {"Grade4ValueColumn", &TxpKadryEditForm::Grade4ValueColumn},
                        {"Grade5ValueColumn", &TxpKadryEditForm::Grade5ValueColumn},
                        {"c01_01_GradesGridColumn", &TxpKadryEditForm::c01_01_GradesGridColumn},
                        {"c01_02_GradesGridColumn", &TxpKadryEditForm::c01_02_GradesGridColumn},
                        {"c02_03_GradesGridColumn", &TxpKadryEditForm::c02_03_GradesGridColumn},
                        {"c02_04_GradesGridColumn", &TxpKadryEditForm::c02_04_GradesGridColumn},
                        {"Hours_GradesGridColumn", &TxpKadryEditForm::Hours_GradesGridColumn},
                        {"Diplom_GradesGridColumn", &TxpKadryEditForm::Diplom_GradesGridColumn},
                        {"c00_01_GradesGridColumn", &TxpKadryEditForm::c00_01_GradesGridColumn},
                        {"c00_02_GradesGridColumn", &TxpKadryEditForm::c00_02_GradesGridColumn},
                        {"c03_05_GradesGridColumn", &TxpKadryEditForm::c03_05_GradesGridColumn},
                        {"c03_06_GradesGridColumn", &TxpKadryEditForm::c03_06_GradesGridColumn},
                        {"c04_07_GradesGridColumn", &TxpKadryEditForm::c04_07_GradesGridColumn},
                        {"c04_08_GradesGridColumn", &TxpKadryEditForm::c04_08_GradesGridColumn},
                        {"c05_09_GradesGridColumn", &TxpKadryEditForm::c05_09_GradesGridColumn},
                        {"c05_10_GradesGridColumn", &TxpKadryEditForm::c05_10_GradesGridColumn},
                        {"c06_11_GradesGridColumn", &TxpKadryEditForm::c06_11_GradesGridColumn},
                        {"c06_12_GradesGridColumn", &TxpKadryEditForm::c06_12_GradesGridColumn}});
}

// LoadPortfolio fills all four of these, including the status, which has no caption of its own.
void TxpKadryEditForm::GridPortfolioLoaded()
{
    learnerBindColumns(this, GridPortfolio,
                       {{"PortfolioIdColumn", &TxpKadryEditForm::PortfolioIdColumn},
                        {"PortfolioYearColumn", &TxpKadryEditForm::PortfolioYearColumn},
                        {"PortfolioClassColumn", &TxpKadryEditForm::PortfolioClassColumn},
                        {"GridPortfolioStatusColumn", &TxpKadryEditForm::GridPortfolioStatusColumn}});
}

// ResultColumn belongs to this list, while the similarly named ResultsColumn belongs to
// ScientificGrid. Both are members of the same form, so mixing them up would still compile.
void TxpKadryEditForm::LerningGridLoaded()
{
    learnerBindColumns(this, LerningGrid,
                       {{"TransDateColumn", &TxpKadryEditForm::TransDateColumn},
                        {"TransYearColumn", &TxpKadryEditForm::TransYearColumn},
                        {"ResultColumn", &TxpKadryEditForm::ResultColumn},
                        {"GroupFromColumn", &TxpKadryEditForm::GroupFromColumn},
                        {"PrikazColumn", &TxpKadryEditForm::PrikazColumn},
                        {"GroupToColumn", &TxpKadryEditForm::GroupToColumn},
                        {"LerningIDColumn", &TxpKadryEditForm::LerningIDColumn},
                        {"GroupToIDColumn", &TxpKadryEditForm::GroupToIDColumn},
                        {"GroupFromIDColumn", &TxpKadryEditForm::GroupFromIDColumn},
                        {"YearFromIDColumn", &TxpKadryEditForm::YearFromIDColumn},
                        {"YearToIDColumn", &TxpKadryEditForm::YearToIDColumn}});
}

// The suffix 2 keeps these members apart from those of LerningGrid, since all the lists share one
// form and therefore one set of member names.
void TxpKadryEditForm::LerningGrid2Loaded()
{
    learnerBindColumns(this, LerningGrid2,
                       {{"LerningIDColumn2", &TxpKadryEditForm::LerningIDColumn2},
                        {"YearColumn2", &TxpKadryEditForm::YearColumn2},
                        {"CourseColumn2", &TxpKadryEditForm::CourseColumn2},
                        {"GroupColumn2", &TxpKadryEditForm::GroupColumn2},
                        {"GroupToColumn2", &TxpKadryEditForm::GroupToColumn2},
                        {"ClassColumn2", &TxpKadryEditForm::ClassColumn2},
                        {"ClassToColumn2", &TxpKadryEditForm::ClassToColumn2},
                        {"CIDColumn2", &TxpKadryEditForm::CIDColumn2},
                        {"GroupToIDColumn2", &TxpKadryEditForm::GroupToIDColumn2}});
}

void TxpKadryEditForm::NewsMemberLoaded()
{
    learnerBindColumns(this, NewsMember,
                       {{"NewDate", &TxpKadryEditForm::NewDate},
                        {"NameNew", &TxpKadryEditForm::NameNew},
                        {"ResultNew", &TxpKadryEditForm::ResultNew}});
}

// PenIDColumn matters beyond display: editing and deleting a penalty both take the record key from
// it and do nothing when it is not bound.
void TxpKadryEditForm::PenGridLoaded()
{
    learnerBindColumns(this, PenGrid,
                       {{"PenIDColumn", &TxpKadryEditForm::PenIDColumn},
                        {"PenTypeColumn", &TxpKadryEditForm::PenTypeColumn},
                        {"PenDateColumn", &TxpKadryEditForm::PenDateColumn},
                        {"PenReasonColumn", &TxpKadryEditForm::PenReasonColumn},
                        {"PenReasonVidColumn", &TxpKadryEditForm::PenReasonVidColumn},
                        {"PenWhoCreateColumn", &TxpKadryEditForm::PenWhoCreateColumn},
                        {"PenWhenCreateColumn", &TxpKadryEditForm::PenWhenCreateColumn}});
}

// The spelling InstututionColumn is used alike for the member, the lookup string and the column
// added in buildListColumns; the string must match in both places for the lookup to succeed.
void TxpKadryEditForm::PrevEducationGridLoaded()
{
    learnerBindColumns(this, PrevEducationGrid,
                       {{"IDPrevEducationColumn", &TxpKadryEditForm::IDPrevEducationColumn},
                        {"PeriodsColumn", &TxpKadryEditForm::PeriodsColumn},
                        {"InstututionColumn", &TxpKadryEditForm::InstututionColumn},
                        {"MajorColumn", &TxpKadryEditForm::MajorColumn}});
}

void TxpKadryEditForm::ScienceGridLoaded()
{
    learnerBindColumns(this, ScienceGrid,
                       {{"ScienceGridTitleColumn", &TxpKadryEditForm::ScienceGridTitleColumn},
                        {"ScienceGridPartColumn", &TxpKadryEditForm::ScienceGridPartColumn},
                        {"ScienceGridTypeColumn", &TxpKadryEditForm::ScienceGridTypeColumn},
                        {"ScienceGridStartColumn", &TxpKadryEditForm::ScienceGridStartColumn},
                        {"ScienceGridEndColumn", &TxpKadryEditForm::ScienceGridEndColumn}});
}

// NameColumn, ParticipationColumn and ResultsColumn have no prefix but belong to this list alone.
// The sport and social life lists have the same layout with prefixed names.
void TxpKadryEditForm::ScientificGridLoaded()
{
    learnerBindColumns(this, ScientificGrid,
                       {{"IDScientificColumn", &TxpKadryEditForm::IDScientificColumn},
                        {"NameColumn", &TxpKadryEditForm::NameColumn},
                        {"ParticipationColumn", &TxpKadryEditForm::ParticipationColumn},
                        {"ResultsColumn", &TxpKadryEditForm::ResultsColumn}});
}

void TxpKadryEditForm::SocialLifeGridLoaded()
{
    learnerBindColumns(this, SocialLifeGrid,
                       {{"IDSocialLifeColumn", &TxpKadryEditForm::IDSocialLifeColumn},
                        {"SocialLifeNameColumn", &TxpKadryEditForm::SocialLifeNameColumn},
                        {"SocialLifeParticipationColumn", &TxpKadryEditForm::SocialLifeParticipationColumn},
                        {"SocialLifeResultsColumn", &TxpKadryEditForm::SocialLifeResultsColumn}});
}

// The plain name IDColumn stands for the note key of this list; RefreshSpecNote reads it to find
// the record to load again.
void TxpKadryEditForm::SpecGridLoaded()
{
    learnerBindColumns(this, SpecGrid,
                       {{"IDColumn", &TxpKadryEditForm::IDColumn},
                        {"SectionColumn", &TxpKadryEditForm::SectionColumn},
                        {"AuthorColumn", &TxpKadryEditForm::AuthorColumn},
                        {"WhenColumn", &TxpKadryEditForm::WhenColumn},
                        {"ContentColumn", &TxpKadryEditForm::ContentColumn},
                        {"Content2Column", &TxpKadryEditForm::Content2Column},
                        {"TrimestrColumn", &TxpKadryEditForm::TrimestrColumn}});
}

void TxpKadryEditForm::SportArtGridLoaded()
{
    learnerBindColumns(this, SportArtGrid,
                       {{"IDSportArtColumn", &TxpKadryEditForm::IDSportArtColumn},
                        {"SportArtNameColumn", &TxpKadryEditForm::SportArtNameColumn},
                        {"SportArtParticipationColumn", &TxpKadryEditForm::SportArtParticipationColumn},
                        {"SportArtResultsColumn", &TxpKadryEditForm::SportArtResultsColumn}});
}

// The styles are looked up by name once the repository has loaded. The second one is stored there
// as FocusedCell, without the Style ending of the member, so the string cannot be derived from the
// member name.
void TxpKadryEditForm::cxStyleRepository1Loaded()
{
    HeaderStyle = cxStyleRepository1->Styles().FindByName(QStringLiteral("HeaderStyle"));
    FocusedCellStyle = cxStyleRepository1->Styles().FindByName(QStringLiteral("FocusedCell"));
}

// Changes only the brush and pen of selected cells and leaves the Done flag untouched, so it does
// not report the cell as drawn. Cells that are not selected keep the colours the grid has set.
void TxpKadryEditForm::SpecGridCustomDrawDataCell(TcxCustomTreeList *Sender, QPainter &Canvas,
                                                  TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!Sender || !ViewInfo || !ViewInfo->Selected)
        return;
    bool inRange = false;
    // Looks for the cell's node among the selected nodes and stops at the first match. A cell
    // without a node never matches. The search runs for each selected cell drawn, so its cost
    // grows with the size of the selection.
    for (int i = 0, n = Sender->GetSelectionCount(); i < n && !inRange; ++i)
        inRange = ViewInfo->Node && Sender->getSelected(i) == ViewInfo->Node;
    // A node found in the selection list gets the darker blue; a cell marked as selected whose
    // node is not in that list gets the lighter one.
    Canvas.setBrush(inRange ? QColor(171, 202, 239) : QColor(201, 221, 254));
    // The text takes the form's ordinary window text colour, which follows the palette, unlike the
    // two fixed background colours.
    Canvas.setPen(palette().color(QPalette::WindowText));
}

void TxpKadryEditForm::AwardFrameAddClick()
{
    AwardFrame->AddRowClick();
}

void TxpKadryEditForm::AwardFrameDeleteClick()
{
    AwardFrame->DeleteRowClick();
}

// Despite its general name, this adds a row to the education frame only; awards go through
// AwardFrameAddClick.
void TxpKadryEditForm::AddRowClick()
{
    EducationFrame1->AddRowClick();
}

// --- specialist notes ----------------------------------------------------------

namespace {

// Fills one row from the current record of Q and does not move the query. Loading the whole list
// and refreshing a single row both use it, so a column added here appears in both.
void learnerSpecNoteRow(TxpKadryEditForm *F, TcxTreeListNode *Node, TqdmQuery *Q)
{
    learnerCell(Node, F->IDColumn, learnerField(Q, "piid"));
    learnerCell(Node, F->SectionColumn, learnerField(Q, "section"));
    learnerCell(Node, F->AuthorColumn, learnerField(Q, "author"));
    learnerCell(Node, F->WhenColumn, learnerField(Q, "modified"));
    // Puts the term title on the first line and its dates on the second. A title T with dates A
    // and B gives "T", a line break and "A-B". Notes without a term are kept by the LEFT JOIN in
    // the queries, so title and dates may be null here.
    learnerCell(Node, F->TrimestrColumn,
                learnerField(Q, "title").toString() + QStringLiteral("\r\n") + learnerField(Q, "term_begin").toString() +
                    u'-' + learnerField(Q, "term_end").toString());
    learnerCell(Node, F->ContentColumn, learnerField(Q, "content"));
    learnerCell(Node, F->Content2Column, learnerField(Q, "content2"));
}

} // namespace

void TxpKadryEditForm::LoadSpecNotes()
{
    // Must come before the query: the SELECT statements below have no condition on the person and
    // rely on this call, made with PersonId, to prepare xp_personal_info.
    dataModule().ExecuteSQL(QStringLiteral("call xp_personal_info(") + QString::number(PersonId) + u')');
    QString sql;
    // A single term is used only when an entry other than "Все" is really selected. With index -1,
    // when nothing is selected, the notes of all terms are loaded.
    if (TrimestrEdit->currentText() != QStringLiteral("Все") && TrimestrEdit->currentIndex() >= 0) {
        const qint32 term = TrimestrEdit->currentData().toInt();
        // Only a definite term is stored as the parameter; loading all terms does not write it.
        GetParamManager()->SetParam(QStringLiteral("Триместр"), term);
        sql = xp::format(QStringLiteral("SELECT *\r\nFROM xp_personal_info\r\nLEFT OUTER JOIN terms on terms.trmid = "
                                        "xp_personal_info.trmid\r\nWHERE xp_personal_info.trmid = %d\r\nORDER BY "
                                        "terms.term_begin, modified DESC, Author ASC"),
                         {term});
    } else
        sql = QStringLiteral("SELECT *\r\nFROM xp_personal_info\r\nLEFT OUTER JOIN terms ON terms.trmid = "
                             "xp_personal_info.trmid\r\nORDER BY terms.trmid, modified DESC, Author ASC");
    // Rows are added to the end of the list, so without clearing it a second load would show each
    // note twice.
    SpecGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next())
        learnerSpecNoteRow(this, SpecGrid->Add(), q.get());
}

// Loads one note again into its existing row, so the other rows and the position in the list stay
// as they are.
void TxpKadryEditForm::RefreshSpecNote(TcxTreeListNode *Node)
{
    if (!Node)
        return;
    // The prepared data has to be renewed first, otherwise the SELECT below could return the note
    // as it was before the last change.
    dataModule().ExecuteSQL(QStringLiteral("call xp_personal_info(") + QString::number(PersonId) + u')');
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT *\r\nFROM xp_personal_info\r\nLEFT OUTER JOIN terms ON terms.trmid = "
                       "xp_personal_info.trmid\r\nWHERE piid = ") +
        QString::number(learnerCellValue(Node, IDColumn).toInt()));
    // If no record has this key any more, or the cell was empty and the key became 0, the row
    // keeps its old values and is not removed.
    if (!q->Eof())
        learnerSpecNoteRow(this, Node, q.get());
}

// --- science work --------------------------------------------------------------

void TxpKadryEditForm::LoadScienceWorks()
{
    // Five sources are joined with UNION ALL, so each SELECT must give the same five columns in
    // the same order; their names come from the first one. Duplicates are kept: someone who is
    // both head and member of an association gets a row for each role. Research phases hold their
    // participants in an array, hence the overlap operator && there and IN elsewhere.
    ScienceGrid->Clear();
    // The key list holds only integers from the database and starts with the learner.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT 'НИР' AS kind, o.nir_name AS work, pt.title AS part, p.begin_date AS date_from, p.end_date AS "
            "date_to FROM order_okr_phases p JOIN orders o ON o.idorder = p.id_order LEFT JOIN order_okr_phase_types pt "
            "ON pt.id = p.id_phase_type WHERE array[%0:s]::integer[] && p.mids "
            "UNION ALL SELECT 'Диссертации', d.topic, d.dissertationstate, d.begdate, d.enddate FROM dissertations d "
            "WHERE d.mid in (%0:s) "
            "UNION ALL SELECT 'Научные объединения', a.assocname, m.state, NULL::date, NULL::date FROM science_assoc a "
            "JOIN science_assoc_mids m ON m.said = a.said WHERE m.mid in (%0:s) "
            "UNION ALL SELECT 'Научные объединения', a.assocname, 'Руководитель', NULL::date, NULL::date FROM "
            "science_assoc a WHERE a.chief in (%0:s) "
            "UNION ALL SELECT concat(wt.name, ' — ', pt.name), pb.name, 'Автор', pb.pub_date, NULL::date FROM "
            "publications pb JOIN publication_mids pm ON pm.publication = pb.id LEFT JOIN publication_work_types wt ON "
            "wt.id = pb.work_type LEFT JOIN publication_pub_types pt ON pt.id = pb.pub_type WHERE pm.mid in (%0:s) "
            "ORDER BY 4,5"),
        {GetLinkedMids()});
    // Sorting is by position: start date, then end date. PostgreSQL puts nulls last in ascending
    // order, so the associations, which have no dates, come after all dated works.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = ScienceGrid->Add();
        // Texts go through toString(), so a null becomes an empty string, for instance when a
        // phase has no matching type. The dates below are passed on unchanged, and a null date
        // stays null.
        learnerCell(node, ScienceGridTitleColumn, learnerField(q.get(), "work").toString());
        learnerCell(node, ScienceGridPartColumn, learnerField(q.get(), "part").toString());
        learnerCell(node, ScienceGridTypeColumn, learnerField(q.get(), "kind").toString());
        learnerCell(node, ScienceGridStartColumn, learnerField(q.get(), "date_from"));
        learnerCell(node, ScienceGridEndColumn, learnerField(q.get(), "date_to"));
    }
}

// --- portfolio years -----------------------------------------------------------

void TxpKadryEditForm::LoadPortfolio()
{
    // A lateral subquery picks at most one movement per portfolio row: the latest within that
    // school year, with the higher key winning on equal dates. Its target group is used, then its
    // source group if the target is empty. Years whose main is not null skip this search and fall
    // back to the current group, which is looked up by PersonId and not by the linked person.
    GridPortfolio->Clear();
    // The group and status of a year: the learner's last study-group
    // movement dated within it, else his current group.
    const QString select = QStringLiteral(
        "SELECT xp_Key, YearName, GroupName, Status FROM (SELECT pf.xp_key AS xp_Key, pf.mid AS PortMid, sy.name AS "
        "YearName, sy.begdate AS YearBegin, coalesce(nullif(tr.group_to_text, ''), nullif(tr.group_from_text, ''), "
        "(SELECT gn.name FROM groupuser gu JOIN groupname gn ON gn.gid = gu.gid WHERE gu.mid = %1 AND gu.cid = -1 "
        "AND gn.YearGraduation = 0 ORDER BY gn.gid LIMIT 1)) AS GroupName, CASE WHEN tr.status_type IN "
        "('Отчисление', 'Выпуск', 'Архивная запись') THEN 0 ELSE 1 END AS Status FROM xp_portfolio pf LEFT JOIN "
        "school_year sy ON sy.xp_key = pf.year LEFT JOIN LATERAL (SELECT gt.group_to_text, gt.group_from_text, "
        "st.\"Type\" AS status_type FROM groupuser_transfer gt JOIN xp_status st ON st.xp_key = gt.xp_status WHERE "
        "gt.mid = pf.mid AND gt.cid = -1 AND sy.main IS NULL AND gt.xp_date BETWEEN sy.begdate AND sy.enddate ORDER "
        "BY gt.xp_date DESC, gt.xp_key DESC LIMIT 1) tr ON true) p").arg(PersonId);
    // Status is 0 when the chosen movement is an expulsion, a graduation or an archive record. It
    // is 1 otherwise, also when no movement was found, because the null type then falls into ELSE.
    // The linked keys only choose whose portfolio rows are listed.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        select + QStringLiteral(" WHERE PortMid in (%1) ").arg(GetLinkedMids()) +
        QStringLiteral("ORDER BY YearBegin, xp_Key"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GridPortfolio->Add();
        // The SQL writes aliases such as YearName in mixed case but unquoted, so PostgreSQL
        // returns them in lower case, as they are read here.
        learnerCell(node, PortfolioIdColumn, learnerField(q.get(), "xp_key"));
        learnerCell(node, PortfolioYearColumn, learnerField(q.get(), "yearname"));
        learnerCell(node, PortfolioClassColumn, learnerField(q.get(), "groupname"));
        learnerCell(node, GridPortfolioStatusColumn, learnerField(q.get(), "status"));
    }
    // Rows are sorted by the start of the year and then by key, so the focus goes to the earliest
    // year.
    GridPortfolio->SetFocusedNode(GridPortfolio->GetFirstNode());
}

// Returns a comma-separated list that fits both an IN condition and an array constructor. It is
// never empty, as it starts with PersonId, so the SQL built from it stays valid. Example: 50 has
// old_mid 40 and 40 has old_mid 30. The start is "50,40", the first round adds 30, the second
// finds nothing, and "50,40,30" is returned.
QString TxpKadryEditForm::GetLinkedMids()
{
    QString mids = QString::number(PersonId);
    // The open table is consulted first, so the old_mid it currently holds is followed too. If the
    // table is closed or lacks the field, the loop finds the link from PersonId in the database.
    TField *oldMid = PeopleTable && PeopleTable->Active() ? PeopleTable->FindField(QStringLiteral("old_mid")) : nullptr;
    if (oldMid && !oldMid->IsNull() && oldMid->AsInteger() > 0)
        mids += u',' + QString::number(oldMid->AsInteger());
    // Keys from the database only; a round without new keys ends a cycle too.
    for (;;) {
        // The query is rebuilt in every round because the growing list is part of its text, once
        // to choose the rows and once to exclude known keys. If 30 pointed back to 50 in the chain
        // 50, 40, 30, the second condition would drop it and the loop would end.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select old_mid from people where old_mid>0 and mid in (%0:s) and old_mid not in (%0:s)"),
            {mids}));
        if (q->IsEmpty())
            break;
        for (q->First(); !q->Eof(); q->Next())
            mids += u',' + QString::number(q->Fields()[0]->AsInteger());
    }
    return mids;
}

// An item reached through several groups or persons of the chain shows once.
void TxpKadryEditForm::LoadEquipment()
{
    // Group membership is tested with IN on a subquery; a plain join would repeat an item for
    // every group and person that leads to it. Status is decided in order: no issue date means not
    // issued, no period means it does not expire, otherwise the end date counts. Issued on 1
    // September 2020 for 3 years, an item is still "выдано" on 1 September 2023 and "срок истек"
    // the next day.
    EquipmentGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT mv.mvid, mv.nr, mv.name, mv.period_using, mv.norm, mv.condition, mv.date_given, CASE WHEN "
            "mv.date_given IS NULL THEN 'не выдано' WHEN mv.period_using IS NULL OR mv.date_given + "
            "make_interval(years => mv.period_using) >= %1:s THEN 'выдано' ELSE 'срок истек' END AS status FROM "
            "material_values mv WHERE mv.mvid IN (SELECT mg2mv.mvid FROM mater_group2material_values mg2mv JOIN "
            "mater_group2people mg2p ON mg2p.mgid = mg2mv.mgid WHERE mg2p.mid in (%0:s)) ORDER BY mv.name, mv.mvid"),
        {GetLinkedMids(), SqlDateLiteral(xp::today())}));
    // Captures the query by reference, so each call reads the record the loop currently stands on.
    const auto field = [&](const char *Name) { return learnerField(q.get(), Name); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = EquipmentGrid->Add();
        learnerCell(node, EquipmentIDCol, field("mvid"));
        learnerCell(node, EquipmentInvCol, field("nr"));
        learnerCell(node, EquipmentNameCol, field("name"));
        learnerCell(node, EquipmentYearsCol, field("period_using"));
        learnerCell(node, EquipmentNormCol, field("norm"));
        learnerCell(node, EquipmentCondCol, field("condition"));
        learnerCell(node, EquipmentDateCol, field("date_given"));
        learnerCell(node, EquipmentStatusCol, field("status"));
    }
}

namespace {

// Shared by LoadPenalties and EditPenalty, so a row looks the same after a full load and after an
// edit. Both queries select all columns of the table, which supplies every field read here.
void learnerPenaltyRow(TxpKadryEditForm *F, TcxTreeListNode *Node, TqdmQuery *Q)
{
    learnerCell(Node, F->PenIDColumn, learnerField(Q, "xp_pf_py"));
    learnerCell(Node, F->PenTypeColumn, learnerField(Q, "ispenalty"));
    learnerCell(Node, F->PenDateColumn, learnerField(Q, "datepenatly"));
    learnerCell(Node, F->PenReasonColumn, learnerField(Q, "reason"));
    learnerCell(Node, F->PenReasonVidColumn, learnerField(Q, "reason_vid"));
    learnerCell(Node, F->PenWhoCreateColumn, learnerField(Q, "whocreate"));
    learnerCell(Node, F->PenWhenCreateColumn, learnerField(Q, "whencreate"));
}

} // namespace

// Uses PersonId alone, not the linked keys, so penalties recorded under an earlier person row are
// not listed here, unlike equipment or science works.
void TxpKadryEditForm::LoadPenalties()
{
    PenGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT xp.*  FROM xp_personal_file_penalty xp  WHERE xp.mid = ") + QString::number(PersonId) +
        QStringLiteral(" ORDER BY DatePenatly"));
    for (q->First(); !q->Eof(); q->Next())
        learnerPenaltyRow(this, PenGrid->Add(), q.get());
}

// Key 0 means a new penalty. Any other key must be that of the focused row, because after saving
// the result is written into the focused node without comparing keys.
void TxpKadryEditForm::EditPenalty(qint32 Key)
{
    // Created before the check and discarded unshown without a birth date.
    auto dialog = std::make_unique<TxpPenatlyEditForm>(this);
    dialog->ID = QVariant(Key);
    dialog->PersonId = PersonId;
    // The test for an open table comes first, so the field is looked up only when the table is
    // active. The dialog gets its birth date from this field, so a null one ends the method before
    // anything is shown.
    if (!Table->Active() || Table->FieldByName(QStringLiteral("Birthday"))->IsNull()) {
        ShowInformation(QStringLiteral("Задайте дату рождения."));
        return;
    }
    // The birth date as the file holds it now, typed or stored.
    dialog->BirthDate = Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date();
    dialog->ShowModal();
    // Leaving here on a cancelled or failed save means that no empty row is added for a new
    // penalty and an edited row keeps its values.
    if (!dialog->LastSaveOK)
        return;
    // A new row goes to the end of the list; the order by date returns with the next
    // LoadPenalties.
    TcxTreeListNode *node = Key == 0 ? PenGrid->Add() : PenGrid->GetFocusedNode();
    if (!node)
        return;
    // The record is read back from the database, so the row shows what was stored. The key is
    // taken from the dialog and not from Key, which is still 0 for a new penalty.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM xp_personal_file_penalty WHERE xp_pf_py = ") +
        QString::number(VarToIntDef(dialog->ID, 0)));
    if (!q->Eof())
        learnerPenaltyRow(this, node, q.get());
    PenGrid->SetFocusedNode(node);
}

void TxpKadryEditForm::PenAddButtonClick()
{
    EditPenalty(0);
}

void TxpKadryEditForm::PenEditButtonClick()
{
    TcxTreeListNode *node = PenGrid->GetFocusedNode();
    // The check for PenIDColumn is essential: without the column the key would read as 0, and
    // EditPenalty would then open a new penalty instead of the chosen one. A read-only table
    // blocks editing altogether.
    if (!node || !PenIDColumn || Table->ReadOnly)
        return;
    EditPenalty(learnerCellValue(node, PenIDColumn).toInt());
}

void TxpKadryEditForm::PenDeleteButtonClick()
{
    TcxTreeListNode *node = PenGrid->GetFocusedNode();
    // The question is the last condition, so the user is asked only when there is a row whose key
    // can be read.
    if (!node || !PenIDColumn || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // The key is read from the node before the node is deleted. The database comes first and the
    // row goes afterwards, so the row is still there if the statement throws.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM xp_personal_file_penalty WHERE xp_pf_py = %d;"),
                                       {learnerCellValue(node, PenIDColumn).toInt()}));
    node->Delete();
}

namespace {

// As the button would take the focus: enabled and shown with its window.
void learnerPressIfFocusable(QAbstractButton *Button)
{
    // Going through click() runs whatever is connected to the button, so a double click does the
    // same as pressing it. Disabling or hiding the button therefore also switches off the double
    // click.
    if (Button && Button->isEnabled() && Button->isVisible() && Button->focusPolicy() != Qt::NoFocus)
        Button->click();
}

} // namespace

// Has no logic of its own for the note; whether anything happens depends on the state of the
// button.
void TxpKadryEditForm::SpecGridDblClick()
{
    learnerPressIfFocusable(AdvGlowButton2);
}

void TxpKadryEditForm::GridPortfolioDblClick()
{
    learnerPressIfFocusable(btnPortfolioEdit);
}

// Blanks a grade shown as exactly "0"; texts such as "10" or "0.0" stay. Only the display text is
// changed, not the value in the node. The column name is checked so that other columns using this
// handler still show their zeros.
void TxpKadryEditForm::GradeValueColumnGetDisplayText(TcxTreeListColumn *Sender, TcxTreeListNode *, QString &Value)
{
    if (Sender && Sender->Name() == QLatin1String("GradeValueColumn") && Value == QLatin1String("0"))
        Value.clear();
}
