#include "qualifyframeunit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DialogConstructorUnit.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TQualifyFrame::TQualifyFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("QualifyFrame"));
    EditRow = new TAdvGlowButton(Panel2);
    EditRow->setObjectName(QStringLiteral("EditRow"));
    EditRow->setText(QStringLiteral("Изменить строку"));
    EditRow->setAutoDefault(false);
    if (auto *buttons = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        buttons->insertWidget(buttons->indexOf(DeleteRow), EditRow);
    // "Добавить строку" opens this frame's dialog, not the base's AppendRow.
    AddRow->disconnect(this);
    bindButton(AddRow, QStringLiteral("AddRowClick"), [this] { AddRowClick(); });
    bindButton(EditRow, QStringLiteral("EditRowClick"), [this] { EditRowClick(); });
    buildGrid();
}

TQualifyFrame::~TQualifyFrame() = default;

const QStringList &TQualifyFrame::KindItems()
{
    static const QStringList items = {
        QStringLiteral("Обучение на ФППК (курсах) вузов Министерства обороны РФ"),
        QStringLiteral("Обучение на ФППК (курсах, в центрах) др. федеральных органов исполнительной власти"),
        QStringLiteral("Стажировка в вузах Министерства обороны РФ"),
        QStringLiteral("Стажировка в вузах других министерств"),
        QStringLiteral("Стажировка в войсках"),
        QStringLiteral("Стажировка в НИО, на предприятиях промышленности"),
        QStringLiteral("Участие в учениях")};
    return items;
}

void TQualifyFrame::buildGrid()
{
    EduGrid = new TxpTreeList(this);
    EduGrid->setObjectName(QStringLiteral("EduGrid"));
    EduGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    EduGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    EduGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    auto add = [this](const char *name, const QString &caption, const char *type, TColumnEditorClass editor) {
        TcxTreeListColumn *c = EduGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->Properties()->setColumnEditorClass(editor);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    auto flag = [](TcxTreeListColumn *c) {
        c->Properties()->setTrueValue(-1);
        c->Properties()->setFalseValue(0);
        return c;
    };
    using E = TColumnEditorClass;
    add("EduBegDateColumn", QStringLiteral("Дата начала"), "String", E::ceDatePicker)->Properties()->setDCNotNull(true);
    TcxTreeListColumn *end = add("EduDateColumn", QStringLiteral("Дата окончания"), "String", E::ceDatePicker);
    end->Properties()->setDCNotNull(true);
    end->Properties()->setDCControlPosition(TDCControlPosition::dccpSameLine);
    add("EduTypeColumn", QStringLiteral("Вид"), "String", E::ceComboBox);
    add("EduProgramColumn", QStringLiteral("Программа"), "String", E::ceComboBox);
    flag(add("EduOuColumn", QStringLiteral("Проведено в своем вузе"), "Integer", E::ceCheckBox));
    add("EduNameColumn", QStringLiteral("Наименование ОУ, местонахождение"), "String", E::ceDefault);
    TcxTreeListColumn *form = add("EduFormColumn", QStringLiteral("Форма обучения"), "String", E::ceLookUp);
    for (const QString &item : {QStringLiteral("Очная"), QStringLiteral("Очно-заочная"), QStringLiteral("Заочная")})
        form->Properties()->Items().Add(item);
    form->Properties()->setReadOnly(true);
    form->setOptions({});
    add("EduDocNameColumn", QStringLiteral("Название документа"), "String", E::ceDefault);
    add("EduDocNumColumn", QStringLiteral("Номер документа"), "String", E::ceDefault)->Properties()->setMaxLength(50);
    add("EduDocDateColumn", QStringLiteral("Дата документа"), "String", E::ceDatePicker);
    add("EduDocTextColumn", QStringLiteral("Основание (чей приказ)"), "String", E::ceDefault);
    add("EduDocSpecColumn", QStringLiteral("Специальность"), "String", E::ceDefault);
    flag(add("EduIncTrainingColumn", QStringLiteral("Повышение квалификации"), "Integer", E::ceCheckBox));
    flag(add("EduProfRetrainingColumn", QStringLiteral("Проф. переподготовка"), "Integer", E::ceCheckBox))
        ->Properties()
        ->setDCControlPosition(TDCControlPosition::dccpSameLine);
    add("EduProgramTypeColumn", QStringLiteral("Тип программы"), "String", E::ceComboBox);
    for (const char *hidden : {"IDColumn", "OkColumn"}) {
        TcxTreeListColumn *c = add(hidden, QString(), "String", E::ceDefault);
        c->setVisible(false);
        c->setOptions({});
        c->Properties()->setReadOnly(true);
        c->Properties()->setDCShowInDialog(false);
    }
    EduGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("EduGridLoaded"), QStringLiteral("main"), [this] { EduGridLoaded(); });
    });
    EduGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("EduGridEdited"), QStringLiteral("main"), [this] { EduGridEdited(); });
    });
    EduGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    delete column->takeAt(0);
    column->insertWidget(0, EduGrid, 1);
}

void TQualifyFrame::EduGridLoaded()
{
    auto find = [this](const char *name) { return EduGrid->ColumnByName(QString::fromLatin1(name)); };
    EduBegDateColumn = find("EduBegDateColumn");
    EduDateColumn = find("EduDateColumn");
    EduTypeColumn = find("EduTypeColumn");
    EduProgramColumn = find("EduProgramColumn");
    EduOuColumn = find("EduOuColumn");
    EduNameColumn = find("EduNameColumn");
    EduFormColumn = find("EduFormColumn");
    EduDocNameColumn = find("EduDocNameColumn");
    EduDocNumColumn = find("EduDocNumColumn");
    EduDocDateColumn = find("EduDocDateColumn");
    EduDocTextColumn = find("EduDocTextColumn");
    EduDocSpecColumn = find("EduDocSpecColumn");
    EduIncTrainingColumn = find("EduIncTrainingColumn");
    EduProfRetrainingColumn = find("EduProfRetrainingColumn");
    EduProgramTypeColumn = find("EduProgramTypeColumn");
    IDColumn = find("IDColumn");
    OkColumn = find("OkColumn");
}

void TQualifyFrame::EduGridEdited()
{
    SetModified();
}

void TQualifyFrame::ProgramTypeValidate(QVariant &DisplayValue)
{
    const QString text = xp::varToStr(DisplayValue);
    if (!text.isEmpty() && EduProgramTypeColumn->Properties()->Items().IndexOf(text) < 0)
        DisplayValue = QVariant();
}

void TQualifyFrame::DialogCheck(TDialogConstructor *Dialog, bool &Result, QString &ControlName, QString &ErrorMsg)
{
    auto text = [Dialog](TcxTreeListColumn *c) { return DialogResultText(Dialog, c->Name()); };
    auto ticked = [&](TcxTreeListColumn *c) { return text(c) == QLatin1String("TRUE"); };
    auto refuse = [&](TcxTreeListColumn *c, const QString &Message) {
        Result = false;
        ControlName = c->Name();
        ErrorMsg = Message;
    };
    TDateTime start = 0, end = 0;
    if (xp::tryStrToDate(text(EduBegDateColumn), start) && xp::tryStrToDate(text(EduDateColumn), end) && start > end)
        refuse(EduBegDateColumn, QStringLiteral("Дата начала должна быть не больше даты окончания"));
    else if (ticked(EduOuColumn) && text(EduFormColumn) != u"Очная")
        refuse(EduOuColumn,
               QStringLiteral("\"Проведено в своем вузе\" может быть отмечено только при очной форме обучения"));
    else if (!ticked(EduIncTrainingColumn) && !ticked(EduProfRetrainingColumn))
        refuse(EduIncTrainingColumn,
               QStringLiteral("Должно быть отмечено \"Повышение квалификации\" или \"Проф. переподготовка\""));
}

void TQualifyFrame::AddRowClick()
{
    if (!AddTreeRowByDialog(EduGrid, [this](TDialogConstructor *d, bool &r, QString &c, QString &m) {
            DialogCheck(d, r, c, m);
        }))
        return;
    SetModified();
    RefreshView();
}

void TQualifyFrame::EditRowClick()
{
    if (!EditTreeRowByDialog(EduGrid, [this](TDialogConstructor *d, bool &r, QString &c, QString &m) {
            DialogCheck(d, r, c, m);
        }))
        return;
    SetModified();
    RefreshView();
}

bool TQualifyFrame::RemoveRow()
{
    TcxTreeListNode *node = EduGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TQualifyFrame::RefreshView()
{
    EduGrid->UpdateView();
}

bool TQualifyFrame::Validate()
{
    return true;
}

void TQualifyFrame::Load()
{
    TxpDataModule &dm = dataModule();
    EduGrid->Clear();
    EduGrid->BeginUpdate();
    try {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("SELECT * FROM xp_teacher_edu e WHERE e.mid = ") + QString::number(Mid)
            + QStringLiteral(";"));
        EduTypeColumn->Properties()->Items().Clear();
        for (const QString &item : KindItems())
            EduTypeColumn->Properties()->Items().Add(item);
        // The lists hold the texts of one column, no keys.
        auto lines = [&dm](TcxTreeListColumn *Column, const QString &SQL) {
            TStringList &items = Column->Properties()->Items();
            items.Clear();
            const std::unique_ptr<TqdmQuery> list = dm.CreateDataSetFromSQL(SQL);
            for (list->First(); !list->Eof(); list->Next())
                items.Add(list->Fields().Fields(0)->AsString());
        };
        lines(EduProgramColumn, QStringLiteral("SELECT program FROM xp_teacher_edu WHERE trim(coalesce(program, '')) "
                                               "<> '' GROUP BY program;"));
        lines(EduProgramTypeColumn,
              QStringLiteral("select trim(title) as title from preparation_program_types order by sort"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = EduGrid->Add();
            auto field = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
            auto date = [&](TcxTreeListColumn *c, const char *name) {
                TField *f = field(name);
                node->setValue(c->ItemIndex(), f->IsNull() ? QVariant() : QVariant(xp::dateToStr(xp::dateToDays(f->AsDateTime().date()))));
            };
            auto text = [&](TcxTreeListColumn *c, const char *name) {
                TField *f = field(name);
                node->setValue(c->ItemIndex(), f->IsNull() ? QVariant() : QVariant(f->AsString()));
            };
            auto flag = [&](TcxTreeListColumn *c, const char *name) {
                node->setValue(c->ItemIndex(), field(name)->AsInteger() != 0 ? -1 : 0);
            };
            date(EduBegDateColumn, "DateEduBegin");
            date(EduDateColumn, "DateEdu");
            text(EduNameColumn, "Name");
            text(EduTypeColumn, "Type");
            text(EduProgramColumn, "program");
            text(EduDocNameColumn, "DocName");
            text(EduDocNumColumn, "DocNum");
            date(EduDocDateColumn, "DocDate");
            text(EduDocTextColumn, "DocText");
            text(EduDocSpecColumn, "DocSpec");
            text(EduProgramTypeColumn, "program_type");
            text(EduFormColumn, "form");
            flag(EduOuColumn, "ou");
            flag(EduIncTrainingColumn, "IncTraining");
            flag(EduProfRetrainingColumn, "ProfRetraining");
        }
    } catch (...) {
        EduGrid->EndUpdate();
        throw;
    }
    EduGrid->EndUpdate();
    EduProgramTypeColumn->Properties()->setOnValidate(
        [this](TcxTreeListColumn *, QWidget *, QVariant &DisplayValue, QString &, bool &) {
            ProgramTypeValidate(DisplayValue);
        });
    fitColumns();
    RefreshView();
}

void TQualifyFrame::fitColumns()
{
    const QFontMetrics metrics(EduGrid->font());
    QList<TcxTreeListColumn *> visible;
    for (int i = 0; i < EduGrid->GetColumnCount(); ++i)
        if (TcxTreeListColumn *c = EduGrid->Columns().GetColumn(i); c->Visible())
            visible << c;
    for (TcxTreeListColumn *c : visible)
        c->setWidth(int(metrics.horizontalAdvance(c->Caption()->Text()) * 1.1));
    for (TcxTreeListNode *node = EduGrid->GetFirstNode(); node; node = node->GetNext())
        for (TcxTreeListColumn *c : visible) {
            const int w = std::min(metrics.horizontalAdvance(node->GetDisplayText(c)), 346);
            if (c->Width() < w + 4)
                c->setWidth(w + 4);
        }
}

void TQualifyFrame::Save(qint32 PersonKey)
{
    QString batch = QStringLiteral("DELETE FROM xp_teacher_edu WHERE mid = ") + QString::number(PersonKey)
                    + QStringLiteral(";");
    for (TcxTreeListNode *node = EduGrid->GetFirstNode(); node; node = node->GetNext()) {
        auto dateSql = [node](TcxTreeListColumn *c) {
            TDateTime d = 0;
            return xp::tryStrToDate(CellText(node, c), d) ? SqlDateLiteral(d) : QStringLiteral("NULL");
        };
        auto value = [node](TcxTreeListColumn *c) { return VariantAsSQL(node->getValue(c->ItemIndex())); };
        auto flag = [node](TcxTreeListColumn *c) {
            const QVariant v = node->getValue(c->ItemIndex());
            return !xp::varIsEmptyOrNull(v) && xp::varToStr(v) != u"0" && xp::varToStr(v) != u"FALSE"
                           && xp::varToStr(v).compare(u"false", Qt::CaseInsensitive) != 0
                       ? QStringLiteral("-1")
                       : QStringLiteral("0");
        };
        batch += xp::format(
            QStringLiteral("INSERT INTO xp_teacher_edu (mid, DateEdu, Name, \"Type\", program, ou, DateEduBegin,"
                           "DocName, DocNum, DocDate, DocText, DocSpec, IncTraining, program_type, ProfRetraining, "
                           "form)SELECT %d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s;"),
            {PersonKey, dateSql(EduDateColumn), value(EduNameColumn), value(EduTypeColumn), value(EduProgramColumn),
             flag(EduOuColumn), dateSql(EduBegDateColumn),
             SqlStringLiteral(xp::varToStr(node->getValue(EduDocNameColumn->ItemIndex()))), value(EduDocNumColumn),
             dateSql(EduDocDateColumn), value(EduDocTextColumn), value(EduDocSpecColumn), flag(EduIncTrainingColumn),
             value(EduProgramTypeColumn), flag(EduProfRetrainingColumn), value(EduFormColumn)});
    }
    dataModule().ExecuteSQL(batch);
}
