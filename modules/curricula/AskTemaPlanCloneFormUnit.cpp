/*
 * Lets the user pick where a thematic plan is copied and which of its themes, terms and lesson
 * types go along. Three combo boxes narrow the target from curriculum to discipline to programme,
 * and each choice resets everything below it. The source plan fills a tree, and its rows are
 * paired with items of the target programme, automatically at first and then by hand through a
 * combo box in the third column. Pairing and ticks live in the node records; the hour sums, the
 * cell colours and the final mapping SQL are derived from them. Prepare must run before the form
 * is shown, and GetResult reads the choices afterwards.
 */
#include "AskTemaPlanCloneFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "tematreeunit.h"
#include "xpDataModuleUnit.h"
#include "xpVSTComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// These colours serve both the legend and CellColor, so the legend stays true when a shade is
// changed here.
const QColor kCloneGreen(0xCC, 0xEE, 0xBB);
const QColor kCloneYellow(0xF0, 0xF0, 0x90);
const QColor kCloneSalmon(0xFF, 0xBB, 0xAA);
const QColor kCloneWhite(0xFF, 0xFF, 0xFF);

// The returned record belongs to the node and is changed in place, so the pointer must not be kept
// after the node is freed.
TTPNodeData *cloneRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TTPNodeData>(node);
}

// The family of disciplines of the plan: its own and those of its head.
const char *const kCloneFamily =
    "from course_tema_plan p join courses c0 on c0.cid = p.cid left join meta_course m on m.id = c0.meta_course "
    "join courses c on c.cid = c0.cid or (m.id is not null and c.meta_course = m.id) "
    "join curriculum_detail d on d.cid = c.cid join curriculum_course cc on cc.id_curr_detail = d.id_curr_detail ";

// Delphi's Trim: blanks and control characters at both ends.
QString cloneTrim(const QString &s)
{
    // For a text of blanks only, the first loop moves b up to e and the result is empty. A
    // no-break space has code 160 and is kept.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QPixmap clonePickerMark()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(11, 3), QPoint(6, 9)}));
    return pm;
}

} // namespace

// Creation is deferred because FormCreate uses TemaGrid and cbCopyPlan, which exist only after
// buildUi has run.
TAskTemaPlanCloneForm::TAskTemaPlanCloneForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TAskTemaPlanCloneForm::~TAskTemaPlanCloneForm()
{
    // The models go before the tree that shows them.
    SourcePlan.reset();
    TargetPlan.reset();
}

void TAskTemaPlanCloneForm::buildUi()
{
    setObjectName(QStringLiteral("AskTemaPlanCloneForm"));
    setWindowTitle(QStringLiteral("Копирование тематического плана"));
    setMinimumSize(750, 220);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QGridLayout;
    edtName = new QLineEdit(ClientArea());
    edtName->setObjectName(QStringLiteral("edtName"));
    auto combo = [this](const char *name) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    cbCurriculum = combo("cbCurriculum");
    cbCourse = combo("cbCourse");
    cbProgram = combo("cbProgram");
    const QString captions[] = {QStringLiteral("Наименование"), QStringLiteral("Учебный план"),
                                QStringLiteral("Дисциплина"), QStringLiteral("Рабочая программа")};
    QWidget *editors[] = {edtName, cbCurriculum, cbCourse, cbProgram};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(captions[i], ClientArea());
        l->setBuddy(editors[i]);
        top->addWidget(l, i, 0);
        top->addWidget(editors[i], i, 1);
    }
    cbCopyPlan = new QCheckBox(QStringLiteral("Копировать планы проведения"), ClientArea());
    cbCopyPlan->setObjectName(QStringLiteral("cbCopyPlan"));
    cbCopyPlan->setChecked(true);
    top->addWidget(cbCopyPlan, 4, 1);
    root->addLayout(top);

    TemaGrid = new TVirtualStringTree(ClientArea());
    TemaGrid->setObjectName(QStringLiteral("TemaGrid"));
    TemaGrid->setColumnCount(4);
    TemaGrid->setHeaderLabels({QStringLiteral("Название тем, семестров и видов занятий исходного тем. плана"),
                               QStringLiteral("Часы"), QStringLiteral("Копировать в"), QStringLiteral("часы")});
    TemaGrid->header()->resizeSection(0, 400);
    TemaGrid->header()->resizeSection(2, 400);
    TemaGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged);
    root->addWidget(TemaGrid, 1);

    auto *bottom = new QHBoxLayout;
    const std::pair<QColor, QString> legend[] = {{kCloneWhite, QStringLiteral("не выбрано для \r\nкопирования")},
                                                 {kCloneGreen, QStringLiteral("будет \r\nскопировано")},
                                                 {kCloneYellow, QStringLiteral("будет скопировано\r\nчастично")},
                                                 {kCloneSalmon, QStringLiteral("невозможно \r\nскопировать")}};
    for (const auto &[colour, caption] : legend) {
        auto *l = new QLabel(caption, ClientArea());
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        l->setPalette(pal);
        l->setFrameShape(QFrame::Panel);
        l->setAlignment(Qt::AlignCenter);
        Legend.append(l);
        bottom->addWidget(l);
    }
    bottom->addStretch(1);
    Button1 = new TAdvGlowButton(ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setCaption(QStringLiteral("Отмена"));
    Button1->setProperty("cancel", true);
    Button2 = new TAdvGlowButton(ClientArea());
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setCaption(QStringLiteral("Копировать"));
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    root->addLayout(bottom);
    ImageList.append(clonePickerMark());

    // The connections come after the initial states are set, so ticking cbCopyPlan above runs no
    // handler. This signal also fires when code fills or clears a combo box, not just on a user's
    // choice, which is why the three combo handlers test Loading.
    connect(cbCurriculum, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbCurriculumClick"), [this] { cbCurriculumClick(); }); });
    connect(cbCourse, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbCourseClick"), [this] { cbCourseClick(); }); });
    connect(cbProgram, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbProgramClick"), [this] { cbProgramClick(); }); });
    connect(cbCopyPlan, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbCopyPlanClick"), [this] { cbCopyPlanClick(); }); });
    connect(Button1, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(Button2, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("Button2Click"), [this] { Button2Click(); }); });

    using namespace std::placeholders;
    TemaGrid->OnFreeNode = [this](TVirtualStringTree *s, PVirtualNode n) { TemaGridFreeNode(s, n); };
    TemaGrid->OnGetText = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c, QString &t) {
        TemaGridGetText(s, n, c, t);
    };
    TemaGrid->OnGetHint = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c, QString &t) {
        TemaGridGetHint(s, n, c, t);
    };
    TemaGrid->OnExpanding = [this](TVirtualStringTree *s, PVirtualNode n, bool &a) { TemaGridExpanding(s, n, a); };
    TemaGrid->OnFocusChanged = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c) {
        TemaGridFocusChanged(s, n, c);
    };
    TemaGrid->OnEditing = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c, bool &a) {
        TemaGridEditing(s, n, c, a);
    };
    TemaGrid->OnCreateEditor = [this](TVirtualStringTree *s, PVirtualNode n, TColumnIndex c) {
        return TemaGridCreateEditor(s, n, c);
    };
    TemaGrid->OnChecking = [this](TVirtualStringTree *s, PVirtualNode n, TCheckState &st, bool &a) {
        TemaGridChecking(s, n, st, a);
    };
    TemaGrid->OnChecked = [this](TVirtualStringTree *s, PVirtualNode n) { TemaGridChecked(s, n); };
    TemaGrid->OnBeforeCellPaint = [this](TVirtualStringTree *s, QPainter *p, PVirtualNode n, TColumnIndex c,
                                         TVTCellPaintMode m, const QRect &r, QRect &cr) {
        TemaGridBeforeCellPaint(s, p, n, c, m, r, cr);
    };
    resize(900, 500);
}

// Both models start empty and are filled by Prepare. The copy box stays disabled until a target
// programme has been loaded, because there is nothing to pair with before that.
void TAskTemaPlanCloneForm::FormCreate()
{
    TxpForm::FormCreate();
    SourcePlan = std::make_unique<TRPD>(0, QString());
    TargetPlan = std::make_unique<TRPD>(0, QString());
    SourcePlan->Tree = TemaGrid;
    cbCopyPlan->setEnabled(false);
}

// --- loading

void TAskTemaPlanCloneForm::LoadSourceHeader()
{
    // Walks from the plan up through its programme and discipline entry to the curriculum. The ids
    // found here become the first target, so the dialog opens on the plan's own place.
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select p.name, c.idcurriculum, d.cid, cc.id_curriculum_course from course_tema_plan p "
                       "join curriculum_course cc on cc.id_curriculum_course = p.id_curriculum_course "
                       "join curriculum_detail d on d.id_curr_detail = cc.id_curr_detail "
                       "join curriculum c on c.idcurriculum = d.idcurriculum where p.id = %d"),
        {PlanId}));
    PlanName = xp::fieldText(*q, "name");
    SourceCurriculumId = xp::fieldInt(*q, "idcurriculum");
    SourceCid = xp::fieldInt(*q, "cid");
    SourceProgrammeId = xp::fieldInt(*q, "id_curriculum_course");
}

void TAskTemaPlanCloneForm::FillCurricula()
{
    // kCloneFamily widens the choice from the plan's own discipline to those sharing its meta
    // course; without a meta course only the discipline itself remains. DISTINCT is needed because
    // one curriculum can be reached through several disciplines or programmes.
    dataModule().FillComboFromSQL(
        cbCurriculum,
        xp::format(QStringLiteral("select distinct cur.idcurriculum, cur.cname ") + QString::fromLatin1(kCloneFamily)
                       + QStringLiteral("join curriculum cur on cur.idcurriculum = d.idcurriculum "
                                        "where p.id = %d and cur.lazarus_version = %d order by cur.cname"),
                   {PlanId, CurrentCurriculumVersion}),
        false, false);
}

void TAskTemaPlanCloneForm::FillCourses(qint32 CurriculumId)
{
    // The title and index are selected a second time on their own because PostgreSQL lets SELECT
    // DISTINCT sort only by expressions in its select list. The version is tested on the programme
    // here, so a discipline without a programme of the current version is not offered.
    dataModule().FillComboFromSQL(
        cbCourse,
        xp::format(QStringLiteral("select distinct c.cid, concat_ws(' ', nullif(c.title, ''), nullif(c.course_index, '')), "
                                  "c.title, c.course_index ")
                       + QString::fromLatin1(kCloneFamily)
                       + QStringLiteral("where p.id = %d and d.idcurriculum = %d and cc.version = %d "
                                        "order by c.title, c.course_index"),
                   {PlanId, CurriculumId, CurrentCurriculumVersion}),
        false, false);
}

void TAskTemaPlanCloneForm::FillPrograms(qint32 CurriculumId, qint32 Cid)
{
    dataModule().FillComboFromSQL(
        cbProgram,
        xp::format(QStringLiteral("select cc.id_curriculum_course, cc.title from curriculum_course cc "
                                  "join curriculum_detail d on d.id_curr_detail = cc.id_curr_detail "
                                  "where d.idcurriculum = %d and d.cid = %d and cc.version = %d order by cc.title"),
                   {CurriculumId, Cid, CurrentCurriculumVersion}),
        false, false);
}

namespace {

// Rows grouped by theme, then term: a new item whenever the id changes.
void buildTemaModel(TRPD &model, TqdmQuery *q)
{
    // The query must deliver the rows of a theme together, and those of a term together within it.
    // Rows with oid and tlid 4/1, 4/1, 4/2, 7/2 give theme 4 with terms 1 and 2 and theme 7 with
    // its own term 2. If the rows were mixed, the same theme would be added again at every change
    // of id.
    TTemaData *tema = nullptr;
    TSemesterInfo *term = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 oid = xp::fieldInt(*q, "oid"), tlid = xp::fieldInt(*q, "tlid");
        if (!tema || tema->Id != oid) {
            tema = model.AddTema(oid, xp::fieldText(*q, "tema"));
            // Without this reset, the first row of theme 7 in the example would find term 2 still
            // current and put its lesson type under theme 4.
            term = nullptr;
        }
        if (!term || term->Id != tlid)
            term = tema->AddSemester(tlid, xp::fieldText(*q, "semester"), xp::fieldInt(*q, "sem_order"));
        term->AddLessonType(xp::fieldInt(*q, "typeid"), xp::fieldText(*q, "alias"), xp::fieldInt(*q, "hours"));
    }
}

} // namespace

void TAskTemaPlanCloneForm::LoadSourcePlan()
{
    SourcePlan->Clear();
    SourcePlan->Id = PlanId;
    SourcePlan->Name = PlanName;
    // Hours are summed by term, theme, lesson type and order. The window minimum gives all rows of
    // a theme the same sort value: a theme at place 3 in one term and 8 in another sorts as 3 in
    // both. Sorting by x.oid before the term keeps two themes with equal place and title apart, as
    // buildTemaModel requires.
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "select x.tlid, t.name as semester, t.\"number\"::integer as sem_order, x.oid, o.title_index, "
            "trim(o.title) as tema, e.typeid, e.alias, x.hours, min(x.ord) over (partition by x.oid) as tema_order "
            "from (select cd.tlid, cd.oid, d.eventtool, cd.\"order\" as ord, sum(d.hours)::integer as hours "
            "from course_tema_detail d join course_tema_plan p on p.id = d.course_tema_plan "
            "join curriculum_course_details cd on cd.id_curriculum_course_details = d.id_curriculum_course_details "
            "where p.id = %d group by cd.tlid, cd.oid, d.eventtool, cd.\"order\") x "
            "join termslist t on t.tlid = x.tlid join organizations o on o.oid = x.oid "
            "join eventtools e on e.typeid = x.eventtool "
            "order by tema_order, o.title_index, tema, x.oid, sem_order, x.tlid, e.alias, e.typeid"),
        {PlanId}));
    buildTemaModel(*SourcePlan, q.get());
}

void TAskTemaPlanCloneForm::LoadTargetPlan(qint32 ProgrammeId, const QString &Name)
{
    // The target model describes a programme, not a plan: its Id is the programme's key and its
    // hours are those the programme allows. TemaGridChecking compares the source hours with these.
    // Clearing the model ends the life of its items, so the tree's Target pointers have to be
    // reset before they are next followed.
    TargetPlan->Clear();
    TargetPlan->Id = ProgrammeId;
    TargetPlan->Name = Name;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select cd.tlid, t.name as semester, t.\"number\"::integer as sem_order, cd.oid, "
                       "trim(o.title) as tema, e.typeid, e.alias, h.hours::integer as hours "
                       "from curriculum_course_details cd "
                       "join curriculum_course_detail_hours h on h.id_curriculum_course_details = cd.id_curriculum_course_details "
                       "join eventtools e on e.typeid = h.typeid join organizations o on o.oid = cd.oid "
                       "join termslist t on t.tlid = cd.tlid where cd.id_curriculum_course = %d "
                       "order by o.title, cd.oid, sem_order, cd.tlid, e.alias, e.typeid, h.hours"),
        {ProgrammeId}));
    buildTemaModel(*TargetPlan, q.get());
}

// --- the steps

void TAskTemaPlanCloneForm::coursesStep(qint32 CurriculumId)
{
    // The copy box is unticked and disabled only after cbProgram has been cleared, because
    // clearing can fire cbProgramClick, which enables the box. The selection comes last, since the
    // key can be found only in a filled list.
    FillCourses(CurriculumId);
    ClearAllMatches(true);
    cbProgram->clear();
    cbCopyPlan->setChecked(false);
    cbCopyPlan->setEnabled(false);
    SelectComboByKey(cbCourse, TargetCid);
}

void TAskTemaPlanCloneForm::programsStep(qint32 CurriculumId, qint32 Cid)
{
    // Works like coursesStep one level down. With TargetProgrammeId at 0 after a change of
    // discipline, no earlier programme is carried over.
    FillPrograms(CurriculumId, Cid);
    cbCopyPlan->setChecked(false);
    cbCopyPlan->setEnabled(false);
    ClearAllMatches(true);
    SelectComboByKey(cbProgram, TargetProgrammeId);
}

void TAskTemaPlanCloneForm::Prepare(qint32 APlanId)
{
    // Filling the combo boxes fires their change signals. With Loading set, the handlers return at
    // once and cannot reset the target ids or load a plan halfway through.
    Loading = true;
    PlanId = APlanId;
    try {
        LoadSourceHeader();
        edtName->setText(QStringLiteral("Копия ") + PlanName);
        TargetCurriculumId = SourceCurriculumId;
        TargetCid = SourceCid;
        TargetProgrammeId = SourceProgrammeId;
        cbCopyPlan->setEnabled(true);
        FillCurricula();
        ClearAllMatches(true);
        cbCourse->clear();
        cbProgram->clear();
        SelectComboByKey(cbCurriculum, TargetCurriculumId);
        // Both steps untick the copy box, and that signal is not held back by Loading, so
        // cbCopyPlanClick disables the tree. The dialog therefore opens with the plan already
        // paired but greyed out until the user ticks the box.
        coursesStep(SourceCurriculumId);
        programsStep(SourceCurriculumId, SourceCid);
        // The order matters: both models must be filled before the tree is built from the source,
        // and the tree must exist before MatchThemes can write the pairs into its nodes. The last
        // argument is true because source and target are the same discipline at this point.
        LoadSourcePlan();
        LoadTargetPlan(SourceProgrammeId, cbProgram->currentText());
        SourcePlan->ShowInTree(TemaGrid);
        SourcePlan->MatchThemes(TemaGrid, TargetPlan.get(), true);
        cbCopyPlan->setEnabled(true);
    } catch (...) {
        // If loading fails, the flag has to be dropped before the error goes on; otherwise the
        // combo boxes would ignore every later choice.
        Loading = false;
        throw;
    }
    Loading = false;
}

void TAskTemaPlanCloneForm::cbCurriculumClick()
{
    if (Loading)
        return;
    // The lower ids are zeroed before coursesStep, which selects by TargetCid. A leftover
    // programme id would also let Button2Click accept a programme that is no longer selected.
    TargetCurriculumId = qint32(GetSelectedKey(cbCurriculum, 0));
    TargetCid = 0;
    TargetProgrammeId = 0;
    coursesStep(TargetCurriculumId);
}

void TAskTemaPlanCloneForm::cbCourseClick()
{
    if (Loading)
        return;
    TargetCid = qint32(GetSelectedKey(cbCourse, 0));
    TargetProgrammeId = 0;
    programsStep(TargetCurriculumId, TargetCid);
}

void TAskTemaPlanCloneForm::cbProgramClick()
{
    if (Loading)
        return;
    TargetProgrammeId = qint32(GetSelectedKey(cbProgram, 0));
    // After the reload the nodes still point at items of the previous target. ClearAllMatches
    // overwrites these pointers without following them, so it has to stand between the reload and
    // the new matching.
    LoadTargetPlan(TargetProgrammeId, cbProgram->currentText());
    ClearAllMatches(true);
    SourcePlan->MatchThemes(TemaGrid, TargetPlan.get(), SourceCid == TargetCid);
    cbCopyPlan->setEnabled(true);
    TemaGrid->viewport()->update();
}

void TAskTemaPlanCloneForm::cbCopyPlanClick()
{
    // Only the tree is switched; pairs and ticks are kept, so ticking the box again brings back
    // the same state. The repaint is needed because CellColor gives no colour while the box is
    // off.
    TemaGrid->setEnabled(cbCopyPlan->isChecked());
    TemaGrid->viewport()->update();
}

void TAskTemaPlanCloneForm::Button2Click()
{
    // Without a programme there is no place to copy to, so the dialog simply stays open.
    if (TargetProgrammeId == 0)
        return;
    SetModalResult(mrOk);
}

// The mapping is built even when CopyPlans is false, so the caller has to look at the flag before
// using it. The name is trimmed here but not tested, and may come back empty.
void TAskTemaPlanCloneForm::GetResult(bool &CopyPlans, qint32 &ATargetCid, qint32 &ATargetProgrammeId, QString &Name,
                                      QString &MappingSql) const
{
    CopyPlans = cbCopyPlan->isChecked();
    ATargetCid = TargetCid;
    ATargetProgrammeId = TargetProgrammeId;
    Name = cloneTrim(edtName->text());
    MappingSql = BuildMappingSQL();
}

QString TAskTemaPlanCloneForm::BuildMappingSQL() const
{
    // The row of zeros fixes the column types and keeps the statement valid when nothing is
    // ticked. Each ticked term under a ticked theme adds a row: theme 4 to 9, term 1 to 2, with
    // lesson type 6 unticked, adds "union select 4, 9, 1, 2, array[0,6]::integer[]".
    QString sql = QStringLiteral("select 0 as old_oid, 0 as new_oid,0 as old_term, 0 as new_term, "
                                 "array[]::integer[] as skip_types ");
    PVirtualNode root = TemaGrid->GetFirst();
    if (!root)
        return sql;
    for (PVirtualNode theme : TemaGrid->Children(root)) {
        if (!TemaGrid->Checked(theme))
            continue;
        for (PVirtualNode term : TemaGrid->Children(theme)) {
            if (!TemaGrid->Checked(term))
                continue;
            // The leading 0 lets every skipped type be added with a comma in front and keeps the
            // array from being empty.
            QString skip = QStringLiteral("0");
            for (PVirtualNode type : TemaGrid->Children(term))
                if (!TemaGrid->Checked(type))
                    skip += QStringLiteral(",") + QString::number(cloneRec(type)->Id);
            sql += QStringLiteral("\r\n")
                   + xp::format(QStringLiteral("union select %d, %d, %d, %d, array[%s]::integer[] "),
                                {cloneRec(theme)->Id, cloneRec(theme)->TargetId, cloneRec(term)->Id, cloneRec(term)->TargetId, skip});
        }
    }
    return sql;
}

// --- matches and sums

void TAskTemaPlanCloneForm::ClearMatches(PVirtualNode Node, bool Full)
{
    // Full drops the pairing, the checkbox and the expansion as well; without it only the ticks
    // go. The Used flags of the target items are not touched, so a caller that goes on with the
    // same target must release them first, as TargetChosen does.
    TTPNodeData *d = cloneRec(Node);
    if (Full) {
        d->TargetId = 0;
        d->TargetName.clear();
        d->Target = nullptr;
        d->TargetHours = 0;
        TemaGrid->SetCheckType(Node, TCheckType::ctNone);
        TemaGrid->SetExpanded(Node, false);
    }
    TemaGrid->SetCheckState(Node, TCheckState::csUncheckedNormal);
    TemaGrid->InvalidateNode(Node);
    for (PVirtualNode child : TemaGrid->Children(Node))
        ClearMatches(child, Full);
}

void TAskTemaPlanCloneForm::ClearAllMatches(bool Full)
{
    if (PVirtualNode root = TemaGrid->GetFirst())
        for (PVirtualNode theme : TemaGrid->Children(root))
            ClearMatches(theme, Full);
}

void TAskTemaPlanCloneForm::CheckSubtree(PVirtualNode Node)
{
    // A row without a checkbox has no usable pair, so neither it nor anything below it is ticked.
    if (TemaGrid->CheckType(Node) == TCheckType::ctNone)
        return;
    TemaGrid->SetCheckState(Node, TCheckState::csCheckedNormal);
    for (PVirtualNode child : TemaGrid->Children(Node))
        CheckSubtree(child);
}

qint32 TAskTemaPlanCloneForm::RecalcNode(PVirtualNode Node)
{
    TTPNodeData *d = cloneRec(Node);
    // Only the lowest rows count their own hours, and only when ticked; the others add up their
    // children. A term with types of 4 hours ticked and 2 hours unticked shows 4, and its theme
    // adds that 4 to its other terms.
    if (Node->childCount() > 0) {
        qint32 sum = 0;
        for (PVirtualNode child : TemaGrid->Children(Node))
            sum += RecalcNode(child);
        d->TargetHours = sum;
    } else {
        d->TargetHours = TemaGrid->Checked(Node) ? d->Hours : 0;
    }
    TemaGrid->InvalidateNode(Node);
    return d->TargetHours;
}

void TAskTemaPlanCloneForm::RecalcTotals()
{
    PVirtualNode root = TemaGrid->GetFirst();
    if (!root)
        return;
    qint32 sum = 0;
    for (PVirtualNode theme : TemaGrid->Children(root))
        sum += RecalcNode(theme);
    cloneRec(root)->TargetHours = sum;
    TemaGrid->InvalidateNode(root);
}

// A parent gets a checkbox as soon as one child has one, and a tick as soon as one child is
// ticked. A theme with one paired term and one unpaired term can thus still be copied in part.
void TAskTemaPlanCloneForm::UpdateParentCheck(PVirtualNode Node)
{
    bool anyBox = false, anyChecked = false;
    for (PVirtualNode child : TemaGrid->Children(Node)) {
        anyBox = anyBox || TemaGrid->CheckType(child) != TCheckType::ctNone;
        anyChecked = anyChecked || TemaGrid->Checked(child);
    }
    TemaGrid->SetCheckType(Node, anyBox ? TCheckType::ctCheckBox : TCheckType::ctNone);
    TemaGrid->SetCheckState(Node, anyBox && anyChecked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    TemaGrid->InvalidateNode(Node);
}

// Full means that the node and everything below it are ticked; Any means that at least one lowest
// row is reached through ticked rows only. A term with one of two types ticked gives Full false
// and Any true, which CellColor paints yellow. The root has no checkbox of its own and counts as
// ticked.
void TAskTemaPlanCloneForm::SubtreeState(PVirtualNode Node, bool &Full, bool &Any) const
{
    Full = !Node->parent() || TemaGrid->Checked(Node);
    Any = Full && Node->childCount() == 0;
    if (!Full)
        return;
    for (PVirtualNode child : TemaGrid->Children(Node)) {
        bool f = false, a = false;
        SubtreeState(child, f, a);
        Full = Full && f;
        Any = Any || a;
    }
}

// Tells whether a pairing by hand is still possible inside a paired theme: the target must have an
// unused term and the source a term without a pair.
bool TAskTemaPlanCloneForm::HasOpenTerm(PVirtualNode ThemeNode) const
{
    const TTPNodeData *d = cloneRec(ThemeNode);
    if (!d || d->Kind != 2 || !d->Target || d->Target->UnusedCount() == 0)
        return false;
    for (PVirtualNode term : TemaGrid->Children(ThemeNode))
        if (!cloneRec(term)->Target)
            return true;
    return false;
}

// The mark appears only on rows without a checkbox whose parent's target still has unused items.
// Themes get it only when the disciplines differ, the same condition TemaGridEditing sets for
// them.
bool TAskTemaPlanCloneForm::ShowsPicker(PVirtualNode Node) const
{
    const TTPNodeData *d = cloneRec(Node);
    if (!Node->parent() || TemaGrid->CheckType(Node) != TCheckType::ctNone)
        return false;
    if (!(d->Kind == 1 || (d->Kind == 2 && SourceCid != TargetCid)))
        return false;
    const TTPNodeData *p = cloneRec(Node->parent());
    return p->Target && p->Target->UnusedCount() > 0;
}

QColor TAskTemaPlanCloneForm::CellColor(PVirtualNode Node) const
{
    // The invalid colour tells TemaGridBeforeCellPaint to leave the cell as it is.
    if (!cbCopyPlan->isChecked())
        return {};
    bool full = false, any = false;
    if (TemaGrid->CheckType(Node) == TCheckType::ctNone) {
        if (!Node->parent()) {
            SubtreeState(Node, full, any);
            return full ? kCloneGreen : any ? kCloneYellow : kCloneWhite;
        }
        if (ShowsPicker(Node))
            return kCloneWhite;
        // A lesson type answers for its theme.
        PVirtualNode theme = Node;
        // Starts at the row itself, so a theme answers directly, while terms and lesson types
        // climb to theirs. White means that a free term can still be assigned in the theme; salmon
        // means that nothing is left to pair with.
        while (theme && cloneRec(theme)->Kind != 2)
            theme = theme->parent();
        return theme && HasOpenTerm(theme) ? kCloneWhite : kCloneSalmon;
    }
    if (!TemaGrid->Checked(Node))
        return kCloneWhite;
    SubtreeState(Node, full, any);
    return full ? kCloneGreen : any ? kCloneYellow : kCloneWhite;
}

// --- tree handlers

void TAskTemaPlanCloneForm::TemaGridFreeNode(TVirtualStringTree *, PVirtualNode Node)
{
    TTPNodeData *d = cloneRec(Node);
    d->Name.clear();
    d->TargetName.clear();
    // The model item may already point at a newer node, so the link is cut only when it still
    // leads to the one being freed.
    if (d->Source && d->Source->Node == Node)
        d->Source->Node = nullptr;
}

void TAskTemaPlanCloneForm::TemaGridGetText(TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column,
                                            QString &CellText)
{
    const TTPNodeData *d = cloneRec(Node);
    switch (Column) {
    case 0: CellText = d->Name; break;
    case 1: CellText = QString::number(d->Hours); break;
    case 2: CellText = d->TargetName; break;
    case 3: CellText = QString::number(d->TargetHours); break;
    default: CellText.clear();
    }
}

void TAskTemaPlanCloneForm::TemaGridExpanding(TVirtualStringTree *, PVirtualNode Node, bool &Allowed)
{
    // A row without a target cannot be opened, so Target must be set before code expands a node,
    // as TargetChosen does.
    Allowed = cloneRec(Node)->Target != nullptr;
}

void TAskTemaPlanCloneForm::TemaGridFocusChanged(TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column)
{
    // The editor is requested on every move of the focus; TemaGridEditing then refuses the cells
    // where no choice is possible.
    if (Node)
        Sender->EditNode(Node, Column);
}

void TAskTemaPlanCloneForm::TemaGridEditing(TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed)
{
    Allowed = false;
    if (Column != 2 || !Node)
        return;
    const TTPNodeData *d = cloneRec(Node);
    // A theme can be chosen only across disciplines, and not when it is already paired with one of
    // the same name. A term stays editable while it has a target, even with no unused ones left,
    // so that its pair can be removed.
    if (d->Kind == 2) {
        Allowed = SourceCid != TargetCid && d->TargetName != d->Name && TargetPlan->UnusedCount() > 0;
    } else if (d->Kind == 1 && Node->parent()) {
        const TTPNodeData *p = cloneRec(Node->parent());
        Allowed = p->Target && (p->Target->UnusedCount() > 0 || d->Target);
    }
}

std::shared_ptr<IVTEditLink> TAskTemaPlanCloneForm::TemaGridCreateEditor(TVirtualStringTree *Sender, PVirtualNode Node,
                                                                          TColumnIndex)
{
    const TTPNodeData *d = cloneRec(Node);
    auto *combo = new QComboBox(Sender);
    combo->setObjectName(QStringLiteral("TargetCombo"));
    combo->setEditable(false);
    // The empty first entry carries no pointer and reads back as 0, which TargetChosen takes as
    // removing the pair.
    combo->addItem(QString(), QVariant());
    TTPItemList items;
    // The current target is put first after the blank entry, and setCurrentIndex(1) below relies
    // on that place.
    if (d->Target)
        items.append({d->Target->Name, d->Target});
    if (d->Kind == 2)
        TargetPlan->FillList(items);
    else if (Node->parent() && cloneRec(Node->parent())->Target)
        cloneRec(Node->parent())->Target->FillList(items);
    // The entries hold raw pointers into TargetPlan, so the plan must not be reloaded while the
    // editor is open.
    for (const auto &[name, item] : items)
        combo->addItem(name, QVariant::fromValue(quintptr(item)));
    if (d->TargetId > 0 && d->Target)
        combo->setCurrentIndex(1);
    return std::make_shared<TStringEditLink>(
        combo, [this](QWidget *editor, TVirtualStringTree *tree, PVirtualNode node, TColumnIndex) {
            if (auto *c = qobject_cast<QComboBox *>(editor))
                TargetChosen(c, tree, node);
        });
}

void TAskTemaPlanCloneForm::TargetChosen(QComboBox *Combo, TVirtualStringTree *Tree, PVirtualNode Node)
{
    TTPNodeData *d = cloneRec(Node);
    TTPNodeInfo *target = nullptr;
    if (Combo->currentIndex() >= 0)
        target = reinterpret_cast<TTPNodeInfo *>(Combo->currentData().value<quintptr>());
    // Choosing the same target again changes nothing, which keeps the ticks set by hand below the
    // row.
    if (target == d->Target)
        return;
    // The old target is released first, because ClearMatches sets d->Target to null and the item
    // could then no longer be reached. The new target is written after that call for the same
    // reason.
    if (d->Target)
        d->Target->ResetUsed();
    if (target)
        target->Used = true;
    ClearMatches(Node, true);
    d->Target = target;
    if (target) {
        d->TargetId = target->Id;
        d->TargetName = target->Name;
        if (d->Kind == 1) {
            // The casts rely on Kind: rows of kind 1 hold TSemesterInfo on both sides and rows of
            // kind 2 hold TTemaData. A term gets its checkbox only if MatchLessonTypes reports
            // success, while a theme takes its state from its terms.
            if (static_cast<TSemesterInfo *>(d->Source)->MatchLessonTypes(Tree, static_cast<TSemesterInfo *>(target))) {
                Tree->SetCheckType(Node, TCheckType::ctCheckBox);
                Tree->SetCheckState(Node, TCheckState::csCheckedNormal);
            }
        } else if (d->Kind == 2) {
            static_cast<TTemaData *>(d->Source)->MatchSemesters(Tree, static_cast<TTemaData *>(target));
            UpdateParentCheck(Node);
        }
        Tree->SetExpanded(Node, true);
    } else {
        d->TargetId = 0;
        d->TargetName.clear();
        Tree->SetExpanded(Node, false);
    }
    // A changed term can give its theme a checkbox or take it away, so the theme is worked out
    // again before the sums.
    if (d->Kind == 1 && Node->parent())
        UpdateParentCheck(Node->parent());
    RecalcTotals();
}

void TAskTemaPlanCloneForm::TemaGridChecking(TVirtualStringTree *, PVirtualNode Node, TCheckState &, bool &Allowed)
{
    const TTPNodeData *d = cloneRec(Node);
    // The hours test applies only to the lowest rows: a lesson type of 6 hours cannot be ticked
    // against a target of 4, while 4 against 4 passes. Below a theme the parent must be ticked
    // too, so no tick can stand under an unticked row.
    Allowed = d->TargetId > 0 && d->Target && (Node->childCount() > 0 || d->Hours <= d->Target->Hours)
              && (d->Kind == 2 || (Node->parent() && TemaGrid->Checked(Node->parent())));
}

void TAskTemaPlanCloneForm::TemaGridChecked(TVirtualStringTree *, PVirtualNode Node)
{
    // Ticking spreads to every row below that has a checkbox. Unticking clears the ticks below but
    // keeps the pairs, so the row can be ticked again without a new choice of targets.
    if (TemaGrid->Checked(Node))
        CheckSubtree(Node);
    else
        ClearMatches(Node, false);
    RecalcTotals();
}

void TAskTemaPlanCloneForm::TemaGridBeforeCellPaint(TVirtualStringTree *, QPainter *TargetCanvas, PVirtualNode Node,
                                                    TColumnIndex Column, TVTCellPaintMode CellPaintMode,
                                                    const QRect &CellRect, QRect &)
{
    // The tree calls this in other paint modes too; drawing is done in the paint pass only.
    if (CellPaintMode != TVTCellPaintMode::cpmPaint)
        return;
    const QColor colour = CellColor(Node);
    if (!colour.isValid())
        return;
    TargetCanvas->setBrush(colour);
    TargetCanvas->setPen(colour);
    // A rectangle drawn with a one-pixel pen comes out one pixel wider and higher than given, so
    // it is reduced by one to stay inside the cell.
    TargetCanvas->drawRect(CellRect.adjusted(0, 0, -1, -1));
    if (Column == 2 && ShowsPicker(Node) && !ImageList.isEmpty()) {
        const QPixmap &mark = ImageList.first();
        TargetCanvas->drawPixmap(CellRect.right() - mark.width(), CellRect.top(), mark);
    }
}

void TAskTemaPlanCloneForm::TemaGridGetHint(TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &HintText)
{
    // Rows without a checkbox count as unticked here, so unpaired rows show the hint as well.
    HintText = TemaGrid->Checked(Node) ? QString() : QStringLiteral("Не будет скопировано");
}
