// What a learner must have studied before the discipline: required
// disciplines with their sections and themes, required competences and
// indicators with their texts, and the description of a discipline row.
#include "xpCurriculumCourseEditFormUnit.h"

#include "curricula/CompetenceTreeFormUnit.h"
#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

// Kinds from 0 up are rows that stand for a requirement record, while the negative kinds are text
// rows placed under a competence or an indicator. Text rows carry Id 0, so the save neither keeps,
// updates nor inserts them as records of their own.
enum TRequirementKind : qint32 {
    rkDiscipline = 0,
    rkTheme = 1,
    rkCompetence = 2,
    rkIndicator = 3,
    rkKnow = -1,
    rkBeAble = -2,
    rkMaster = -3,
    rkExperience = -4,
};

// Shared tail of the four loading queries. Both ends carry a space because a SELECT goes before it
// and a further AND or ORDER BY after it. SaveRequirements deletes by the same conditions (mode
// null or 0, oid null), and the two must stay in step: a wider DELETE would remove records that
// this grid doesn't load.
const char *const RequirementWhere = " WHERE coalesce(r.mode,0)=0 and r.cid=%d AND idcurriculum=%d AND r.oid IS NULL ";

// The name and index of the meta-discipline win, and the course's own title and alias are used
// only where those are null.
const char *const RequirementDisciplinesSQL =
    "SELECT r.id, r.description, crs.cid, coalesce(mc.shortname, crs.alias) as course_index, coalesce(mc.name, crs.title) as course \r\n"
    "FROM organization_requirements r JOIN courses crs ON crs.cid=r.req_cid LEFT JOIN meta_course mc ON mc.id=crs.meta_course \r\n";
// The inner join on req_oid drops requirements that name no theme, so the condition added later
// only has to rule out competences and indicators.
const char *const RequirementThemesSQL =
    "SELECT r.id, r.description, crs.cid, o.oid, o.title_index, o.title as tema \r\n"
    "FROM organization_requirements r JOIN courses crs ON crs.cid=r.req_cid JOIN organizations o on o.oid=r.req_oid \r\n";
// A text stored on the requirement itself wins over the current text of the competence, but only
// when it is not null. concat_ws skips nulls: alias D1 with code C2 gives "D1: C2", and without a
// discipline the code is plain "C2". The experience text has no such override.
const char *const RequirementCompetencesSQL =
    "SELECT r.id, r.description, r.req_cid, c.compet_code_id, concat_ws(': ',coalesce(m.shortname, crs.alias), c.compet_code) as code, \r\n"
    "c.study_result, coalesce(r.know, c.know) as know, coalesce(r.be_able, c.be_able) as be_able, coalesce(r.have,c.have) as have, "
    "c.experience \r\n"
    "FROM organization_requirements r JOIN competence_codes c ON c.compet_code_id IN (r.req_comp) \r\n"
    "LEFT JOIN courses crs ON crs.cid=r.req_cid LEFT JOIN meta_course m ON m.id=crs.meta_course \r\n";
// The code is built in two levels: alias D1, competence C2 and indicator 3 give "D1: C2/3". The
// join on req_ind leaves out every requirement that is not for an indicator.
const char *const RequirementIndicatorsSQL =
    "SELECT r.id, r.description, r.req_cid, c.compet_code_id, \r\n"
    "concat_ws(': ',coalesce(m.shortname, crs.alias), concat_ws('/', c.compet_code, i.code)) as code, i.id as indicator_id, \r\n"
    "i.name as indicator, coalesce(r.know, i.know) as know, coalesce(r.be_able, i.be_able) as be_able, coalesce(r.have,i.have) as have \r\n"
    "FROM organization_requirements r JOIN competence_indicators i on i.id=r.req_ind \r\n"
    "JOIN competence_codes c ON c.compet_code_id=i.compet_code_id \r\n"
    "LEFT JOIN courses crs ON crs.cid=r.req_cid LEFT JOIN meta_course m ON m.id=crs.meta_course \r\n";
// Arguments are addressed by number, since the curriculum (1) appears in the text before the
// excluded list (0). That list must hold at least one id, as NOT IN () is not valid SQL. Only
// disciplines that are in the curriculum and have a curriculum_course record with status 2 are
// offered.
const char *const RequirementCoursePickSQL =
    "SELECT crs.cid, mc.name as \"Дисциплина\", concat(crs.title, ' (', crs.course_index, ')') as \"РПД\" \r\n"
    "FROM courses crs LEFT JOIN meta_course mc ON mc.id=crs.meta_course \r\n"
    "JOIN curriculum_detail cd ON cd.cid=crs.cid AND cd.idcurriculum=%1:d \r\n"
    "WHERE crs.cid NOT IN (%0:s) AND cd.id_curr_detail IN (select id_curr_detail FROM curriculum_course where status=2) ORDER BY 2,3";
const char *const RequirementCourseReadSQL =
    "SELECT crs.cid,  coalesce(mc.code, crs.course_index) as course_index,coalesce(mc.name, crs.title) as course FROM courses crs  "
    "LEFT JOIN meta_course mc ON mc.id=crs.meta_course \r\n"
    "WHERE crs.cid  IN (%s) ORDER BY 2";
// The themes of the required discipline's work programme in this programme's curriculum.
const char *const RequirementThemePath =
    "FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail=cc.id_curr_detail \r\n"
    "JOIN curriculum c ON c.idcurriculum=cd.idcurriculum \r\n"
    "JOIN curriculum_detail cdr ON cdr.idcurriculum=c.idcurriculum AND cdr.cid=%1:d \r\n";
// Argument 3 is RequirementThemePath with its own placeholders already filled; argument 1, the
// discipline, is used only there. Grouping by theme turns one that is taught in several terms into
// a single row whose first visible column joins the term names in numeric order.
const char *const RequirementThemePickSQL =
    "SELECT o.oid, string_agg(tl.name, ', ' ORDER BY StrToInt(tl.\"number\")) as \"Семестр\", o.title_index as \"Код\", "
    "o.title as \"Тема\" \r\n"
    "%3:s"
    "join curriculum_course ccr on ccr.id_curr_detail=cdr.id_curr_detail and ccr.status=2 \r\n"
    "JOIN curriculum_course_details ccdr ON ccdr.id_curriculum_course=ccr.id_curriculum_course \r\n"
    "JOIN termslist tl ON tl.tlid=ccdr.tlid JOIN organizations o ON o.oid=ccdr.oid \r\n"
    "WHERE cc.id_curriculum_course=%0:d AND o.oid not in (%2:s) \r\n"
    "GROUP BY o.oid, o.title_index, o.title ORDER BY 3,4";
// Takes the same four arguments as the pick query, but argument 2 is now the list of chosen
// themes. DISTINCT is needed because a theme taught in two terms has two detail records and would
// otherwise be added twice.
const char *const RequirementThemeReadSQL =
    "SELECT DISTINCT o.oid, o.title_index, o.title as tema \r\n"
    "%3:s"
    "join curriculum_course ccr on ccr.id_curr_detail=cdr.id_curr_detail \r\n"
    "JOIN curriculum_course_details ccdr ON ccdr.id_curriculum_course=ccr.id_curriculum_course \r\n"
    "JOIN organizations o ON o.oid=ccdr.oid \r\n"
    "WHERE ccdr.oid IN (%2:s) and cc.id_curriculum_course=%0:d ORDER BY o.title_index, o.title";
// Argument 0 is a whole SELECT used as a derived table, so it must return the columns id, cid,
// know, be_able and have. Its texts win over those of the competence where they are not null.
const char *const RequirementPickedCompetencesSQL =
    "SELECT s.cid, c.compet_code_id, concat_ws(': ',coalesce(m.shortname,crs.alias), c.compet_code) as code, c.study_result, \r\n"
    "coalesce(s.know,c.know) as know, coalesce(s.be_able,c.be_able) as be_able, coalesce(s.have,c.have) as have \r\n"
    "FROM competence_codes c join (%0:s) s on s.id=c.compet_code_id \r\n"
    "LEFT JOIN courses crs ON crs.cid=s.cid LEFT JOIN meta_course m ON m.id=crs.meta_course ORDER BY c.compet_code";
// Expects the same columns from the inserted SELECT as the competence query, with id being that of
// an indicator.
const char *const RequirementPickedIndicatorsSQL =
    "SELECT s.cid, i.id, concat_ws(': ',coalesce(m.shortname,crs.alias),concat_ws('/',c.compet_code,i.code)) as code, i.study_result, "
    "i.name, \r\n"
    "coalesce(s.know,i.know) as know, coalesce(s.be_able,i.be_able) as be_able, coalesce(s.have,i.have) as have \r\n"
    "FROM competence_indicators i JOIN competence_codes c ON c.compet_code_id=i.compet_code_id join (%0:s) s on s.id=i.id \r\n"
    "LEFT JOIN courses crs ON crs.cid=s.cid LEFT JOIN meta_course m ON m.id=crs.meta_course ORDER BY 3";

// A null field becomes an empty string, which addRequirementTexts then treats as no text and gives
// no row.
QString requirementText(TqdmQuery &Q, const char *Field)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Field));
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

// Gives null for a null node, so callers can pass the focused row or a parent straight in and test
// only the result.
TRequirementNodeData *TxpCurriculumCourseEditForm::RequirementData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TRequirementNodeData>(Node) : nullptr;
}

void TxpCurriculumCourseEditForm::setupRequirementGrid()
{
    reqGrid->setColumnCount(2);
    reqGrid->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование")});
    reqGrid->setColumnWidth(0, 160);
    reqGrid->header()->setStretchLastSection(true);
    reqGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TRequirementNodeData *d = RequirementData(Node))
            Text = Column == 0 ? d->Code : d->Name;
    };
    // No cell is edited in place; the description is changed through ReqDetail instead.
    reqGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    // Runs for each row being freed. The remembered focus must be dropped here, or the next focus
    // change would write the memo through a pointer to a row that is gone. Assigning an empty
    // value releases the strings held in the row data.
    reqGrid->OnFreeNode = [this](TVirtualStringTree *, PVirtualNode Node) {
        if (Node == m_reqFocused)
            m_reqFocused = nullptr;
        if (TRequirementNodeData *d = RequirementData(Node))
            *d = {};
    };
    reqGrid->OnBeforeCellPaint = [](TVirtualStringTree *, QPainter *Canvas, PVirtualNode Node, TColumnIndex Column,
                                    TVTCellPaintMode, const QRect &CellRect, QRect &) {
        const TRequirementNodeData *d = RequirementData(Node);
        if (!d)
            return;
        // Starts as an invalid colour, and an invalid colour means no fill. Requirement rows are
        // painted in both columns, text rows only in the code column.
        QColor c;
        switch (d->Kind) {
        case rkDiscipline:
            c = QColor(192, 192, 192);
            break;
        case rkTheme:
            c = QColor(255, 255, 255);
            break;
        case rkCompetence:
            c = QColor(204, 255, 221);
            break;
        case rkIndicator:
            c = QColor(204, 221, 255);
            break;
        case rkKnow:
            c = Column == 0 ? QColor(155, 208, 240) : QColor();
            break;
        case rkBeAble:
            c = Column == 0 ? QColor(179, 226, 150) : QColor();
            break;
        // Covers both rkMaster and rkExperience, which share one colour.
        default:
            c = Column == 0 ? QColor(247, 200, 193) : QColor();
        }
        if (c.isValid())
            Canvas->fillRect(CellRect, c);
    };
    // The order matters. The memo is first stored into the row being left, then m_reqFocused
    // moves, and only then is the new row shown. Showing it sets the memo, which fires
    // ReqDetailChange, and that writes to m_reqFocused: were the pointer still the old one, the
    // old row would receive the new row's description.
    reqGrid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex) {
        Guard(QStringLiteral("reqGridFocusChanged"), [this, Node] {
            if (Node == m_reqFocused)
                return;
            if (m_reqFocused)
                reqGridFocusChanging(m_reqFocused);
            m_reqFocused = Node;
            reqGridFocusChanged(Node);
        });
    };
    connect(ReqDetail, &QPlainTextEdit::textChanged, this, [this] { Guard(QStringLiteral("ReqDetailChange"), [this] { ReqDetailChange(); }); });
    // Every button handler goes through Guard under its own name, so a new button should be wired
    // here and not connected directly.
    const auto wire = [this](QPushButton *Button, const char *Name, void (TxpCurriculumCourseEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    wire(AddReq, "AddReqClick", &TxpCurriculumCourseEditForm::AddReqClick);
    wire(RemoveReq, "RemoveReqClick", &TxpCurriculumCourseEditForm::RemoveReqClick);
    wire(AddTemaReq, "AddTemaReqClick", &TxpCurriculumCourseEditForm::AddTemaReqClick);
    wire(AddCompReq, "AddCompReqClick", &TxpCurriculumCourseEditForm::AddCompReqClick);
}

// A null Parent makes a top-level row. The data is copied into the node, so callers can pass a
// temporary.
QTreeWidgetItem *TxpCurriculumCourseEditForm::addRequirementRow(QTreeWidgetItem *Parent, const TRequirementNodeData &Data)
{
    PVirtualNode node = reqGrid->AddChild(Parent);
    *RequirementData(node) = Data;
    return node;
}

// Adds up to three child rows, always in the order know, be able, master, and skips empty ones.
// The caller picks the kind and caption of the third, because it is either mastery or practical
// experience.
void TxpCurriculumCourseEditForm::addRequirementTexts(QTreeWidgetItem *Row, const QString &Know, const QString &BeAble,
                                                      const QString &Master, qint32 MasterKind, const QString &MasterCaption)
{
    const struct
    {
        // Refers to the caller's strings without copying, which holds because the array does not
        // outlive this call.
        const QString &Text;
        qint32 Kind;
        QString Caption;
    } texts[] = {{Know, rkKnow, QStringLiteral("знать")}, {BeAble, rkBeAble, QStringLiteral("уметь")}, {Master, MasterKind, MasterCaption}};
    for (const auto &t : texts)
        if (!t.Text.isEmpty())
            addRequirementRow(Row, {0, 0, 0, t.Caption, t.Text, QString(), t.Kind});
}

// Counts afresh from the grid. Only top-level rows are looked at, since disciplines are never
// added below another row.
void TxpCurriculumCourseEditForm::countRequiredCourses()
{
    RequiredCourseCount = 0;
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i)
        if (RequirementData(reqGrid->topLevelItem(i))->Kind == rkDiscipline)
            ++RequiredCourseCount;
}

// Competences are picked from the required disciplines, so the button needs at least one of them.
// Call this after each change of RequiredCourseCount.
void TxpCurriculumCourseEditForm::updateAddCompReq()
{
    AddCompReq->setEnabled(!ReadOnly && cbStatus->currentIndex() == 0 && RequiredCourseCount > 0);
}

// Rebuilds the grid from the database in four passes. Disciplines must come first, because themes
// are hung under the rows that pass creates; competences and indicators follow as top-level rows
// of their own. Changes not yet saved in the grid are lost.
void TxpCurriculumCourseEditForm::LoadRequirements()
{
    // The order is course, then curriculum, as the placeholders stand in RequirementWhere. The
    // INSERT statements in SaveRequirements take them the other way round.
    const QString where = xp::format(QString::fromLatin1(RequirementWhere), {CourseId, CurriculumId});
    reqGrid->BeginUpdate();
    // Cleared before the rows go, so that a focus change raised by Clear cannot store the memo
    // into a row being removed.
    m_reqFocused = nullptr;
    reqGrid->Clear();
    RequiredCourseCount = 0;
    {
        // coalesce takes the first value that is not null, so a plain discipline requirement is
        // one with no theme, competence or indicator. A competence also has req_cid filled, and
        // without this condition it would show up as a discipline too.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QString::fromUtf8(RequirementDisciplinesSQL) + where + QStringLiteral("AND coalesce(r.req_oid, r.req_comp, r.req_ind,0)=0 ORDER BY 5, crs.cid, r.id"));
        // Holds the discipline of the previous record. With records (id 5, cid 12), (id 9, cid 12)
        // and (id 7, cid 14), the grid gets ids 5 and 7; the sort by cid and then id within a name
        // is what makes comparing neighbours enough.
        qint32 last = 0;
        for (; !q->Eof(); q->Next()) {
            const qint32 cid = q->FieldByName(QStringLiteral("cid"))->AsInteger();
            // One row per discipline: the rows of a discipline come together
            // (disciplines of one meta-discipline share its name) and a
            // repeated one is left out (the first stored stays, whatever order
            // the rows lie in: the save deletes the one not shown).
            if (cid == last)
                continue;
            last = cid;
            addRequirementRow(nullptr, {q->FieldByName(QStringLiteral("id"))->AsInteger(), cid, 0, requirementText(*q, "course_index"),
                                        requirementText(*q, "course"), requirementText(*q, "description"), rkDiscipline});
            ++RequiredCourseCount;
        }
    }
    // The buttons were set before the stored status was shown.
    AddReq->setEnabled(!ReadOnly && cbStatus->currentIndex() == 0);
    updateAddCompReq();
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QString::fromUtf8(RequirementThemesSQL) + where + QStringLiteral("AND coalesce(r.req_comp, r.req_ind,0)=0 ORDER BY crs.cid,o.title_index"));
        QTreeWidgetItem *discipline = nullptr;
        for (; !q->Eof(); q->Next()) {
            const qint32 cid = q->FieldByName(QStringLiteral("cid"))->AsInteger();
            // The records come sorted by cid, so the discipline row found for one theme serves the
            // next ones, and the search runs again only when cid changes or nothing was found.
            if (!discipline || RequirementData(discipline)->Ref != cid) {
                discipline = nullptr;
                for (int i = 0; i < reqGrid->topLevelItemCount(); ++i) {
                    const TRequirementNodeData *d = RequirementData(reqGrid->topLevelItem(i));
                    if (d->Kind == rkDiscipline && d->Ref == cid)
                        discipline = reqGrid->topLevelItem(i);
                }
            }
            // A theme whose discipline is not required itself is not shown.
            if (!discipline)
                continue;
            // Ref holds the theme's oid here, while for a discipline it holds the cid. What Ref
            // means always depends on Kind.
            addRequirementRow(discipline, {q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(QStringLiteral("oid"))->AsInteger(), 0,
                                           requirementText(*q, "title_index"), requirementText(*q, "tema"),
                                           requirementText(*q, "description"), rkTheme});
        }
    }
    {
        // Indicator requirements are kept out by the added condition, and the inner join on
        // req_comp drops plain disciplines and themes.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QString::fromUtf8(RequirementCompetencesSQL) + where +
                                                                         QStringLiteral("AND coalesce(r.req_ind,0)=0 ORDER BY 4"));
        for (; !q->Eof(); q->Next()) {
            QTreeWidgetItem *row = addRequirementRow(
                nullptr, {q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger(),
                          q->FieldByName(QStringLiteral("req_cid"))->AsInteger(), requirementText(*q, "code"),
                          requirementText(*q, "study_result"), requirementText(*q, "description"), rkCompetence});
            // In this mode the third text is the competence's own experience and not the have text
            // of the requirement. It gets a separate kind, which SaveRequirements does not read
            // into have.
            if (ExperienceMode())
                addRequirementTexts(row, requirementText(*q, "know"), requirementText(*q, "be_able"), requirementText(*q, "experience"),
                                    rkExperience, QStringLiteral("иметь практический опыт"));
            else
                addRequirementTexts(row, requirementText(*q, "know"), requirementText(*q, "be_able"), requirementText(*q, "have"),
                                    rkMaster, QStringLiteral("владеть"));
        }
    }
    {
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QString::fromUtf8(RequirementIndicatorsSQL) + where + QStringLiteral("ORDER BY 4"));
        for (; !q->Eof(); q->Next()) {
            QTreeWidgetItem *row = addRequirementRow(
                nullptr, {q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(QStringLiteral("indicator_id"))->AsInteger(),
                          q->FieldByName(QStringLiteral("req_cid"))->AsInteger(), requirementText(*q, "code"),
                          requirementText(*q, "indicator"), requirementText(*q, "description"), rkIndicator});
            addRequirementTexts(row, requirementText(*q, "know"), requirementText(*q, "be_able"), requirementText(*q, "have"), rkMaster,
                                QStringLiteral("Владеть"));
        }
    }
    reqGrid->EndUpdate();
}

// Takes the row being left, not the new one. The memo is disabled until reqGridFocusChanged
// decides whether the next row may be edited.
void TxpCurriculumCourseEditForm::reqGridFocusChanging(QTreeWidgetItem *Node)
{
    if (TRequirementNodeData *d = RequirementData(Node))
        d->Description = ReqDetail->toPlainText().trimmed();
    ReqDetail->setEnabled(false);
}

void TxpCurriculumCourseEditForm::reqGridFocusChanged(QTreeWidgetItem *Node)
{
    const TRequirementNodeData *d = RequirementData(Node);
    if (!d) {
        AddTemaReq->setEnabled(false);
        // Clearing the memo may fire ReqDetailChange, but m_reqFocused is already null by then, so
        // no row loses its description.
        ReqDetail->clear();
        return;
    }
    // Showing the row's text is a change of the memo, and so of the row.
    ReqDetail->setPlainText(d->Description);
    // Only a discipline's description can be typed in; the other kinds just show theirs.
    ReqDetail->setEnabled(d->Kind == rkDiscipline);
    // A theme row counts as well, because AddTemaReqClick then works on its parent discipline.
    AddTemaReq->setEnabled(!ReadOnly && cbStatus->currentIndex() == 0 && (d->Kind == rkDiscipline || d->Kind == rkTheme));
}

// Copies the memo into the row on every change, so a save takes the latest text even while the row
// still has the focus. With no focused row the change is ignored.
void TxpCurriculumCourseEditForm::ReqDetailChange()
{
    if (TRequirementNodeData *d = RequirementData(m_reqFocused)) {
        d->Description = ReqDetail->toPlainText().trimmed();
        MarkControlChanged(reqGrid);
    }
}

// Lets the user pick disciplines and adds them as rows that exist only in the grid until
// SaveRequirements runs.
void TxpCurriculumCourseEditForm::AddReqClick()
{
    // The list starts with this course, so it cannot be required for itself and the list is never
    // empty. For course 40 with 12 and 14 already required, it is "40,12,14".
    QString excluded = QString::number(CourseId);
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i)
        if (const TRequirementNodeData *d = RequirementData(reqGrid->topLevelItem(i)); d->Kind == rkDiscipline)
            excluded += u',' + QString::number(d->Ref);
    QString chosen;
    // A cancelled or empty choice ends here with the grid unmarked. An empty string must not go
    // further, since it would be put into IN () in the reading query.
    if (!SelectValues(xp::format(QString::fromUtf8(RequirementCoursePickSQL), {excluded, CurriculumId}), QStringLiteral("courses"),
                      QStringLiteral("cid"), this, xp::varNull(), chosen, QString(), QString(), false, true, 0, QString(), QString(),
                      QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(RequirementCourseReadSQL), {chosen}));
    for (; !q->Eof(); q->Next()) {
        // Id 0 marks a row that has no record yet; the save inserts such rows and leaves them out
        // of the list of ids to keep.
        addRequirementRow(nullptr, {0, q->FieldByName(QStringLiteral("cid"))->AsInteger(), 0, requirementText(*q, "course_index"),
                                    requirementText(*q, "course"), QString(), rkDiscipline});
        ++RequiredCourseCount;
    }
    updateAddCompReq();
    MarkControlChanged(reqGrid);
}

void TxpCurriculumCourseEditForm::RemoveReqClick()
{
    PVirtualNode node = reqGrid->FocusedNode();
    if (!node)
        return;
    // Must come before DeleteNode: deleting moves the focus, and the handler would otherwise store
    // the memo into the row being deleted.
    m_reqFocused = nullptr;
    reqGrid->DeleteNode(node);
    // The removed row may be of any kind, so the disciplines are counted again instead of taking
    // one off. The record itself goes at the next save, because its id is no longer among those
    // kept; a discipline takes its themes with it.
    countRequiredCourses();
    updateAddCompReq();
    MarkControlChanged(reqGrid);
}

void TxpCurriculumCourseEditForm::AddTemaReqClick()
{
    QTreeWidgetItem *discipline = reqGrid->FocusedNode();
    const TRequirementNodeData *d = RequirementData(discipline);
    if (!d)
        return;
    // Themes sit directly under their discipline, so one step up is enough. New themes thus become
    // siblings of the focused one.
    if (d->Kind == rkTheme)
        discipline = discipline->parent();
    else if (d->Kind != rkDiscipline)
        return;
    if (!RequirementData(discipline))
        return;
    // The leading 0 keeps NOT IN valid for a discipline without themes. With themes 31 and 35 the
    // list is "0,31,35".
    QString excluded = QStringLiteral("0");
    for (int i = 0; i < discipline->childCount(); ++i)
        excluded += u',' + QString::number(RequirementData(discipline->child(i))->Ref);
    const qint32 key = qint32(xp::varToInt64(ID));
    const qint32 cid = RequirementData(discipline)->Ref;
    // The path is filled in first because it goes into the pick and read queries as ready text.
    const QString path = xp::format(QString::fromUtf8(RequirementThemePath), {key, cid});
    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(RequirementThemePickSQL), {key, cid, excluded, path}), QStringLiteral("organizations"),
                      QStringLiteral("oid"), this, xp::varNull(), chosen, QString(), QString(), false, true, 0, QString(), QString(),
                      QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(RequirementThemeReadSQL), {key, cid, chosen, path}));
    for (; !q->Eof(); q->Next())
        addRequirementRow(discipline, {0, q->FieldByName(QStringLiteral("oid"))->AsInteger(), 0, requirementText(*q, "title_index"),
                                       requirementText(*q, "tema"), QString(), rkTheme});
    reqGrid->SetExpanded(discipline, true);
    MarkControlChanged(reqGrid);
}

// Offers the competences and indicators of the required disciplines and adds those picked, with
// their texts, as unsaved top-level rows.
void TxpCurriculumCourseEditForm::AddCompReqClick()
{
    QString disciplines = QStringLiteral("0"), competences = QStringLiteral("0"), indicators = QStringLiteral("0");
    bool any = false;
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i) {
        const TRequirementNodeData *d = RequirementData(reqGrid->topLevelItem(i));
        // Chooses the list by the kind of row: disciplines limit what is offered, the other two
        // tell the picker what is already used. Themes and texts are child rows and do not come up
        // in this loop.
        QString *list = d->Kind == rkDiscipline ? &disciplines : d->Kind == rkCompetence ? &competences : d->Kind == rkIndicator ? &indicators : nullptr;
        if (list)
            *list += u',' + QString::number(d->Ref);
        any = any || d->Kind == rkDiscipline;
    }
    if (!any)
        return;
    auto picker = std::make_unique<TCompetenceTreeForm>(this);
    // All inputs of the picker are set before LoadCompetences is called, so a new one belongs
    // above that call.
    picker->UsedCompetenceIds = competences;
    picker->UsedIndicatorIds = indicators;
    picker->DisciplineId = 0;
    picker->DisciplineIds = disciplines;
    picker->CurriculumId = CurriculumId;
    picker->TreeMode = 1;
    picker->LoadCompetences();
    if (picker->ShowModal() != mrOk)
        return;
    QString competenceRows, indicatorRows;
    // The picker returns SQL and not ids: each string becomes the derived table of one of the
    // queries below.
    if (!picker->GetCompetenceQueries(competenceRows, indicatorRows))
        return;
    {
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(RequirementPickedCompetencesSQL), {competenceRows}));
        MarkControlChanged(reqGrid);
        for (; !q->Eof(); q->Next()) {
            // The third value is the discipline the competence was picked through. It is saved as
            // req_cid and supplies the prefix of the code after a reload.
            QTreeWidgetItem *row = addRequirementRow(
                nullptr, {0, q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger(), q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                          requirementText(*q, "code"), requirementText(*q, "study_result"), QString(), rkCompetence});
            // The third text is added as rkMaster, the kind that SaveRequirements reads into have.
            addRequirementTexts(row, requirementText(*q, "know"), requirementText(*q, "be_able"), requirementText(*q, "have"), rkMaster,
                                QStringLiteral("владеть"));
        }
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(RequirementPickedIndicatorsSQL), {indicatorRows}));
    for (; !q->Eof(); q->Next()) {
        QTreeWidgetItem *row = addRequirementRow(
            nullptr, {0, q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                      requirementText(*q, "code"), requirementText(*q, "name"), QString(), rkIndicator});
        addRequirementTexts(row, requirementText(*q, "know"), requirementText(*q, "be_able"), requirementText(*q, "have"), rkMaster,
                            QStringLiteral("владеть"));
    }
}

// Appends ",id" for the row and everything below it, so Keys must already hold a first value. Rows
// with Id 0 are passed over, but their children are still visited. Node must not be null.
void TxpCurriculumCourseEditForm::CollectRequirementIds(QTreeWidgetItem *Node, QString &Keys) const
{
    if (const TRequirementNodeData *d = RequirementData(Node); d && d->Id > 0)
        Keys += u',' + QString::number(d->Id);
    for (int i = 0; i < Node->childCount(); ++i)
        CollectRequirementIds(Node->child(i), Keys);
}

// Writes the description of every stored row, changed or not, including children. The arguments
// are numbered because the text comes before the id in the statement.
void TxpCurriculumCourseEditForm::AddDescriptionUpdates(QTreeWidgetItem *Node, QStringList &Statements) const
{
    if (const TRequirementNodeData *d = RequirementData(Node); d && d->Id > 0)
        Statements << xp::format(QStringLiteral("UPDATE organization_requirements SET description=%1:s WHERE id=%0:d; "),
                                 {d->Id, SqlStringLiteral(d->Description)});
    for (int i = 0; i < Node->childCount(); ++i)
        AddDescriptionUpdates(Node->child(i), Statements);
}

// Turns the grid into one batch: delete what is no longer shown, update descriptions, then insert
// rows with Id 0. New rows keep Id 0 in the grid afterwards. If saved again without a reload,
// their earlier records are not among the kept ids, so the DELETE removes them before they are
// inserted anew; moving it after the INSERTs would wipe the new records.
void TxpCurriculumCourseEditForm::SaveRequirements()
{
    // For kept ids 5 and 7 this becomes "0,5,7". An empty grid leaves just "0", and the DELETE
    // then clears all requirements of this course in the curriculum that its other conditions
    // match.
    QString keys = QStringLiteral("0");
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i)
        CollectRequirementIds(reqGrid->topLevelItem(i), keys);
    QStringList statements{xp::format(QStringLiteral("DELETE FROM  organization_requirements WHERE coalesce(mode,0)=0  and oid IS NULL AND  "
                                                     "idcurriculum=%0:d AND cid=%1:d AND id NOT IN (%2:s);"),
                                      {CurriculumId, CourseId, keys})};
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i)
        AddDescriptionUpdates(reqGrid->topLevelItem(i), statements);
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = reqGrid->topLevelItem(i);
        const TRequirementNodeData *d = RequirementData(row);
        if (d->Kind == rkDiscipline) {
            if (d->Id == 0)
                statements << xp::format(QStringLiteral("INSERT INTO organization_requirements(mode,idcurriculum,cid,req_cid, description) "
                                                        "VALUES (0, %d,%d,%d, %s); "),
                                         {CurriculumId, CourseId, d->Ref, SqlStringLiteral(d->Description)});
            // Stands outside the Id test on purpose of the data: a new theme may hang under a
            // discipline that is already stored. The theme's record repeats the discipline's cid,
            // by which the next load finds its parent.
            for (int j = 0; j < row->childCount(); ++j)
                if (const TRequirementNodeData *t = RequirementData(row->child(j)); t->Kind == rkTheme && t->Id == 0)
                    statements << xp::format(QStringLiteral(" INSERT INTO organization_requirements(mode,idcurriculum,cid,req_cid,req_oid, "
                                                            "description) VALUES (0, %d,%d,%d, %d, %s); "),
                                             {CurriculumId, CourseId, d->Ref, t->Ref, SqlStringLiteral(t->Description)});
        } else if ((d->Kind == rkCompetence || d->Kind == rkIndicator) && d->Id == 0) {
            // The texts are collected back from the child rows and stored with the requirement, so
            // the next load prefers them to those of the competence or indicator. A requirement
            // already stored has only its description updated.
            QString know, beAble, have;
            for (int j = 0; j < row->childCount(); ++j) {
                const TRequirementNodeData *t = RequirementData(row->child(j));
                if (t->Kind == rkKnow)
                    know = t->Name;
                else if (t->Kind == rkBeAble)
                    beAble = t->Name;
                else if (t->Kind == rkMaster)
                    have = t->Name;
            }
            // Both statements list their columns in the same order and differ only in req_comp
            // against req_ind, so one argument list serves the two. Keep them parallel when adding
            // a column.
            statements << xp::format(d->Kind == rkCompetence
                                         ? QStringLiteral(" INSERT INTO organization_requirements(mode,idcurriculum,cid,req_comp,req_cid, "
                                                          "description, know, be_able, have) VALUES (0, %d,%d, %d,%d, %s, %s,%s,%s); ")
                                         : QStringLiteral(" INSERT INTO organization_requirements(mode,idcurriculum,cid,req_ind,req_cid, "
                                                          "description, know, be_able, have) VALUES (0, %d,%d, %d,%d, %s, %s,%s,%s); "),
                                     {CurriculumId, CourseId, d->Ref, d->ReqCid, SqlStringLiteral(d->Description), SqlStringLiteral(know),
                                      SqlStringLiteral(beAble), SqlStringLiteral(have)});
        }
    }
    // Everything goes in a single call, and the mark is removed only after it returns; if it
    // throws, the grid still counts as changed.
    dataModule().ExecuteSQL(statements.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    UnmarkControlChanged(reqGrid);
}
