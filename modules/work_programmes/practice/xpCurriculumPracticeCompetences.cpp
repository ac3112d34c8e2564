// The competences and indicators a practice forms, with the learning results
// the programme promises for each.
#include "xpcurriculumpracticeeditformunit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "xpUtilUnit.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QMenu>
#include <QPushButton>

namespace {

using xp::work_programmes::ckCompetence;
using xp::work_programmes::ckGroup;
using xp::work_programmes::ckIndicator;
using xp::work_programmes::ckMaster;
using xp::work_programmes::ckResult;

// Yields one row per linked indicator. The bracketed inner join sits inside a LEFT JOIN, so a
// competence with no linked indicator still gives one row, with indicator_id 0 and null texts; a
// plain join would drop it from the tree. A competence without a category comes back with cat_id
// 0. An indicator is found through its competence, so one whose competence is not linked to the
// practice is not returned. The sort keeps rows of the same category and competence together.
const char *const PracticeCompetenceLoadSQL =
    "SELECT cat.sorting, coalesce(cat.id,0) as cat_id, coalesce(cat.title,'<без категории>') as cat_name, c.compet_code_id, "
    "c.compet_code, \r\n"
    "c32.id as comp_id, c32.study_result, c32.know, c32.be_able, c32.have, \r\n"
    "i32.id as ind_id, coalesce(i.id,0) as indicator_id, i.code, i.name as indicator, i32.study_result as ind_result, \r\n"
    "i32.know as ind_know, i32.be_able as ind_be_able, i32.have as ind_have \r\n"
    "FROM curriculum_practice cc \r\n"
    "JOIN curriculum_practice_competences c32 ON c32.id_curriculum_practice=cc.id_curriculum_practice \r\n"
    "JOIN competence_codes c ON c.compet_code_id=c32.compet_code_id \r\n"
    "LEFT JOIN competence_category cat ON cat.id=c.category \r\n"
    "LEFT JOIN (competence_indicators i JOIN curriculum_practice_indicators i32 ON i32.indic_code_id=i.id) \r\n"
    "  ON i.compet_code_id=c.compet_code_id AND i32.id_curriculum_practice=cc.id_curriculum_practice \r\n"
    "WHERE cc.id_curriculum_practice=%0:d \r\n"
    "ORDER BY sorting, cat_name,compet_code,code, indicator";

using xp::work_programmes::CompetenceText;

} // namespace

void TxpCurriculumPracticeEditForm::setupCompetenceGrid()
{
    // The tree is written on every save: its edits mark nothing.
    SetupCompetenceGrid(CompetenceAdd, CompetenceDelete, pmCompetence, nullptr);
}

void TxpCurriculumPracticeEditForm::LoadCompetenceGrid()
{
    // The old nodes go first, so loading again replaces the tree instead of adding to it, and
    // unsaved edits are lost.
    CompetenceGrid->Clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(PracticeCompetenceLoadSQL), {key()}));
    // An indicator node's own value stays empty.
    FillCompetenceGrid(*q, QStringLiteral("Результаты освоения"), "have", QStringLiteral("Владеть"), false);
    CompetenceGrid->collapseAll();
}

// Adds a competence under its category with the four texts given. No link row key is passed in,
// unlike the loaded rows, which carry comp_id. The label of the last text must stay the same as in
// LoadCompetenceGrid, or added and loaded competences would show different captions.
QTreeWidgetItem *TxpCurriculumPracticeEditForm::AddCompetenceNode(qint32 CategoryKey, const QString &CategoryName,
                                                                 qint32 CompetenceKey, const QString &Code, const QString &Result,
                                                                 const QString &Know, const QString &BeAble, const QString &Have)
{
    return AddCompetenceRows(CategoryKey, CategoryName, CompetenceKey, Code, Result, Know, BeAble, Have, QStringLiteral("Владеть"));
}

// Takes no study result, unlike AddCompetenceNode: an indicator gets just the know, be able and
// have texts here.
void TxpCurriculumPracticeEditForm::AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code,
                                                     const QString &Name, const QString &Know, const QString &BeAble, const QString &Have)
{
    AddIndicatorRows(Competence, IndicatorKey, Code, Name, Know, BeAble, Have);
}

// Changes the tree alone; the database sees the new links when SaveCompetenceGrid runs. If the
// picker returns false, the tree stays as it was.
void TxpCurriculumPracticeEditForm::CompetenceAddClick()
{
    QString ticked, tickedIndicators;
    if (!PickCompetences(CourseId, nullptr, ticked, tickedIndicators))
        return;
    // The callback reads the row on which Q stands, so the query behind it has to supply the
    // category, code and text columns named here.
    AddPickedCompetences(ticked, tickedIndicators, [this](TqdmQuery &Q) {
        AddCompetenceNode(Q.FieldByName(QStringLiteral("cat_id"))->AsInteger(), CompetenceText(Q, "cat_name"),
                          Q.FieldByName(QStringLiteral("compet_code_id"))->AsInteger(), CompetenceText(Q, "compet_code"),
                          CompetenceText(Q, "study_result"), CompetenceText(Q, "know"), CompetenceText(Q, "be_able"), CompetenceText(Q, "have"));
    });
}

// Removes the node from the tree without touching the database. Its key is then missing from the
// lists SaveCompetenceGrid builds, and that is what deletes the stored link on the next save.
void TxpCurriculumPracticeEditForm::CompetenceDeleteClick()
{
    PVirtualNode node = CompetenceGrid->FocusedNode();
    if (!node || !ConfirmYesNo(QStringLiteral("Отвязать компетенцию (показатель)?")))
        return;
    CompetenceGrid->DeleteNode(node);
}

void TxpCurriculumPracticeEditForm::CompetenceGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    // Column 1 holds the editable text. Edits in another column, or on a node without data, are
    // ignored.
    if (TCompetenceNodeData *d = CompetenceData(Node); d && Column == 1)
        d->Value = Text;
}

// Puts the directory texts back, with a reach that depends on the node: a text row restores
// itself, a competence or indicator restores its text rows, and nested groups, competences and
// indicators follow by recursion. Stored links keep their old texts until the next save.
void TxpCurriculumPracticeEditForm::RevertCompetenceNode(QTreeWidgetItem *Node)
{
    TCompetenceNodeData *d = CompetenceData(Node);
    if (!d)
        return;
    // Indexed by Kind - ckResult, so the kinds from ckResult to ckMaster must stay consecutive and
    // in this order. For example, ckResult + 2 gives index 2, be_able.
    static const char *const columns[] = {"study_result", "know", "be_able", "have"};
    if (d->Kind == ckCompetence || d->Kind == ckIndicator) {
        const bool competence = d->Kind == ckCompetence;
        // DirKey is the id in the directory table, not that of the practice's link row, so the
        // kind of node decides which table to read.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            competence ? QStringLiteral("select study_result,know,be_able,have from competence_codes where compet_code_id=%d")
                       : QStringLiteral("select study_result,know,be_able,have from competence_indicators where id=%d"),
            {d->DirKey}));
        // If the directory entry is gone, the query is empty and the current texts stay. The kind
        // check skips indicator nodes among the children; the recursion below handles them.
        if (!q->Eof())
            for (int i = 0; i < Node->childCount(); ++i)
                if (TCompetenceNodeData *row = CompetenceData(Node->child(i)); row->Kind >= ckResult && row->Kind <= ckMaster)
                    row->Value = CompetenceText(*q, columns[row->Kind - ckResult]);
    } else if (d->Kind >= ckResult) {
        // A text row has no directory key of its own, so the table and id come from its parent and
        // one column is read.
        const TCompetenceNodeData *parent = CompetenceData(Node->parent());
        if (parent && (parent->Kind == ckCompetence || parent->Kind == ckIndicator)) {
            const QString column = QString::fromLatin1(columns[d->Kind - ckResult]);
            QString text;
            dataModule().GetStringFromSQL(
                text, xp::format(parent->Kind == ckCompetence ? QStringLiteral("select %s as r from competence_codes where compet_code_id=%d")
                                                              : QStringLiteral("select %s as r from competence_indicators where id=%d"),
                                 {column, parent->DirKey}));
            d->Value = text;
        }
    }
    // Text rows are left out because the query above has already refilled them; recursing into
    // them would run one more query per row.
    for (int i = 0; i < Node->childCount(); ++i)
        if (const quint8 kind = CompetenceData(Node->child(i))->Kind; kind == ckCompetence || kind == ckIndicator || kind == ckGroup)
            RevertCompetenceNode(Node->child(i));
    CompetenceGrid->viewport()->update();
}

void TxpCurriculumPracticeEditForm::pmCompetenceRevertAllClick()
{
    for (int i = 0; i < CompetenceGrid->topLevelItemCount(); ++i)
        RevertCompetenceNode(CompetenceGrid->topLevelItem(i));
}

// Works on the focused node and what lies below it; without a focus nothing happens.
void TxpCurriculumPracticeEditForm::pmCompetenceRevertClick()
{
    if (PVirtualNode node = CompetenceGrid->FocusedNode())
        RevertCompetenceNode(node);
}

// Walks the subtree, appending the directory keys to keep to the two lists and the SQL that stores
// their texts to Statements. A parent is handled before its children, so a competence's statement
// precedes those of its indicators.
void TxpCurriculumPracticeEditForm::AddCompetenceStatements(QTreeWidgetItem *Node, QString &Competences, QString &Indicators,
                                                            QStringList &Statements) const
{
    const TCompetenceNodeData *d = CompetenceData(Node);
    // Whatever is not a competence is treated as an indicator below, so the helper must return
    // true for these two kinds alone. Other nodes add no SQL, but their children are still
    // visited.
    if (QString texts[4]; CompetenceResultTexts(Node, texts)) {
        const bool competence = d->Kind == ckCompetence;
        (competence ? Competences : Indicators) += u',' + QString::number(d->DirKey);
        // A positive RowKey is the id of a stored link, which is updated in place. Otherwise the
        // pair is found by practice and directory key, which also covers a competence removed and
        // added again before saving: the insert is skipped and the update writes the new texts.
        if (d->RowKey > 0) {
            Statements << xp::format(competence ? QStringLiteral("UPDATE curriculum_practice_competences SET  study_result = %1:s, know = "
                                                                 "%2:s, be_able = %3:s, have = %4:s WHERE id=%0:d; ")
                                                : QStringLiteral("UPDATE curriculum_practice_indicators SET  study_result = %1:s, know = "
                                                                 "%2:s, be_able = %3:s, have = %4:s WHERE id=%0:d; "),
                                     {d->RowKey, SqlStringLiteral(texts[0]), SqlStringLiteral(texts[1]), SqlStringLiteral(texts[2]),
                                      SqlStringLiteral(texts[3])});
        } else {
            // A save that failed after this statement left the node at key 0:
            // the next save must not store the pair a second time.
            Statements << xp::format(
                competence ? QStringLiteral("INSERT INTO curriculum_practice_competences(id_curriculum_practice,compet_code_id, "
                                            "study_result,know,be_able,have) SELECT %0:d,%1:d, %2:s,%3:s,%4:s,%5:s WHERE NOT EXISTS "
                                            "(SELECT 1 FROM curriculum_practice_competences WHERE id_curriculum_practice=%0:d AND "
                                            "compet_code_id=%1:d); UPDATE curriculum_practice_competences SET  study_result = %2:s, "
                                            "know = %3:s, be_able = %4:s, have = %5:s WHERE id_curriculum_practice=%0:d AND "
                                            "compet_code_id=%1:d; ")
                           : QStringLiteral("INSERT INTO curriculum_practice_indicators(id_curriculum_practice,indic_code_id, "
                                            "study_result,know,be_able,have) SELECT %0:d,%1:d, %2:s,%3:s,%4:s,%5:s WHERE NOT EXISTS "
                                            "(SELECT 1 FROM curriculum_practice_indicators WHERE id_curriculum_practice=%0:d AND "
                                            "indic_code_id=%1:d); UPDATE curriculum_practice_indicators SET  study_result = %2:s, "
                                            "know = %3:s, be_able = %4:s, have = %5:s WHERE id_curriculum_practice=%0:d AND "
                                            "indic_code_id=%1:d; "),
                {key(), d->DirKey, SqlStringLiteral(texts[0]), SqlStringLiteral(texts[1]), SqlStringLiteral(texts[2]),
                 SqlStringLiteral(texts[3])});
        }
    }
    for (int i = 0; i < Node->childCount(); ++i)
        AddCompetenceStatements(Node->child(i), Competences, Indicators, Statements);
}

void TxpCurriculumPracticeEditForm::SaveCompetenceGrid()
{
    // The leading 0 keeps "not in (...)" valid SQL when the tree is empty, in which case the
    // practice's links are deleted. With competences 12 and 15 the list becomes 0,12,15.
    QString competences = QStringLiteral("0"), indicators = QStringLiteral("0");
    QStringList statements;
    for (int i = 0; i < CompetenceGrid->topLevelItemCount(); ++i)
        AddCompetenceStatements(CompetenceGrid->topLevelItem(i), competences, indicators, statements);
    // Built after the walk because the lists are complete only then, but prepended so that removed
    // links are deleted before the remaining ones are written.
    statements.prepend(xp::format(QStringLiteral("delete from curriculum_practice_competences where id_curriculum_practice=%d and "
                                                 "compet_code_id not in (%s); "),
                                  {key(), competences}));
    // Prepended last, so this runs first: indicator links are deleted before competence links.
    statements.prepend(xp::format(QStringLiteral("delete from curriculum_practice_indicators where id_curriculum_practice=%d and "
                                                 "indic_code_id not in (%s); "),
                                  {key(), indicators}));
    // One transaction: a failing statement leaves the stored links as they were.
    TxpTransaction::RunBatch(dataModule(), statements);
}
