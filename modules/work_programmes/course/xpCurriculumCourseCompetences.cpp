// The competences and indicators the discipline forms, with the learning
// results the programme promises for each: linked through the competence
// picker, edited, reverted to the directory's texts and stored.
#include "xpCurriculumCourseEditFormUnit.h"

#include "curricula/CompetenceTreeFormUnit.h"
#include "Format.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpVSTComboBox.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

using xp::work_programmes::ckBeAble;
using xp::work_programmes::ckCompetence;
using xp::work_programmes::ckGroup;
using xp::work_programmes::ckIndicator;
using xp::work_programmes::ckKnow;
using xp::work_programmes::ckMaster;
using xp::work_programmes::ckResult;

const char *const CompetenceLoadSQL =
    "SELECT cat.sorting, coalesce(cat.id,0) as cat_id, coalesce(cat.title,'<без категории>') as cat_name, c.compet_code_id, "
    "c.compet_code, \r\n"
    "coalesce(c32.experience, c.experience) as experience, c32.id as comp_id, c32.study_result, c32.know, c32.be_able, c32.have, \r\n"
    "i32.id as ind_id, coalesce(ci.id,0) as indicator_id, ci.code, ci.name as indicator, i32.study_result as ind_result, \r\n"
    "i32.know as ind_know, i32.be_able as ind_be_able, i32.have as ind_have \r\n"
    "FROM curriculum_course_competences c32 JOIN competence_codes c ON c.compet_code_id=c32.compet_code_id \r\n"
    "LEFT JOIN competence_category cat ON cat.id=c.category \r\n"
    "LEFT JOIN (curriculum_course_indicators i32 JOIN competence_indicators ci ON ci.id=i32.indic_code_id) \r\n"
    "  ON ci.compet_code_id=c.compet_code_id AND i32.id_curriculum_course=c32.id_curriculum_course \r\n"
    "WHERE c32.id_curriculum_course=%d \r\n"
    "ORDER BY sorting, cat_name,compet_code,code, indicator";

using xp::work_programmes::CompetenceText;

} // namespace

void TxpCurriculumCourseEditForm::setupCompetenceGrid()
{
    SetupCompetenceGrid(CompetenceAdd, CompetenceDelete, pmCompetence, [this] { MarkControlChanged(CompetenceGrid); });
}

void TxpCurriculumCourseEditForm::LoadCompetenceGrid()
{
    CompetenceGrid->Clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CompetenceLoadSQL), {qint32(xp::varToInt64(ID))}));
    FillCompetenceGrid(*q, QStringLiteral("Результат освоения"), ExperienceMode() ? "experience" : "have",
                       ExperienceMode() ? QStringLiteral("Иметь практический опыт") : QStringLiteral("Владеть"), true);
    CompetenceGrid->expandAll();
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::AddCompetenceNode(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey,
                                                               const QString &Code, const QString &Result, const QString &Know,
                                                               const QString &BeAble, const QString &Have, const QString &Experience)
{
    QTreeWidgetItem *node = AddCompetenceRows(CategoryKey, CategoryName, CompetenceKey, Code, Result, Know, BeAble,
                                              ExperienceMode() ? Experience : Have,
                                              ExperienceMode() ? QStringLiteral("Иметь практический опыт") : QStringLiteral("Владеть"));
    MarkControlChanged(CompetenceGrid);
    return node;
}

void TxpCurriculumCourseEditForm::AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code,
                                                   const QString &Name, const QString &Know, const QString &BeAble, const QString &Have)
{
    AddIndicatorRows(Competence, IndicatorKey, Code, Name, Know, BeAble, Have);
    MarkControlChanged(CompetenceGrid);
}

void TxpCurriculumCourseEditForm::CompetenceAddClick()
{
    QString ticked, tickedIndicators;
    const auto prepare = [this](TCompetenceTreeForm &Picker) {
        Picker.ProgrammeId = qint32(xp::varToInt64(ID));
        Picker.ExperienceMode = EducationLevel;
        Picker.TreeMode = 0;
    };
    if (!PickCompetences(CourseId, prepare, ticked, tickedIndicators))
        return;
    MarkControlChanged(CompetenceGrid);
    AddPickedCompetences(ticked, tickedIndicators, [this](TqdmQuery &Q) {
        AddCompetenceNode(Q.FieldByName(QStringLiteral("cat_id"))->AsInteger(), CompetenceText(Q, "cat_name"),
                          Q.FieldByName(QStringLiteral("compet_code_id"))->AsInteger(), CompetenceText(Q, "compet_code"),
                          CompetenceText(Q, "study_result"), CompetenceText(Q, "know"), CompetenceText(Q, "be_able"), CompetenceText(Q, "have"),
                          CompetenceText(Q, "experience"));
    });
}

void TxpCurriculumCourseEditForm::CompetenceDeleteClick()
{
    PVirtualNode node = CompetenceGrid->FocusedNode();
    if (!node || !ConfirmYesNo(QStringLiteral("Отвязать компетенцию (показатель)?")))
        return;
    CompetenceGrid->DeleteNode(node);
    MarkControlChanged(CompetenceGrid);
}

void TxpCurriculumCourseEditForm::CompetenceGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    TCompetenceNodeData *d = CompetenceData(Node);
    if (!d || Column != 1)
        return;
    d->Value = Text;
    MarkControlChanged(CompetenceGrid);
}

bool TxpCurriculumCourseEditForm::RevertCompetenceNode(QTreeWidgetItem *Node)
{
    TCompetenceNodeData *d = CompetenceData(Node);
    if (!d)
        return false;
    bool changed = false;
    const auto set = [&changed](TCompetenceNodeData *Row, const QString &Text) {
        if (Row->Value != Text) {
            Row->Value = Text;
            changed = true;
        }
    };
    if (d->Kind == ckCompetence || d->Kind == ckIndicator) {
        const bool competence = d->Kind == ckCompetence;
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            competence ? QStringLiteral("select study_result,know,be_able,have%s from competence_codes where compet_code_id=%d")
                       : QStringLiteral("select study_result,know,be_able,have%s from competence_indicators where id=%d"),
            {competence ? QStringLiteral(",experience") : QString(), d->DirKey}));
        if (!q->Eof())
            for (int i = 0; i < Node->childCount(); ++i) {
                TCompetenceNodeData *row = CompetenceData(Node->child(i));
                switch (row->Kind) {
                case ckResult:
                    set(row, CompetenceText(*q, "study_result"));
                    break;
                case ckKnow:
                    set(row, CompetenceText(*q, "know"));
                    break;
                case ckBeAble:
                    set(row, CompetenceText(*q, "be_able"));
                    break;
                case ckMaster:
                    set(row, CompetenceText(*q, competence && ExperienceMode() ? "experience" : "have"));
                    break;
                default:
                    break;
                }
            }
    } else if (d->Kind >= ckResult) {
        const TCompetenceNodeData *parent = CompetenceData(Node->parent());
        if (parent && (parent->Kind == ckCompetence || parent->Kind == ckIndicator)) {
            const bool competence = parent->Kind == ckCompetence;
            static const char *const columns[] = {"study_result", "know", "be_able", "have"};
            QString column = QString::fromLatin1(columns[d->Kind - ckResult]);
            if (d->Kind == ckMaster && competence && ExperienceMode())
                column = QStringLiteral("experience");
            QString text;
            dataModule().GetStringFromSQL(
                text, xp::format(competence ? QStringLiteral("select %s as r from competence_codes where compet_code_id=%d")
                                            : QStringLiteral("select %s as r from competence_indicators where id=%d"),
                                 {column, parent->DirKey}));
            set(d, text);
        }
    }
    if (changed)
        CompetenceGrid->viewport()->update();
    for (int i = 0; i < Node->childCount(); ++i)
        if (const quint8 kind = CompetenceData(Node->child(i))->Kind; kind == ckCompetence || kind == ckIndicator || kind == ckGroup)
            changed = RevertCompetenceNode(Node->child(i)) || changed;
    return changed;
}

void TxpCurriculumCourseEditForm::pmCompetenceRevertAllClick()
{
    bool changed = false;
    for (int i = 0; i < CompetenceGrid->topLevelItemCount(); ++i)
        changed = RevertCompetenceNode(CompetenceGrid->topLevelItem(i)) || changed;
    // What the tree shows now is what the save is to write.
    if (changed)
        MarkControlChanged(CompetenceGrid);
}

void TxpCurriculumCourseEditForm::pmCompetenceRevertClick()
{
    if (PVirtualNode node = CompetenceGrid->FocusedNode(); node && RevertCompetenceNode(node))
        MarkControlChanged(CompetenceGrid);
}

void TxpCurriculumCourseEditForm::AddCompetenceStatements(QTreeWidgetItem *Node, QString &Competences, QString &Indicators,
                                                          QStringList &Statements) const
{
    const TCompetenceNodeData *d = CompetenceData(Node);
    if (QString texts[4]; CompetenceResultTexts(Node, texts)) {
        const qint32 key = qint32(xp::varToInt64(ID));
        const bool competence = d->Kind == ckCompetence;
        (competence ? Competences : Indicators) += u',' + QString::number(d->DirKey);
        const QString master = competence && ExperienceMode() ? QStringLiteral("experience") : QStringLiteral("have");
        const QString table = competence ? QStringLiteral("curriculum_course_competences") : QStringLiteral("curriculum_course_indicators");
        const QString keyColumn = competence ? QStringLiteral("compet_code_id") : QStringLiteral("indic_code_id");
        const QString alias = competence ? QStringLiteral("c") : QStringLiteral("i");
        if (d->RowKey > 0) {
            const QString update =
                competence ? QStringLiteral("UPDATE curriculum_course_competences SET  study_result = %1:s, know = %2:s, be_able = %3:s, ") +
                                 master + QStringLiteral(" = %4:s WHERE id=%0:d; ")
                           : QStringLiteral("UPDATE curriculum_course_indicators SET  study_result = %1:s, know = %2:s, be_able = %3:s,have "
                                            "= %4:s WHERE id=%0:d; ");
            Statements << xp::format(update, {d->RowKey, SqlStringLiteral(texts[0]), SqlStringLiteral(texts[1]), SqlStringLiteral(texts[2]),
                                              SqlStringLiteral(texts[3])});
        } else {
            const QString pair =
                QStringLiteral("INSERT INTO ") + table + QStringLiteral("(id_curriculum_course,") + keyColumn +
                QStringLiteral(", study_result,know,be_able,") + master + QStringLiteral(") \r\n") +
                QStringLiteral("SELECT t.id_curriculum_course, t.") + keyColumn + QStringLiteral(", %2:s,%3:s,%4:s,%5:s \r\n") +
                QStringLiteral("FROM (SELECT %0:d as id_curriculum_course, %1:d as ") + keyColumn + QStringLiteral(") t \r\n") +
                QStringLiteral(" LEFT JOIN ") + table + u' ' + alias + QStringLiteral(" ON ") + alias +
                QStringLiteral(".id_curriculum_course=t.id_curriculum_course AND ") + alias + u'.' + keyColumn + QStringLiteral("=t.") +
                keyColumn + QStringLiteral(" \r\n") + QStringLiteral("WHERE ") + alias + u'.' + keyColumn + QStringLiteral(" IS NULL; \r\n") +
                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET  study_result=%2:s,know=%3:s,be_able=%4:s,") + master +
                QStringLiteral("=%5:s \r\n") + QStringLiteral("WHERE id_curriculum_course=%0:d AND ") + keyColumn + QStringLiteral("=%1:d; ");
            Statements << xp::format(pair, {key, d->DirKey, SqlStringLiteral(texts[0]), SqlStringLiteral(texts[1]),
                                            SqlStringLiteral(texts[2]), SqlStringLiteral(texts[3])});
        }
    }
    for (int i = 0; i < Node->childCount(); ++i)
        AddCompetenceStatements(Node->child(i), Competences, Indicators, Statements);
}

void TxpCurriculumCourseEditForm::SaveCompetenceGrid()
{
    QString competences = QStringLiteral("0"), indicators = QStringLiteral("0");
    QStringList statements;
    for (int i = 0; i < CompetenceGrid->topLevelItemCount(); ++i)
        AddCompetenceStatements(CompetenceGrid->topLevelItem(i), competences, indicators, statements);
    const qint32 key = qint32(xp::varToInt64(ID));
    statements.prepend(xp::format(QStringLiteral("delete from curriculum_course_competences where id_curriculum_course=%d and "
                                                 "compet_code_id not in (%s); "),
                                  {key, competences}));
    statements.prepend(xp::format(
        QStringLiteral("delete from curriculum_course_indicators where id_curriculum_course=%d and indic_code_id not in (%s); "),
        {key, indicators}));
    // One transaction: a failing statement leaves the stored links as they were.
    TxpTransaction::RunBatch(dataModule(), statements);
    UnmarkControlChanged(CompetenceGrid);
}
