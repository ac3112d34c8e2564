// The disciplines this one is required for, and the links between a theme
// of this discipline and themes of other disciplines of the curriculum, all
// rows of organization_requirements with mode 0.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QHeaderView>
#include <QPushButton>

#include <memory>

namespace {

// The list passed to xp::format must follow the placeholder order, which differs between
// statements: the load queries take the discipline first and the curriculum second, while the
// deletes and inserts take the curriculum first. Both are integers, so a swap would go unnoticed
// and simply match the wrong rows.
const char *const NextCoursesSQL =
    "SELECT r.id, crs.cid, concat_ws(' ',crs.course_index,crs.title) as course  FROM organization_requirements r  JOIN courses crs "
    "ON crs.cid=r.cid WHERE coalesce(r.mode,0)=0 and r.req_cid=%d AND idcurriculum=%d  ORDER BY 3";
const char *const NextCoursePickSQL =
    "SELECT crs.cid, mc.name as \"Дисциплина\", concat(crs.title, ' (', crs.course_index, ')') as \"РПД\" FROM courses crs \r\n"
    "LEFT JOIN meta_course mc ON mc.id=crs.meta_course \r\n"
    "WHERE crs.cid NOT IN (%s)  AND crs.cid IN (SELECT cid FROM curriculum_detail cd WHERE idcurriculum=%d) ORDER BY 2,3";
const char *const NextCourseReadSQL =
    "SELECT crs.cid, concat_ws(' ', crs.course_index,crs.title) as course FROM courses crs WHERE crs.cid  IN (%s) ORDER BY 2";
// Deletes by exclusion: with a kept list of "0,7,9", rows 7 and 9 stay and the other links of this
// discipline in the curriculum go. The NULL tests on req_oid and oid limit it to links between
// whole disciplines, so theme links in the same table survive.
const char *const NextCourseDeleteSQL =
    "DELETE FROM  organization_requirements WHERE coalesce(mode,0)=0 and req_oid IS NULL and oid IS NULL AND  idcurriculum=%0:d AND "
    "req_cid=%1:d AND id NOT IN (%2:s); ";
// req_cid takes this discipline and cid the listed one, the same sides that NextCoursesSQL reads.
// If they were swapped, the new row would not come back on the next load.
const char *const NextCourseInsertSQL = "INSERT INTO organization_requirements(mode,idcurriculum,req_cid,cid) VALUES (0,%d,%d,%d); ";

// This discipline is on the req_cid/req_oid side and the other one on cid/oid; NextThemesSQL reads
// the opposite sides.
const char *const ReqThemesSQL =
    "SELECT r.id, crs.cid, r.oid, r.req_oid, concat_ws(' ',crs.course_index,crs.title) as course,   concat_ws(o1.title_index,o1.Title) "
    "as Tema FROM organization_requirements r  JOIN courses crs ON crs.cid=r.cid JOIN organizations o1 ON o1.oid=r.oid AND "
    "o1.cid=crs.cid WHERE coalesce(r.mode,0)=0 and r.req_cid = %0:d AND r.req_oid IS NOT NULL AND r.oid IS NOT NULL AND "
    "r.idcurriculum = %1:d ORDER BY 4,5";
// The alias cid still names the other discipline although it is joined through req_cid, which lets
// loadThemeLinks group both result sets by the same column.
const char *const NextThemesSQL =
    "SELECT r.id, r.req_cid, crs.cid, r.req_oid, r.oid, r.req_oid, concat_ws(' ',crs.title,crs.course_index) as course,   "
    "concat_ws(o1.title_index,o1.Title) as Tema FROM organization_requirements r  JOIN courses crs ON crs.cid=r.req_cid  JOIN "
    "organizations o1 ON o1.oid=r.req_oid AND o1.cid=crs.cid  WHERE coalesce(r.mode,0)=0 and r.cid = %0:d AND r.oid IS NOT NULL "
    "AND r.req_oid is NOT NULL AND r.idcurriculum = %1:d ORDER BY crs.title,crs.course_index,o1.title_index,o1.Title";

// The themes of the work programmes of the curriculum's disciplines, with
// the term of the programme row; %0:s the discipline column, %1:s the filter,
// %2:s the order after the term.
const char *const ThemePickSQL =
    "SELECT o.oid, tl.name as \"Семестр\", %0:sconcat_ws(' ', o.title_index, o.title) as \"Тема\" \r\n"
    "FROM curriculum clm JOIN curriculum_detail cd ON cd.idcurriculum=clm.idcurriculum \r\n"
    "JOIN courses crs ON crs.cid=cd.cid \r\n"
    "JOIN curriculum_course cc ON cc.id_curr_detail=cd.id_curr_detail \r\n"
    "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course=cc.id_curriculum_course \r\n"
    "JOIN organizations o ON o.oid=ccd.oid JOIN termslist tl ON tl.tlid=ccd.tlid \r\n"
    "%1:s \r\n"
    "ORDER BY StrToInt(tl.\"number\"), %2:s";
// A filter is formatted on its own first and then passed as finished text for %1:s of
// ThemePickSQL, so its placeholders are counted separately from those of the outer query.
const char *const ThemePickOneFilter = "WHERE clm.idcurriculum=%d AND o.cid=%d AND o.oid NOT IN (%s)";
const char *const ThemePickAllFilter = "WHERE clm.idcurriculum=%d AND  crs.cid NOT IN (%s)";
// Sorted by discipline text and then by cid, so the themes of one discipline arrive together even
// when two disciplines have the same text. addThemeLinks depends on this, because it opens a new
// discipline row whenever cid changes.
const char *const ThemeReadSQL =
    "SELECT o.oid, crs.cid, concat_ws(' ', crs.course_index,crs.title) as course, concat_ws(' ', o.title_index,o.title) as tema FROM "
    "organizations o   JOIN courses crs ON crs.cid=o.cid WHERE  o.oid  IN (%s) ORDER BY course,crs.cid,tema,o.oid ";
// %3:s is a column name, so one statement can clear either side of the link. Both theme columns
// must be filled, which leaves links between whole disciplines to SaveNextCourses.
const char *const ThemeLinkDeleteSQL =
    " DELETE FROM organization_requirements   WHERE coalesce(mode,0)=0 and %3:s = %1:d     AND oid IS NOT NULL AND req_oid IS NOT "
    "NULL     AND id NOT IN (%2:s)     AND idcurriculum = %0:d; ";
// The columns are the same as in NextThemeInsertSQL; only the arguments differ. Here cid and oid
// receive the other theme, and req_cid and req_oid the theme of this discipline.
const char *const ReqThemeInsertSQL =
    "INSERT INTO organization_requirements(mode,idcurriculum,cid,oid,req_cid,req_oid) VALUES (0, %0:d, %1:d, %2:d, %3:d, %4:d); ";
const char *const NextThemeInsertSQL =
    "INSERT INTO organization_requirements(mode,idcurriculum,cid,oid,req_cid,req_oid) VALUES (0,%0:d, %1:d, %2:d, %3:d, %4:d); ";

// A NULL field becomes an empty string. Field has to be plain ASCII, since it is decoded as
// Latin-1.
QString linkText(TqdmQuery &Q, const char *Field)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Field));
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

TNextCourseNodeData *TxpCurriculumCourseEditForm::NextCourseData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TNextCourseNodeData>(Node) : nullptr;
}

TThemeLinkNodeData *TxpCurriculumCourseEditForm::ThemeLinkData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TThemeLinkNodeData>(Node) : nullptr;
}

// The trees take their text from the node data through OnGetText, so a row is changed by writing
// its struct, not the tree item. Editing in place is refused in all three, which leaves the
// buttons as the way to change rows here.
void TxpCurriculumCourseEditForm::setupThemeLinkTrees()
{
    NextCourseGrid->setColumnCount(1);
    NextCourseGrid->setHeaderLabels({QStringLiteral("Название")});
    NextCourseGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (const TNextCourseNodeData *d = NextCourseData(Node))
            Text = d->Text;
    };
    NextCourseGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    for (TVirtualStringTree *tree : {ReqThemes, NextThemes}) {
        tree->setColumnCount(1);
        tree->setHeaderHidden(true);
        tree->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
            if (const TThemeLinkNodeData *d = ThemeLinkData(Node))
                Text = d->Text;
        };
        tree->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    }
    // Name is captured as a bare pointer. That holds because each call below passes a string
    // literal, which lives as long as the program; a temporary string would dangle by the time of
    // the click.
    const auto wire = [this](QPushButton *Button, const char *Name, void (TxpCurriculumCourseEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    wire(AddNextCourse, "AddNextCourseClick", &TxpCurriculumCourseEditForm::AddNextCourseClick);
    wire(RemoveNextCourse, "RemoveNextCourseClick", &TxpCurriculumCourseEditForm::RemoveNextCourseClick);
    wire(AddReqTema, "AddReqTemaClick", &TxpCurriculumCourseEditForm::AddReqTemaClick);
    wire(RemoveReqTema, "RemoveReqTemaClick", &TxpCurriculumCourseEditForm::RemoveReqTemaClick);
    wire(AddNextTema, "AddNextTemaClick", &TxpCurriculumCourseEditForm::AddNextTemaClick);
    wire(RemoveNextTema, "RemoveNextTemaClick", &TxpCurriculumCourseEditForm::RemoveNextTemaClick);
}

// --- following disciplines

void TxpCurriculumCourseEditForm::LoadNextCourses()
{
    // Clearing first means that a reload also drops rows that were added but not yet saved.
    NextCourseGrid->BeginUpdate();
    NextCourseGrid->Clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(NextCoursesSQL), {CourseId, CurriculumId}));
    for (; !q->Eof(); q->Next())
        *NextCourseData(NextCourseGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("id"))->AsInteger(),
                                                              q->FieldByName(QStringLiteral("cid"))->AsInteger(), linkText(*q, "course")};
    NextCourseGrid->EndUpdate();
}

void TxpCurriculumCourseEditForm::AddNextCourseClick()
{
    // The leading 0 keeps the SQL list valid when the grid is empty: NOT IN (0) parses, NOT IN ()
    // does not. The other id lists in these methods start the same way.
    QString excluded = QStringLiteral("0");
    for (PVirtualNode n = NextCourseGrid->GetFirst(); n; n = NextCourseGrid->GetNext(n))
        excluded += u',' + QString::number(NextCourseData(n)->Cid);
    QString chosen;
    // The chosen ids go straight into an IN list below, so an accepted but empty choice has to
    // stop here as well as a cancelled one.
    if (!SelectValues(xp::format(QString::fromUtf8(NextCoursePickSQL), {excluded, CurriculumId}), QStringLiteral("courses"),
                      QStringLiteral("cid"), this, xp::varNull(), chosen, QString(), QString(), false, true, 0, QString(), QString(),
                      QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(NextCourseReadSQL), {chosen}));
    // Id 0 marks a row that has no database record yet; SaveNextCourses inserts exactly those
    // rows.
    for (; !q->Eof(); q->Next())
        *NextCourseData(NextCourseGrid->AddChild(nullptr)) = {0, q->FieldByName(QStringLiteral("cid"))->AsInteger(),
                                                              linkText(*q, "course")};
    MarkControlChanged(NextCourseGrid);
}

// Only the tree row goes. The stored record is deleted at save time, because its id is then no
// longer in the kept list.
void TxpCurriculumCourseEditForm::RemoveNextCourseClick()
{
    PVirtualNode node = NextCourseGrid->FocusedNode();
    if (!node)
        return;
    NextCourseGrid->DeleteNode(node);
    MarkControlChanged(NextCourseGrid);
}

// Stored rows go into the kept list and new ones into a batch of inserts. The delete must run
// before the inserts: the new records' ids are not in the kept list, so a later delete would
// remove them again. New nodes keep Id 0 afterwards, so another save without a reload deletes
// their records and inserts them anew.
void TxpCurriculumCourseEditForm::SaveNextCourses()
{
    QString kept = QStringLiteral("0");
    QString inserts;
    for (PVirtualNode n = NextCourseGrid->GetFirst(); n; n = NextCourseGrid->GetNext(n)) {
        const TNextCourseNodeData *d = NextCourseData(n);
        if (d->Id != 0)
            kept += u',' + QString::number(d->Id);
        else
            inserts += xp::format(QString::fromUtf8(NextCourseInsertSQL), {CurriculumId, CourseId, d->Cid}) + QStringLiteral("\r\n");
    }
    TxpDataModule &dm = dataModule();
    // Runs even when the grid is empty; the kept list is then just "0" and the discipline's
    // remaining links are removed.
    dm.ExecuteSQL(xp::format(QString::fromUtf8(NextCourseDeleteSQL), {CurriculumId, CourseId, kept}));
    if (!inserts.isEmpty())
        dm.ExecuteSQL(inserts);
    UnmarkControlChanged(NextCourseGrid);
}

// --- theme links

void TxpCurriculumCourseEditForm::loadThemeLinks(TVirtualStringTree *Tree, const QString &SQL, bool Next)
{
    // Builds two levels: discipline rows at the top with Id, OtherTheme and OwnTheme set to 0, and
    // one child for each link with its record id. Other methods tell the levels apart by
    // NodeParent, which is null for a discipline row.
    Tree->BeginUpdate();
    Tree->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    PVirtualNode course = nullptr;
    // Next says which side of the record belongs to the other discipline. These names must agree
    // with the query passed in SQL: req_cid and req_oid are the other side for NextThemesSQL, cid
    // and oid for ReqThemesSQL.
    const QString otherCourse = Next ? QStringLiteral("req_cid") : QStringLiteral("cid");
    const QString otherTheme = Next ? QStringLiteral("req_oid") : QStringLiteral("oid");
    const QString ownTheme = Next ? QStringLiteral("oid") : QStringLiteral("req_oid");
    for (; !q->Eof(); q->Next()) {
        const qint32 cid = q->FieldByName(QStringLiteral("cid"))->AsInteger();
        // Only neighbouring records share a discipline row. Records with cid 12, 12, 15, 12 give
        // three rows, the last a second one for 12, so code must not assume one row for each
        // discipline.
        if (!course || ThemeLinkData(course)->OtherCourse != cid) {
            course = Tree->AddChild(nullptr);
            *ThemeLinkData(course) = {0, cid, linkText(*q, "course"), 0, 0};
            // Loaded rows start hidden, since each link belongs to one theme of this discipline,
            // given by its OwnTheme. Hiding works only after AddChild, because Qt ignores
            // setHidden on an item that is not in a tree.
            course->setHidden(true);
        }
        PVirtualNode theme = Tree->AddChild(course);
        *ThemeLinkData(theme) = {q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(otherCourse)->AsInteger(),
                                 linkText(*q, "Tema"), q->FieldByName(otherTheme)->AsInteger(), q->FieldByName(ownTheme)->AsInteger()};
        theme->setHidden(true);
    }
    Tree->EndUpdate();
}

void TxpCurriculumCourseEditForm::LoadReqThemes()
{
    loadThemeLinks(ReqThemes, xp::format(QString::fromUtf8(ReqThemesSQL), {CourseId, CurriculumId}), false);
}

void TxpCurriculumCourseEditForm::LoadNextThemes()
{
    loadThemeLinks(NextThemes, xp::format(QString::fromUtf8(NextThemesSQL), {CourseId, CurriculumId}), true);
}

// The focused row decides what is offered. On a theme, only themes of its discipline are listed;
// on a discipline row, themes of all disciplines of the curriculum; with no focus, themes of
// disciplines other than this one and those already listed in the matching discipline grid. The
// new links are attached to the current theme of that tree.
void TxpCurriculumCourseEditForm::addThemeLinks(TVirtualStringTree *Tree, bool Next)
{
    const qint32 current = Next ? CurrentNextTheme : CurrentReqTheme;
    QString excluded = QStringLiteral("0");
    PVirtualNode course = nullptr;
    bool oneCourse = false;
    if (PVirtualNode focused = Tree->FocusedNode()) {
        oneCourse = Tree->NodeParent(focused) != nullptr;
        course = oneCourse ? Tree->NodeParent(focused) : focused;
    } else {
        excluded += u',' + QString::number(CourseId);
        if (Next) {
            for (PVirtualNode n = NextCourseGrid->GetFirst(); n; n = NextCourseGrid->GetNext(n))
                excluded += u',' + QString::number(NextCourseData(n)->Cid);
        } else {
            // Only requirement rows of Kind 0 are used, and their Ref is treated as a discipline
            // id.
            for (int i = 0; i < reqGrid->topLevelItemCount(); ++i)
                if (const TRequirementNodeData *d = RequirementData(reqGrid->topLevelItem(i)); d && d->Kind == 0)
                    excluded += u',' + QString::number(d->Ref);
        }
    }
    // A theme already linked to the current theme (stored or just added) is
    // not offered again, and the current theme is never its own link.
    QString linked = QStringLiteral("0,") + QString::number(current);
    // With current theme 40 already linked to 51 and 52, the list becomes "0,40,51,52". NodeParent
    // skips the discipline rows, and links of other own themes do not count, so the same foreign
    // theme may be linked to several of them.
    for (PVirtualNode n = Tree->GetFirst(); n; n = Tree->GetNext(n))
        if (const TThemeLinkNodeData *d = ThemeLinkData(n); Tree->NodeParent(n) && d->OwnTheme == current)
            linked += u',' + QString::number(d->OtherTheme);
    const QString filter =
        oneCourse ? xp::format(QString::fromUtf8(ThemePickOneFilter), {CurriculumId, ThemeLinkData(course)->OtherCourse, linked})
                  : xp::format(QString::fromUtf8(ThemePickAllFilter), {CurriculumId, excluded})
                        + xp::format(QStringLiteral(" AND o.oid NOT IN (%s)"), {linked});
    const QString column = oneCourse ? QString() : QStringLiteral("concat_ws(' ', crs.course_index, crs.title) as \"Дисциплина РПД\", ");
    // In both variants 2 is the position of the term name, as the optional discipline column is
    // inserted after it.
    const QString order = Next ? QStringLiteral("2, ccd.\"order\"") : QStringLiteral("ccd.\"order\", 2");
    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(ThemePickSQL), {column, filter, order}), QStringLiteral("organizations"),
                      QStringLiteral("oid"), nullptr, xp::varNull(), chosen, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(ThemeReadSQL), {chosen}));
    // Marked only after a non-empty choice, so leaving the picker without one does not make the
    // form look changed.
    MarkControlChanged(Tree);
    for (; !q->Eof(); q->Next()) {
        const qint32 cid = q->FieldByName(QStringLiteral("cid"))->AsInteger();
        // The discipline of the focused row is the starting group, so themes of that discipline
        // that are read first go under the existing row instead of a new one.
        if (!course || ThemeLinkData(course)->OtherCourse != cid) {
            course = Tree->AddChild(nullptr);
            *ThemeLinkData(course) = {0, cid, linkText(*q, "course"), 0, 0};
        }
        *ThemeLinkData(Tree->AddChild(course)) = {0, cid, linkText(*q, "tema"), q->FieldByName(QStringLiteral("oid"))->AsInteger(),
                                                  current};
        // The discipline row may still be hidden from loading, and Qt does not show a child under
        // a hidden parent.
        course->setHidden(false);
    }
}

void TxpCurriculumCourseEditForm::AddReqTemaClick()
{
    addThemeLinks(ReqThemes, false);
}

void TxpCurriculumCourseEditForm::AddNextTemaClick()
{
    addThemeLinks(NextThemes, true);
}

// With a discipline row focused, focused and course are the same node, so it goes with all its
// themes. As with disciplines, stored records are deleted only by the next save.
void TxpCurriculumCourseEditForm::removeThemeLink(TVirtualStringTree *Tree)
{
    PVirtualNode focused = Tree->FocusedNode();
    if (!focused)
        return;
    MarkControlChanged(Tree);
    PVirtualNode course = Tree->NodeParent(focused) ? Tree->NodeParent(focused) : focused;
    // The last theme of a discipline takes its discipline row with it.
    Tree->DeleteNode(Tree->ChildCount(course) > 1 ? focused : course);
}

void TxpCurriculumCourseEditForm::RemoveReqTemaClick()
{
    removeThemeLink(ReqThemes);
}

void TxpCurriculumCourseEditForm::RemoveNextTemaClick()
{
    removeThemeLink(NextThemes);
}

// Inserts the links with Id 0 and leaves that Id unchanged. Calling it twice without the deletes
// of SaveThemeLinks in between would store the same links twice.
void TxpCurriculumCourseEditForm::InsertReqThemes()
{
    QString inserts;
    for (PVirtualNode n = ReqThemes->GetFirst(); n; n = ReqThemes->GetNext(n))
        if (const TThemeLinkNodeData *d = ThemeLinkData(n); ReqThemes->NodeParent(n) && d->Id == 0)
            inserts += xp::format(QString::fromUtf8(ReqThemeInsertSQL), {CurriculumId, d->OtherCourse, d->OtherTheme, CourseId, d->OwnTheme});
    if (!inserts.isEmpty())
        dataModule().ExecuteSQL(inserts);
    UnmarkControlChanged(ReqThemes);
}

// The argument pairs are in the opposite order to InsertReqThemes: the own theme goes to cid and
// oid, the other one to req_cid and req_oid.
void TxpCurriculumCourseEditForm::InsertNextThemes()
{
    QString inserts;
    for (PVirtualNode n = NextThemes->GetFirst(); n; n = NextThemes->GetNext(n))
        if (const TThemeLinkNodeData *d = ThemeLinkData(n); NextThemes->NodeParent(n) && d->Id == 0)
            inserts += xp::format(QString::fromUtf8(NextThemeInsertSQL), {CurriculumId, CourseId, d->OwnTheme, d->OtherCourse, d->OtherTheme});
    if (!inserts.isEmpty())
        dataModule().ExecuteSQL(inserts);
    UnmarkControlChanged(NextThemes);
}

// Collects the ids of both trees before deleting, then inserts. The deletes have to come first,
// since they would also remove freshly inserted links, whose ids are not in the list.
void TxpCurriculumCourseEditForm::SaveThemeLinks()
{
    QString kept = QStringLiteral("0");
    for (TVirtualStringTree *tree : {ReqThemes, NextThemes})
        for (PVirtualNode n = tree->GetFirst(); n; n = tree->GetNext(n))
            if (const TThemeLinkNodeData *d = ThemeLinkData(n); tree->NodeParent(n) && d->Id != 0)
                kept += u',' + QString::number(d->Id);
    TxpDataModule &dm = dataModule();
    // Both deletes get the ids of both trees. A link between two themes of this same discipline
    // matches both statements, and with a list for one tree only, the other delete could remove
    // it.
    dm.ExecuteSQL(xp::format(QString::fromUtf8(ThemeLinkDeleteSQL), {CurriculumId, CourseId, kept, QStringLiteral("req_cid")}));
    dm.ExecuteSQL(xp::format(QString::fromUtf8(ThemeLinkDeleteSQL), {CurriculumId, CourseId, kept, QStringLiteral("cid")}));
    InsertReqThemes();
    InsertNextThemes();
}
