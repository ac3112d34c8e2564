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
using xp::work_programmes::ckCategory;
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
    TVirtualStringTree *g = CompetenceGrid;
    xp::work_programmes::SetupCompetenceTreeLook(g);
    g->OnEditing = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        const TCompetenceNodeData *d = CompetenceData(Node);
        Allowed = Column == 1 && d && d->Kind >= ckResult;
    };
    g->OnFocusChanged = [](TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column) {
        if (Node && Column == 1 && !Sender->IsEditing() && Sender->isEnabled())
            Sender->EditNode(Node, Column);
    };
    g->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        const TCompetenceNodeData *d = CompetenceData(Node);
        if (!d)
            return nullptr;
        return xp::work_programmes::CreateCompetenceTextEditor(d->Value, [this] { MarkControlChanged(CompetenceGrid); });
    };
    g->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        CompetenceGridNewText(Node, Column, Text);
    };
    pmCompetence = new QMenu(g);
    pmCompetence->setObjectName(QStringLiteral("pmCompetence"));
    QAction *all = pmCompetence->addAction(QStringLiteral("Вернуть все значения из справочника компетенций"));
    QAction *one = pmCompetence->addAction(QStringLiteral("Вернуть значение из справочника компетенций"));
    connect(all, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("pmCompetenceRevertAllClick"), [this] { pmCompetenceRevertAllClick(); }); });
    connect(one, &QAction::triggered, this, [this] { Guard(QStringLiteral("pmCompetenceRevertClick"), [this] { pmCompetenceRevertClick(); }); });
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) { pmCompetence->popup(CompetenceGrid->viewport()->mapToGlobal(At)); });
    connect(CompetenceAdd, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CompetenceAddClick"), [this] { CompetenceAddClick(); }); });
    connect(CompetenceDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CompetenceDeleteClick"), [this] { CompetenceDeleteClick(); }); });
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::addCompetenceRow(QTreeWidgetItem *Parent, const TCompetenceNodeData &Data)
{
    PVirtualNode node = CompetenceGrid->AddChild(Parent);
    *CompetenceData(node) = Data;
    return node;
}

void TxpCurriculumCourseEditForm::addCompetenceResults(QTreeWidgetItem *Node, const QString &ResultCaption, const QString &Result,
                                                       const QString &Know, const QString &BeAble, const QString &Master,
                                                       const QString &MasterCaption)
{
    addCompetenceRow(Node, {ckResult, ResultCaption, 0, 0, Result});
    addCompetenceRow(Node, {ckKnow, QStringLiteral("Знать"), 0, 0, Know});
    addCompetenceRow(Node, {ckBeAble, QStringLiteral("Уметь"), 0, 0, BeAble});
    addCompetenceRow(Node, {ckMaster, MasterCaption, 0, 0, Master});
}

void TxpCurriculumCourseEditForm::LoadCompetenceGrid()
{
    CompetenceGrid->Clear();
    const QString master = ExperienceMode() ? QStringLiteral("Иметь практический опыт") : QStringLiteral("Владеть");
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CompetenceLoadSQL), {qint32(xp::varToInt64(ID))}));
    QTreeWidgetItem *category = nullptr;
    QTreeWidgetItem *competence = nullptr;
    QTreeWidgetItem *group = nullptr;
    CompetenceGrid->BeginUpdate();
    for (; !q->Eof(); q->Next()) {
        const qint32 cat = q->FieldByName(QStringLiteral("cat_id"))->AsInteger();
        if (!category || CompetenceData(category)->RowKey != cat) {
            category = addCompetenceRow(nullptr, {ckCategory, QString(), cat, 0, CompetenceText(*q, "cat_name")});
            competence = nullptr;
        }
        const qint32 comp = q->FieldByName(QStringLiteral("comp_id"))->AsInteger();
        if (!competence || CompetenceData(competence)->RowKey != comp) {
            competence = addCompetenceRow(category, {ckCompetence, CompetenceText(*q, "compet_code"), comp,
                                                     q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger(), QString()});
            group = nullptr;
            addCompetenceResults(competence, QStringLiteral("Результат освоения"), CompetenceText(*q, "study_result"),
                                 CompetenceText(*q, "know"), CompetenceText(*q, "be_able"),
                                 CompetenceText(*q, ExperienceMode() ? "experience" : "have"), master);
        }
        const qint32 indicator = q->FieldByName(QStringLiteral("indicator_id"))->AsInteger();
        if (indicator > 0) {
            if (!group)
                group = addCompetenceRow(competence, {ckGroup, QStringLiteral("Показатели"), comp, 0, QString()});
            QTreeWidgetItem *node = addCompetenceRow(group, {ckIndicator, CompetenceText(*q, "code"),
                                                             q->FieldByName(QStringLiteral("ind_id"))->AsInteger(), indicator,
                                                             CompetenceText(*q, "indicator")});
            addCompetenceResults(node, QStringLiteral("Индикатор достижения"), CompetenceText(*q, "ind_result"),
                                 CompetenceText(*q, "ind_know"), CompetenceText(*q, "ind_be_able"), CompetenceText(*q, "ind_have"),
                                 QStringLiteral("Владеть"));
        }
    }
    CompetenceGrid->EndUpdate();
    CompetenceGrid->expandAll();
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::AddCompetenceNode(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey,
                                                               const QString &Code, const QString &Result, const QString &Know,
                                                               const QString &BeAble, const QString &Have, const QString &Experience)
{
    QTreeWidgetItem *category = nullptr;
    for (int i = 0; i < CompetenceGrid->topLevelItemCount() && !category; ++i)
        if (const TCompetenceNodeData *d = CompetenceData(CompetenceGrid->topLevelItem(i)); d->Kind == ckCategory && d->RowKey == CategoryKey)
            category = CompetenceGrid->topLevelItem(i);
    if (!category)
        category = addCompetenceRow(nullptr, {ckCategory, QString(), CategoryKey, 0, CategoryName});
    QTreeWidgetItem *node = addCompetenceRow(category, {ckCompetence, Code, 0, CompetenceKey, QString()});
    addCompetenceResults(node, QStringLiteral("Результат освоения"), Result, Know, BeAble, ExperienceMode() ? Experience : Have,
                         ExperienceMode() ? QStringLiteral("Иметь практический опыт") : QStringLiteral("Владеть"));
    CompetenceGrid->SetExpanded(category, true);
    CompetenceGrid->SetExpanded(node, true);
    MarkControlChanged(CompetenceGrid);
    return node;
}

void TxpCurriculumCourseEditForm::AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code,
                                                   const QString &Name, const QString &Know, const QString &BeAble, const QString &Have)
{
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < Competence->childCount() && !group; ++i)
        if (CompetenceData(Competence->child(i))->Kind == ckGroup)
            group = Competence->child(i);
    if (!group)
        group = addCompetenceRow(Competence, {ckGroup, QStringLiteral("Показатели"), CompetenceData(Competence)->RowKey, 0, QString()});
    QTreeWidgetItem *node = addCompetenceRow(group, {ckIndicator, Code, 0, IndicatorKey, QString()});
    addCompetenceResults(node, QStringLiteral("Индикатор достижения"), Name, Know, BeAble, Have, QStringLiteral("Владеть"));
    CompetenceGrid->SetExpanded(Competence, true);
    CompetenceGrid->SetExpanded(group, true);
    CompetenceGrid->SetExpanded(node, true);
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
    if (d && (d->Kind == ckCompetence || d->Kind == ckIndicator)) {
        QString texts[4];
        for (int i = 0; i < Node->childCount(); ++i)
            if (const TCompetenceNodeData *row = CompetenceData(Node->child(i)); row->Kind >= ckResult && row->Kind <= ckMaster)
                texts[row->Kind - ckResult] = row->Value;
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
