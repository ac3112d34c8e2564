/*
 * Edits one science_load row, an item of a science plan. The constructor builds the controls and
 * binds them to the row's fields; Section must be set before FormShow, which loads that section's
 * groups and hides the group line when there are none. Labour text goes through labourValue twice,
 * when editing of the field ends and again in ValidateData. SaveData stamps the plan and section
 * on the row, puts the validation result in Accepted and hands over to the base form.
 */
#include "ScienceLoadEditFormUnit.h"

#include "Field.h"
#include "FloatText.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace xp::record_form;

namespace {

// The labour as typed: the system's number format, or the other decimal
// separator than the system's.
bool labourValue(const QString &Text, double &Value)
{
    if (xp::tryStrToFloat(Text, Value))
        return true;
    QString other = Text;
    // The # holds the dots' places while commas become dots; replacing directly would turn both
    // signs into one. Where the system uses a comma, "1.5" fails the first parse and is retried as
    // "1,5".
    other.replace(u'.', u'#').replace(u',', u'.').replace(u'#', u',');
    return xp::tryStrToFloat(other, Value);
}

} // namespace

TScienceLoadEditForm::TScienceLoadEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_groups(std::make_unique<TqdmQuery>()),
      m_managers(std::make_unique<TqdmQuery>())
{
    qryGroup = m_groups.get();
    qryManager = m_managers.get();
    qryGroup->Name = QStringLiteral("qryGroup");
    qryManager->Name = QStringLiteral("qryManager");
    setObjectName(QStringLiteral("ScienceLoadEditForm"));
    setWindowTitle(QStringLiteral("Мероприятие плана"));
    Table->SetTableName(QStringLiteral("science_load"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("science_load");
    // IN rather than a join, so several teachers rows for one person do not repeat that person in
    // the list. ORDER BY 2 sorts by the formatted name.
    qryManager->SetSQL(QStringLiteral("SELECT p.mid,xp_format_fio(lastname,firstname,patronymic,0)::varchar(200) as fio\r\n"
                                      "FROM people p\r\n JOIN xp_personal_file pf ON pf.mid=p.mid\r\n"
                                      "WHERE p.mid IN (SELECT mid FROM teachers)\r\nORDER BY 2"));

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    const auto lookup = [this](const char *Name, const char *Field, TqdmQuery *List, const char *Key, const char *Display) {
        auto *source = new TDataSource(this);
        source->SetDataSet(List);
        return DBLookup(ClientPanel, DataSource, Name, Field, source, QString::fromLatin1(Key), QString::fromLatin1(Display));
    };
    edtGroup = lookup("edtGroup", "grp", qryGroup, "id", "name");
    // Laid out by hand, because the label has to stay reachable as lbGroup for FormShow to hide it
    // together with the combo.
    lbGroup = new QLabel(QStringLiteral("Группа"), ClientPanel);
    lbGroup->setObjectName(QStringLiteral("lbGroup"));
    lbGroup->setBuddy(edtGroup);
    grid->addWidget(lbGroup, row, 0);
    grid->addWidget(edtGroup, row++, 1);
    cxDBTextEdit1 = DBText(ClientPanel, DataSource, "cxDBTextEdit1", "name", 100);
    AddRow(grid, row, ClientPanel, QStringLiteral("Наименование"), cxDBTextEdit1);
    cxDBMemo2 = DBMemo(ClientPanel, DataSource, "cxDBMemo2", "goal");
    cxDBMemo2->setMinimumHeight(90);
    AddRow(grid, row, ClientPanel, QStringLiteral("Цель и задачи"), cxDBMemo2);
    cxDBTextEdit2 = DBText(ClientPanel, DataSource, "cxDBTextEdit2", "work_time", 30);
    cxDBTextEdit3 = DBText(ClientPanel, DataSource, "cxDBTextEdit3", "load", 6);
    cxDBTextEdit3->setMaximumWidth(90);
    auto *dates = new QHBoxLayout;
    dates->addWidget(cxDBTextEdit2, 1);
    auto *labour = new QLabel(QStringLiteral("Трудозатраты"), ClientPanel);
    labour->setBuddy(cxDBTextEdit3);
    dates->addWidget(labour);
    dates->addWidget(cxDBTextEdit3);
    auto *datesLabel = new QLabel(QStringLiteral("Сроки проведения"), ClientPanel);
    datesLabel->setBuddy(cxDBTextEdit2);
    grid->addWidget(datesLabel, row, 0);
    grid->addLayout(dates, row++, 1);
    cxDBLookupComboBox2 = lookup("cxDBLookupComboBox2", "manager", qryManager, "mid", "fio");
    AddRow(grid, row, ClientPanel, QStringLiteral("Руководитель"), cxDBLookupComboBox2);
    cxDBMemo1 = DBMemo(ClientPanel, DataSource, "cxDBMemo1", "staff");
    AddRow(grid, row, ClientPanel, QStringLiteral("Кто привлекается"), cxDBMemo1);
    // row already points past the last line here, so row - 1 is the participants' memo, which
    // takes the spare height.
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(1, 1);
    // The Tab key follows its own order, not the layout: group, leader, name, dates, participants,
    // aims, labour.
    setTabOrder(edtGroup, cxDBLookupComboBox2);
    setTabOrder(cxDBLookupComboBox2, cxDBTextEdit1);
    setTabOrder(cxDBTextEdit1, cxDBTextEdit2);
    setTabOrder(cxDBTextEdit2, cxDBMemo1);
    setTabOrder(cxDBMemo1, cxDBMemo2);
    setTabOrder(cxDBMemo2, cxDBTextEdit3);
    resize(620, 440);
    connect(cxDBTextEdit3, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("cxDBTextEdit3EditingDone"), [this] { cxDBTextEdit3EditingDone(); }); });
    // Comes last because the base was constructed with TDeferredCreate: the controls, queries and
    // table name have to exist before creation is completed.
    FinishCreate();
}

// The query members are destroyed right after this body, while child widgets would otherwise live
// until the base destructors run. Deleting the panel here keeps the lookups from outliving their
// lists, and the null pointer leaves no stale address behind.
TScienceLoadEditForm::~TScienceLoadEditForm()
{
    // The lookups' links go before their lists.
    delete ClientPanel;
    ClientPanel = nullptr;
}

QString TScienceLoadEditForm::GetAccessGroup() const
{
    return QString();
}

QString TScienceLoadEditForm::GetAccessSection() const
{
    return QString();
}

void TScienceLoadEditForm::SetReadOnlyFlag(bool Value)
{
    // Both flags are needed: the form's own makes the labour check return early, the table's
    // covers the data set.
    ReadOnly = Value;
    Table->ReadOnly = Value;
}

QString TScienceLoadEditForm::GroupSQL(qint32 Section)
{
    // Has no closing semicolon, because FormShow also wraps this text in a COUNT(*) subquery. For
    // section 4 the condition reads part=4.
    return xp::format(QStringLiteral("SELECT id,name FROM c_science_load_groups WHERE part=%0:d ORDER BY 2"), {Section});
}

void TScienceLoadEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    qryManager->SetConnection(dataModule().qdmConnection());
    qryManager->Open();
    // Only the connection is set for the groups; their SQL depends on Section and is built in
    // FormShow. The leaders do not depend on it and are opened at once.
    qryGroup->SetConnection(dataModule().qdmConnection());
}

void TScienceLoadEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Closed first so that showing the form again with another Section replaces the query and its
    // rows.
    qryGroup->Close();
    qryGroup->SetSQL(GroupSQL(Section));
    qryGroup->Open();
    QVariant count;
    dataModule().GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) as cnt FROM (%1) tab ").arg(GroupSQL(Section)));
    const bool groups = count.toInt() > 0;
    lbGroup->setVisible(groups);
    edtGroup->setVisible(groups);
}

void TScienceLoadEditForm::cxDBTextEdit3EditingDone()
{
    // A read-only record is not checked, so the user gets no warning about a value that cannot be
    // changed here.
    if (ReadOnly)
        return;
    double value = 0;
    if (labourValue(cxDBTextEdit3->text(), value) && value >= 0)
        return;
    program_messages::Warning(QStringLiteral("Неправильное значение для поля \"Нагрузка\""));
    TField *load = Table->FieldByName(QStringLiteral("load"));
    {
        // Signals are blocked while the stored value is put back, so the restoring is not reported
        // as a new edit. A null load shows as empty text, not as 0.
        const QSignalBlocker block(cxDBTextEdit3);
        cxDBTextEdit3->setText(load->IsNull() ? QString() : load->AsString());
    }
    cxDBTextEdit3->setFocus();
}

bool TScienceLoadEditForm::ValidateData()
{
    const QString group = edtGroup->DisplayText().trimmed();
    const QString name = cxDBTextEdit1->text().trimmed();
    double labour = 0;
    const bool number = labourValue(cxDBTextEdit3->text(), labour);
    // The conditions are all worked out first, then the first failed one in table order gives the
    // message and the focus, so the user sees one warning at a time. For "-3" the number parses
    // and the negative check reports it; unreadable text stops at the check before.
    const struct
    {
        bool Failed;
        const char *Message;
        QWidget *Focus;
    } checks[] = {
        {GroupRequired && group.isEmpty(), "Поле \"Группа\" должно быть заполнено", edtGroup},
        {NameRequired && name.isEmpty(), "Поле \"Наименование\" должно быть заполнено", cxDBTextEdit1},
        {!number, "Неправильное значение для нагрузки", cxDBTextEdit3},
        {number && labour < 0, "Нагрузка не может быть отрицательным числом", cxDBTextEdit3},
        {name.isEmpty(), "Укажите наименование", cxDBTextEdit1},
        {(Section == 4 || Section == 5 || Section == 7) && !edtGroup->isHidden() && group.isEmpty(), "Укажите группу",
         edtGroup},
    };
    for (const auto &c : checks)
        if (c.Failed) {
            program_messages::Warning(QString::fromUtf8(c.Message));
            c.Focus->setFocus();
            return false;
        }
    return true;
}

void TScienceLoadEditForm::SaveData()
{
    // The fields can be assigned only in an edit or insert state, so a row that is merely being
    // browsed is switched to editing first.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("science_plan"))->SetAsInteger(PlanID);
    Table->FieldByName(QStringLiteral("part"))->SetAsInteger(Section);
    // Must precede the inherited call, which is made whether or not validation passed; Accepted
    // carries the result into it.
    Accepted = ValidateData();
    TxpEditForm::SaveData();
}
