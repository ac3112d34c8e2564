#include "privelegeframeunit.h"

#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QVBoxLayout>

#include <memory>

TPrivilegeFrame::TPrivilegeFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("PrivilegeFrame"));
    buildGrid();
}

TPrivilegeFrame::~TPrivilegeFrame() = default;

void TPrivilegeFrame::buildGrid()
{
    PrivelegeGrid = new TxpTreeList(this);
    PrivelegeGrid->setObjectName(QStringLiteral("PrivelegeGrid"));
    PrivelegeGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    PrivelegeGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    PrivelegeGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    auto add = [this](const char *name, const QString &caption, const char *type, int width, int max) {
        TcxTreeListColumn *c = PrivelegeGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        c->Properties()->setMaxLength(max);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    add("PrivelegeNameColumn", QStringLiteral("Наименование льготы"), "String", 260, 1000);
    add("PrivelegeDocNumColumn", QStringLiteral("Номер документа"), "String", 100, 50);
    add("PrivelegeDocDateColumn", QStringLiteral("Дата документа"), "DateTime", 90, 0)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("PrivelegeDocTextColumn", QStringLiteral("Основание"), "String", 240, 500);
    PrivelegeGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("PrivelegeGridLoaded"), QStringLiteral("main"),
                       [this] { PrivelegeGridLoaded(); });
    });
    PrivelegeGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("PrivelegeGridEdited"), QStringLiteral("main"),
                       [this] { PrivelegeGridEdited(); });
    });
    PrivelegeGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    delete column->takeAt(0);
    column->insertWidget(0, PrivelegeGrid, 1);
}

void TPrivilegeFrame::PrivelegeGridLoaded()
{
    auto find = [this](const char *name) { return PrivelegeGrid->ColumnByName(QString::fromLatin1(name)); };
    PrivelegeNameColumn = find("PrivelegeNameColumn");
    PrivelegeDocNumColumn = find("PrivelegeDocNumColumn");
    PrivelegeDocDateColumn = find("PrivelegeDocDateColumn");
    PrivelegeDocTextColumn = find("PrivelegeDocTextColumn");
}

void TPrivilegeFrame::PrivelegeGridEdited()
{
    SetModified();
}

bool TPrivilegeFrame::AppendRow()
{
    PrivelegeGrid->SetFocusedNode(PrivelegeGrid->Add());
    return true;
}

bool TPrivilegeFrame::RemoveRow()
{
    TcxTreeListNode *node = PrivelegeGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TPrivilegeFrame::RefreshView()
{
    PrivelegeGrid->UpdateView();
}

bool TPrivilegeFrame::ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message)
{
    if (xp::varToStr(Node->getValue(PrivelegeNameColumn->ItemIndex())).trimmed().isEmpty()) {
        Column = PrivelegeNameColumn;
        Message = QStringLiteral("Укажите наименование льготы.");
        return false;
    }
    TDateTime date = 0, birth = 0;
    if (xp::tryStrToDate(CellText(Node, PrivelegeDocDateColumn), date) && PersonBirthDate(birth) && date < birth) {
        Column = PrivelegeDocDateColumn;
        Message = QStringLiteral("Дата документа меньше даты рождения");
        return false;
    }
    return true;
}

bool TPrivilegeFrame::Validate()
{
    return ValidateRows(PrivelegeGrid);
}

void TPrivilegeFrame::Load()
{
    PrivelegeGrid->Clear();
    PrivelegeGrid->BeginUpdate();
    try {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT * FROM xp_teacher_privelege WHERE mid = ") + QString::number(Mid)
            + QStringLiteral(" order by DocDate desc;"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = PrivelegeGrid->Add();
            auto set = [node, &q](TcxTreeListColumn *c, const char *field) {
                node->setValue(c->ItemIndex(), q->FieldByName(QString::fromLatin1(field))->AsVariant());
            };
            set(PrivelegeNameColumn, "Name");
            set(PrivelegeDocNumColumn, "DocNum");
            set(PrivelegeDocDateColumn, "DocDate");
            set(PrivelegeDocTextColumn, "DocText");
        }
    } catch (...) {
        PrivelegeGrid->EndUpdate();
        throw;
    }
    PrivelegeGrid->EndUpdate();
    RefreshView();
}

void TPrivilegeFrame::Save(qint32 PersonKey)
{
    QString batch = QStringLiteral("DELETE FROM xp_teacher_privelege WHERE mid = ") + QString::number(PersonKey)
                    + QStringLiteral(";");
    for (TcxTreeListNode *node = PrivelegeGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QVariant name = node->getValue(PrivelegeNameColumn->ItemIndex());
        if (xp::varToStr(name).trimmed().isEmpty())
            continue;
        TDateTime date = 0;
        const QString dateSql = xp::tryStrToDate(CellText(node, PrivelegeDocDateColumn), date) ? SqlDateLiteral(date)
                                                                                                : QStringLiteral("NULL");
        batch += xp::format(QStringLiteral("INSERT INTO xp_teacher_privelege (mid, Name, DocNum, DocDate, DocText)\r\n"
                                           "SELECT %d, %s, %s, %s, %s;"),
                            {PersonKey, VariantAsSQL(name),
                             VariantAsSQL(node->getValue(PrivelegeDocNumColumn->ItemIndex())), dateSql,
                             VariantAsSQL(node->getValue(PrivelegeDocTextColumn->ItemIndex()))});
    }
    dataModule().ExecuteSQL(batch);
}
