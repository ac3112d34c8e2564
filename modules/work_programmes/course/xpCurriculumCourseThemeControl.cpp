// The milestone control of the programme's sections and themes: the tree
// mirrors the content tree, each item with a control type and its hours.
#include "xpCurriculumCourseEditFormUnit.h"
#include "xpContentTreeData.h"
#include "xpCourseControlTypes.h"

#include "Format.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpVSTComboBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <cmath>
#include <memory>

namespace {

enum TThemeControlColumn { tccCode = 0, tccTitle = 1, tccType = 2, tccHours = 3 };

const char *const ThemeControlUpsertSQL =
    "UPDATE curriculum_course_control SET  lesson_type=%2:d, hours=%3:s \r\n"
    "WHERE id_curriculum_course=%0:d AND oid=%1:d; \r\n"
    "INSERT INTO curriculum_course_control(id_curriculum_course,oid,lesson_type,hours) SELECT %0:d,o.oid,%2:d,%3:s FROM "
    "organizations o \r\n"
    "WHERE o.oid=%1:d  AND o.oid NOT IN (SELECT oid FROM curriculum_course_control WHERE id_curriculum_course=%0:d); \r\n";
const char *const ThemeControlDeleteSQL = "DELETE FROM curriculum_course_control \r\n"
                                          "WHERE id_curriculum_course = %0:d \r\n"
                                          "  AND oid = %1:d;\r\n";

// The code of a control type's name among 1 to 11; 0 when none matches.
int controlTypeCode(const QString &Name)
{
    for (int code = 1; code < ControlTypeCount; ++code)
        if (Name == QString::fromUtf8(ControlTypeNames[code]))
            return code;
    return 0;
}

} // namespace

TThemeControlNodeData *TxpCurriculumCourseEditForm::ThemeControlData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TThemeControlNodeData>(Node) : nullptr;
}

double TxpCurriculumCourseEditForm::ParseControlHours(const QString &Text)
{
    QString text = Text.trimmed();
    text.replace(u'.', u',');
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value >= 0))
        return 0;
    return std::nearbyint(value * 100) / 100;
}

QString TxpCurriculumCourseEditForm::FormatControlHours(double Hours, QChar Separator)
{
    QString text = QString::number(std::nearbyint(Hours * 100) / 100, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', Separator);
}

void TxpCurriculumCourseEditForm::setupThemeControlGrid()
{
    TVirtualStringTree *g = TemaControlGrid;
    g->setColumnCount(4);
    g->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Тема (раздел)"), QStringLiteral("Тип контрольного занятия"),
                        QStringLiteral("Кол-во часов")});
    g->setColumnWidth(tccCode, 10);
    g->setColumnWidth(tccTitle, 400);
    g->setColumnWidth(tccType, 160);
    g->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TThemeControlNodeData *d = ThemeControlData(Node);
        if (!d)
            return;
        switch (Column) {
        case tccCode:
            Text = d->Code;
            break;
        case tccTitle:
            Text = d->Title;
            break;
        case tccType:
            Text = d->ControlType;
            break;
        default:
            Text = FormatControlHours(d->Hours, u',');
        }
    };
    g->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) {
        Allowed = Column == tccType || Column == tccHours;
    };
    g->OnFocusChanged = [](TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column) {
        if (Node && (Column == tccType || Column == tccHours) && !Sender->IsEditing() && Sender->isEnabled())
            Sender->EditNode(Node, Column);
    };
    g->OnCreateEditor = [this](TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        const TThemeControlNodeData *d = ThemeControlData(Node);
        if (!d)
            return nullptr;
        const auto edited = [this](QWidget *, TVirtualStringTree *, PVirtualNode, TColumnIndex) {
            MarkControlChanged(TemaControlGrid);
        };
        if (Column == tccType) {
            auto *combo = new QComboBox;
            // A branch takes no control of its own.
            const int names = Sender->ChildCount(Node) > 0 ? 1 : ControlTypeCount;
            for (int code = 0; code < names; ++code)
                combo->addItem(QString::fromUtf8(ControlTypeNames[code]));
            combo->setCurrentIndex(std::max(0, combo->findText(d->ControlType, Qt::MatchExactly)));
            return std::make_shared<TStringEditLink>(combo, edited);
        }
        if (Column == tccHours) {
            auto *edit = new QLineEdit(FormatControlHours(d->Hours, u','));
            return std::make_shared<TStringEditLink>(edit, edited);
        }
        return nullptr;
    };
    g->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        TemaControlGridNewText(Node, Column, Text);
    };
}

void TxpCurriculumCourseEditForm::TemaControlGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    TThemeControlNodeData *d = ThemeControlData(Node);
    if (!d)
        return;
    if (Column == tccType)
        d->ControlType = Text;
    else if (Column == tccHours)
        d->Hours = ParseControlHours(Text);
    else
        return;
    MarkControlChanged(TemaControlGrid);
}

void TxpCurriculumCourseEditForm::AddThemeControlNodes(QTreeWidgetItem *Item, QTreeWidgetItem *Parent, QString &Keys)
{
    const TContentTreeData *row = RowData(Item);
    QTreeWidgetItem *under = Parent;
    if (row && (row->RowType == crkSection || row->RowType == crkTheme) && row->Oid != 0) {
        under = TemaControlGrid->AddChild(Parent);
        *ThemeControlData(under) = {row->Oid, row->Code, row->Title, QString(), 0};
        Keys += u',' + QString::number(row->Oid);
    }
    for (int i = 0; i < Item->childCount(); ++i)
        AddThemeControlNodes(Item->child(i), under, Keys);
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::FindThemeControlNode(qint32 Oid) const
{
    for (PVirtualNode n = TemaControlGrid->GetFirst(); n; n = TemaControlGrid->GetNext(n))
        if (ThemeControlData(n)->Oid == Oid)
            return n;
    return nullptr;
}

void TxpCurriculumCourseEditForm::LoadThemeControl()
{
    QString keys = QStringLiteral("0");
    TemaControlGrid->Clear();
    for (int i = 0; i < PlanGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = PlanGrid->topLevelItem(i);
        // The self-study block is no part of the control.
        if (const TContentTreeData *row = RowData(item); row && row->RowType == crkSelfStudy)
            continue;
        AddThemeControlNodes(item, nullptr, keys);
    }
    PlanGrid->expandAll();
    QString sql = QStringLiteral("SELECT oid, hours,  case lesson_type ");
    for (int code = 0; code < ControlTypeCount; ++code)
        sql += xp::format(QStringLiteral("  when %d then '%s' "), {code, QString::fromUtf8(ControlTypeNames[code])});
    sql += QStringLiteral(" end as control_type ") + QStringLiteral("FROM curriculum_course_control ") +
           xp::format(QStringLiteral("WHERE id_curriculum_course=%d AND oid IN (%s)"), {qint32(xp::varToInt64(ID)), keys});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    TemaControlGrid->BeginUpdate();
    for (; !q->Eof(); q->Next()) {
        QTreeWidgetItem *node = FindThemeControlNode(q->FieldByName(QStringLiteral("oid"))->AsInteger());
        if (!node)
            continue;
        TThemeControlNodeData *d = ThemeControlData(node);
        d->ControlType = q->FieldByName(QStringLiteral("control_type"))->AsString();
        d->Hours = q->FieldByName(QStringLiteral("hours"))->AsFloat();
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            TemaControlGrid->SetExpanded(up, true);
    }
    TemaControlGrid->EndUpdate();
}

void TxpCurriculumCourseEditForm::AddThemeControlStatements(QTreeWidgetItem *Node, QString &Keys, QStringList &Statements) const
{
    const TThemeControlNodeData *d = ThemeControlData(Node);
    const qint32 key = qint32(xp::varToInt64(ID));
    if (const int code = controlTypeCode(d->ControlType)) {
        Keys += u',' + QString::number(d->Oid);
        Statements << xp::format(QString::fromUtf8(ThemeControlUpsertSQL), {key, d->Oid, code, FormatControlHours(d->Hours, u'.')});
    } else if (!Keys.split(u',').contains(QString::number(d->Oid))) {
        // A theme of two terms is listed twice; an empty later copy must not
        // delete the row an earlier one just wrote.
        Statements << xp::format(QString::fromUtf8(ThemeControlDeleteSQL), {key, d->Oid});
    }
    for (int i = 0; i < Node->childCount(); ++i)
        AddThemeControlStatements(Node->child(i), Keys, Statements);
}

void TxpCurriculumCourseEditForm::SaveThemeControl()
{
    QString keys = QStringLiteral("0");
    QStringList statements;
    for (int i = 0; i < TemaControlGrid->topLevelItemCount(); ++i)
        AddThemeControlStatements(TemaControlGrid->topLevelItem(i), keys, statements);
    statements.prepend(xp::format(QStringLiteral("DELETE FROM curriculum_course_control WHERE id_curriculum_course=%d AND oid NOT IN (%s);"),
                                  {qint32(xp::varToInt64(ID)), keys})
                       + QStringLiteral("\r\n"));
    dataModule().ExecuteSQL(statements.join(QString()));
    UnmarkControlChanged(TemaControlGrid);
}
