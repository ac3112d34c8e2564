/*
 * Runs the dialog that copies a discipline's work programme to a chosen curriculum and discipline,
 * and hands the choices back to the caller. Selections cascade: filling the curriculum list fills
 * the discipline list, which resets the check boxes and reloads the two grids. In the first grid
 * the user picks cells of lesson type and term; these filter the second grid, where each source
 * term gets a target term. SelectedCells, TypeList and TermList carry the choice between the
 * grids, and m_locked keeps the combo boxes from starting the cascade while they are being
 * refilled. Saving writes the term pairs to a temporary table and closes the dialog; the programme
 * itself is not copied here.
 */
#include "DialogCloneCurriculumCourseUnit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "ProgramMessages.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Runs a query for a single value and returns it as text, for callers that convert it themselves.
QString cloneCourseText(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// Chosen cell and header colours (0x00BBGGRR).
constexpr qint32 ChosenCellColor = 0xFFC0C0;
// Light green. The chosen colour above is light blue, as the highest of the three bytes is blue.
constexpr qint32 HeaderCellColor = 0xC0FFC0;

// A term of the source programme with hours: the source plan's terms of
// kind 't' of the discipline, the programme's hours there (only the chosen
// cells when there are any) and whether the target has that term with at
// least the same labour.
const char *const TermsGridSQL =
    "select distinct tl.tlid,tl.name,o.trim_time,o.hours, sbt2.tlid is not null as term_ok, sbt2.trim_time as to_trim_time, "
    "tl.\"number\"::integer from (select sbt.id, sbt.tlid, sbt.trim_time, sum(h.hours) as hours from study_by_terms sbt "
    "join curriculum_detail cd on cd.id_curr_detail=sbt.id_curr_detail and cd.idcurriculum=%0:d and cd.cid=%2:d "
    "join curriculum_course_details ccd on ccd.id_curriculum_course=%4:d and ccd.tlid=sbt.tlid "
    "join curriculum_course_detail_hours h on h.id_curriculum_course_details=ccd.id_curriculum_course_details "
    "%5:s"
    "where sbt.tt_type='t' and sbt.cathedra is null and sbt.trim_time>0 group by sbt.id, sbt.tlid, sbt.trim_time) o "
    "join termslist tl on tl.tlid=o.tlid "
    "left join (select s2.tlid, max(s2.trim_time) as trim_time from study_by_terms s2 join curriculum_detail cd2 on "
    "cd2.id_curr_detail=s2.id_curr_detail and cd2.idcurriculum=%1:d and cd2.cid=%3:d where s2.tt_type='t' and s2.cathedra is null "
    "group by s2.tlid) sbt2 on sbt2.tlid=o.tlid and sbt2.trim_time>=o.trim_time "
    "where o.hours>0 order by 7";

// A target curriculum is compatible when one of its disciplines (the source
// one, or with the content one of its meta-discipline) assigns at least the
// units of a lesson class of the source and has a term of the same kind
// with at least the hours of a source term.
const char *const CompatibleCurriculaSQL =
    "select clm.idcurriculum, clm.cname from curriculum clm "
    "join curriculum_detail cd2 on cd2.idcurriculum=clm.idcurriculum join courses crs2 on crs2.cid=cd2.cid "
    "join courses crs1 on crs1.cid=%2:d left join meta_course m on m.id=crs1.meta_course "
    "where (crs2.cid=crs1.cid or crs2.meta_course=m.id and %1:d<>0) "
    "and exists (select 1 from curr_detail_assign a1 join curr_detail_assign a2 on a2.lesson_class=a1.lesson_class "
    "  and a2.idcurriculum=cd2.idcurriculum and a2.cid=cd2.cid and a2.units>=a1.units "
    "  where a1.idcurriculum=%3:d and a1.cid=%2:d and a1.units>0) "
    "and exists (select 1 from study_by_terms s1 join study_by_terms s2 on s2.tt_type=s1.tt_type and s2.id_curr_detail=cd2.id_curr_detail "
    "  and s2.cathedra is null and s2.trim_time>=s1.trim_time where s1.id_curr_detail=%0:d and s1.cathedra is null and s1.trim_time>0) "
    "group by clm.idcurriculum, clm.cname order by clm.idcurriculum<>%3:d, 2";

// The disciplines of target curriculum %4 that can take the source programme. Beyond the lesson
// class and term conditions of the curriculum query, the target must have at least the source's
// lecturer hours and test values, with NULL taken as 0. A curriculum can therefore be offered
// while this list comes out empty. %1 set to 1 also admits other disciplines of the same
// meta-discipline; with 0 only the source discipline itself matches.
const char *const CompatibleCoursesSQL =
    "select crs2.cid, concat_ws(' ',crs2.title,concat('(',nullif(crs2.course_index,''),')')) from curriculum_detail cd2 "
    "join courses crs2 on crs2.cid=cd2.cid join curriculum_detail cd1 on cd1.id_curr_detail=%0:d join courses crs1 on crs1.cid=cd1.cid "
    "left join meta_course m on m.id=crs1.meta_course "
    "where cd2.idcurriculum=%4:d and (crs2.cid=crs1.cid or crs2.meta_course=m.id and %1:d<>0) "
    "and coalesce(cd2.with_lecturer,0)>=coalesce(cd1.with_lecturer,0) and coalesce(cd2.ind_with_lecturer,0)>=coalesce(cd1.ind_with_lecturer,0) "
    "and coalesce(cd2.test,0)>=coalesce(cd1.test,0) and coalesce(cd2.interm_test,0)>=coalesce(cd1.interm_test,0) "
    "and exists (select 1 from curr_detail_assign a1 join curr_detail_assign a2 on a2.lesson_class=a1.lesson_class "
    "  and a2.idcurriculum=cd2.idcurriculum and a2.cid=cd2.cid and a2.units>=a1.units "
    "  where a1.idcurriculum=%3:d and a1.cid=%2:d and a1.units>0) "
    "and exists (select 1 from study_by_terms s1 join study_by_terms s2 on s2.tt_type=s1.tt_type and s2.id_curr_detail=cd2.id_curr_detail "
    "  and s2.cathedra is null and s2.trim_time>=s1.trim_time where s1.id_curr_detail=%0:d and s1.cathedra is null and s1.trim_time>0) "
    "order by crs2.title, crs2.course_index";

// Column 0 of the query becomes the item's key and column 1 its text, so each query passed here
// must select them in that order. Clearing and adding items makes the combo box emit
// currentIndexChanged, which is why the callers hold m_locked around the call.
void fillCombo(TcxComboBox *Combo, const QString &Sql)
{
    Combo->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    for (; !q->Eof(); q->Next())
        Combo->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
}

} // namespace

// The controls must exist before FinishCreate runs and before the title is set. The source
// curriculum and discipline are looked up from the curriculum detail row and keep their initial
// values when that row is not found. The content box starts disabled because it depends on the box
// for copying the distribution, which starts unticked. The lists are filled later, in FormShow.
TDialogCloneCurriculumCourse::TDialogCloneCurriculumCourse(QObject *Owner, int Source, const QString &Title, int Detail)
    : TxpForm(Owner, TDeferredCreate{}), SourceId(Source), SourceDetail(Detail)
{
    buildUi();
    FinishCreate();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT idcurriculum,cid FROM curriculum_detail WHERE id_curr_detail=%d"), {qint32(SourceDetail)}));
    if (!q->Eof()) {
        SourceCurriculum = q->Fields()[0]->AsInteger();
        SourceCourse = q->Fields()[1]->AsInteger();
    }
    edtName->setText(Title);
    cbCopyOrg->setEnabled(false);
}

// Builds the controls first and connects the handlers near the end, so that setting up the combo
// boxes and grids starts no query.
void TDialogCloneCurriculumCourse::buildUi()
{
    setObjectName(QStringLiteral("DialogCloneCurriculumCourse"));
    setWindowTitle(QStringLiteral("Копирование рабочей программы дисциплины"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    edtName = new QLineEdit(ClientArea());
    edtName->setObjectName(QStringLiteral("edtName"));
    cbPlan = new TcxComboBox(ClientArea());
    cbPlan->setObjectName(QStringLiteral("cbPlan"));
    cbPlan->setStyle(TComboBoxStyle::csDropDownList);
    cbCourse = new TcxComboBox(ClientArea());
    cbCourse->setObjectName(QStringLiteral("cbCourse"));
    cbCourse->setStyle(TComboBoxStyle::csDropDownList);
    const QString captions[] = {QStringLiteral("Наименование"), QStringLiteral("Учебный план"), QStringLiteral("Дисциплина")};
    QWidget *editors[] = {edtName, cbPlan, cbCourse};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(captions[i], ClientArea());
        label->setBuddy(editors[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(editors[i], i, 1);
    }
    cbPlan->loaded();
    cbCourse->loaded();
    root->addLayout(grid);
    cbCopyDetail = new QCheckBox(QStringLiteral("Копировать распределение по видам и семестрам"), ClientArea());
    cbCopyDetail->setObjectName(QStringLiteral("cbCopyDetail"));
    cbCopyOrg = new QCheckBox(QStringLiteral("Копировать содержание разделов (тем) учебной дисциплины"), ClientArea());
    cbCopyOrg->setObjectName(QStringLiteral("cbCopyOrg"));
    root->addWidget(cbCopyDetail);
    root->addWidget(cbCopyOrg);

    HoursPanel = new QWidget(ClientArea());
    HoursPanel->setObjectName(QStringLiteral("HoursPanel"));
    auto *hours = new QVBoxLayout(HoursPanel);
    hours->setContentsMargins(0, 0, 0, 0);
    hours->addWidget(new QLabel(QStringLiteral("Выберите типы занятий и семестры для копирования"), HoursPanel));
    cbCopyPlans = new QCheckBox(QStringLiteral("Копировать тематические планы"), HoursPanel);
    cbCopyPlans->setObjectName(QStringLiteral("cbCopyPlans"));
    hours->addWidget(cbCopyPlans);
    CopyGrid = new TAdvStringGrid(HoursPanel);
    CopyGrid->setObjectName(QStringLiteral("CopyGrid"));
    hours->addWidget(CopyGrid);
    TermsGrid = new TcxTreeList(HoursPanel);
    TermsGrid->setObjectName(QStringLiteral("TermsGrid"));
    // Adds a column to the first band, which therefore has to exist before the first call; the
    // test below sees to that.
    const auto column = [this](const char *Name, const QString &Caption, const char *Type, bool Visible) {
        TcxTreeListColumn *c = TermsGrid->CreateColumn(TermsGrid->Bands().GetItem(0));
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->setVisible(Visible);
        return c;
    };
    if (TermsGrid->Bands().Count() == 0)
        TermsGrid->Bands().Add();
    // The two hidden columns hold the term keys that WriteTermMap saves, the visible ones hold the
    // texts for the user. A row's key and text for the target term have to be changed together.
    FromTermIDCol = column("FromTermIDCol", QString(), "Integer", false);
    ToTermIdCol = column("ToTermIdCol", QString(), "Integer", false);
    FromTermCol = column("FromTermCol", QStringLiteral("с семестра"), "String", true);
    FromTimeCol = column("FromTimeCol", QStringLiteral("трудоемкость"), "String", true);
    TermHoursCol = column("TermHoursCol", QStringLiteral("часов"), "String", true);
    ToTermCol = column("ToTermCol", QStringLiteral("на семестр"), "String", true);
    // Only the target term is edited, in its own list.
    TermsGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ToTermCol->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    ToTermCol->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    // A sender that is not a combo box gives -1, which ToTermEditValueChanged ignores.
    ToTermCol->Properties()->setOnEditValueChanged([this](QObject *Sender) {
        auto *combo = qobject_cast<QComboBox *>(Sender);
        Guard(QStringLiteral("ToTermEditValueChanged"), [this, combo] { ToTermEditValueChanged(combo ? combo->currentIndex() : -1); });
    });
    TermsGrid->ApplyBands(0);
    hours->addWidget(TermsGrid);
    HoursPanel->setVisible(false);
    root->addWidget(HoursPanel, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Копировать"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    // The first box is connected by toggled, the second by clicked, and the difference matters.
    // UpdateCheckBoxes unticks cbCopyOrg from code; toggled would then refill the curriculum list
    // in the middle of a refill, whereas clicked reports only what the user does.
    connect(cbCopyDetail, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbCopyDetailChange"), [this] { cbCopyDetailChange(); }); });
    connect(cbCopyOrg, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("cbCopyOrgClick"), [this] { cbCopyOrgClick(); }); });
    // The lock is tested when the signal arrives. Code that changes the selection under the lock
    // has to call the follow-up step itself afterwards.
    connect(cbPlan, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_locked)
            Guard(QStringLiteral("cbPlanChanged"), [this] { cbPlanChanged(); });
    });
    connect(cbCourse, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!m_locked)
            Guard(QStringLiteral("cbCourseChanged"), [this] { cbCourseChanged(); });
    });
    CopyGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("CopyGridClick"), [this] { CopyGridClick(CopyGrid->Col(), CopyGrid->Row()); }); });
    TermsGrid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("TermsGridFocusedNodeChanged"), [this] { TermsGridFocusedNodeChanged(); });
    });
    connect(SaveButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QAbstractButton::clicked, this, [this] { close(); });
    resize(640, 240);
}

// Starts the cascade with the source's own curriculum preselected. If that one is not in the list,
// being unconfirmed or closed for example, the first entry is taken.
void TDialogCloneCurriculumCourse::FormShow()
{
    TxpForm::FormShow();
    FillPlanCombo(SourceCurriculum);
}

// Returns 0 when nothing is selected; in the queries that take this key, 0 stands for no
// curriculum.
int TDialogCloneCurriculumCourse::ChosenCurriculum() const
{
    return cbPlan->currentIndex() < 0 ? 0 : int(ItemKey(cbPlan, cbPlan->currentIndex()));
}

// Returns 0 when nothing is selected. ReloadGrids and SaveButtonClick rely on this to recognise a
// missing discipline.
int TDialogCloneCurriculumCourse::ChosenCourse() const
{
    return cbCourse->currentIndex() < 0 ? 0 : int(ItemKey(cbCourse, cbCourse->currentIndex()));
}

// Without the distribution any confirmed curriculum that is not closed is offered. With it the
// list comes from the compatibility query, which sorts the source curriculum first and does not
// look at the confirmation and closing dates. The hours panel is hidden until LoadCopyGrid finds
// something to show in it.
void TDialogCloneCurriculumCourse::FillPlanCombo(int Curriculum)
{
    HoursPanel->setVisible(false);
    m_locked = true;
    if (!cbCopyDetail->isChecked())
        fillCombo(cbPlan, QStringLiteral("select  clm.idcurriculum,clm.cname from curriculum clm where clm.confirm_date is not null and "
                                         "clm.close_date is null order by 2"));
    else
        fillCombo(cbPlan, xp::format(QString::fromUtf8(CompatibleCurriculaSQL),
                                     {qint32(SourceDetail), qint32(cbCopyOrg->isChecked() ? 1 : 0), qint32(SourceCourse), qint32(SourceCurriculum)}));
    // Falls back to the first entry when the wanted curriculum is not listed, or to no selection
    // when the list is empty.
    if (!SelectComboByKey(cbPlan, Curriculum))
        cbPlan->setCurrentIndex(cbPlan->count() > 0 ? 0 : -1);
    m_locked = false;
    // The signals were ignored under the lock, so the next step is called once here, after the
    // final selection is known. This also covers the case where the index ends up the same as
    // before.
    cbPlanChanged();
}

void TDialogCloneCurriculumCourse::cbPlanChanged()
{
    FillCourseCombo(ChosenCurriculum());
}

void TDialogCloneCurriculumCourse::FillCourseCombo(int Curriculum)
{
    // Read before the list is cleared, as clearing loses the selection. With nothing selected yet,
    // the source discipline is the one looked for.
    const int previous = ChosenCourse() > 0 ? ChosenCourse() : SourceCourse;
    m_locked = true;
    if (!cbCopyDetail->isChecked())
        fillCombo(cbCourse, xp::format(QStringLiteral("select crs.cid, concat_ws(' ',crs.title,concat('(',nullif(crs.course_index,''),')')) "
                                                      "from curriculum_detail cd join courses crs on crs.cid=cd.cid where cd.idcurriculum=%d "
                                                      "order by 2 "),
                                       {qint32(Curriculum)}));
    else
        fillCombo(cbCourse, xp::format(QString::fromUtf8(CompatibleCoursesSQL),
                                       {qint32(SourceDetail), qint32(cbCopyOrg->isChecked() ? 1 : 0), qint32(SourceCourse),
                                        qint32(SourceCurriculum), qint32(Curriculum)}));
    if (!SelectComboByKey(cbCourse, previous))
        cbCourse->setCurrentIndex(cbCourse->count() > 0 ? 0 : -1);
    m_locked = false;
    cbCourseChanged();
}

// The boxes are settled first, because ReloadGrids looks at their state.
void TDialogCloneCurriculumCourse::cbCourseChanged()
{
    UpdateCheckBoxes();
    ReloadGrids();
}

// The content and thematic plan boxes make sense only together with the distribution, so without
// it they are disabled and unticked as well. The values returned to the caller can then not
// contain one of them alone.
void TDialogCloneCurriculumCourse::UpdateCheckBoxes()
{
    const bool detail = cbCopyDetail->isChecked();
    for (QCheckBox *box : {cbCopyOrg, cbCopyPlans}) {
        box->setEnabled(detail);
        if (!detail)
            box->setChecked(false);
    }
}

// Switching the distribution changes which curricula and disciplines qualify, so both lists are
// rebuilt while the user's selection is kept where the new lists still contain it.
void TDialogCloneCurriculumCourse::cbCopyDetailChange()
{
    // Both keys are saved before the refill below replaces the selections.
    const int curriculum = ChosenCurriculum();
    const int course = ChosenCourse();
    UpdateCheckBoxes();
    FillPlanCombo(SourceCurriculum);
    // Tries to go back to the curriculum that was selected before. The lock holds off the cascade,
    // which is then run by hand and only if the curriculum is still offered.
    m_locked = true;
    const bool kept = SelectComboByKey(cbPlan, curriculum);
    m_locked = false;
    if (kept)
        FillCourseCombo(curriculum);
    // The refills may have moved the discipline to another entry, so the one from the start is
    // selected again. As the lock suppresses its handler, the boxes and grids are updated
    // explicitly below.
    m_locked = true;
    SelectComboByKey(cbCourse, course);
    m_locked = false;
    UpdateCheckBoxes();
    ReloadGrids();
}

// The content box is a parameter of both compatibility queries: ticking it lets in other
// disciplines of the same meta-discipline. The lists are therefore queried again, keeping the
// current curriculum if it still qualifies.
void TDialogCloneCurriculumCourse::cbCopyOrgClick()
{
    FillPlanCombo(ChosenCurriculum());
}

// Drops the cell selection and starts the grids afresh for the current target. The two lists begin
// with "0" so that an IN list built from them is never empty.
void TDialogCloneCurriculumCourse::ReloadGrids()
{
    SelectedCells.clear();
    TypeList = TermList = QStringLiteral("0");
    if (cbCopyDetail->isChecked() && ChosenCourse() >= 1) {
        // The order matters: LoadTermsGrid builds its filter from the cells LoadCopyGrid selects
        // and from whether that method has shown the hours panel.
        LoadCopyGrid();
        LoadTermsGrid(SourceCurriculum, ChosenCurriculum(), SourceCourse, ChosenCourse());
    } else {
        TermsGrid->Clear();
        HoursPanel->setVisible(false);
    }
    // The panel may just have appeared or gone, so the dialog is fitted to its contents again.
    adjustSize();
}

// Lays out a grid with lesson types as columns and terms as rows. Rows and columns 0 and 1 are
// headings and totals, so data starts at 2: three types and two terms give 5 columns and 4 rows.
// The type key is kept as the object of cell (c, 0) and the term key as that of (0, r); the click
// and filter code finds its way back to the database through these.
void TDialogCloneCurriculumCourse::LoadCopyGrid()
{
    CopyGrid->Clean();
    CopyGrid->setColCount(2);
    CopyGrid->setRowCount(2);
    // A type gets a column only if the target discipline has units of it and the source programme
    // has hours of it.
    std::unique_ptr<TqdmQuery> types = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select e.typeid, e.alias, a.units, sum(h.hours) as hours from eventtools e "
                       "join curr_detail_assign a on a.lesson_class=e.typeid and a.units>0 and a.idcurriculum=%0:d and a.cid=%1:d "
                       "join curriculum_course_detail_hours h on h.typeid=e.typeid "
                       "join curriculum_course_details ccd on ccd.id_curriculum_course_details=h.id_curriculum_course_details "
                       "and ccd.id_curriculum_course=%2:d "
                       "group by e.typeid, e.alias, a.units, e.lessontype, e.typename having sum(h.hours)>0 "
                       "order by a.units desc,e.lessontype,e.alias,e.typename"),
        {qint32(ChosenCurriculum()), qint32(ChosenCourse()), qint32(SourceId)}));
    // The first pass only counts, since the grid needs its column count before cells are written;
    // the query is then rewound and read again.
    QList<int> typeKeys;
    for (; !types->Eof(); types->Next())
        typeKeys << types->Fields()[0]->AsInteger();
    // With no common lesson type the panel stays hidden and no cell is selected. BuildCellFilter
    // then returns no filter, and the terms grid counts all hours of the source.
    if (typeKeys.isEmpty()) {
        HoursPanel->setVisible(false);
        return;
    }
    HoursPanel->setVisible(true);
    CopyGrid->setColCount(typeKeys.size() + 2);
    types->First();
    for (int c = 2; !types->Eof(); types->Next(), ++c) {
        CopyGrid->setCells(c, 0, types->Fields()[1]->AsString());
        CopyGrid->setCells(c, 1, QStringLiteral("0"));
        CopyGrid->SetCellObject(c, 0, types->Fields()[0]->AsInteger());
        // Types 3 and 7 make the list "0,3,7", ready for the IN condition of the hours query
        // below.
        TypeList += u',' + QString::number(types->Fields()[0]->AsInteger());
    }
    // The rows are the source's terms, not the target's: those with labour in the source
    // curriculum and with hours in the source programme.
    std::unique_ptr<TqdmQuery> terms = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select distinct tl.tlid,tl.name,sbt.trim_time,r.hours, tl.\"number\" from termslist tl "
                       "join study_by_terms sbt on sbt.tlid=tl.tlid and sbt.tt_type='t' and sbt.cathedra is null and sbt.trim_time>0 "
                       "join curriculum_detail cd on cd.id_curr_detail=sbt.id_curr_detail and cd.idcurriculum=%0:d and cd.cid=%1:d "
                       "join (select ccd.tlid, sum(h.hours) as hours from curriculum_course_details ccd join curriculum_course_detail_hours h "
                       "on h.id_curriculum_course_details=ccd.id_curriculum_course_details where ccd.id_curriculum_course=%2:d "
                       "group by ccd.tlid) r on r.tlid=tl.tlid and r.hours>0 order by tl.\"number\""),
        {qint32(SourceCurriculum), qint32(SourceCourse), qint32(SourceId)}));
    int rows = 0;
    for (; !terms->Eof(); terms->Next())
        ++rows;
    CopyGrid->setRowCount(rows + 2);
    CopyGrid->setFixedCols(2);
    CopyGrid->setFixedRows(2);
    CopyGrid->setCells(0, 1, QStringLiteral("Семестр"));
    CopyGrid->setCells(1, 0, QStringLiteral("Тип"));
    // Without terms there are no data cells, so only the totals and heading colours are brought up
    // to date.
    if (rows == 0) {
        RecalcTotals();
        return;
    }
    terms->First();
    for (int r = 2; !terms->Eof(); terms->Next(), ++r) {
        CopyGrid->setCells(0, r, terms->Fields()[1]->AsString());
        CopyGrid->setCells(1, r, QStringLiteral("0"));
        CopyGrid->SetCellObject(0, r, terms->Fields()[0]->AsInteger());
        TermList += u',' + QString::number(terms->Fields()[0]->AsInteger());
    }
    std::unique_ptr<TqdmQuery> hours = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select ccd.tlid,h.typeid,sum(h.hours) as hours from  curriculum_course_details ccd "
                       "join curriculum_course_detail_hours h on h.id_curriculum_course_details=ccd.id_curriculum_course_details "
                       "where ccd.id_curriculum_course=%0:d  and ccd.tlid in (%1:s) and h.typeid in (%2:s) group by ccd.tlid,h.typeid "
                       "order by ccd.tlid,h.typeid "),
        {qint32(SourceId), TermList, TypeList}));
    // Finds the row and column of each sum by comparing the stored keys.
    for (; !hours->Eof(); hours->Next()) {
        const int tlid = hours->Fields()[0]->AsInteger();
        const int typeId = hours->Fields()[1]->AsInteger();
        for (int r = 2; r < CopyGrid->RowCount(); ++r) {
            if (CopyGrid->GetCellObject(0, r).toInt() != tlid)
                continue;
            for (int c = 2; c < CopyGrid->ColCount(); ++c)
                if (CopyGrid->GetCellObject(c, 0).toInt() == typeId) {
                    CopyGrid->setCells(c, r, hours->Fields()[2]->AsString());
                    // Each cell that has hours starts out selected. Row and column are packed into
                    // one number: row 2, column 3 gives 2 * 65536 + 3 = 131075. CopyGridClick, the
                    // totals and BuildCellFilter depend on the same packing, which needs column
                    // numbers below 65536.
                    SelectedCells << r * 65536 + c;
                }
        }
    }
    RecalcTotals();
}

// Writes column totals to row 1 and row totals to column 1, counting only the selected cells, and
// then repaints. It has to run after each change of SelectedCells.
void TDialogCloneCurriculumCourse::RecalcTotals()
{
    // Summed in 1/10000 units so that fractions add up exactly.
    const auto units = [](const QString &Text) { return std::llround(Text.toDouble() * 10000.0); };
    // Cells of 0.1 and 0.2 are summed as 1000 + 2000 and shown as 0.3. Fifteen significant digits
    // leave out the tail of the binary fraction. Text that is not a number counts as 0.
    const auto text = [](qint64 Units) { return QString::number(double(Units) / 10000.0, 'g', 15); };
    for (int c = 2; c < CopyGrid->ColCount(); ++c) {
        qint64 sum = 0;
        for (int r = 2; r < CopyGrid->RowCount(); ++r)
            if (SelectedCells.contains(r * 65536 + c))
                sum += units(CopyGrid->Cells(c, r));
        CopyGrid->setCells(c, 1, text(sum));
    }
    for (int r = 2; r < CopyGrid->RowCount(); ++r) {
        qint64 sum = 0;
        for (int c = 2; c < CopyGrid->ColCount(); ++c)
            if (SelectedCells.contains(r * 65536 + c))
                sum += units(CopyGrid->Cells(c, r));
        CopyGrid->setCells(1, r, text(sum));
    }
    CopyGridDrawCells();
}

// Colours the cells from SelectedCells: headings and totals one way, selected cells another. The
// remaining cells go back to the grid's own colour, but only where properties already exist, so
// that none are requested for cells that were never coloured. The 2 by 2 corner is left alone.
void TDialogCloneCurriculumCourse::CopyGridDrawCells()
{
    for (int r = 0; r < CopyGrid->RowCount(); ++r)
        for (int c = 0; c < CopyGrid->ColCount(); ++c) {
            if (r < 2 && c < 2)
                continue;
            if (r < 2 || c < 2)
                CopyGrid->GetCellProperties(c, r)->SetColor(HeaderCellColor);
            else if (SelectedCells.contains(r * 65536 + c))
                CopyGrid->GetCellProperties(c, r)->SetColor(ChosenCellColor);
            else if (TCellProperties *p = CopyGrid->ExistingProperties(c, r))
                p->SetColor(qint32(CopyGrid->Color()));
        }
    CopyGrid->viewport()->update();
}

// Toggles a cell. Headings, totals and empty cells are ignored, so SelectedCells only ever holds
// cells for which the source has hours and whose type and term keys are known.
void TDialogCloneCurriculumCourse::CopyGridClick(int Col, int Row)
{
    if (Col < 2 || Row < 2 || CopyGrid->Cells(Col, Row).isEmpty())
        return;
    const int cell = Row * 65536 + Col;
    if (SelectedCells.contains(cell))
        SelectedCells.removeAll(cell);
    else
        SelectedCells << cell;
    RecalcTotals();
    // The hours per term depend on the selection, so the terms are loaded again. This rebuilds the
    // rows, and target terms the user picked by hand return to their defaults.
    LoadTermsGrid(SourceCurriculum, ChosenCurriculum(), SourceCourse, ChosenCourse());
}

// Lists the source terms that have hours, each with a suggested target term. The selected cells
// enter the query as a join on type and term. With no filter the join text is empty and all hours
// count; with the panel shown and no cell selected, the filter holds only the pair 0,0.
void TDialogCloneCurriculumCourse::LoadTermsGrid(int FromCurriculum, int ToCurriculum, int FromCourse, int ToCourse)
{
    const QString filter = BuildCellFilter();
    const QString join = filter.isEmpty() ? QString()
                                          : QStringLiteral("join (") + filter + QStringLiteral(") as f ON f.typeid=h.typeid and f.tlid=ccd.tlid ");
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QString::fromUtf8(TermsGridSQL), {qint32(FromCurriculum), qint32(ToCurriculum), qint32(FromCourse), qint32(ToCourse), qint32(SourceId), join}));
    TermsGrid->BeginUpdate();
    TermsGrid->Clear();
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *node = TermsGrid->Add();
        node->setValue(FromTermIDCol->ItemIndex(), q->Fields()[0]->AsInteger());
        node->setValue(FromTermCol->ItemIndex(), q->Fields()[1]->AsString());
        node->setValue(FromTimeCol->ItemIndex(), q->Fields()[2]->AsString());
        node->setValue(TermHoursCol->ItemIndex(), q->Fields()[3]->AsString());
        // The target term defaults to the same term when the target has it with at least the same
        // labour, and its text shows the target's labour in brackets. Otherwise both target
        // columns stay empty, which reads as key 0: not assigned.
        if (q->Fields()[4]->AsBoolean()) {
            node->setValue(ToTermIdCol->ItemIndex(), q->Fields()[0]->AsInteger());
            node->setValue(ToTermCol->ItemIndex(), xp::format(QStringLiteral("%s(%s)"), {q->Fields()[1]->AsString(), q->Fields()[5]->AsString()}));
        }
    }
    TermsGrid->EndUpdate();
    if (TermsGrid->Root()->GetCount() > 0) {
        TermsGrid->SetFocusedColumn(FromTermCol);
        TermsGrid->SetFocusedNode(TermsGrid->Root()->GetFirstChild());
    }
    // Called directly so that the list of target terms is rebuilt even when the tree is empty and
    // no node could take the focus.
    TermsGridFocusedNodeChanged();
}

// Rebuilds the drop-down of the target term for the focused row. Its contents differ from row to
// row: a term must have at least the row's labour and must not be in use by another row.
// ToTermKeys runs parallel to the items, and the two must be filled in step because
// ToTermEditValueChanged goes from the item index to the key.
void TDialogCloneCurriculumCourse::TermsGridFocusedNodeChanged()
{
    ToTermKeys.clear();
    TStringList &items = ToTermCol->Properties()->Items();
    items.Clear();
    TcxTreeListNode *focused = TermsGrid->GetFocusedNode();
    if (!focused)
        return;
    // Collects the target terms of the other rows, so that two source terms are not sent to the
    // same one. The focused row is left out, which keeps its own term selectable. The leading 0
    // keeps the NOT IN list from being empty, and the keys 0 and -1 are not collected.
    QString taken = QStringLiteral("0");
    for (TcxTreeListNode *n = TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
        if (n != focused && n->getValue(ToTermIdCol->ItemIndex()).toInt() > 0)
            taken += u',' + QString::number(n->getValue(ToTermIdCol->ItemIndex()).toInt());
    // The labour is parsed and printed again with a decimal point before it enters the SQL: "3.50"
    // becomes 3.5. Text that is empty or not a number becomes 0, which sets no real lower limit.
    const QString time = focused->getValue(FromTimeCol->ItemIndex()).toString();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT DISTINCT tl.tlid, tl.name || '(' || sbt.trim_time::CHARACTER VARYING || ')', tl.\"number\" FROM study_by_terms sbt "
                       "JOIN termslist tl ON tl.tlid=sbt.tlid JOIN curriculum_detail cd ON cd.id_curr_detail=sbt.id_curr_detail "
                       "WHERE cd.idcurriculum=%0:d AND cd.cid=%1:d AND sbt.tt_type='t' AND sbt.cathedra IS NULL "
                       "AND sbt.trim_time >= %2:s AND tl.tlid NOT IN (%3:s) ORDER BY tl.\"number\"; "),
        {qint32(ChosenCurriculum()), qint32(ChosenCourse()), time.toDouble() > 0 ? QString::number(time.toDouble(), 'g', 15) : QStringLiteral("0"),
         taken}));
    for (; !q->Eof(); q->Next()) {
        items.Add(q->Fields()[1]->AsString());
        ToTermKeys << q->Fields()[0]->AsInteger();
    }
    // The closing entry for no term has the key -1, to tell it from 0, a row where nothing was
    // assigned. Several rows may choose it.
    items.Add(QStringLiteral("Нет"));
    ToTermKeys << -1;
}

// Stores the key in the hidden column and the text in the visible one. The index is checked
// against ToTermKeys because the editor can report -1 or an item of a list that has since been
// rebuilt.
void TDialogCloneCurriculumCourse::ToTermEditValueChanged(int ItemIndex)
{
    TcxTreeListNode *focused = TermsGrid->GetFocusedNode();
    if (!focused || ItemIndex < 0 || ItemIndex >= ToTermKeys.size())
        return;
    focused->setValue(ToTermIdCol->ItemIndex(), ToTermKeys.at(ItemIndex));
    focused->setValue(ToTermCol->ItemIndex(), ToTermCol->Properties()->Items().Strings(ItemIndex));
}

// Without a discipline nothing happens and the dialog stays open. The question is asked only when
// the tree has rows and all of them still have the key 0. An empty tree, as when the distribution
// is not copied, goes through without a question.
void TDialogCloneCurriculumCourse::SaveButtonClick()
{
    if (ChosenCourse() <= 0)
        return;
    bool rows = false;
    bool mapped = false;
    for (TcxTreeListNode *n = TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
        rows = true;
        if (n->getValue(ToTermIdCol->ItemIndex()).toInt() != 0)
            mapped = true;
    }
    if (rows && !mapped
        && !ConfirmYesNo(QStringLiteral("Ни один семестр не сопоставлен, содержание и распределение скопированы не будут.\r\nПродолжить?")))
        return;
    // The table is written before the dialog closes, so a result of mrOk means that the statement
    // for it has been issued.
    WriteTermMap();
    SetModalResult(mrOk);
}

// Passes the term pairs on through a temporary table, as one script. A temporary table belongs to
// the database session, so the code that uses the pairs must run on the same connection. Dropping
// it first lets a second copy in the same session start with an empty table.
void TDialogCloneCurriculumCourse::WriteTermMap()
{
    QString sql = QStringLiteral("drop table if exists tmp_termlist_convert; \r\ncreate temporary table tmp_termlist_convert (from_term integer, "
                                 "to_term integer); ");
    if (TermsGrid->Root()->GetCount() > 0) {
        for (TcxTreeListNode *n = TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling()) {
            const int to = n->getValue(ToTermIdCol->ItemIndex()).toInt();
            // Rows with key 0 are left out, while -1 is written like any other key. For example 11
            // to 12, 13 to 0 and 14 to -1 give the two rows (11,12) and (14,-1).
            if (to != 0)
                sql += QStringLiteral("\r\n") + xp::format(QStringLiteral("INSERT INTO tmp_termlist_convert(from_term,to_term) VALUES(%s,%s); "),
                                                           {QString::number(n->getValue(FromTermIDCol->ItemIndex()).toInt()), QString::number(to)});
        }
    } else {
        // With no rows in the tree, each term used by the source programme is mapped to itself.
        sql += QStringLiteral("\r\n") + xp::format(QStringLiteral("INSERT INTO tmp_termlist_convert(from_term,to_term) "
                                                                  "SELECT DISTINCT ccd.tlid,ccd.tlid FROM curriculum_course_details ccd "
                                                                  "WHERE ccd.id_curriculum_course=%d AND ccd.tlid IS NOT NULL; "),
                                                   {qint32(SourceId)});
    }
    dataModule().ExecuteSQL(sql);
}

// Turns the selected cells into a query of type and term pairs and rebuilds TypeList and TermList
// to match. For type 3 in term 11 the text is "SELECT 0 as typeid, 0 as tlid" followed by "UNION
// SELECT 3,11". The leading pair keeps the query valid when nothing is selected.
QString TDialogCloneCurriculumCourse::BuildCellFilter()
{
    // isHidden looks at the panel's own state. isVisible would also be false once the dialog
    // itself has closed, and ShowCloneCurriculumCourseDialog calls this method after that. In this
    // case the lists are not touched.
    if (HoursPanel->isHidden())
        return QString();
    TypeList = TermList = QStringLiteral("0");
    QString text = QStringLiteral("SELECT 0 as typeid, 0 as tlid ");
    for (const int cell : SelectedCells) {
        // Undoes the packing: 131075 gives row 2 and column 3.
        const int row = cell / 65536;
        const int col = cell % 65536;
        const int typeId = CopyGrid->GetCellObject(col, 0).toInt();
        const int tlid = CopyGrid->GetCellObject(0, row).toInt();
        // A type selected in two terms appears twice in the list, which does no harm in an IN
        // condition.
        TypeList += u',' + QString::number(typeId);
        TermList += u',' + QString::number(tlid);
        text += QStringLiteral("\r\n") + xp::format(QStringLiteral("UNION SELECT %d,%d"), {qint32(typeId), qint32(tlid)});
    }
    return text;
}

// Finds the curriculum detail row of the chosen curriculum and discipline. The result is 0 when
// the query gives no number.
int TDialogCloneCurriculumCourse::GetTargetDetail() const
{
    return cloneCourseText(xp::format(QStringLiteral("SELECT cd.id_curr_detail FROM curriculum_detail cd WHERE idcurriculum=%d AND cid=%d "),
                                      {qint32(ChosenCurriculum()), qint32(ChosenCourse())}))
        .toInt();
}

// Fills in the source's title and detail, shows the dialog and reads the choices from it.
// TargetDetail serves two purposes: first it passes the source's detail to the dialog, and after
// confirmation it holds the target's. The results are meant for use only when true is returned,
// since NewTitle and TargetDetail are already overwritten when the user cancels.
bool ShowCloneCurriculumCourseDialog(int Id, QString &NewTitle, int &TargetDetail, bool &CopyOrg, bool &CopyDetail, bool &CopyPlans,
                                     QString &LessonTypes, QString &CellFilter)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT cc.title, cc.id_curr_detail FROM curriculum_course cc JOIN curriculum_detail cd ON "
                                  "cd.id_curr_detail=cc.id_curr_detail JOIN curriculum c ON c.idcurriculum=cd.idcurriculum "
                                  "WHERE cc.id_curriculum_course=%d"),
                   {qint32(Id)}));
    if (!q->Eof()) {
        NewTitle = QStringLiteral("Копия ") + q->Fields()[0]->AsString();
        TargetDetail = q->Fields()[1]->AsInteger();
    }
    auto dialog = std::make_unique<TDialogCloneCurriculumCourse>(nullptr, Id, NewTitle, TargetDetail);
    if (dialog->ShowModal() != mrOk)
        return false;
    // The dialog object outlives its window, so its controls can still be read here.
    NewTitle = dialog->edtName->text();
    TargetDetail = dialog->GetTargetDetail();
    CopyOrg = dialog->cbCopyOrg->isChecked();
    CopyDetail = dialog->cbCopyDetail->isChecked();
    CopyPlans = dialog->cbCopyPlans->isChecked();
    // Must come before TypeList is read, because BuildCellFilter narrows that list from all the
    // lesson types shown to those of the selected cells.
    CellFilter = dialog->BuildCellFilter();
    LessonTypes = dialog->TypeList;
    return true;
}
