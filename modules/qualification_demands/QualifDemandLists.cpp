// The lists of the demand edited in row forms (practices, final
// attestations, field exits, all-arms training, additional requirements)
// and the files attached to the demand in the store.
#include "xpQualifDemandEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ModuleSql.h"
#include "Streams.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

TcxTreeListColumn *listsColumn(TcxTreeList *Grid, TcxTreeListBand *Band, TcxTreeListColumn *&Member, const char *Name,
                               const QString &Caption = QString(), bool Visible = false, int Width = 100)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Properties()->setReadOnly(true);
    c->setVisible(Visible);
    c->setWidth(Width);
    Member = c;
    return c;
}

TcxTreeList *listsGrid(QWidget *Page, const char *Name)
{
    auto *g = new TcxTreeList(Page);
    g->setObjectName(QString::fromLatin1(Name));
    return g;
}

// Hundredths without trailing zeros, in the program's notation.
QString listsHundredths(double Value)
{
    QString t = QString::number(std::round(Value * 100.0) / 100.0, 'f', 2);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t.replace(u'.', xp::formatSettings().decimalSeparator);
}

// A cell from a field, Null as an empty cell.
void listsCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, TqdmQuery &Q, const char16_t *Field)
{
    TField *f = Q.FieldByName(QStringView(Field));
    Node->setValue(Column->GetItemIndex(), f->IsNull() ? QVariant() : f->AsVariant());
}

// The load of a practice or an attestation: credit units for the higher
// programmes, else hours.
QString listsLoadText(TqdmQuery &Q, bool CreditUnits)
{
    return CreditUnits ? listsHundredths(Q.FieldByName(u"laborcontent")->AsFloat()) : Q.FieldByName(u"hours")->AsString();
}

TOnProgress listsFileProgress()
{
    return [](QObject *Sender, const QString &Name, float Fraction, QObject *&Form) {
        TxpFindIndicatorForm::IndicatorProgress(Sender, Name, Fraction, Form);
    };
}

} // namespace

// --- the tabs ----------------------------------------------------------------------

void TxpQualifDemandEditForm::buildListTabs()
{
    auto buttons = [this](QWidget *Page, QVBoxLayout *Layout,
                          std::initializer_list<std::tuple<TAdvGlowButton **, const char *, QString,
                                                           void (TxpQualifDemandEditForm::*)()>>
                              List) {
        auto *row = new QHBoxLayout;
        for (const auto &[member, name, caption, handler] : List) {
            auto *b = new TAdvGlowButton(Page);
            b->setObjectName(QString::fromLatin1(name));
            b->setText(caption);
            row->addWidget(b);
            connect(b, &QAbstractButton::clicked, this,
                    [this, n = name, h = handler] { Guard(QString::fromLatin1(n), [this, h] { (this->*h)(); }); });
            *member = b;
        }
        row->addStretch();
        Layout->addLayout(row);
    };
    // Double click edits, Insert adds, Delete deletes: only while editable.
    auto keys = [this](TcxTreeList *Grid, void (TxpQualifDemandEditForm::*Add)(), void (TxpQualifDemandEditForm::*Edit)(),
                       void (TxpQualifDemandEditForm::*Delete)(), bool NotWhileUpdating) {
        Grid->setOnKeyDown([this, Add, Delete](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers) {
            if (!Editable())
                return;
            if (Key == Qt::Key_Insert)
                Guard(QStringLiteral("KeyDown"), [this, Add] { (this->*Add)(); });
            else if (Key == Qt::Key_Delete)
                Guard(QStringLiteral("KeyDown"), [this, Delete] { (this->*Delete)(); });
        });
        Grid->setOnDblClick([this, Edit, NotWhileUpdating](QObject *) {
            if (Editable() && !(NotWhileUpdating && IsUpdating()))
                Guard(QStringLiteral("DblClick"), [this, Edit] { (this->*Edit)(); });
        });
    };

    // Practices.
    auto *practice = new QVBoxLayout(cxTabSheetPractice);
    buttons(cxTabSheetPractice, practice,
            {{&AddPracticeButton, "AddPracticeButton", QStringLiteral("Добавить"),
              &TxpQualifDemandEditForm::AddPracticeButtonClick},
             {&EditPracticeButton, "EditPracticeButton", QStringLiteral("Изменить"),
              &TxpQualifDemandEditForm::EditPracticeButtonClick},
             {&DeletePracticeButton, "DeletePracticeButton", QStringLiteral("Удалить"),
              &TxpQualifDemandEditForm::DeletePracticeButtonClick},
             {&CloneButton, "CloneButton", QStringLiteral("Копировать"), &TxpQualifDemandEditForm::CloneButtonClick}});
    GridDemandPractice = listsGrid(cxTabSheetPractice, "GridDemandPractice");
    {
        TcxTreeListBand *b = GridDemandPractice->Bands().Add();
        TcxTreeList *g = GridDemandPractice;
        listsColumn(g, b, q_practice_id_Column, "q_practice_id_Column");
        listsColumn(g, b, p_type_Column, "p_type_Column");
        listsColumn(g, b, pr_cid_Column, "pr_cid_Column");
        listsColumn(g, b, tlid_Column, "tlid_Column");
        listsColumn(g, b, practice_type_Column, "practice_type_Column", QStringLiteral("Вид практики"), true, 200);
        listsColumn(g, b, discipline_Column, "discipline_Column", QStringLiteral("Дисциплина"), true, 300);
        listsColumn(g, b, course_Column, "course_Column", QStringLiteral("Семестр"), true);
        listsColumn(g, b, week_duration_Column, "week_duration_Column");
        listsColumn(g, b, strweek_duration_Column, "strweek_duration_Column", QStringLiteral("Недели"), true, 80);
        listsColumn(g, b, study_place_Column, "study_place_Column", QStringLiteral("Место провед."), true, 150);
        listsColumn(g, b, ZE_Pract_Column, "ZE_Pract_Column", QStringLiteral("час."), true, 70);
        g->ApplyBands(0);
    }
    practice->addWidget(GridDemandPractice, 1);
    keys(GridDemandPractice, &TxpQualifDemandEditForm::AddPracticeButtonClick,
         &TxpQualifDemandEditForm::EditPracticeButtonClick, &TxpQualifDemandEditForm::DeletePracticeButtonClick, true);

    // Final attestations.
    auto *att = new QVBoxLayout(cxTabSheetAtt);
    buttons(cxTabSheetAtt, att,
            {{&AddAttButton, "AddAttButton", QStringLiteral("Добавить"), &TxpQualifDemandEditForm::AddAttButtonClick},
             {&EditAttButton, "EditAttButton", QStringLiteral("Изменить"), &TxpQualifDemandEditForm::EditAttButtonClick},
             {&DeleteAttButton, "DeleteAttButton", QStringLiteral("Удалить"),
              &TxpQualifDemandEditForm::DeleteAttButtonClick}});
    GridDemandAttestation = listsGrid(cxTabSheetAtt, "GridDemandAttestation");
    {
        TcxTreeListBand *b = GridDemandAttestation->Bands().Add();
        TcxTreeList *g = GridDemandAttestation;
        listsColumn(g, b, q_attestat_id_Column, "q_attestat_id_Column");
        listsColumn(g, b, attestat_type_id_Column, "attestat_type_id_Column");
        listsColumn(g, b, q_demand_id_Column, "q_demand_id_Column");
        listsColumn(g, b, att_tlid_Column, "att_tlid_Column");
        listsColumn(g, b, attestat_type_Column, "attestat_type_Column", QStringLiteral("Вид аттестации"), true, 200);
        listsColumn(g, b, AttestatCourseColumn, "AttestatCourseColumn", QStringLiteral("Дисциплины"), true, 300);
        listsColumn(g, b, q_att_demands_Column, "q_att_demands_Column", QStringLiteral("Требования"), true, 200);
        listsColumn(g, b, term_name_Column, "term_name_Column", QStringLiteral("Время проведения"), true);
        listsColumn(g, b, AttestatWeekColumn, "AttestatWeekColumn", QStringLiteral("Недели"), true, 80);
        listsColumn(g, b, ZE_att_column, "ZE_att_column", QStringLiteral("час."), true, 70);
        g->ApplyBands(0);
    }
    att->addWidget(GridDemandAttestation, 1);
    keys(GridDemandAttestation, &TxpQualifDemandEditForm::AddAttButtonClick, &TxpQualifDemandEditForm::EditAttButtonClick,
         &TxpQualifDemandEditForm::DeleteAttButtonClick, false);

    // Field exits and exercises.
    auto *tsu = new QVBoxLayout(cxTabSheetTSU);
    buttons(cxTabSheetTSU, tsu,
            {{&TSU_add_AdvGlowButton, "TSU_add_AdvGlowButton", QStringLiteral("Добавить"),
              &TxpQualifDemandEditForm::TSU_add_AdvGlowButtonClick},
             {&TSU_edit_AdvGlowButton, "TSU_edit_AdvGlowButton", QStringLiteral("Изменить"),
              &TxpQualifDemandEditForm::TSU_edit_AdvGlowButtonClick},
             {&TSU_del_AdvGlowButton, "TSU_del_AdvGlowButton", QStringLiteral("Удалить"),
              &TxpQualifDemandEditForm::TSU_del_AdvGlowButtonClick}});
    TSU_cxTreeList = listsGrid(cxTabSheetTSU, "TSU_cxTreeList");
    {
        TcxTreeListBand *b = TSU_cxTreeList->Bands().Add();
        TcxTreeList *g = TSU_cxTreeList;
        listsColumn(g, b, TSU_id_cxTreeListColumn, "TSU_id_cxTreeListColumn");
        listsColumn(g, b, TSU_index_cxTreeListColumn, "TSU_index_cxTreeListColumn", QStringLiteral("Индекс"), true);
        listsColumn(g, b, TSU_discip_cxTreeListColumn, "TSU_discip_cxTreeListColumn", QStringLiteral("Дисциплина"), true,
                    350);
        listsColumn(g, b, TSU_hrs_cxTreeListColumn, "TSU_hrs_cxTreeListColumn",
                    QStringLiteral("Трудоемкость, всего часов"), true, 150);
        g->ApplyBands(0);
    }
    tsu->addWidget(TSU_cxTreeList, 1);
    keys(TSU_cxTreeList, &TxpQualifDemandEditForm::TSU_add_AdvGlowButtonClick,
         &TxpQualifDemandEditForm::TSU_edit_AdvGlowButtonClick, &TxpQualifDemandEditForm::TSU_del_AdvGlowButtonClick,
         false);

    // All-arms training.
    auto *ovp = new QVBoxLayout(cxTabSheetOVP);
    buttons(cxTabSheetOVP, ovp,
            {{&OVP_add_AdvGlowButton, "OVP_add_AdvGlowButton", QStringLiteral("Добавить"),
              &TxpQualifDemandEditForm::OVP_add_AdvGlowButtonClick},
             {&OVP_edit_AdvGlowButton, "OVP_edit_AdvGlowButton", QStringLiteral("Изменить"),
              &TxpQualifDemandEditForm::OVP_edit_AdvGlowButtonClick},
             {&OVP_del_AdvGlowButton, "OVP_del_AdvGlowButton", QStringLiteral("Удалить"),
              &TxpQualifDemandEditForm::OVP_del_AdvGlowButtonClick}});
    OVP_cxTreeList = listsGrid(cxTabSheetOVP, "OVP_cxTreeList");
    {
        TcxTreeListBand *b0 = OVP_cxTreeList->Bands().Add();
        TcxTreeListBand *b1 = OVP_cxTreeList->Bands().Add();
        b1->Caption()->setText(QStringLiteral("Трудоемкость"));
        TcxTreeList *g = OVP_cxTreeList;
        listsColumn(g, b0, OVP_id_cxTreeListColumn, "OVP_id_cxTreeListColumn");
        listsColumn(g, b0, OVP_index_cxTreeListColumn, "OVP_index_cxTreeListColumn", QStringLiteral("Индекс"), true);
        listsColumn(g, b0, OVP_discip_cxTreeListColumn, "OVP_discip_cxTreeListColumn", QStringLiteral("Дисциплина"), true,
                    350);
        listsColumn(g, b1, OVP_hrs_cxTreeListColumn, "OVP_hrs_cxTreeListColumn", QStringLiteral("часов"), true, 80);
        listsColumn(g, b0, OVP_comp_cxTreeListColumn, "OVP_comp_cxTreeListColumn");
        listsColumn(g, b1, OVP_ZECol, "OVP_ZECol", QStringLiteral("З.Е."), true, 80);
        listsColumn(g, b0, OVP_cid_cxTreeListColumn, "OVP_cid_cxTreeListColumn", QString(), false);
        g->ApplyBands(0);
    }
    ovp->addWidget(OVP_cxTreeList, 1);
    keys(OVP_cxTreeList, &TxpQualifDemandEditForm::OVP_add_AdvGlowButtonClick,
         &TxpQualifDemandEditForm::OVP_edit_AdvGlowButtonClick, &TxpQualifDemandEditForm::OVP_del_AdvGlowButtonClick,
         false);

    // Additional requirements.
    auto *req = new QVBoxLayout(cxTabSheetReq);
    buttons(cxTabSheetReq, req,
            {{&Req_add, "Req_add", QStringLiteral("Добавить"), &TxpQualifDemandEditForm::Req_addClick},
             {&Req_edit, "Req_edit", QStringLiteral("Изменить"), &TxpQualifDemandEditForm::Req_editClick},
             {&Req_delete, "Req_delete", QStringLiteral("Удалить"), &TxpQualifDemandEditForm::Req_deleteClick}});
    AddReq_grid = listsGrid(cxTabSheetReq, "AddReq_grid");
    {
        TcxTreeListBand *b = AddReq_grid->Bands().Add();
        TcxTreeList *g = AddReq_grid;
        listsColumn(g, b, CompReqIDColumn, "CompReqIDColumn");
        listsColumn(g, b, CompReqCIDColumn, "CompReqCIDColumn");
        listsColumn(g, b, CompReqCodeIDColumn, "CompReqCodeIDColumn");
        listsColumn(g, b, CompReqIndex, "CompReqIndex", QStringLiteral("Индекс"), true);
        listsColumn(g, b, CompReqCourse, "CompReqCourse", QStringLiteral("Дисциплина"), true, 350);
        listsColumn(g, b, CompReqLoad, "CompReqLoad", QStringLiteral("Часы"), true, 80);
        listsColumn(g, b, CompReqCC, "CompReqCC");
        g->ApplyBands(0);
    }
    for (TcxTreeListColumn *c : {CompReqIndex, CompReqCourse, CompReqLoad})
        c->setOnHeaderClick([this](TcxTreeListColumn *Column) {
            Guard(QStringLiteral("TColumnCollection3HeaderClick"), [this, Column] { TColumnCollection3HeaderClick(Column); });
        });
    ReqSortColumn = CompReqCourse;
    ReqSortDescending = false;
    req->addWidget(AddReq_grid, 1);
    keys(AddReq_grid, &TxpQualifDemandEditForm::Req_addClick, &TxpQualifDemandEditForm::Req_editClick,
         &TxpQualifDemandEditForm::Req_deleteClick, false);
}

void TxpQualifDemandEditForm::buildFilesTab()
{
    auto *files = new QVBoxLayout(cxTabSheetFiles);
    auto *row = new QHBoxLayout;
    const std::tuple<TAdvGlowButton **, const char *, QString, void (TxpQualifDemandEditForm::*)()> list[] = {
        {&btnAddFile, "btnAddFile", QStringLiteral("Добавить"), &TxpQualifDemandEditForm::btnAddFileClick},
        {&btnDeleteFile, "btnDeleteFile", QStringLiteral("Удалить"), &TxpQualifDemandEditForm::btnDeleteFileClick},
        {&btnViewFile, "btnViewFile", QStringLiteral("Просмотр"), &TxpQualifDemandEditForm::btnViewFileClick},
        {&btnGetFile, "btnGetFile", QStringLiteral("Получить"), &TxpQualifDemandEditForm::btnGetFileClick}};
    for (const auto &[member, name, caption, handler] : list) {
        auto *b = new TAdvGlowButton(cxTabSheetFiles);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        row->addWidget(b);
        connect(b, &QAbstractButton::clicked, this,
                [this, n = name, h = handler] { Guard(QString::fromLatin1(n), [this, h] { (this->*h)(); }); });
        *member = b;
    }
    row->addStretch();
    files->addLayout(row);
    lbFiles = new QListWidget(cxTabSheetFiles);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    files->addWidget(lbFiles, 1);
}

// --- loading -------------------------------------------------------------------------

void TxpQualifDemandEditForm::LoadPractices()
{
    ZE_Pract_Column->Caption()->setText(ProgramKind == 2 ? QStringLiteral("З.Е.") : QStringLiteral("час."));
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select p.q_practice_id, p.practice_type as p_type, p.cid, p.tlid, pt.name as practice_type, "
        "concat_ws(' ', c.course_index, c.title) as discipline, t.name as curs, p.weeks_duration, p.study_place, "
        "coalesce(p.laborcontent, p.hours / 36.0) as laborcontent, coalesce(p.hours, ceil(p.laborcontent * 36)) as hours "
        "from tmp_q_pract p left join courses c on c.cid = p.cid left join qdm_NIR pt on pt.id = p.practice_type "
        "left join termslist t on t.tlid = p.tlid "
        "order by nullif(regexp_replace(coalesce(t.\"number\", ''), '[^0-9]', '', 'g'), '')::integer, pt.name, "
        "concat_ws(' ', c.course_index, c.title)"));
    GridDemandPractice->BeginUpdate();
    GridDemandPractice->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridDemandPractice->Add();
        auto set = [n, &q](TcxTreeListColumn *C, const char16_t *Field) { listsCell(n, C, *q, Field); };
        set(q_practice_id_Column, u"q_practice_id");
        set(p_type_Column, u"p_type");
        set(pr_cid_Column, u"cid");
        set(tlid_Column, u"tlid");
        set(practice_type_Column, u"practice_type");
        set(discipline_Column, u"discipline");
        set(course_Column, u"curs");
        set(week_duration_Column, u"weeks_duration");
        n->setValue(strweek_duration_Column->GetItemIndex(), FormatWeeks(q->FieldByName(u"weeks_duration")->AsFloat()));
        set(study_place_Column, u"study_place");
        n->setValue(ZE_Pract_Column->GetItemIndex(), listsLoadText(*q, ProgramKind == 2));
    }
    GridDemandPractice->EndUpdate();
    GridDemandPractice->FullRefresh();
}

void TxpQualifDemandEditForm::LoadAttestations()
{
    ZE_att_column->Caption()->setText(ProgramKind == 2 ? QStringLiteral("З.Е.") : QStringLiteral("час."));
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select a.q_attestat_id, a.attestat_type_id, a.q_demand_id, a.tlid, a.weeks, at.name as attestat_type, "
        "a.q_att_demands, l.name, coalesce(a.laborcontent, a.hours / 36.0) as laborcontent, "
        "coalesce(a.hours, ceil(a.laborcontent * 36)) as hours, "
        "(select string_agg(concat_ws(' ', c.title, '(' || c.course_index || ')'), ', ' order by c.course_index, c.cid) "
        "from courses c where c.cid = any(a.att_disciplines)) as course "
        "from tmp_q_att a join qdm_FinalCert at on a.attestat_type_id = at.id join termslist l on l.tlid = a.tlid "
        "order by a.attestat_type_id"));
    GridDemandAttestation->BeginUpdate();
    GridDemandAttestation->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = GridDemandAttestation->Add();
        auto set = [n, &q](TcxTreeListColumn *C, const char16_t *Field) { listsCell(n, C, *q, Field); };
        set(q_attestat_id_Column, u"q_attestat_id");
        set(attestat_type_id_Column, u"attestat_type_id");
        set(q_demand_id_Column, u"q_demand_id");
        set(att_tlid_Column, u"tlid");
        set(attestat_type_Column, u"attestat_type");
        set(AttestatCourseColumn, u"course");
        set(q_att_demands_Column, u"q_att_demands");
        set(term_name_Column, u"name");
        n->setValue(AttestatWeekColumn->GetItemIndex(), FormatWeeks(q->FieldByName(u"weeks")->AsFloat()));
        n->setValue(ZE_att_column->GetItemIndex(), listsLoadText(*q, ProgramKind == 2));
    }
    GridDemandAttestation->EndUpdate();
    GridDemandAttestation->FullRefresh();
}

void TxpQualifDemandEditForm::LoadTSU()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select t.q_tsu_id, c.course_index as index, c.title as discip, t.labour_intensity as hrs from tmp_q_tsu t "
        "left join courses c on c.cid = t.cid"));
    TSU_cxTreeList->BeginUpdate();
    TSU_cxTreeList->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = TSU_cxTreeList->Add();
        n->setValue(TSU_id_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"q_tsu_id")->AsInteger());
        n->setValue(TSU_index_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"index")->AsString());
        n->setValue(TSU_discip_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"discip")->AsString());
        n->setValue(TSU_hrs_cxTreeListColumn->GetItemIndex(), listsHundredths(q->FieldByName(u"hrs")->AsFloat()));
    }
    TSU_cxTreeList->EndUpdate();
    TSU_cxTreeList->FullRefresh();
}

void TxpQualifDemandEditForm::LoadOVP()
{
    OVP_ZECol->setVisible(ProgramKind == 2);
    OVP_cxTreeList->ApplyBands(0);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select t.q_ovp_id, c.course_index as index, c.title as discip, t.labour_intensity as ze, "
                       "coalesce(t.hours, round(t.labour_intensity * %d)) as hrs, k.compet_code as comp, t.cid from "
                       "tmp_q_ovp t left join courses c on c.cid = t.cid left join competence_codes k on "
                       "k.compet_code_id = t.compet_code_id"),
        {UnitHours}));
    OVP_cxTreeList->BeginUpdate();
    OVP_cxTreeList->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = OVP_cxTreeList->Add();
        n->setValue(OVP_id_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"q_ovp_id")->AsInteger());
        n->setValue(OVP_index_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"index")->AsString());
        n->setValue(OVP_discip_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"discip")->AsString());
        n->setValue(OVP_hrs_cxTreeListColumn->GetItemIndex(), int(std::lround(q->FieldByName(u"hrs")->AsFloat())));
        n->setValue(OVP_comp_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"comp")->AsString());
        n->setValue(OVP_ZECol->GetItemIndex(), listsHundredths(q->FieldByName(u"ze")->AsFloat()));
        n->setValue(OVP_cid_cxTreeListColumn->GetItemIndex(), q->FieldByName(u"cid")->AsInteger());
    }
    OVP_cxTreeList->EndUpdate();
    OVP_cxTreeList->FullRefresh();
}

void TxpQualifDemandEditForm::LoadRequirements()
{
    QString order = QStringLiteral("c.title");
    if (ReqSortColumn == CompReqIndex)
        order = QStringLiteral("c.course_index");
    else if (ReqSortColumn == CompReqLoad)
        order = QStringLiteral("t.labour_intensity");
    else if (ReqSortColumn == CompReqCC)
        order = QStringLiteral("k.compet_code");
    if (ReqSortDescending)
        order += QStringLiteral(" desc");
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select t.q_req_id, t.cid, t.compet_code_id, c.course_index as index, c.title as discip, "
                       "t.labour_intensity as hrs, k.compet_code as comp from tmp_q_req t left join courses c on c.cid = "
                       "t.cid left join competence_codes k on k.compet_code_id = t.compet_code_id ORDER BY ")
        + order);
    AddReq_grid->BeginUpdate();
    AddReq_grid->Clear();
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = AddReq_grid->Add();
        n->setValue(CompReqIDColumn->GetItemIndex(), q->FieldByName(u"q_req_id")->AsInteger());
        n->setValue(CompReqCIDColumn->GetItemIndex(), q->FieldByName(u"cid")->AsInteger());
        n->setValue(CompReqCodeIDColumn->GetItemIndex(), q->FieldByName(u"compet_code_id")->AsInteger());
        n->setValue(CompReqIndex->GetItemIndex(), q->FieldByName(u"index")->AsString());
        n->setValue(CompReqCourse->GetItemIndex(), q->FieldByName(u"discip")->AsString());
        n->setValue(CompReqLoad->GetItemIndex(), q->FieldByName(u"hrs")->AsString());
        n->setValue(CompReqCC->GetItemIndex(), q->FieldByName(u"comp")->AsString());
    }
    AddReq_grid->EndUpdate();
    AddReq_grid->FullRefresh();
}

void TxpQualifDemandEditForm::TColumnCollection3HeaderClick(TcxTreeListColumn *Column)
{
    if (Column == ReqSortColumn) {
        ReqSortDescending = !ReqSortDescending;
    } else {
        ReqSortColumn = Column;
        ReqSortDescending = false;
    }
    LoadRequirements();
}

// --- the discipline lists handed to the row forms ------------------------------------------

QString TxpQualifDemandEditForm::BuildAllowedCIDs() const
{
    const QWidget *page2 = cxTabSheetDis2, *page3 = cxTabSheetDis3;
    QStringList ids;
    auto take = [&ids](const QString &Id) {
        const QString t = Id.trimmed();
        if (!t.isEmpty() && !ids.contains(t))
            ids << t;
    };
    if (cxQualifDemandPageControl->isTabVisible(cxQualifDemandPageControl->indexOf(const_cast<QWidget *>(page2)))) {
        for (TcxTreeListNode *n = GridDemandDis->GetFirstNode(); n; n = n->GetNext()) {
            const QString id = n->getValue(cid_Column->GetItemIndex()).toString().trimmed();
            if (id != u"0")
                take(id);
        }
    } else if (cxQualifDemandPageControl->isTabVisible(cxQualifDemandPageControl->indexOf(const_cast<QWidget *>(page3)))) {
        for (TcxTreeListNode *n = GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
            if (xp::varToInt64(n->getValue(NodeTypeColumn3->GetItemIndex())) == 5)
                take(n->getValue(D3IDCol->GetItemIndex()).toString());
    }
    return ids.join(QStringLiteral(", "));
}

QString TxpQualifDemandEditForm::BuildAddedCIDs() const
{
    QStringList ids;
    for (TcxTreeListNode *n = OVP_cxTreeList->GetFirstNode(); n; n = n->GetNext())
        ids << QString::number(xp::varToInt64(n->getValue(OVP_cid_cxTreeListColumn->GetItemIndex())));
    return ids.join(u',');
}

// --- row forms --------------------------------------------------------------------------

TxpQualifDemandEditForm::TWorkListInfo TxpQualifDemandEditForm::workList(TWorkList List) const
{
    switch (List) {
    case TWorkList::Practices:
        return {GridDemandPractice, q_practice_id_Column, "tmp_q_pract", "q_practice_id",
                &TxpQualifDemandEditForm::LoadPractices};
    case TWorkList::Attestations:
        return {GridDemandAttestation, q_attestat_id_Column, "tmp_q_att", "q_attestat_id",
                &TxpQualifDemandEditForm::LoadAttestations};
    case TWorkList::TSU:
        return {TSU_cxTreeList, TSU_id_cxTreeListColumn, "tmp_q_tsu", "q_tsu_id", &TxpQualifDemandEditForm::LoadTSU};
    case TWorkList::OVP:
        return {OVP_cxTreeList, OVP_id_cxTreeListColumn, "tmp_q_ovp", "q_ovp_id", &TxpQualifDemandEditForm::LoadOVP};
    case TWorkList::Requirements:
        break;
    }
    return {AddReq_grid, CompReqIDColumn, "tmp_q_req", "q_req_id", &TxpQualifDemandEditForm::LoadRequirements};
}

void TxpQualifDemandEditForm::editListRow(TWorkList List, qint32 Key)
{
    const TWorkListInfo list = workList(List);
    TxpEditFormRef form =
        CreateEditForm(QString::fromLatin1(list.Table), QString::fromLatin1(list.KeyField), this, QString(), Key);
    if (!form)
        return;
    TxpEditForm *f = form.get();
    f->setParam(QStringLiteral("LEVEL"), ProgramKind);
    if (List == TWorkList::Practices || List == TWorkList::Attestations)
        f->setParam(QStringLiteral("fgoslevel"), StandardGeneration);
    if (List == TWorkList::OVP)
        f->setParam(QStringLiteral("intensity_unit"), UnitHours);
    if (List != TWorkList::Requirements)
        f->GetParamManager()->SetParam(QStringLiteral("AllowedCIDs"), BuildAllowedCIDs());
    // Only a new row of the all-arms list is told which disciplines it already has.
    if (List == TWorkList::OVP && Key == 0)
        f->GetParamManager()->SetParam(QStringLiteral("AddedCIDs"), BuildAddedCIDs());
    form->ShowModal();
    if (!form || !form->Accepted)
        return;
    MarkChanged();
    (this->*list.Load)();
}

qint32 TxpQualifDemandEditForm::focusedKey(TWorkList List) const
{
    const TWorkListInfo list = workList(List);
    TcxTreeListNode *n = list.Grid->GetFocusedNode();
    return n ? qint32(xp::varToInt64(n->getValue(list.KeyColumn->GetItemIndex()))) : 0;
}

void TxpQualifDemandEditForm::editFocusedRow(TWorkList List)
{
    if (const qint32 key = focusedKey(List))
        editListRow(List, key);
}

void TxpQualifDemandEditForm::deleteFocusedRow(TWorkList List)
{
    const qint32 key = focusedKey(List);
    if (key == 0)
        return;
    const TWorkListInfo list = workList(List);
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM %s WHERE %s = %d"),
                                       {QString::fromLatin1(list.Table), QString::fromLatin1(list.KeyField), qint64(key)}));
    MarkChanged();
    (this->*list.Load)();
}

void TxpQualifDemandEditForm::AddPracticeButtonClick()
{
    editListRow(TWorkList::Practices, 0);
}

void TxpQualifDemandEditForm::EditPracticeButtonClick()
{
    editFocusedRow(TWorkList::Practices);
}

void TxpQualifDemandEditForm::DeletePracticeButtonClick()
{
    deleteFocusedRow(TWorkList::Practices);
}

void TxpQualifDemandEditForm::AddAttButtonClick()
{
    editListRow(TWorkList::Attestations, 0);
}

void TxpQualifDemandEditForm::EditAttButtonClick()
{
    editFocusedRow(TWorkList::Attestations);
}

void TxpQualifDemandEditForm::DeleteAttButtonClick()
{
    deleteFocusedRow(TWorkList::Attestations);
}

void TxpQualifDemandEditForm::TSU_add_AdvGlowButtonClick()
{
    editListRow(TWorkList::TSU, 0);
}

void TxpQualifDemandEditForm::TSU_edit_AdvGlowButtonClick()
{
    editFocusedRow(TWorkList::TSU);
}

void TxpQualifDemandEditForm::TSU_del_AdvGlowButtonClick()
{
    deleteFocusedRow(TWorkList::TSU);
}

void TxpQualifDemandEditForm::OVP_add_AdvGlowButtonClick()
{
    editListRow(TWorkList::OVP, 0);
}

void TxpQualifDemandEditForm::OVP_edit_AdvGlowButtonClick()
{
    editFocusedRow(TWorkList::OVP);
}

void TxpQualifDemandEditForm::OVP_del_AdvGlowButtonClick()
{
    deleteFocusedRow(TWorkList::OVP);
}

void TxpQualifDemandEditForm::Req_addClick()
{
    editListRow(TWorkList::Requirements, 0);
}

void TxpQualifDemandEditForm::Req_editClick()
{
    editFocusedRow(TWorkList::Requirements);
}

void TxpQualifDemandEditForm::Req_deleteClick()
{
    deleteFocusedRow(TWorkList::Requirements);
}

// --- files -----------------------------------------------------------------------------

QString TxpQualifDemandEditForm::FilesFolder() const
{
    return QStringLiteral("q_demand\\") + QString::number(currentKey()) + u'\\';
}

void TxpQualifDemandEditForm::btnAddFileClick()
{
    if (currentKey() <= 0)
        return;
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    const QString local = xp::runFileDialog(dialog);
    if (local.isEmpty() || !CheckUploadFileSize(local))
        return;
    QString name = QFileInfo(local).fileName();
    // Names are compared ignoring the letter case; a listed one keeps its
    // spelling, so the list and the store stay in step.
    QListWidgetItem *present = nullptr;
    for (int i = 0; i < lbFiles->count(); ++i)
        if (lbFiles->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            present = lbFiles->item(i);
    if (present) {
        if (!ConfirmYesNo(QStringLiteral("Данный файл существует на сервере. Перезаписать?")))
            return;
        name = present->text();
    }
    dataModule().qdmConnection()->UploadFile(local, FilesFolder() + name, false, listsFileProgress());
    if (!present) {
        lbFiles->addItem(name);
        lbFiles->setCurrentRow(lbFiles->count() - 1);
    }
    setFieldValue("file_name", name);
    MarkModified();
}

void TxpQualifDemandEditForm::btnDeleteFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (lbFiles->count() == 0 || !item || !ConfirmYesNo(QStringLiteral("Удалить с сервера указанный файл?")))
        return;
    dataModule().qdmConnection()->RemoveFile(FilesFolder() + item->text());
    delete item;
    setFieldValue("file_name", QString());
    if (lbFiles->count() > 0) {
        lbFiles->setCurrentRow(0);
        setFieldValue("file_name", lbFiles->item(0)->text());
    }
    MarkModified();
}

void TxpQualifDemandEditForm::btnGetFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (lbFiles->count() == 0 || !item)
        return;
    QFileDialog dialog(this, QStringLiteral("Сохранение файла"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    dialog.selectFile(item->text());
    const QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) && !ConfirmYesNo(QStringLiteral("Файл существует. Перезаписать?")))
        return;
    dataModule().DownloadFile(FilesFolder() + item->text(), target, listsFileProgress());
}

void TxpQualifDemandEditForm::btnViewFileClick()
{
    QListWidgetItem *item = lbFiles->currentItem();
    if (lbFiles->count() == 0 || !item)
        return;
    const QString name = item->text();
    const QString suffix = QFileInfo(name).suffix();
    if (!xp::hasAssociation(suffix)) {
        ShowWarning(QStringLiteral("Файлу \"") + name
                    + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        return;
    }
    if (TextInArray(QStringLiteral(".") + suffix,
                    {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                     QStringLiteral(".png")},
                    true)) {
        TMemoryStream stream;
        if (!dataModule().DownloadFileToStream(FilesFolder() + name, stream, listsFileProgress()))
            return;
        stream.SetPosition(0);
        ShowImageForm(name, stream, this);
        return;
    }
    // The name comes from the store's listing: only its last component is
    // written, in a folder of this view's own.
    const QString local = NewViewFilePath(xp::safeLocalFileName(name));
    if (!local.isEmpty() && dataModule().DownloadFile(FilesFolder() + name, local, listsFileProgress()))
        xp::openDocument(local);
}
